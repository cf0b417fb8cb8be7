#pragma once

#include <string>

#include "core/ILogMgr.h"

namespace sds {
namespace fuzz {

// The code under test logs what it refuses: a fuzzer's run would drown in it.
class CQuietLog : public ILogMgr
{
public:
    void LogMessage(const std::string&) override {}
    void LogError(const std::string&) override {}
    void LogWarning(const std::string&) override {}
};

} // namespace fuzz
} // namespace sds
