// Tutorial files a user hands the program with jump values the drop-zone menu
// never offers: each is listed from its folder and loaded as the tutorial
// menu's Start loads it, then refused with the file and the value, or flown
// to the ground with a record and a trajectory of numbers.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "JumpWorld.h"
#include "LessonJumps.h"
#include "app/Profile.h"
#include "app/ProfileMgr.h"
#include "core/XmlFile.h"
#include "jumper/Trajectory.h"

namespace {

using sds::CVector;

const char* const kTutorialName = "Tutorial 1: Straight in";

typedef std::function<void(const xml::CNodePtr& preset)> CEdit;

CEdit Row(const char* name, const char* value)
{
    return
        [name, value](const xml::CNodePtr& preset) { preset->GetChildById("Info", name, "Name,Id")->SetValue(value); };
}

CEdit Attribute(const char* path, const char* value)
{
    return [path, value](const xml::CNodePtr& preset) { sds::SetConfigString(preset, path, value); };
}

// The first shipped tutorial with `edit` made to its preset, written as
// `file` of `folder` and started from the tutorial list; the box's text when
// it is refused, else empty.
std::string StartTutorial(CJumpWorld& world, const CTempDir& folder, const CEdit& edit, const std::string& file)
{
    const xml::CNodePtr scene = xml::LoadXmlFile(lesson::kTutorialFiles[0])->GetChild("scene");
    edit(scene->GetChild("Preset"));
    EXPECT_TRUE(xml::SaveXmlFile(folder.File(file), scene));
    sds::SetConfigString(world.m_App.m_Config, "Application->Tutorials->>Path", folder.Path() + "/");
    sds::EngineStates::CGameModeState& game = world.Start();
    game.SetCurrentTutorialName(kTutorialName);
    EXPECT_TRUE(game.SelectCurrentTutorialDropZone());
    try {
        world.Jump();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

bool IsFinite(const CVector& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Flies the started tutorial hands off to the ground and through its verdict;
// what went wrong, else empty. `wind` is the record's wind strength.
std::string FlyToARecord(CJumpWorld& world, float& wind)
{
    sds::CJumper* jumper = world.Jumper();
    if (!jumper)
        return "no jumper";
    for (int i = 0; i < static_cast<int>(300.0f / CJumpWorld::FrameSeconds) && !world.TouchedDown(); ++i) {
        world.Frame();
        if (!IsFinite(jumper->GetPos()) || !IsFinite(jumper->GetVelocity()))
            return "the body's place or speed is no number";
        if (jumper->GetVelocity().Length() > 100.0f)
            return "the body is flung at " + std::to_string(jumper->GetVelocity().Length()) + " m/s";
    }
    if (!world.TouchedDown())
        return "no touch-down in 300 s";
    const sds::CProfile& profile = *world.m_Engine->GetProfileMgr().GetCurrentProfile();
    for (int i = 0; i < static_cast<int>(30.0f / CJumpWorld::FrameSeconds) && profile.GetJumps().empty(); ++i)
        world.Frame();
    if (profile.GetJumps().size() != 1)
        return "the jump is not in the profile";
    std::string failure;
    xml::ForEachChild(*profile.GetJumps().front().GetInfo(), "Info", [&failure](const xml::CNodePtr& row) {
        double value = 0.0;
        if (row->HasAttribute("Units") && !sds::ReadNumber(row->GetValue(), value))
            failure = "the record's " + row->GetAttribute("Name")->GetValue() + " is " + row->GetValue();
    });
    if (!failure.empty())
        return failure;
    wind = lesson::Row(profile.GetJumps().front().GetInfo(), "Wind strength");
    std::string reason;
    const sds::CTrajectory trajectory("", 0.0f, 0.0f, 1.0f, "", "",
                                      profile.GetDataFilePath(profile.GetJumps().front(), reason));
    if (!trajectory.GetLoadError().empty() || trajectory.GetPoints().size() < 2)
        return "the trajectory does not read back: " + trajectory.GetLoadError() + reason;
    return "";
}

} // namespace

// A jumper or canopy the flight model cannot fly, a start the jump's record
// cannot hold, or equipment the program does not have: the tutorial is
// refused naming the file and the value, and no jump starts. A weight or a
// canopy of 1e-6 or 1e30 flung the body off at thousands of metres a second
// and wrote infinite speeds into the profile; a start 1,000,000 m up floated
// for some 70 hours.
TEST(TutorialJumpValues, ValuesNoJumpCanTakeAreRefusedNamingTheTutorialAndTheValue)
{
    const struct
    {
        const char* damage;
        CEdit edit;
        std::string reason;
    } cases[] = {
        {"a jumper of a milligram", Row("Exit weight", "1e-6"),
         "Scene->Preset \"Exit weight\" is '1e-6'; it must be a number from 40 to 200 (kg)"},
        {"a jumper of 1e30 kg", Row("Exit weight", "1e30"),
         "Scene->Preset \"Exit weight\" is '1e30'; it must be a number from 40 to 200 (kg)"},
        {"a weight of no number", Row("Exit weight", "heavy"),
         "Scene->Preset \"Exit weight\" is 'heavy'; it must be a number from 40 to 200 (kg)"},
        {"a canopy of a square millimetre", Row("Canopy size", "1e-6"),
         "Scene->Preset \"Canopy size\" is '1e-6'; it must be a number from 10 to 60 (m²)"},
        {"a canopy of 1e30 m2", Row("Canopy size", "1e30"),
         "Scene->Preset \"Canopy size\" is '1e30'; it must be a number from 10 to 60 (m²)"},
        {"an input type the program does not have", Row("Input type", "Telepathy"),
         "Scene->Preset \"Input type\" is 'Telepathy'; it must be one of Student, Full control range"},
        {"an altimeter the program does not have", Row("Altimeter", "Sundial"),
         "Scene->Preset \"Altimeter\" is 'Sundial'; it must be one of AltimasterIII (feet), Neptune"},
        {"a start 1,000,000 m up", Attribute("Jumper->>Position", "-60, 1000000, 50"),
         "Scene->Preset->Jumper \"Position\" is '-60, 1000000, 50'; a jump starts no farther than 100000 m from the "
         "scene's origin in x and z, and no higher than 20000 m"},
        {"a start 1,000,000 m away", Attribute("Jumper->>Position", "1000000, 90, 50"),
         "Scene->Preset->Jumper \"Position\" is '1000000, 90, 50'; a jump starts no farther than 100000 m from the "
         "scene's origin in x and z, and no higher than 20000 m"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.damage);
        CTempDir folder("../data");
        CJumpWorld world(CJumpWorld::CSoundFactory(), LoadDefaultConfig("SkorvelPersonal"));
        EXPECT_EQ(std::string(kTutorialName) + " (" + folder.File("Damaged.Tutorial") + ") cannot be loaded.\n" +
                      c.reason,
                  StartTutorial(world, folder, c.edit, "Damaged.Tutorial"));
        EXPECT_EQ(nullptr, world.Jumper());
    }
}

// The ends of what a tutorial may set fly soundly to a record of numbers and
// a trajectory the jump player reads, and a wind beyond the strongest blows
// the strongest: a wind of 1e20 m/s or more, too strong for its length to be
// a float, blew none.
TEST(TutorialJumpValues, TheEndsOfWhatATutorialMaySetFlyToARecord)
{
    const struct
    {
        const char* setting;
        CEdit edit;
        float wind; // m/s the record says the jumper met
    } cases[] = {
        {"the lightest jumper under the largest canopy",
         [](const xml::CNodePtr& preset) {
             Row("Exit weight", "40")(preset);
             Row("Canopy size", "60")(preset);
         },
         3.57632f},
        {"the heaviest jumper under the smallest canopy",
         [](const xml::CNodePtr& preset) {
             Row("Exit weight", "200")(preset);
             Row("Canopy size", "10")(preset);
         },
         3.57632f},
        {"a wind of 1e6 m/s", Attribute("Wind->Region->>Speed", "1e6"), 30.0f},
        {"a wind of 1e20 m/s", Attribute("Wind->Region->>Speed", "1e20"), 30.0f},
        {"a wind of 1e30 m/s", Attribute("Wind->Region->>Speed", "1e30"), 30.0f},
        {"a wind's direction of 1e30", Attribute("Wind->Region->>Direction", "-1e30, 0, 0"), 30.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        CTempDir folder("../data");
        CJumpWorld world(CJumpWorld::CSoundFactory(), LoadDefaultConfig("SkorvelPersonal"));
        ASSERT_EQ("", StartTutorial(world, folder, c.edit, "Edited.Tutorial"));
        float wind = 0.0f;
        EXPECT_EQ("", FlyToARecord(world, wind));
        EXPECT_NEAR(c.wind, wind, 0.01f);
    }
}
