#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "JumpWorld.h"
#include "graphics/ITerrainRayTest.h"
#include "graphics/memory/MemDial.h"
#include "jumper/Altimeter.h"
#include "core/services/EventCodes.h"
#include "jumper/FreeFallState.h"

namespace {

// The head-up display of the default jump as the trainee flies it by the
// shipped keys: the shipped configuration, preset and bindings.
class JumpHudTest : public ::testing::Test
{
protected:
    JumpHudTest()
    {
        m_World.Start();
        m_World.Jump();
    }

    sds::CMemOverlayElement& Element(const std::string& name) const
    {
        return *m_World.m_Gfx.FindOverlayElement(name);
    }
    bool Shown(const std::string& overlay) const { return m_World.m_Gfx.IsOverlayVisible(overlay); }

    // The altimeter's dial on the screen, reading the jumper's height.
    void ExpectAltimeterShown(const std::string& phase) const
    {
        const sds::CJumper& jumper = *m_World.Jumper();
        ASSERT_EQ(1u, jumper.GetAltimeters().size()) << phase;
        const sds::CAltimeter& altimeter = dynamic_cast<const sds::CAltimeter&>(*jumper.GetAltimeters()[0]);
        EXPECT_TRUE(Shown("AltimeterOverlay")) << phase;
        EXPECT_EQ(altimeter.GetCaption(), Element("AltimeterOverlay/Panel").m_Material) << phase;
        // The preset's analog model: a turn of the needle per 3658 m.
        const auto& dial = dynamic_cast<const sds::CMemDial&>(*altimeter.GetDial());
        EXPECT_NEAR(-jumper.GetPos().y * 360.0f / 3658.0f, dial.m_Value, 0.5f) << phase;
    }

    void Tap(const std::string& key)
    {
        m_World.Key(key, true);
        m_World.Frames(3);
        m_World.Key(key, false);
        m_World.Frames(3);
    }

    // Out of the door, let go, pulled: true once the canopy flies.
    bool OpenTheCanopy()
    {
        using sds::CJumper;
        m_World.Frames(10);
        Tap("Space");
        Tap("Space");
        if (!m_World.RunUntil([](const CJumper& j) { return j.GetFreeFallState(); }, 5.0f))
            return false;
        Tap("Space");
        return m_World.RunUntil([](const CJumper& j) { return j.GetCanopyRideState(); }, 30.0f);
    }

    // Which of the hand's three elements the input-type overlay shows.
    std::string HandShown(const std::string& hand) const
    {
        std::string shown;
        for (const char* control : {"Brake", "FrontRiser", "RearRiser"})
            if (Element("InputType/" + hand + control).m_Visible)
                shown += (shown.empty() ? "" : "+") + std::string(control);
        return shown;
    }

    CJumpWorld m_World;
};

} // namespace

TEST_F(JumpHudTest, TheAltimeterIsOnTheScreenFromTheDoorToTheLanding)
{
    using sds::CJumper;
    ASSERT_NE(nullptr, m_World.Jumper());
    m_World.Frames(10);
    ExpectAltimeterShown("in the aircraft");
    // The aircraft flies 200 m over the ground at the target's height.
    EXPECT_NEAR(200.0f, m_World.Jumper()->GetAltimeters()[0]->GetAltitude(), 10.0f);

    Tap("Space");
    Tap("Space");
    ASSERT_TRUE(m_World.RunUntil([](const CJumper& j) { return j.GetFreeFallState(); }, 5.0f));
    m_World.Frames(60);
    ExpectAltimeterShown("in free fall");

    Tap("Space");
    ASSERT_TRUE(m_World.RunUntil([](const CJumper& j) { return j.GetCanopyRideState(); }, 30.0f));
    m_World.Frames(30);
    ExpectAltimeterShown("under canopy");

    for (int i = 0; i < 6000 && !m_World.TouchedDown(); ++i)
        m_World.Frame();
    ASSERT_TRUE(m_World.TouchedDown());
    ExpectAltimeterShown("at the touch-down");
    EXPECT_NEAR(0.0f, m_World.Jumper()->GetAltimeters()[0]->GetAltitude(), 1.5f) << "on the ground";
}

// Under the canopy the log names each metre of the height over the ground
// under the jumper, which off the landing area may lie below the altimeter's zero.
TEST_F(JumpHudTest, TheCanopysLogCountsTheHeightOverTheGroundUnderTheJumper)
{
    struct CLowGround : sds::ITerrainRayTest
    {
        std::optional<CHit> RayTest(const sds::CVector& origin, const sds::CVector& direction) const override
        {
            if (!(direction.y < 0.0f))
                return std::nullopt;
            CHit hit;
            hit.m_Distance = origin.y + 4.0f; // 4 m under the zero, straight down
            hit.m_Point = sds::CVector(origin.x, -4.0f, origin.z);
            return hit;
        }
    };
    m_World.m_Gfx.SetTerrainRayTest(std::make_shared<CLowGround>());
    ASSERT_TRUE(OpenTheCanopy());
    for (int i = 0; i < 6000 && !m_World.m_Log.HasContaining("Under canopy at 10 m"); ++i)
        m_World.Frame();
    EXPECT_NEAR(6.0f, m_World.Jumper()->GetAltimeters()[0]->GetAltitude(), 0.3f);
    m_World.m_Gfx.SetTerrainRayTest(nullptr);
}

// The log follows the jumper from the door to the landing, a line a second of
// the jump's clock: where he is and how he moves, the aircraft's speed at the
// door, none after the touch-down.
TEST_F(JumpHudTest, TheLogFollowsTheJumperOnceASecondFromTheDoorToTheLanding)
{
    struct CLine
    {
        sds::CVector m_Pos, m_Velocity;
    };
    const auto lines = [this] {
        std::vector<CLine> found;
        for (const std::string& text : m_World.m_Log.m_Lines) {
            CLine line;
            if (std::sscanf(text.c_str(), "Jumper at %f, %f, %f m, moving %f, %f, %f m/s", &line.m_Pos.x, &line.m_Pos.y,
                            &line.m_Pos.z, &line.m_Velocity.x, &line.m_Velocity.y, &line.m_Velocity.z) == 6)
                found.push_back(line);
        }
        return found;
    };
    m_World.Frames(1);
    ASSERT_FALSE(lines().empty()) << "at the jump's first moment";
    const sds::CVector door = m_World.Jumper()->GetBodyObj()->GetWorldPos();
    EXPECT_LT((lines().back().m_Pos - door).Length(), 1.5f) << "where the jumper stands";
    // The shipped aircraft flies west at 50 m/s: a line a second is 50 m on.
    const std::size_t before = lines().size();
    int frames = static_cast<int>(3.5f / CJumpWorld::FrameSeconds);
    m_World.Frames(frames);
    const std::vector<CLine> inAircraft = lines();
    ASSERT_GE(inAircraft.size(), before + 3) << "in 3.5 s at the door";
    ASSERT_LE(inAircraft.size(), before + 4) << "in 3.5 s at the door";
    for (std::size_t i = before + 1; i < inAircraft.size(); ++i) {
        EXPECT_NEAR(-50.0f, inAircraft[i].m_Pos.x - inAircraft[i - 1].m_Pos.x, 1.0f) << "line " << i;
        EXPECT_NEAR(-50.0f, inAircraft[i].m_Velocity.x, 1.0f) << "line " << i;
    }

    Tap("Space");
    Tap("Space");
    m_World.Frames(120);
    Tap("Space");
    frames += 3 * 6 + 120; // the three taps and the free fall
    for (; frames < static_cast<int>(240.0f / CJumpWorld::FrameSeconds) && !m_World.TouchedDown(); ++frames)
        m_World.Frame();
    ASSERT_TRUE(m_World.TouchedDown());
    const double airborne = frames * static_cast<double>(CJumpWorld::FrameSeconds);
    m_World.Frames(120);
    const std::vector<CLine> all = lines();
    EXPECT_NEAR(airborne, static_cast<double>(all.size() - before), 1.0) << "lines over " << airborne << " s";
    // The last line, under the canopy a moment before the touch-down.
    EXPECT_LT(all.back().m_Pos.y, 15.0f);
    EXPECT_LT(std::abs(all.back().m_Velocity.y), 10.0f);
}

// Under canopy the hands first hold the rear risers; X and V take the toggles.
TEST_F(JumpHudTest, TheControlTypeNamesWhatTheHandsHold)
{
    using sds::CJumper;
    m_World.Frames(10);
    Tap("Space");
    Tap("Space");
    ASSERT_TRUE(m_World.RunUntil([](const CJumper& j) { return j.GetFreeFallState(); }, 5.0f));
    // In free fall the hands hold no canopy control.
    m_World.Frames(30);
    EXPECT_EQ("", HandShown("Left"));
    EXPECT_EQ("", HandShown("Right"));

    Tap("Space");
    ASSERT_TRUE(m_World.RunUntil([](const CJumper& j) { return j.GetCanopyRideState(); }, 30.0f));
    m_World.Frames(60);
    ASSERT_EQ(sds::EventCodes::TurnLeftRearRiser, m_World.Jumper()->GetLeftHandControl());
    EXPECT_EQ("RearRiser", HandShown("Left"));
    EXPECT_EQ("RearRiser", HandShown("Right"));
    EXPECT_EQ("Rear Risers", Element("CenterMessage/Message").m_Caption);

    // The hand holds the toggle from the moment it reaches for it.
    Tap("X");
    Tap("V");
    ASSERT_EQ(sds::EventCodes::TurnLeftToggle, m_World.Jumper()->GetLeftHandControl());
    ASSERT_EQ(sds::EventCodes::TurnRightToggle, m_World.Jumper()->GetRightHandControl());
    EXPECT_EQ("Brake", HandShown("Left"));
    EXPECT_EQ("Brake", HandShown("Right"));
    EXPECT_EQ("Brakes", Element("CenterMessage/Message").m_Caption);

    // Still reaching for the stowed toggle, the hand ignores the front riser's key.
    Tap("Z");
    EXPECT_EQ(sds::EventCodes::TurnLeftToggle, m_World.Jumper()->GetLeftHandControl());
    EXPECT_EQ("Brake", HandShown("Left"));
    m_World.Frames(60);
    Tap("Z");
    EXPECT_EQ(sds::EventCodes::TurnLeftFrontRiser, m_World.Jumper()->GetLeftHandControl());
    EXPECT_EQ("FrontRiser", HandShown("Left"));
}

// A toggle's pull is logged once, as it begins, on the jump's own clock of the
// frame that takes its key: the flare's reaction to the altimeter's read-out
// (logged on the same clock) is timed by it. A frame longer than the world
// flies whole counts only what the world flew.
TEST_F(JumpHudTest, AToggleKeyIsLoggedOnceOnTheJumpsClockOfTheFrameThatTakesIt)
{
    ASSERT_TRUE(OpenTheCanopy());
    m_World.Frames(60);
    Tap("X");
    Tap("V");
    m_World.Frames(60);
    const auto pulls = [this] {
        std::vector<std::string> found;
        for (const std::string& line : m_World.m_Log.m_Lines)
            if (line.find(" toggle pulled at ") != std::string::npos)
                found.push_back(line);
        return found;
    };
    ASSERT_EQ(0u, pulls().size()) << "the hands only took the toggles";
    const auto at = [](const char* hand, float clock) {
        char line[80];
        std::snprintf(line, sizeof line, "%s toggle pulled at %.3f s of the jump", hand, static_cast<double>(clock));
        return std::string(line);
    };

    // The shipped edition's one key pulls both toggles (the event copy).
    const float before = m_World.Jumper()->GetJumpTime();
    m_World.Frame(0.1f);
    EXPECT_FLOAT_EQ(before + 0.1f, m_World.Jumper()->GetJumpTime());
    m_World.Key("A", true);
    m_World.Frame(0.4f);
    const float taken = m_World.Jumper()->GetJumpTime();
    EXPECT_NEAR(before + 0.35f, taken, 1e-4f) << "a 0.4 s frame flies 15 steps of 1/60 s";
    ASSERT_EQ((std::vector<std::string>{at("Left", taken), at("Right", taken)}), pulls());
    m_World.Frames(20);
    m_World.Key("A", false);
    m_World.Frames(3);
    m_World.Key("A", true);
    m_World.Frame();
    const float again = m_World.Jumper()->GetJumpTime();
    m_World.Frames(20);
    m_World.Key("A", false);
    EXPECT_EQ((std::vector<std::string>{at("Left", taken), at("Right", taken), at("Left", again), at("Right", again)}),
              pulls())
        << "once a pull, a held key no more";
}
