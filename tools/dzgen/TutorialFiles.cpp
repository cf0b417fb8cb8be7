#include "dzgen/TutorialFiles.h"

#include <cmath>
#include <iterator>

#include "core/Helpers.h"
#include "core/Vector.h"
#include "dzgen/HomeField.h"
#include "dzgen/ZoneFile.h"

namespace dzgen {

namespace {

// What a trainee practises: where the jump starts and what the wind does.
struct CExercise
{
    const char* m_FileName;
    // Also the jump's "Configuration": the jump log's titles name the tutorial.
    const char* m_FullName;
    // From the target, in metres, and the height above its ground.
    double m_Dx, m_Dz, m_Above;
    // Miles an hour, as trainees and the presets name winds, blowing toward
    // -x (into the wind for a jumper flying toward +x).
    int m_WindMph;
    // The briefing's first boxes; the flare's follow them.
    std::vector<const char*> m_Messages;
};

const double kMetresPerSecondPerMph = 0.44704;

// The briefing's last boxes, the same for every tutorial: the flare, and the
// jumper and wind its cue is for.
const char* const kFlareBriefing[] = {
    "Flare as the altimeter's read-out changes to {Feet} feet ({Metres} in metres): pull both toggles all the way "
    "down at once and keep them there, and land on the target.",
    "That cue is for this jump: {Pair} into a wind of {Mph} mph. The help's Keyboard page gives the cues of other "
    "winds. {Narrow}"};

// Straight approaches into the wind, which every edition can fly: where one
// key drives both hands the canopy cannot be turned, only braked and flared.
const CExercise kExercises[] = {
    {"Tutorial1.Tutorial",
     "Tutorial 1: Straight in",
     -105.0,
     0.0,
     60.0,
     8,
     {"A straight approach into the wind.",
      "You start under the open canopy with the target straight ahead and the wind blowing toward you: keep your "
      "hands up and fly straight, and let the wind slow you down over the ground."}},
    {"Tutorial2.Tutorial",
     "Tutorial 2: Stronger wind",
     -70.0,
     0.0,
     60.0,
     13,
     {"A straight approach into a stronger wind.",
      "You start under the open canopy with the target straight ahead. The wind is stronger: over the ground you "
      "move slowly, so you start closer to the target. Keep your hands up and fly straight; braking would only "
      "let the wind carry you back."}},
};

// The name and units of an "Info" row, as the presets write them.
void AddInfo(const xml::CNodePtr& preset, const char* name, const std::string& value, const char* units = nullptr)
{
    const xml::CNodePtr row = preset->AddChild("Info", value);
    row->AddAttribute("Name", name);
    if (units)
        row->AddAttribute("Units", units);
}

std::string Vector(double x, double y, double z)
{
    return sds::VectorToString(sds::CVector(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)));
}

float WindSpeed(const CExercise& exercise)
{
    return static_cast<float>(exercise.m_WindMph * kMetresPerSecondPerMph);
}

xml::CNodePtr Preset(const CExercise& exercise)
{
    const CPoint target = CHomeField::kTarget;
    const double ground = CHomeField::Height(target.x, target.z);
    const double altitude = ground + exercise.m_Above;
    const double distance = std::hypot(exercise.m_Dx, exercise.m_Dz);

    xml::CNodePtr preset(new xml::CNode("Preset", false));
    // Under the open canopy in every edition, heading along the wind line (+x)
    // for the target: the briefing is about the approach.
    const xml::CNodePtr jumper = preset->AddChild("Jumper");
    jumper->AddAttribute("Position", Vector(target.x + exercise.m_Dx, altitude, target.z + exercise.m_Dz));
    jumper->AddAttribute("StartState", "CanopyRide");
    const xml::CNodePtr camera = preset->AddChild("Camera");
    camera->AddAttribute("Type", "camera_script1");
    camera->AddAttribute("Pos",
                         Vector(CHomeField::kCameraPos[0], CHomeField::kCameraPos[1], CHomeField::kCameraPos[2]));
    const xml::CNodePtr wind = preset->AddChild("Wind");
    wind->AddAttribute("Enabled", "true");
    const xml::CNodePtr region = wind->AddChild("Region");
    region->AddAttribute("Name", "Layer1");
    region->AddAttribute("Direction", "-1, 0, 0");
    region->AddAttribute("Gustiness", "0.1, 0, 0");
    region->AddAttribute("Speed", sds::ToString(WindSpeed(exercise)));
    const xml::CNodePtr shape = region->AddChild("Shape");
    shape->AddAttribute("Position", "0, 250, 0");
    shape->AddAttribute("Orientation", "1.0, 0.0, 0.0, 0.0");
    shape->AddAttribute("Size", "5000, 1500, 5000");

    // The rows a jump started from the drop-zone menu records, in its order.
    AddInfo(preset, "Configuration", exercise.m_FullName);
    AddInfo(preset, "Drop zone name", "Home Field");
    AddInfo(preset, "Wind direction", "Into the wind (Up wind)");
    AddInfo(preset, "Altitude", sds::ToString(static_cast<float>(altitude)), "Distance");
    AddInfo(preset, "Distance to target at altitude", sds::ToString(static_cast<float>(distance)), "Distance");
    AddInfo(preset, "Canopy size", sds::ToString(kTutorialCanopy), "Area");
    AddInfo(preset, "Exit weight", sds::ToString(kTutorialWeight), "Mass");
    AddInfo(preset, "Input type", "Student");
    AddInfo(preset, "Drop zone elevation", sds::ToString(static_cast<float>(CHomeField::kElevation)), "Distance");
    AddInfo(preset, "Altimeter", "Neptune");
    // No "Wind strength": the jump's record takes the wind the jumper met from the jumper.
    return preset;
}

} // namespace

std::vector<CTutorialFile> TutorialFiles(const std::string& zoneFolder, const sds::CFlareCue& cue)
{
    std::vector<CTutorialFile> files;
    for (const CExercise& exercise : kExercises) {
        const xml::CNodePtr scene = ZoneFile(zoneFolder);
        scene->GetAttribute("FullName")->SetValue(exercise.m_FullName);
        scene->AddChild(Preset(exercise));
        std::vector<std::string> messages(exercise.m_Messages.begin(), exercise.m_Messages.end());
        messages.insert(messages.end(), std::begin(kFlareBriefing), std::end(kFlareBriefing));
        // For the tutorial's own jumper in its own wind.
        for (std::string message : messages) {
            sds::ReplaceAll(message, "{Mph}", std::to_string(exercise.m_WindMph));
            scene->AddChild("Message", cue.ForJumper(message, WindSpeed(exercise), kTutorialWeight, kTutorialCanopy));
        }
        files.push_back({exercise.m_FileName, scene});
    }
    return files;
}

} // namespace dzgen
