// Landings through the program's game mode over the rendering engine's
// graphics and the shipped drop zone: what the jumper comes down on is what
// the zone shows, a body on the ground stays there, and a jumper landed into
// the wind is seen beside his canopy, not under it.

#include <algorithm>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>

#include <gtest/gtest.h>

#include "OgreJumpWorld.h"
#include "physics/ILandingState.h"
#include "physics/IPhyJumper.h"
#include "physics/IWindMgr.h"
#include "physics/PhyMgr.h"
#include "physics/PhyRagDoll.h"
#include "scene/HomeFieldGround.h"
#include "support/OgreTestEnvironment.h"
#include "support/Pictures.h"

namespace {

class LandingsTest : public ::testing::Test
{
protected:
    LandingsTest() : m_World(COgreJumpWorld::CSoundFactory(), LoadDefaultConfig(), Env().m_Window, Env().m_Level) {}
    ~LandingsTest() override
    {
        if (m_World.m_Engine)
            m_World.LeaveToMainMenu();
    }

    static COgreTestEnvironment& Env() { return COgreTestEnvironment::Get(); }

    // The aircraft of the next jump starts there.
    void AircraftAt(const sds::CVector& start)
    {
        m_World.m_App.m_Config->GetChild("Airplane")->GetAttribute("Altitude")->SetValue(sds::VectorToString(start));
    }

    // The jumper's rag doll after the touch-down.
    const physics::CPhyRagDoll& Body()
    {
        return *m_World.Jumper()->GetPhyJumper()->GetLandingState()->GetJumperRagDoll();
    }

    // How far the lowest joint of the trunk (pelvis, chest, neck) is under the
    // ground (negative: above it). The thin limbs the joints drag may sink in.
    float TrunkUnderGround()
    {
        float depth = -1e9f;
        for (const char* bone : {"Pelvis", "Torso", "Head"}) {
            const sds::CVector at = Body().GetBonePos(bone);
            depth = std::max(depth, static_cast<float>(HomeFieldGroundAt(at.x, at.z)) - at.y);
        }
        return depth;
    }

    // The jumps start under the open canopy at the preset's jumper position.
    void StartUnderCanopy()
    {
        m_World.m_App.m_Config->GetChild("Jumper")->GetChild("JumperStates")->GetAttribute("StartState")->SetValue(
            "CanopyRide");
        m_World.Start();
    }
    void JumperAt(const sds::CVector& start)
    {
        sds::EngineStates::CGameModeState::GetSingleton()
            ->GetCurrentDropZone()
            ->GetWorkingTree()
            ->GetChild("scene")
            ->GetChild("Preset")
            ->GetChild("Jumper")
            ->GetAttribute("Position")
            ->SetValue(sds::VectorToString(start));
    }

    // Frames of no time: the jumper stays where it starts while the ground
    // under it is baked, as a jump from the aircraft has the time to.
    void BakeTheGroundBelow()
    {
        for (int frame = 0; frame < 10000 && (frame < 10 || !m_World.m_Gfx.GetObjectQueue().empty()); ++frame)
            m_World.Frame(0.0f);
        ASSERT_TRUE(m_World.m_Gfx.GetObjectQueue().empty());
    }

    COgreJumpWorld m_World;
};

} // namespace

// A jumper who never pulls hits the ground in free fall at over 40 m/s, most
// of a metre a physics step, and the touch is told only after the step that
// made it: a deadly crash. The body lies where it came down and stays there,
// on flat ground and on a hillside alike. The ground and the trees baked on
// the way down have their physical surfaces.
TEST_F(LandingsTest, ADeadlyCrashLeavesTheBodyOnTheGround)
{
    struct CCase
    {
        const char* m_Where;
        sds::CVector m_Aircraft; // flying west, it throws the jumper some 250 m ahead
    };
    const CCase cases[] = {{"beside the landing area", {300, 200, 200}},
                           {"on a field", {-200, 200, -75}},
                           {"on a hillside", {-550, 200, 300}}};
    m_World.Start();
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.m_Where);
        AircraftAt(c.m_Aircraft);
        if (&c == cases)
            m_World.Jump();
        else
            m_World.Restart();
        ASSERT_NE(nullptr, m_World.Jumper());
        m_World.Frames(10);
        m_World.Tap("Space"); // out of the door
        m_World.Tap("Space"); // let go, and no pull
        for (int frame = 0; frame < 60 * 30 && !m_World.TouchedDown(); ++frame)
            m_World.Frame();
        ASSERT_TRUE(m_World.TouchedDown());
        EXPECT_EQ("Death Crash", m_World.Jumper()->GetCollisionJudge()->GetLandingType());
        const sds::CVector down = m_World.Jumper()->GetPos();
        for (int second = 1; second <= 5; ++second) {
            m_World.Frames(60);
            EXPECT_LT(TrunkUnderGround(), 0.1f) << second << " s after the crash";
        }
        const sds::CVector lies = m_World.Jumper()->GetPos();
        // It may slide and roll on with the speed it came with along the ground.
        EXPECT_LT((lies - down).Length(), 20.0f) << "the body went away";
    }
    // What was baked on the way, trees among it, has a physical surface each.
    EXPECT_TRUE(m_World.m_Log.HasContaining("Collision with"));
    EXPECT_FALSE(m_World.m_Log.HasContaining("does not have corresponding physical material"));
}

// Under the canopy a few metres over the pond and over the hangar: the jumper
// comes down on the water's surface with a splash, not on the pond's sandy
// bottom, and on the hangar's arched roof with a thud, not on the floor
// inside it.
TEST_F(LandingsTest, TheWaterAndTheBuildingsAreSolid)
{
    using dzgen::CHomeField;
    const std::string splash = "../data/Skorvel/sounds/Splash.wav", thud = "../data/Skorvel/sounds/BodyThud.wav";
    struct CCase
    {
        const char* m_What;
        sds::CVector m_Start;
        float m_Lowest, m_Highest; // where the body comes to rest
        const std::string& m_Sound;
        const std::string& m_Silent;
    };
    const float water = static_cast<float>(CHomeField::kWaterLevel);
    const float floor = static_cast<float>(CHomeField::Height(CHomeField::kHangar.x, CHomeField::kHangar.z));
    const CCase cases[] = {
        {"the pond", {static_cast<float>(CHomeField::kPond.x), 10, static_cast<float>(CHomeField::kPond.z)}, water - 0.1f,
         water + 0.6f, splash, thud},
        {"the hangar's roof", {static_cast<float>(CHomeField::kHangar.x), floor + 16, static_cast<float>(CHomeField::kHangar.z)},
         floor + 7, floor + 12.6f, thud, splash}};
    StartUnderCanopy();
    auto& sounds = dynamic_cast<CFakeSndMgr&>(*m_World.m_Sound);
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.m_What);
        JumperAt(c.m_Start);
        if (&c == cases)
            m_World.Jump();
        else
            m_World.Restart();
        BakeTheGroundBelow();
        const std::size_t heard = sounds.SoundsOf(c.m_Sound).size(), silent = sounds.SoundsOf(c.m_Silent).size();
        for (int frame = 0; frame < 60 * 30 && !m_World.TouchedDown(); ++frame)
            m_World.Frame();
        ASSERT_TRUE(m_World.TouchedDown());
        m_World.Frames(120);
        const sds::CVector rests = Body().GetBonePos("Pelvis");
        EXPECT_GT(rests.y, c.m_Lowest);
        EXPECT_LT(rests.y, c.m_Highest);
        EXPECT_GT(sounds.SoundsOf(c.m_Sound).size(), heard);
        EXPECT_EQ(silent, sounds.SoundsOf(c.m_Silent).size());
    }
}

// Under the canopy beyond the zone's west edge, lower than its hills, heading
// back in: the jumper meets the hillside where he comes in under it, at the
// zone's edge, and the verdict names the point on the hill. The hills have no
// side: he flew on inside them, out of sight, for ten seconds and more and
// was judged 65 m under their surface at the lowest ground.
TEST_F(LandingsTest, AFlightInUnderTheZonesEdgeMeetsTheHillside)
{
    using dzgen::CHomeField;
    StartUnderCanopy();
    const float edge = static_cast<float>(CHomeField::kMin);
    bool first = true;
    for (const float z : {120.0f, -300.0f}) {
        SCOPED_TRACE(z);
        JumperAt({edge - 40.0f, 25.0f, z});
        if (first)
            m_World.Jump();
        else
            m_World.Restart();
        first = false;
        ASSERT_LT(m_World.Jumper()->GetPos().y + 15.0f, HomeFieldGroundAt(edge + 1.0f, z)) << "not below the hills";
        for (int frame = 0; frame < 60 * 30 && !m_World.TouchedDown(); ++frame)
            m_World.Frame();
        ASSERT_TRUE(m_World.TouchedDown());
        EXPECT_LT(m_World.Jumper()->GetPhyJumper()->GetPos().x, edge + 5.0f) << "flown on inside the hill";
        const sds::CVector point = m_World.Jumper()->GetCollisionJudge()->GetLandingValue();
        EXPECT_NEAR(HomeFieldGroundAt(point.x, point.z), point.y, 0.5f) << "not judged on the hillside";
        EXPECT_TRUE(m_World.m_Log.HasContaining("Under the terrain at "));
    }
}

// The default lesson's approach in the preset's 8 mph wind, flared where it
// lands on the feet into the wind. The collapsing canopy is carried downwind
// to the end of its lines, off the jumper (lines that pulled it towards him,
// or a drag the wind could not move it with, laid it over him), and the
// landing camera, when the verdict shows, has him in view beside it: his
// blue suit, as the end-to-end checks count it, in the picture kept as
// test-artifacts/landing/<case>.png. Across the wind or with it, as a jump
// from the aircraft may come in, the canopy falls where the wind takes it,
// which must not hide him from the camera for the whole verdict.
TEST_F(LandingsTest, ALandingLeavesTheJumperInViewBesideHisCanopy)
{
    struct CCase
    {
        const char* m_Name;
        const char* m_Wind; // the wind region's direction
        bool m_Into;        // flown into it, onto the feet
    };
    // He heads +x, his right +z.
    const CCase cases[] = {{"into-the-wind", "-1, 0, 0", true},
                           {"wind-from-the-left", "0, 0, 1", false},
                           {"wind-from-the-right", "0, 0, -1", false},
                           {"wind-from-ahead-left", "-0.7071, 0, 0.7071", false},
                           {"wind-from-ahead-right", "-0.7071, 0, -0.7071", false},
                           {"wind-from-behind-left", "0.7071, 0, 0.7071", false},
                           {"wind-from-behind-right", "0.7071, 0, -0.7071", false},
                           {"wind-from-behind", "1, 0, 0", false}};
    StartUnderCanopy();
    const sds::CVector target = sds::EngineStates::CGameModeState::GetSingleton()
                                    ->GetCurrentDropZone()
                                    ->GetWorkingTree()
                                    ->GetChild("scene")
                                    ->GetChild("Target")
                                    ->GetAttribute("Position")
                                    ->GetValue<sds::CVector>();
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.m_Name);
        // West of the target, heading east for it: into the wind, or across it.
        JumperAt({target.x - 180.0f, target.y + 61.0f, target.z});
        sds::EngineStates::CGameModeState::GetSingleton()
            ->GetCurrentDropZone()
            ->GetWorkingTree()
            ->GetChild("scene")
            ->GetChild("Preset")
            ->GetChild("Wind")
            ->GetChild("Region")
            ->GetAttribute("Direction")
            ->SetValue(c.m_Wind);
        if (&c == cases)
            m_World.Jump();
        else
            m_World.Restart();
        for (int frame = 0; frame < 60 * 60 && m_World.Jumper()->GetPos().y > target.y + 3.8f; ++frame)
            m_World.Frame();
        m_World.Key("A", true); // one key flares both hands
        for (int frame = 0; frame < 60 * 10 && !m_World.TouchedDown(); ++frame)
            m_World.Frame();
        m_World.Key("A", false);
        ASSERT_TRUE(m_World.TouchedDown());
        if (c.m_Into) {
            ASSERT_EQ(m_World.Jumper()->GetLandingNormalState(), m_World.Jumper()->GetCurrentState())
                << m_World.Jumper()->GetCollisionJudge()->GetLandingType();
        }
        const sds::CVector wind =
            physics::CPhyMgr::GetSingleton()->GetWindMgr().GetWind(m_World.Jumper()->GetPos());
        ASSERT_GT(wind.Length(), 3.0f);
        const sds::CVector downwind = sds::CVector(wind.x, 0.0f, wind.z) / wind.Length();

        // Half a second, one and one and a half after the touch-down, while the
        // verdict and the landing camera show: the canopy is still coming down
        // at first. The last picture is kept.
        const std::string folder = std::string(SDS_TEST_ARTIFACT_DIR) + "/landing";
        boost::filesystem::create_directories(folder);
        // Across the wind the collapsing canopy's cells may sweep over him for
        // a moment as the wind carries them past: he must be seen in one of
        // the pictures, and in each when he landed into the wind.
        int mostSuit = 0;
        for (int half = 1; half <= 3; ++half) {
            m_World.Frames(30);
            if (half == 2) {
                const physics::CPhyRagDoll& canopy =
                    *m_World.Jumper()->GetPhyJumper()->GetLandingState()->GetCanopyRagDoll();
                const sds::CVector jumper = Body().GetBonePos("Pelvis");
                for (std::uint16_t i = 0; c.m_Into && i < canopy.GetActorCount(); ++i) {
                    const std::string& section = canopy.GetActorName(i);
                    const sds::CVector off = canopy.GetBonePos(section) - jumper;
                    EXPECT_GT(off.Dot(downwind), 1.5f) << section << " is not downwind of the jumper";
                }
            }
            for (int frame = 0; frame < 3; ++frame)
                Env().RenderFrame();
            CWindowPicture picture = CWindowPicture::Capture(*Env().m_Window);
            picture.Keep(folder + "/" + c.m_Name + ".png");
            // The head-up display's panels (bottom, right) are left out.
            int suit = 0;
            for (unsigned y = 0; y < picture.Height * 680 / 768; ++y)
                for (unsigned x = 0; x < picture.Width * 945 / 1024; ++x) {
                    const Ogre::ColourValue colour = picture.At(x, y);
                    suit += colour.b > 0.25f && colour.r < 0.2f * colour.b && colour.g < 0.5f * colour.b;
                }
            if (c.m_Into) {
                EXPECT_GE(suit, 120) << "the jumper is not in view " << half * 0.5f << " s after the touch-down";
            }
            mostSuit = std::max(mostSuit, suit);
        }
        EXPECT_GE(mostSuit, 120) << "the jumper is never in view while the verdict shows";
    }
}
