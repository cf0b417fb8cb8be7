#pragma once

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "core/services/Events.h"

namespace sds {

// What a paused mod still owes the jumper: a key held into a pause and let go
// in it is let go when the jump resumes. Held across the pause, a toggle would
// stay pulled with no key down; a key pressed in the pause never reaches him.
class CHeldReleases
{
public:
    // An event passed on to the jumper: its press is held until its release.
    void Passed(const CInternalEvent& event);
    // An event that came while paused: the release of a held press is kept.
    void CameInPause(const CInternalEvent& event);
    // The releases kept, in order; none are kept after.
    std::vector<CInternalEvent> TakeReleases();

private:
    // (code, jumper) of the presses passed on and not yet released.
    std::set<std::pair<std::int32_t, std::int32_t>> m_Held;
    std::vector<CInternalEvent> m_Releases;
};

} // namespace sds
