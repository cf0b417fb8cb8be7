/*
 * Tracks each (code, jumper) press passed on, so that a release arriving during a pause is kept
 * once and returned by TakeReleases.
 */
#include "mods/HeldReleases.h"

namespace sds {

void CHeldReleases::Passed(const CInternalEvent& event)
{
    if (event.On)
        m_Held.emplace(event.Code, event.JumperIndex);
    else
        m_Held.erase({event.Code, event.JumperIndex});
}

void CHeldReleases::CameInPause(const CInternalEvent& event)
{
    // erase returns 0 for a press not held, so stray or repeated releases are not kept.
    if (!event.On && m_Held.erase({event.Code, event.JumperIndex}))
        m_Releases.push_back(event);
}

std::vector<CInternalEvent> CHeldReleases::TakeReleases()
{
    std::vector<CInternalEvent> releases;
    releases.swap(m_Releases);
    return releases;
}

} // namespace sds
