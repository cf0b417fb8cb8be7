// The flare's cue against the flight model: every lesson preset and both
// tutorials flown headless in the lessons' edition, in both unit systems, with
// the program's frames, the flare keyed by the digital altimeter's read-out as
// a trainee keys it.

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "LessonFlight.h"
#include "core/FlareCue.h"

namespace {

using lesson::CFrameCourse;
using lesson::CLesson;
using lesson::CLessonFlight;
using lesson::FindShown;
using lesson::kCourses;
using lesson::kUnitSystems;
using lesson::Lessons;
using lesson::OnTheFeet;
using lesson::VerdictsBestFirst;

// A trainee's reactions to a change of the read-out on the screen, s.
const double kQuickest = 0.10, kSlowest = 0.30;

// Keyed at the cue by a quick and a slow trainee, the flare lands on the feet,
// with the program's frames on a quick, a quiet and a busy machine; keyed a step of
// the read-out earlier by any of them, it lands worse, and so a step later in
// still air and into the strong wind. Into a light wind the flare's window
// (0.6 s) reaches past the next mark, which the strong wind's cue needs where
// it is: a step late lands there too.
TEST(FlareCue, AtTheCueEveryLessonLandsOnTheFeetAndAStepEarlyWorse)
{
    const sds::CFlareCue cue(*LoadDefaultConfig());
    const std::vector<std::string> verdicts = VerdictsBestFirst();
    const auto rank = [&verdicts](const std::string& verdict) {
        return std::find(verdicts.begin(), verdicts.end(), verdict) - verdicts.begin();
    };
    // The second row: the light winds above still air.
    const float lightWinds = cue.GetWinds().at(1).UpToWind;
    for (const CLesson& lesson : Lessons())
        for (const auto& [units, feet] : kUnitSystems)
            for (const CFrameCourse& course : kCourses) {
                SCOPED_TRACE(lesson.Name + ", " + units + ", " + course.Name + " machine's frames");
                const sds::CFlareCue::CCue& row = lesson::CueFor(cue, lesson);
                const float at = feet ? row.Feet : row.Metres;
                CLessonFlight flight(lesson, units, course);
                const std::vector<CLessonFlight::CShown> shown = flight.Readouts();
                const auto step = FindShown(shown, at);
                ASSERT_TRUE(step != shown.end() && step != shown.begin() && step + 1 != shown.end())
                    << "the read-out does not step through " << at;
                const std::string quick = flight.FlareAt(*step, kQuickest);
                const std::string slow = flight.FlareAt(*step, kSlowest);
                // The nearer the cue, the likelier a step off it lands as well.
                const std::string early = flight.FlareAt(*(step - 1), kSlowest);
                const std::string late = flight.FlareAt(*(step + 1), kQuickest);
                std::cout << lesson.Name << ", " << units << ", " << course.Name << ": at " << (step - 1)->Value << " "
                          << early << ", at " << at << " " << quick << " / " << slow << ", at " << (step + 1)->Value
                          << " " << late << std::endl;
                EXPECT_TRUE(OnTheFeet(quick))
                    << "at the cue, " << at << ", keyed " << kQuickest << " s after: " << quick;
                EXPECT_TRUE(OnTheFeet(slow)) << "at the cue, " << at << ", keyed " << kSlowest << " s after: " << slow;
                const auto worst = std::max(rank(quick), rank(slow));
                EXPECT_GT(rank(early), worst) << "a step early, at " << (step - 1)->Value << ": " << early;
                if (lesson.WindSpeed == 0.0f || lesson.WindSpeed > lightWinds) {
                    EXPECT_GT(rank(late), worst) << "a step late, at " << (step + 1)->Value << ": " << late;
                }
            }
}

// The menu's pairs take the cue of their wing loading: one pair of each band
// that has a cue to key by, keyed by a quick and a slow trainee, lands on the
// feet in both unit systems and with every machine's frames.
TEST(FlareCue, EachWingLoadingLandsAtItsOwnCue)
{
    const sds::CFlareCue cue(*LoadDefaultConfig());
    const struct
    {
        float Pounds, SquareFeet, Mph;
    } pairs[] = {
        {150, 400, 0},  {160, 220, 0},                  // still air's cue
        {170, 170, 8},                                  // a light wind's, for the heaviest
        {160, 400, 13}, {200, 260, 13}, {200, 170, 13}, // a strong wind's three bands
    };
    std::vector<const sds::CFlareCue::CCue*> strong;
    for (const auto& pair : pairs) {
        const CLesson lesson = lesson::MenuLesson(pair.Pounds * 0.45359237f, pair.SquareFeet * 0.09290304f,
                                                  pair.Mph * 0.44704f, "a menu pair");
        const sds::CFlareCue::CCue& row = lesson::CueFor(cue, lesson);
        if (pair.Mph == 13)
            strong.push_back(&row);
        ASSERT_TRUE(row.Only.empty()) << pair.Pounds << " lb on " << pair.SquareFeet << " sq ft: " << row.Only;
        for (const auto& [units, feet] : kUnitSystems)
            for (const CFrameCourse& course : kCourses) {
                SCOPED_TRACE(std::to_string(pair.Pounds) + " lb on " + std::to_string(pair.SquareFeet) + " sq ft, " +
                             std::to_string(pair.Mph) + " mph, " + units + ", " + course.Name + " machine's frames");
                const float at = feet ? row.Feet : row.Metres;
                CLessonFlight flight(lesson, units, course);
                const std::vector<CLessonFlight::CShown> shown = flight.Readouts();
                const auto step = FindShown(shown, at);
                ASSERT_TRUE(step != shown.end()) << "the read-out never shows " << at;
                for (const double reaction : {kQuickest, kSlowest}) {
                    const std::string verdict = flight.FlareAt(*step, reaction);
                    EXPECT_TRUE(OnTheFeet(verdict)) << "at " << at << ", keyed " << reaction << " s after: " << verdict;
                }
            }
    }
    // Into a strong wind the light, the middle and the heaviest loadings each have a cue of their own.
    ASSERT_EQ(3u, strong.size());
    EXPECT_NE(strong[0]->Feet, strong[1]->Feet);
    EXPECT_NE(strong[1]->Feet, strong[2]->Feet);
}

// Where no trainee's spread of reactions fits a pair's window, the words say
// what alone lands there: flown at the time they name, with every machine's
// frames and in both unit systems, it lands on the feet.
TEST(FlareCue, WhereOnlyOneFlareLandsItLandsWhenTheWordsSay)
{
    const sds::CFlareCue cue(*LoadDefaultConfig());
    const struct
    {
        float Pounds, SquareFeet;
        const char* Said;
        double Reaction;
    } pairs[] = {
        {160, 190, "0.15 s after", 0.15}, {170, 200, "0.15 s after", 0.15}, {150, 170, "0.15 s after", 0.15},
        {170, 190, "0.15 s after", 0.15}, {200, 220, "0.15 s after", 0.15}, {160, 170, "0.15 s after", 0.15},
        {170, 170, "0.1 s after", 0.10},  {200, 190, "0.1 s after", 0.10},  {200, 200, "0.1 s after", 0.10},
        {200, 170, "at once", 0.03},
    };
    for (const auto& pair : pairs) {
        const CLesson lesson =
            lesson::MenuLesson(pair.Pounds * 0.45359237f, pair.SquareFeet * 0.09290304f, 0.0f, "a menu pair");
        const sds::CFlareCue::CCue& row = lesson::CueFor(cue, lesson);
        ASSERT_NE(std::string::npos, row.Only.find(pair.Said))
            << pair.Pounds << " lb on " << pair.SquareFeet << " sq ft: " << row.Only;
        for (const auto& [units, feet] : kUnitSystems)
            for (const CFrameCourse& course : kCourses) {
                SCOPED_TRACE(std::to_string(pair.Pounds) + " lb on " + std::to_string(pair.SquareFeet) + " sq ft, " +
                             units + ", " + course.Name + " machine's frames");
                CLessonFlight flight(lesson, units, course);
                const std::vector<CLessonFlight::CShown> shown = flight.Readouts();
                const auto step = FindShown(shown, feet ? row.Feet : row.Metres);
                ASSERT_TRUE(step != shown.end());
                const std::string verdict = flight.FlareAt(*step, pair.Reaction);
                EXPECT_TRUE(OnTheFeet(verdict)) << row.Only << " keyed " << pair.Reaction << " s after: " << verdict;
            }
    }
}

} // namespace
