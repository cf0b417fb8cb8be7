#pragma once

#include <cstddef>

namespace sds {

// Memory that user states share, as the scripts of one scene do: together they
// hold no more than the limit (see CScriptMgr's constructor).
struct CScriptMemory
{
    explicit CScriptMemory(std::size_t limit) : m_Limit(limit) {}

    std::size_t m_Limit;
    std::size_t m_InUse = 0;
};

} // namespace sds
