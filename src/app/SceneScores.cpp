/*
 * Totals a user's jumps on one scene from the "Info" rows of their records, and writes those
 * totals back into an element's rows. Of filters the list by location and feeds each jump's info
 * to Add. Add counts every jump but sums only the scores and ride times that read as numbers.
 * Average, TotalTime and WriteInto then derive the shown values from those running fields.
 */
#include "app/SceneScores.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "app/JumpRecord.h"
#include "core/Helpers.h"

namespace sds {

// The row names that WriteInto looks up among an element's "Info" children.
const char* const CSceneScores::kJumpsRow = "Number of jumps";
const char* const CSceneScores::kMaximumRow = "Your maximum score";
const char* const CSceneScores::kAverageRow = "Your average score";
const char* const CSceneScores::kTimeRow = "Your accumulated time";

namespace {

// The row's value when it is one finite number.
bool ReadRow(const xml::CNode& jumpInfo, const char* name, float& value)
{
    if (!jumpInfo.HasChildById("Info", name, "Name,Id"))
        return false;
    return ReadNumber(jumpInfo.GetChildById("Info", name, "Name,Id")->GetValue(), value);
}

} // namespace

CSceneScores CSceneScores::Of(const std::vector<CJumpRecord>& jumps, const std::string& scene)
{
    CSceneScores scores;
    for (const CJumpRecord& jump : jumps)
        if (jump.Location == scene)
            if (const xml::CNodePtr info = jump.GetInfo())
                scores.Add(*info);
    return scores;
}

void CSceneScores::Add(const xml::CNode& jumpInfo)
{
    // Every jump counts, scored or not: with scores 4 and 8 and one unscored jump, Jumps is 3, Sum
    // is 12, Average is 4 and Maximum is 8.
    ++Jumps;
    float score = 0.0f;
    if (ReadRow(jumpInfo, "Score", score)) {
        Sum += score;
        // Maximum starts at 0, so it never falls below 0.
        Maximum = std::max(Maximum, score);
    }
    // A jump that ended before the canopy flew has no ride time: it adds none.
    float rideTime = 0.0f;
    if (ReadRow(jumpInfo, "Canopy ride time", rideTime))
        Time += rideTime;
}

float CSceneScores::Average() const
{
    return Jumps > 0 ? static_cast<float>(Sum / Jumps) : 0.0f;
}

float CSceneScores::TotalTime() const
{
    return static_cast<float>(std::min<double>(Time, std::numeric_limits<float>::max()));
}

void CSceneScores::WriteInto(xml::CNode& element) const
{
    const std::pair<const char*, std::string> rows[] = {{kJumpsRow, ToString(Jumps)},
                                                        {kMaximumRow, ToString(Maximum)},
                                                        {kAverageRow, ToString(Average())},
                                                        {kTimeRow, ToString(TotalTime())}};
    for (const auto& row : rows)
        if (element.HasChildById("Info", row.first, "Name,Id"))
            element.GetChildById("Info", row.first, "Name,Id")->SetValue(row.second);
}

} // namespace sds
