#pragma once

// A lesson's jump flown headless in the lessons' edition and flared by the
// digital altimeter's read-out, as a trainee flares it in the program: shared
// by the flare cue's test and the bench that measures the flare's window.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "JumpWorld.h"
#include "LessonJumps.h"
#include "core/FlareCue.h"
#include "jumper/DigitalAltimeter.h"

namespace lesson {

// What a lesson is flown in: a menu preset or a tutorial's own preset.
struct CLesson
{
    std::string Name;
    xml::CNodePtr Preset;
    bool Tutorial;
    float WindSpeed; // m/s
};

inline std::vector<CLesson> Lessons()
{
    std::vector<CLesson> lessons;
    xml::ForEachChild(*ShippedPresets(), "Preset", [&lessons](const xml::CNodePtr& preset) {
        lessons.push_back({preset->GetAttribute("Name")->GetValue(), preset, false, Row(preset, "Wind strength")});
    });
    for (const char* file : kTutorialFiles) {
        const xml::CNodePtr scene = xml::LoadXmlFile(file)->GetChild("scene");
        const xml::CNodePtr preset = scene->GetChild("Preset");
        lessons.push_back({scene->GetAttribute("FullName")->GetValue(), preset, true,
                           preset->GetChild("Wind")->GetChild("Region")->GetAttribute("Speed")->GetValue<float>()});
    }
    return lessons;
}

// The cue the configuration teaches for the lesson's wind and jumper.
inline const sds::CFlareCue::CCue& CueFor(const sds::CFlareCue& cue, const CLesson& lesson)
{
    return cue.For(lesson.WindSpeed, Row(lesson.Preset, "Exit weight"), Row(lesson.Preset, "Canopy size"));
}

// The drop-zone menu's own jump: the first preset with an exit weight (kg),
// a canopy (m²) and a wind (m/s) of the menu's.
inline CLesson MenuLesson(float weight, float canopy, float wind, const std::string& name)
{
    const xml::CNodePtr preset = xml::CNode::Clone(DefaultPreset());
    preset->GetAttribute("Name")->SetValue(name);
    for (const auto& [row, value] : {std::make_pair("Exit weight", weight), std::make_pair("Canopy size", canopy),
                                     std::make_pair("Wind strength", wind)})
        preset->GetChildById("Info", row, "Name,Id")->SetValue(sds::ToString(value));
    return {name, preset, false, wind};
}

// Every weight under every canopy the drop-zone menu offers (the shipped
// configuration's "PhyParam"), in still air and in the lessons' 8 and 13 mph.
inline std::vector<CLesson> MenuLessons()
{
    const xml::CNodePtr config = LoadDefaultConfig();
    std::vector<float> weights, canopies;
    xml::ForEachChild(*config->GetChild("Jumper"), "PhyParam", [&](const xml::CNodePtr& param) {
        const std::string name = param->GetAttribute("Name")->GetValue();
        (name == "ExitWeight" ? weights : canopies).push_back(param->GetAttribute("Value")->GetValue<float>());
    });
    std::vector<CLesson> lessons;
    for (const auto& [wind, mph] : {std::make_pair(0.0f, 0), std::make_pair(3.57632f, 8), std::make_pair(5.81152f, 13)})
        for (const float weight : weights)
            for (const float canopy : canopies) {
                char name[64];
                std::snprintf(name, sizeof name, "%.0f lb on %.0f ft2, %d mph", weight / 0.45359237f,
                              canopy / 0.09290304f, mph);
                lessons.push_back(MenuLesson(weight, canopy, wind, name));
            }
    return lessons;
}

// The judge's verdicts from the best to the worst, as its table lists them.
inline std::vector<std::string> VerdictsBestFirst()
{
    std::vector<std::string> verdicts;
    const xml::CNodePtr table = xml::LoadXmlFile(SDS_SOURCE_DIR "/conf/collision.conf")->GetChild("Collision");
    for (const char* kind : {"Landing", "Crash"})
        xml::ForEachChild(*table, kind, [&verdicts, kind](const xml::CNodePtr& row) {
            verdicts.push_back(row->GetAttribute("Type")->GetValue() + " " +
                               (kind == std::string("Landing") ? "Landing" : "Crash"));
        });
    return verdicts;
}

inline bool OnTheFeet(const std::string& verdict)
{
    return verdict == "StandUp Landing" || verdict == "Running Landing";
}

// The value the altimeter's read-out shows, as a trainee reads it.
inline float ReadoutOf(const sds::CJumper& jumper)
{
    for (const auto& altimeter : jumper.GetAltimeters())
        if (const auto* digital = dynamic_cast<const sds::CDigitalAltimeter*>(altimeter.get()))
            return std::strtof(digital->GetReadout().c_str(), nullptr);
    return 0.0f;
}

// How the program's frames come on a machine, in whole physics steps (the
// world steps 1/60 s whatever the frame): each frame from `MinSteps` to
// `MaxSteps`, drawn alike on every flight. The program draws on the processor
// under its virtual screen: a frame is mostly its drawing, so a frame's
// picture is on the screen as the next frame begins. That frame takes the
// keys pressed before it; the hands' pull it starts reaches the canopy in the
// frames after (the program's own course, which CJumpWorld runs).
// The shipped unit systems, and whether the read-out is in feet.
const std::pair<const char*, bool> kUnitSystems[] = {{"Imperial (lb, ft)", true}, {"Metric (kg, m)", false}};

struct CFrameCourse
{
    const char* Name;
    int MinSteps;
    int MaxSteps;
};

// The program's frames on a quick machine (60 a second), and on the
// lessons' virtual screen: about 30 a second on a quiet machine, 10 to 20 on
// a busy one (tests/e2e logs). A cue must serve them all.
const CFrameCourse kCourses[] = {{"quick", 1, 1}, {"quiet", 1, 3}, {"busy", 2, 5}};

class CLessonFlight
{
public:
    CLessonFlight(const CLesson& lesson, const std::string& units, const CFrameCourse& course = {"60 a second", 1, 1})
        : m_World(CJumpWorld::CSoundFactory(), LoadDefaultConfig("SkorvelPersonal")), m_Course(course)
    {
        m_World.m_Units.SelectSystem(units);
        m_World.Start([&](const xml::CNodePtr& scene) {
            return lesson.Tutorial ? xml::CNode::Clone(lesson.Preset)
                                   : ScenePreset(*m_World.m_App.m_Config, lesson.Preset, scene);
        });
        m_World.Jump();
    }

    // A value of the read-out, the frame of the flight it first showed in and
    // when that frame's picture came on the screen (s of the flight).
    struct CShown
    {
        float Value;
        int Frame;
        double Shown;
    };

    // Hands up to the ground; the read-out's values on the way down, each once.
    std::vector<CShown> Readouts()
    {
        std::vector<CShown> shown;
        m_Altitudes.clear();
        m_Starts.clear();
        m_Seed = kSeed;
        double start = 0.0;
        sds::CJumper& jumper = *m_World.Jumper();
        for (int frame = 0; !m_World.TouchedDown() && frame < 60 * 600; ++frame) {
            const int steps = NextSteps();
            start += steps * kStep;
            m_Starts.push_back(start);
            m_World.Frame(static_cast<float>(steps * kStep));
            const float value = ReadoutOf(jumper);
            if (shown.empty() || shown.back().Value != value)
                shown.push_back({value, frame, 0.0});
            m_Altitudes.push_back(jumper.GetAltimeters().front()->GetAltitude());
        }
        // A value shown in frame n is on the screen as frame n + 1 begins.
        for (CShown& value : shown)
            value.Shown = StartOf(value.Frame + 1);
        return shown;
    }

    // The altimeter's height (m) after a frame of the hands-up flight Readouts flew.
    float AltitudeAt(int frame) const
    {
        return m_Altitudes.empty() ? 0.0f
                                   : m_Altitudes[std::min<std::size_t>(std::max(frame, 0), m_Altitudes.size() - 1)];
    }

    // The first frame of the hands-up flight to begin at or after `time`
    // (s of the flight): the one that takes keys pressed then.
    int FrameAt(double time) const
    {
        return static_cast<int>(std::lower_bound(m_Starts.begin(), m_Starts.end(), time - 1e-9) - m_Starts.begin());
    }
    // When that frame begins (s of the flight).
    double StartOf(int frame) const
    {
        return m_Starts.empty() ? 0.0 : m_Starts[std::min<std::size_t>(std::max(frame, 0), m_Starts.size() - 1)];
    }

    // The jump again, the flare keyed `reaction` seconds after the picture
    // first showed `readout` (as Readouts found it): the judge's verdict.
    std::string FlareAt(const CShown& readout, double reaction)
    {
        return FlareAtFrame(FrameAt(readout.Shown + reaction));
    }

    // The jump again, the flare's keys taken by that frame of the flight.
    std::string FlareAtFrame(int frame)
    {
        m_World.Restart();
        m_Seed = kSeed;
        for (int i = 0; i < frame && !m_World.TouchedDown(); ++i)
            m_World.Frame(static_cast<float>(NextSteps() * kStep));
        return FlareNow();
    }

    const CFrameCourse& Course() const { return m_Course; }

private:
    static constexpr double kStep = 1.0 / 60.0;
    static constexpr std::uint32_t kSeed = 12345;

    int NextSteps()
    {
        m_Seed = m_Seed * 1664525u + 1013904223u;
        const int spread = m_Course.MaxSteps - m_Course.MinSteps + 1;
        return m_Course.MinSteps + static_cast<int>((m_Seed >> 16) % static_cast<std::uint32_t>(spread));
    }

    // Both toggles down by the one key to the touch-down: the judge's verdict.
    std::string FlareNow()
    {
        m_World.Key("A", true);
        for (int i = 0; i < 60 * 20 && !m_World.TouchedDown(); ++i)
            m_World.Frame(static_cast<float>(NextSteps() * kStep));
        m_World.Key("A", false);
        for (auto line = m_World.m_Log.m_Lines.rbegin(); line != m_World.m_Log.m_Lines.rend(); ++line)
            if (const std::size_t at = line->find(" is in "); at != std::string::npos)
                return line->substr(at + 7);
        return "no verdict";
    }

    CJumpWorld m_World;
    CFrameCourse m_Course;
    std::uint32_t m_Seed = kSeed;
    std::vector<float> m_Altitudes;
    // When each frame of the hands-up flight begins, s.
    std::vector<double> m_Starts;
};

// The step of the read-out that first shows `value`; the end when none does.
inline std::vector<CLessonFlight::CShown>::const_iterator FindShown(const std::vector<CLessonFlight::CShown>& shown,
                                                                    float value)
{
    return std::find_if(shown.begin(), shown.end(),
                        [value](const CLessonFlight::CShown& s) { return s.Value == value; });
}

} // namespace lesson
