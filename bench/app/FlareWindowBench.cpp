// The flare's window as a trainee meets it: every lesson preset and both
// tutorials flown headless in the lessons' edition (as test_flare_cue flies
// them), in both unit systems, the flare keyed at every frame from a second
// before the altimeter's read-out changes to the cue (conf.xml "FlareCue") to
// a second and a half after it. For each lesson and unit a line
//   flare_window <lesson> | <units> | cue <value> | lands from <s> to <s> (<m> to <m> m) | steps <value>:<s> ...
// gives the span of key times after the cue's change that land on the feet
// ("StandUp" or "Running"), the altimeter's heights at those keys, and when
// each of the read-out's last values shows (seconds after the cue's change):
// a trainee's 0.07-0.25 s after the change should lie inside the span, the
// values a step before and after it outside. Last, the narrowest span over
// all and the least margin of those reactions inside a span:
//   flare_window_narrowest_s=<seconds>
//   flare_window_reaction_margin_s=<seconds>
// From the run tree (build/run/bin) or anywhere: it goes there itself.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "core/FlareCue.h"
#include "level/LessonFlight.h"
#include "support/MessageCapture.h"

int main()
{
    if (chdir(SDS_RUN_DIR "/bin") != 0) {
        std::cerr << "cannot enter the run tree " SDS_RUN_DIR "/bin\n";
        return 1;
    }
    CMessageCapture quiet;
    const sds::CFlareCue cue(*LoadDefaultConfig());
    const int step = 1; // frames
    const double seconds = 1.0 / 60.0;
    const double earliest = 0.07, latest = 0.25; // a trainee's reaction, s
    double narrowest = 1e9, margin = 1e9;
    for (const lesson::CLesson& lesson : lesson::Lessons())
        for (const auto& [units, feet] :
             {std::pair<const char*, bool>{"Imperial (lb, ft)", true}, {"Metric (kg, m)", false}}) {
            const float at = feet ? cue.For(lesson.WindSpeed).Feet : cue.For(lesson.WindSpeed).Metres;
            lesson::CLessonFlight flight(lesson, units);
            const std::vector<lesson::CLessonFlight::CShown> shown = flight.Readouts();
            const auto change = std::find_if(shown.begin(), shown.end(),
                                             [at](const lesson::CLessonFlight::CShown& s) { return s.Value == at; });
            if (change == shown.end()) {
                std::cerr << lesson.Name << ", " << units << ": the read-out never shows " << at << "\n";
                return 1;
            }
            int first = 0, last = 0;
            bool landed = false;
            for (int frame = change->Frame - 60; frame <= change->Frame + 90; frame += step) {
                const std::string verdict = flight.FlareAtFrame(frame);
                if (verdict == "StandUp Landing" || verdict == "Running Landing") {
                    if (!landed)
                        first = frame;
                    last = frame;
                    landed = true;
                }
            }
            std::printf("flare_window %s | %s | cue %g | ", lesson.Name.c_str(), units, at);
            const double from = (first - change->Frame) * seconds, to = (last - change->Frame) * seconds;
            if (landed)
                std::printf("lands from %+.2f to %+.2f s (%.2f to %.2f m) | steps", from, to,
                            flight.AltitudeAt(first), flight.AltitudeAt(last));
            else
                std::printf("lands nowhere | steps");
            for (auto s = std::max(shown.begin(), change - 2); s != shown.end(); ++s)
                std::printf(" %g:%+.2f", s->Value, (s->Frame - change->Frame) * seconds);
            std::printf("\n");
            std::fflush(stdout);
            narrowest = std::min(narrowest, landed ? (last - first + step) * seconds : 0.0);
            margin = std::min(margin, landed ? std::min(earliest - from, to - latest) : -1.0);
        }
    std::printf("flare_window_narrowest_s=%.2f\n", narrowest);
    std::printf("flare_window_reaction_margin_s=%.2f\n", margin);
    return 0;
}
