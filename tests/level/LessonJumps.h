#pragma once

// The lessons' jumps as the drop-zone menu's Jump sets them up, on the shipped
// configuration and presets: the edition's template, the preset's wind and
// the jumper on final at its distance. Shared by the tests of how jumps start
// and of the flare's cue.

#include <string>

#include "core/ConfigPath.h"
#include "core/Helpers.h"
#include "core/Node.h"
#include "core/Vector.h"
#include "core/XmlFile.h"
#include "gui/menus/JumpStart.h"

namespace lesson {

// The rows of a preset the jump records.
inline const char* const kJumpRows[] = {"Drop zone name", "Wind direction",      "Altitude",
                                        "Canopy size",    "Exit weight",         "Input type",
                                        "Drop zone elevation", "Altimeter", "Distance to target at altitude"};

inline float Row(const xml::CNodePtr& preset, const char* name)
{
    return preset->GetChildById("Info", name, "Name,Id")->GetValue<float>();
}

inline xml::CNodePtr ShippedPresets()
{
    return xml::LoadXmlFile(SDS_SOURCE_DIR "/conf/presets.xml")->GetChild("Presets");
}

// The first shipped preset ("On target, 8mph wind").
inline xml::CNodePtr DefaultPreset()
{
    return ShippedPresets()->GetChild("Preset");
}

// The shipped tutorials' files, as the build writes them.
inline const char* const kTutorialFiles[] = {"../data/Tutorials/Tutorial1.Tutorial",
                                             "../data/Tutorials/Tutorial2.Tutorial"};

// The scene preset of a jump with the preset on the drop zone: the edition's
// template, the wind's speed and direction, the jumper on final the preset's
// distance downwind of the target at its altitude, and the rows the jump records.
inline xml::CNodePtr ScenePreset(const xml::CNode& config, const xml::CNodePtr& preset, const xml::CNodePtr& scene)
{
    const xml::CNodePtr configuration = config.GetChild("Configuration");
    const xml::CNodePtr built = xml::CNode::Clone(configuration->GetChild("Preset"));
    built->AddChild("Info", preset->GetAttribute("Name")->GetValue())->AddAttribute("Name", "Configuration");
    for (const char* row : kJumpRows)
        xml::CNode::Clone(preset->GetChildById("Info", row, "Name,Id"), built.get());
    const xml::CNodePtr direction = configuration->GetChildById(
        "WindDirection", preset->GetChildById("Info", "Wind direction", "Name,Id")->GetValue(), "Name,Id");
    sds::SetConfigString(built, direction->GetAttribute("Path")->GetValue(),
                         direction->GetAttribute("Value")->GetValue());
    built->GetChild("Wind")->GetChild("Region")->GetAttribute("Speed")->SetValue(
        sds::ToString(Row(preset, "Wind strength")));
    if (Row(preset, "Random wind") != 0.0f)
        sds::SetConfigString(built, "Wind->Region->RandomSpeed", "");
    const sds::CVector target = scene->GetChild("Target")->GetAttribute("Position")->GetValue<sds::CVector>();
    const sds::GuiStates::CJumpStart start = sds::GuiStates::StartOnFinal(
        target, Row(preset, "Distance to target at altitude"), Row(preset, "Altitude"),
        built->GetChild("Wind")->GetChild("Region")->GetAttribute("Direction")->GetValue<sds::CVector>());
    built->GetChild("Jumper")->GetAttribute("Position")->SetValue(sds::VectorToString(start.Position));
    built->GetChild("Jumper")->AddAttribute("Orientation", sds::QuaternionToString(start.Orientation));
    return built;
}

} // namespace lesson
