// The flare's window as a trainee meets it in the program: every lesson preset
// and both tutorials, and the drop-zone menu's every weight under every canopy
// in still air, 8 and 13 mph, each at the cue of its wind and wing loading,
// flown headless in the lessons' edition (as test_flare_cue flies them) in
// both unit systems, with the program's frames on a quick, a quiet and a busy
// machine (LessonFlight.h: whole physics steps a frame, each frame's picture
// on the screen as the next begins, the keys taken by the first frame after
// they are pressed). For each flight a line
//   flare_window <lesson> | <units> | <frames> | cue <value>[, only <what>] | lands from <s> to <s> s (<m> to <m> m) |
//   steps <value>:<s> ...
// gives the reactions (s after the cue's picture came on the screen) whose
// keys land on the feet ("StandUp" or "Running"), the altimeter's heights at
// those keys, and when each of the read-out's last values came on the screen
// (s after the cue's). A trainee's 0.10-0.30 s should lie inside the span;
// the values a step before and after it outside; "only" names what alone
// lands where the configuration holds the span narrow. Last, the narrowest
// span of the lessons and the menu's pairs, and the least margin of those
// reactions inside a span at least kWide wide:
//   flare_window_narrowest_s=<seconds>
//   flare_window_reaction_margin_s=<seconds>
// `--lessons` flies the lessons alone; `--part <k>/<n>` every n-th flight
// from the k-th (counted from 0), so that parts can run side by side (each
// part's figures then cover its flights). From the run tree (build/run/bin)
// or anywhere: it goes there itself.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "core/FlareCue.h"
#include "level/LessonFlight.h"
#include "support/MessageCapture.h"

namespace {

using lesson::CFrameCourse;
using lesson::CLesson;
using lesson::CLessonFlight;
using lesson::FindShown;
using lesson::kCourses;
using lesson::kUnitSystems;

const double kEarliest = 0.10, kLatest = 0.30; // a trainee's reaction, s
const double kWide = 0.26;                     // a window a cue can serve, s

struct CWindow
{
    bool Landed = false;
    double From = 0.0, To = 0.0; // reactions, s
    int First = 0, Last = 0;     // frames
};

// The last frame from a landing `from` towards `limit` whose keys still land,
// by steps doubling out of the span and halving back to its edge (a window
// is one span: the flare lands from some height down to another).
template <class Lands>
int Edge(const Lands& lands, int from, int limit)
{
    const int way = limit < from ? -1 : 1;
    int in = from, step = 1;
    while (in != limit) {
        const int next = way < 0 ? std::max(limit, in - step) : std::min(limit, in + step);
        if (!lands(next)) {
            for (int out = next; std::abs(out - in) > 1;) {
                const int middle = (in + out) / 2;
                (lands(middle) ? in : out) = middle;
            }
            return in;
        }
        in = next;
        step *= 2;
    }
    return in;
}

// The reactions whose keys land: the span about the frame a trainee's middle
// reaction keys, or else the nearest frame that lands.
CWindow Measure(CLessonFlight& flight, const CLessonFlight::CShown& cue)
{
    std::map<int, bool> lands;
    const auto at = [&](int frame) {
        const auto found = lands.find(frame);
        if (found != lands.end())
            return found->second;
        return lands[frame] = lesson::OnTheFeet(flight.FlareAtFrame(frame));
    };
    CWindow window;
    const int lowest = flight.FrameAt(cue.Shown - 1.0), highest = flight.FrameAt(cue.Shown + 1.5);
    int seed = flight.FrameAt(cue.Shown + (kEarliest + kLatest) / 2);
    if (!at(seed)) {
        int found = -1;
        for (int d = 1; found < 0 && (seed - d >= lowest || seed + d <= highest); ++d)
            for (int frame : {seed - d, seed + d})
                if (found < 0 && frame >= lowest && frame <= highest && at(frame))
                    found = frame;
        if (found < 0)
            return window;
        seed = found;
    }
    window.Landed = true;
    window.First = Edge(at, seed, lowest);
    window.Last = Edge(at, seed, highest);
    // Keys pressed after the frame before the first began are the first's.
    window.From = flight.StartOf(window.First - 1) - cue.Shown;
    window.To = flight.StartOf(window.Last) - cue.Shown;
    return window;
}

struct CFigures
{
    double Narrowest = 1e9, Margin = 1e9;
};

bool Fly(const sds::CFlareCue& cue, const CLesson& lesson, const CFrameCourse& course, CFigures& figures)
{
    for (const auto& [units, feet] : kUnitSystems) {
        const sds::CFlareCue::CCue& row = lesson::CueFor(cue, lesson);
        const float value = feet ? row.Feet : row.Metres;
        CLessonFlight flight(lesson, units, course);
        const std::vector<CLessonFlight::CShown> shown = flight.Readouts();
        const auto change = FindShown(shown, value);
        if (change == shown.end()) {
            std::cerr << lesson.Name << ", " << units << ": the read-out never shows " << value << "\n";
            return false;
        }
        const CWindow window = Measure(flight, *change);
        std::printf("flare_window %s | %s | %s | cue %g%s | ", lesson.Name.c_str(), units, course.Name, value,
                    row.Only.empty() ? "" : (", only " + row.Only).c_str());
        if (window.Landed)
            std::printf("lands from %+.2f to %+.2f s (%.2f to %.2f m) | steps", window.From, window.To,
                        flight.AltitudeAt(window.First - 1), flight.AltitudeAt(window.Last - 1));
        else
            std::printf("lands nowhere | steps");
        for (auto s = std::max(shown.begin(), change - 2); s != shown.end(); ++s)
            std::printf(" %g:%+.2f", s->Value, s->Shown - change->Shown);
        std::printf("\n");
        std::fflush(stdout);
        const double width = window.Landed ? window.To - window.From : 0.0;
        figures.Narrowest = std::min(figures.Narrowest, width);
        if (width >= kWide)
            figures.Margin = std::min(figures.Margin, std::min(kEarliest - window.From, window.To - kLatest));
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    bool lessonsAlone = false;
    int part = 0, parts = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--lessons") == 0)
            lessonsAlone = true;
        else if (std::strcmp(argv[i], "--part") == 0 && i + 1 < argc &&
                 std::sscanf(argv[++i], "%d/%d", &part, &parts) == 2 && parts > 0 && part >= 0 && part < parts)
            continue;
        else {
            std::cerr << "usage: bench_flare_window [--lessons] [--part <k>/<n>]\n";
            return 2;
        }
    }
    if (chdir(SDS_RUN_DIR "/bin") != 0) {
        std::cerr << "cannot enter the run tree " SDS_RUN_DIR "/bin\n";
        return 1;
    }
    CMessageCapture quiet;
    const sds::CFlareCue cue(*LoadDefaultConfig());
    std::vector<CLesson> lessons = lesson::Lessons();
    if (!lessonsAlone)
        for (const CLesson& pair : lesson::MenuLessons())
            lessons.push_back(pair);
    CFigures figures;
    int flight = 0;
    for (const CFrameCourse& course : kCourses)
        for (const CLesson& lesson : lessons)
            if (flight++ % parts == part && !Fly(cue, lesson, course, figures))
                return 1;
    std::printf("flare_window_narrowest_s=%.2f\n", figures.Narrowest);
    std::printf("flare_window_reaction_margin_s=%.2f\n", figures.Margin);
    return 0;
}
