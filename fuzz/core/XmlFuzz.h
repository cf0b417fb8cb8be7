#pragma once

#include <string>

#include "core/Node.h"

namespace sds {
namespace fuzz {

// Silences the XML readers' messages for the rest of the process: they log
// every read and every fault, and a fuzzer's millions of inputs would bury
// its own report under them.
inline void QuietXmlMessages()
{
    static const bool quiet = [] {
        xml::MessageHandler = [](const std::string&) {};
        xml::ErrorMessageHandler = [](const std::string&) {};
        return true;
    }();
    (void)quiet;
}

} // namespace fuzz
} // namespace sds
