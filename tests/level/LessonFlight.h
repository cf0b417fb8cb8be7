#pragma once

// A lesson's jump flown headless in the lessons' edition and flared by the
// digital altimeter's read-out, as a trainee flares it: shared by the flare
// cue's test and the bench that measures the flare's window.

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "JumpWorld.h"
#include "LessonJumps.h"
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

// The judge's verdicts from the best to the worst, as its table lists them.
inline std::vector<std::string> VerdictsBestFirst()
{
    std::vector<std::string> verdicts;
    const xml::CNodePtr table = xml::LoadXmlFile(SDS_SOURCE_DIR "/conf/collision.conf")->GetChild("Collision");
    for (const char* kind : {"Landing", "Crash"})
        xml::ForEachChild(*table, kind, [&verdicts, kind](const xml::CNodePtr& row) {
            verdicts.push_back(row->GetAttribute("Type")->GetValue() + " " + (kind == std::string("Landing") ? "Landing" : "Crash"));
        });
    return verdicts;
}

// The value the altimeter's read-out shows, as a trainee reads it.
inline float ReadoutOf(const sds::CJumper& jumper)
{
    for (const auto& altimeter : jumper.GetAltimeters())
        if (const auto* digital = dynamic_cast<const sds::CDigitalAltimeter*>(altimeter.get()))
            return std::strtof(digital->GetReadout().c_str(), nullptr);
    return 0.0f;
}

class CLessonFlight
{
public:
    CLessonFlight(const CLesson& lesson, const std::string& units)
        : m_World(CJumpWorld::CSoundFactory(), LoadDefaultConfig("SkorvelPersonal"))
    {
        m_World.m_Units.SelectSystem(units);
        m_World.Start([&](const xml::CNodePtr& scene) {
            return lesson.Tutorial ? xml::CNode::Clone(lesson.Preset)
                                   : ScenePreset(*m_World.m_App.m_Config, lesson.Preset, scene);
        });
        m_World.Jump();
    }

    // A value of the read-out and the frame of the flight it first showed in.
    struct CShown
    {
        float Value;
        int Frame;
    };

    // Hands up to the ground; the read-out's values on the way down, each once.
    std::vector<CShown> Readouts()
    {
        std::vector<CShown> shown;
        m_Altitudes.clear();
        sds::CJumper& jumper = *m_World.Jumper();
        for (int frame = 0; !m_World.TouchedDown() && frame < 60 * 600; ++frame) {
            const float value = ReadoutOf(jumper);
            if (shown.empty() || shown.back().Value != value)
                shown.push_back({value, frame});
            m_Altitudes.push_back(jumper.GetAltimeters().front()->GetAltitude());
            m_World.Frame();
        }
        return shown;
    }

    // The altimeter's height (m) at a frame of the hands-up flight Readouts flew.
    float AltitudeAt(int frame) const
    {
        return m_Altitudes.empty() ? 0.0f
                                   : m_Altitudes[std::min<std::size_t>(std::max(frame, 0), m_Altitudes.size() - 1)];
    }

    // The jump again, the flare keyed `reaction` seconds after the read-out
    // first shows `readout`: the judge's verdict.
    std::string FlareAt(float readout, float reaction)
    {
        m_World.Restart();
        sds::CJumper& jumper = *m_World.Jumper();
        while (!m_World.TouchedDown() && ReadoutOf(jumper) != readout)
            m_World.Frame();
        m_World.Frames(static_cast<int>(reaction / CJumpWorld::FrameSeconds + 0.5f));
        return FlareNow();
    }

    // The jump again, the flare keyed at that frame of the flight.
    std::string FlareAtFrame(int frame)
    {
        m_World.Restart();
        for (int i = 0; i < frame && !m_World.TouchedDown(); ++i)
            m_World.Frame();
        return FlareNow();
    }

private:
    // Both toggles down by the one key to the touch-down: the judge's verdict.
    std::string FlareNow()
    {
        m_World.Key("A", true);
        for (int i = 0; i < 60 * 20 && !m_World.TouchedDown(); ++i)
            m_World.Frame();
        m_World.Key("A", false);
        for (auto line = m_World.m_Log.m_Lines.rbegin(); line != m_World.m_Log.m_Lines.rend(); ++line)
            if (const std::size_t at = line->find(" is in "); at != std::string::npos)
                return line->substr(at + 7);
        return "no verdict";
    }

    CJumpWorld m_World;
    std::vector<float> m_Altitudes;
};

} // namespace lesson
