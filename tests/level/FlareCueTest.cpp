// The flare's cue against the flight model: every lesson preset and both
// tutorials flown headless in the lessons' edition, in both unit systems, the
// flare keyed by the digital altimeter's read-out as a trainee keys it.

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "LessonFlight.h"
#include "core/FlareCue.h"

namespace {

using lesson::CLesson;
using lesson::CLessonFlight;
using lesson::Lessons;
using lesson::VerdictsBestFirst;

// A trainee's reaction to a change of the read-out.
const float kReaction = 0.15f;

// Keyed at the cue, the flare lands on the feet; keyed a step of the read-out
// earlier or later, it lands worse: the read-out times the flare.
TEST(FlareCue, AtTheCueEveryLessonLandsOnTheFeetAndAStepEarlyOrLateWorse)
{
    const sds::CFlareCue cue(*LoadDefaultConfig());
    const std::vector<std::string> verdicts = VerdictsBestFirst();
    const auto rank = [&verdicts](const std::string& verdict) {
        return std::find(verdicts.begin(), verdicts.end(), verdict) - verdicts.begin();
    };
    for (const CLesson& lesson : Lessons())
        for (const auto& [units, feet] : {std::pair<const char*, bool>{"Imperial (lb, ft)", true},
                                          {"Metric (kg, m)", false}}) {
            SCOPED_TRACE(lesson.Name + ", " + units);
            const float at = feet ? cue.For(lesson.WindSpeed).Feet : cue.For(lesson.WindSpeed).Metres;
            CLessonFlight flight(lesson, units);
            std::vector<float> shown;
            for (const CLessonFlight::CShown& value : flight.Readouts())
                shown.push_back(value.Value);
            const auto step = std::find(shown.begin(), shown.end(), at);
            ASSERT_TRUE(step != shown.end() && step != shown.begin() && step + 1 != shown.end())
                << "the read-out does not step through " << at;
            const std::string early = flight.FlareAt(*(step - 1), kReaction);
            const std::string atCue = flight.FlareAt(at, kReaction);
            const std::string late = flight.FlareAt(*(step + 1), kReaction);
            std::cout << lesson.Name << ", " << units << ": at " << *(step - 1) << " " << early << ", at " << at
                      << " " << atCue << ", at " << *(step + 1) << " " << late << std::endl;
            EXPECT_TRUE(atCue == "StandUp Landing" || atCue == "Running Landing") << "at the cue, " << at << ": " << atCue;
            EXPECT_GT(rank(early), rank(atCue)) << "a step early, at " << *(step - 1) << ": " << early;
            EXPECT_GT(rank(late), rank(atCue)) << "a step late, at " << *(step + 1) << ": " << late;
        }
}

} // namespace
