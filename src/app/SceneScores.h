#pragma once

#include <string>
#include <vector>

#include "core/Node.h"

namespace sds {

class CJumpRecord;

// The user's jumps on one force-field scene, as its rows show them: how many,
// the best and the average score (a jump without a score counts as 0 in the
// average), and the time under the canopy. Counted for the force-field
// screen before a jump, and again into the jump's own record after it.
struct CSceneScores
{
    static const char* const kJumpsRow;
    static const char* const kMaximumRow;
    static const char* const kAverageRow;
    static const char* const kTimeRow;

    // The jumps of the list flown on the scene (their location is its name).
    static CSceneScores Of(const std::vector<CJumpRecord>& jumps, const std::string& scene);

    // Counts one more jump from its "Info" rows ("Score", "Canopy ride time").
    void Add(const xml::CNode& jumpInfo);
    float Average() const;
    // The time under the canopy of all of them (s).
    float TotalTime() const;
    // Sets the values of those of the four rows the element's "Info" children hold.
    void WriteInto(xml::CNode& element) const;

    int Jumps = 0;
    float Maximum = 0.0f;
    // Summed in double: a profile's scores and times may be as large as a float
    // holds, and two of them would make the sum infinite.
    double Sum = 0.0;
    double Time = 0.0;
};

} // namespace sds
