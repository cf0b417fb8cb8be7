// How each edition's jump starts, on the shipped configuration, drop zone and
// presets: the jump's scene preset is built as the drop-zone menu's Jump
// builds it, from the edition's template and a shipped preset.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "JumpWorld.h"
#include "LessonJumps.h"
#include "core/XmlFile.h"
#include "jumper/ExitPlaneState.h"
#include "mods/PhyEnabledMod.h"
#include "physics/IPhyJumper.h"
#include "physics/IWindMgr.h"
#include "physics/PhyMgr.h"
#include "physics/PhyWindSock.h"
#include "physics/sdk/IActor.h"

namespace {

using sds::CVector;
using lesson::DefaultPreset;
using lesson::Row;
using lesson::ScenePreset;
using lesson::ShippedPresets;

CVector Level(const CVector& v)
{
    return CVector(v.x, 0.0f, v.z);
}

// Degrees between two level directions.
float DegreesBetween(const CVector& a, const CVector& b)
{
    const float cosine = Level(a).Dot(Level(b)) / (Level(a).Length() * Level(b).Length());
    return std::acos(std::max(-1.0f, std::min(1.0f, cosine))) * 180.0f / 3.14159265f;
}

// A straight approach the jump should start on.
struct CApproach
{
    CVector Start;
    CVector Target;
    float WindSpeed = 0.0f;  // m/s
    bool RandomWind = false; // then anything up to WindSpeed
    float LandsWithin = 50.0f; // m of the target
};

// The jump started: under the canopy near the start, heading for the target,
// the wind blowing from there: into the wind. Hands off it flies straight in;
// hands up until the jumper is `flareAt` metres over the target's ground, then
// the keys flare (A alone where one key drives both hands, A and D where each
// drives its own). True when that lands him on his feet or in a PLF, nearer
// the target than the approach asks.
bool FlyStraightInAndFlare(CJumpWorld& world, const CApproach& approach, bool oneKeyForBothHands,
                           float flareAt = 3.5f)
{
    const CVector& start = approach.Start;
    const CVector& target = approach.Target;
    sds::CJumper* jumper = world.Jumper();
    if (!jumper || jumper->GetCurrentState() != jumper->GetCanopyRideState()) {
        ADD_FAILURE() << "not under the canopy";
        return false;
    }
    EXPECT_LT((jumper->GetPos() - start).Length(), 15.0f) << "starts far from the preset's position";
    // The body faces +x unturned.
    const CVector heading = jumper->GetPhyJumper()->GetOrientation() * CVector(1.0f, 0.0f, 0.0f);
    EXPECT_LT(DegreesBetween(heading, target - start), 3.0f) << "does not head for the target";

    const CVector wind = physics::CPhyMgr::GetSingleton()->GetWindMgr().GetWind(jumper->GetPos());
    if (approach.RandomWind) {
        EXPECT_LE(wind.Length(), 1.1f * approach.WindSpeed + 0.1f);
    } else {
        EXPECT_NEAR(approach.WindSpeed, wind.Length(), 0.1f * approach.WindSpeed + 0.1f);
    }
    if (wind.Length() > 0.2f) {
        EXPECT_GT(DegreesBetween(wind, target - start), 170.0f) << "the wind does not blow from the target";
    }

    // Hands off, it flies straight for the target: five seconds after the
    // start it still heads for it and is nearer.
    const float before = Level(target - jumper->GetPos()).Length();
    world.Frames(300);
    EXPECT_LT(DegreesBetween(jumper->GetVelocity(), target - jumper->GetPos()), 10.0f);
    EXPECT_LT(Level(target - jumper->GetPos()).Length(), before - 5.0f);

    for (int i = 0; i < 60 * 60 && world.Jumper()->GetPos().y > target.y + flareAt && !world.TouchedDown(); ++i)
        world.Frame();
    world.Key("A", true);
    if (!oneKeyForBothHands)
        world.Key("D", true);
    for (int i = 0; i < 60 * 10 && !world.TouchedDown(); ++i)
        world.Frame();
    if (!world.TouchedDown()) {
        ADD_FAILURE() << "no touch-down";
        return false;
    }
    return (jumper->GetCurrentState() == jumper->GetLandingNormalState() ||
            jumper->GetCurrentState() == jumper->GetPLFLandingState()) &&
           Level(target - jumper->GetPos()).Length() < approach.LandsWithin;
}

// The edition's jump set up from the drop-zone menu with the preset, flown in
// and flared at `flareAt`: true when it lands.
bool FlyTheLesson(const std::string& edition, const xml::CNodePtr& preset, float landsWithin, float flareAt = 3.5f)
{
    CJumpWorld world(CJumpWorld::CSoundFactory(), LoadDefaultConfig(edition));
    CApproach approach;
    world.Start([&](const xml::CNodePtr& scene) {
        const xml::CNodePtr built = ScenePreset(*world.m_App.m_Config, preset, scene);
        approach.Start = built->GetChild("Jumper")->GetAttribute("Position")->GetValue<CVector>();
        approach.Target = scene->GetChild("Target")->GetAttribute("Position")->GetValue<CVector>();
        return built;
    });
    approach.WindSpeed = Row(preset, "Wind strength");
    approach.RandomWind = Row(preset, "Random wind") != 0.0f;
    approach.LandsWithin = landsWithin;
    world.Jump();
    EXPECT_TRUE(world.m_Log.HasContaining("Using Mod: EventCopy")) << "both hands are not driven by one key";
    return FlyStraightInAndFlare(world, approach, true, flareAt);
}

// The Skorvel editions teach the canopy approach with one key for both
// hands: the jump starts under the open canopy where the preset says, flying
// toward the target into the preset's wind, and the key flares it.
TEST(JumpStart, TheSkorvelEditionsStartUnderTheCanopyHeadingForTheTargetAndTheFlareLands)
{
    for (const char* edition : {"SkorvelPersonal", "SkorvelInstructor"}) {
        SCOPED_TRACE(edition);
        EXPECT_TRUE(FlyTheLesson(edition, DefaultPreset(), 50.0f)) << "no landing near the target";
    }
}

// The editions that offer the presets and drive both hands with one key.
std::vector<std::string> OneKeyEditionsWithPresets()
{
    std::vector<std::string> editions;
    xml::ForEachChild(*LoadDefaultConfig()->GetChild("Application"), "AvailableEdition",
                      [&](const xml::CNodePtr& available) {
                          const xml::CNodePtr config = LoadDefaultConfig(available->GetValue());
                          if (config->GetChild("Rules")->GetAttribute<bool>("EventCopyMod", false) &&
                              config->GetChild("Application")->GetChild("DropZones")->GetAttribute("DZSelection")->GetValue() == "DZMenuState")
                              editions.push_back(available->GetValue());
                      });
    return editions;
}

// One key cannot turn the canopy: every preset these editions offer starts on
// final at its distance, heading into its wind whichever way that blows, and
// the key's flare, keyed at a height that suits the wind (still air wants it
// higher than a head wind does), lands nearer the target than the start.
TEST(JumpStart, EveryPresetOfTheOneKeyEditionsStartsIntoTheWindAndTheKeysFlareLands)
{
    const std::vector<std::string> editions = OneKeyEditionsWithPresets();
    ASSERT_FALSE(editions.empty());
    for (const std::string& edition : editions)
        xml::ForEachChild(*ShippedPresets(), "Preset", [&](const xml::CNodePtr& preset) {
            SCOPED_TRACE(edition + ": " + preset->GetAttribute("Name")->GetValue());
            bool landed = false;
            for (float flareAt : {3.5f, 4.0f, 4.5f, 5.0f, 3.0f}) // the body's middle over the target's ground, m
                if ((landed = FlyTheLesson(edition, preset, Row(preset, "Distance to target at altitude"), flareAt)))
                    break;
            EXPECT_TRUE(landed) << "no keyed flare lands";
        });
}

// The Merrowick editions keep the whole jump: it starts in the aircraft, at
// its height (which their drop-zone menu shows), far above the preset's altitude.
TEST(JumpStart, TheMerrowickEditionsStartInTheAircraft)
{
    for (const char* edition : {"MerrowickPersonal", "MerrowickInstructor"}) {
        SCOPED_TRACE(edition);
        CJumpWorld world(CJumpWorld::CSoundFactory(), LoadDefaultConfig(edition));
        const xml::CNodePtr preset = DefaultPreset();
        world.Start([&](const xml::CNodePtr& scene) { return ScenePreset(*world.m_App.m_Config, preset, scene); });
        world.Jump();
        sds::CJumper* jumper = world.Jumper();
        ASSERT_NE(nullptr, jumper);
        EXPECT_EQ(jumper->GetExitPlaneState(), jumper->GetCurrentState());
        EXPECT_GT(jumper->GetPos().y, Row(preset, "Altitude") + 100.0f);
        EXPECT_NEAR(world.m_App.m_Config->GetChild("Airplane")->GetAttribute("Altitude")->GetValue<CVector>().y,
                    jumper->GetPos().y, 3.0f);
        EXPECT_FALSE(world.m_Log.HasContaining("Using Mod: EventCopy"));
    }
}

// The tutorials are straight approaches that every edition can fly: each
// starts under the canopy where its preset says, heading for the target into
// its wind, and a flare at the right height lands it, with one key for both
// hands as with two.
TEST(JumpStart, EveryTutorialIsAStraightApproachThatAFlareLands)
{
    for (const char* edition : {"SkorvelPersonal", "MerrowickPersonal"})
        for (const char* file : lesson::kTutorialFiles) {
            SCOPED_TRACE(std::string(edition) + " " + file);
            CJumpWorld world(CJumpWorld::CSoundFactory(), LoadDefaultConfig(edition));
            const xml::CNodePtr preset = xml::LoadXmlFile(file)->GetChild("scene")->GetChild("Preset");
            CVector target;
            world.Start([&](const xml::CNodePtr& scene) {
                target = scene->GetChild("Target")->GetAttribute("Position")->GetValue<CVector>();
                return xml::CNode::Clone(preset);
            });
            world.Jump();
            CApproach approach;
            approach.Start = preset->GetChild("Jumper")->GetAttribute("Position")->GetValue<CVector>();
            approach.Target = target;
            approach.WindSpeed =
                preset->GetChild("Wind")->GetChild("Region")->GetAttribute("Speed")->GetValue<float>();
            EXPECT_TRUE(FlyStraightInAndFlare(world, approach, world.m_Log.HasContaining("Using Mod: EventCopy")))
                << "no landing near the target";
        }
}

} // namespace

// While the jumper waits in the aircraft far above, the drop zone's windsocks
// settle in the preset's wind and rest there, pointing downwind.
TEST(JumpStart, TheDropZonesWindsocksRestDownwindWhileTheJumperIsInTheAircraft)
{
    CJumpWorld world(CJumpWorld::CSoundFactory(), LoadDefaultConfig("MerrowickPersonal"));
    const xml::CNodePtr preset = DefaultPreset();
    std::vector<CVector> masts;
    world.Start([&](const xml::CNodePtr& scene) {
        xml::ForEachChild(*scene, "WindSock", [&](const xml::CNodePtr& sock) {
            masts.push_back(sock->GetAttribute("Position")->GetValue<CVector>());
        });
        return ScenePreset(*world.m_App.m_Config, preset, scene);
    });
    world.Jump();
    world.Frames(int((physics::CPhyWindSock::kSettleSeconds + 2.0f) * 60.0f));
    ASSERT_EQ(world.Jumper()->GetExitPlaneState(), world.Jumper()->GetCurrentState());

    auto& physicsWorld = dynamic_cast<physics::CPhyMgr&>(sds::CPhyEnabledMod::GetSingleton()->GetPhyMgr());
    const auto& windSocks = physicsWorld.GetWindSocks();
    ASSERT_EQ(masts.size(), windSocks.size());
    ASSERT_FALSE(windSocks.empty());
    for (std::size_t i = 0; i < windSocks.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(windSocks[i]->IsResting());
        const physics::sdk::IActor& tail = *windSocks[i]->GetActor();
        EXPECT_TRUE(tail.IsSleeping());
        // Seen from above, the sock's middle lies from its mast along the wind.
        const CVector middle = tail.GetGlobalPosition() + tail.GetGlobalOrientation() * CVector(-0.6f, 0, 0);
        CVector wind = physicsWorld.GetWindMgr().GetWind(middle);
        CVector along = middle - masts[i];
        wind.y = along.y = 0;
        ASSERT_GT(wind.Length(), 1.0f);
        wind.Normalize();
        along.Normalize();
        EXPECT_GT(along.Dot(wind), 0.95f) << along.x << ", " << along.z;
    }
}
