#include <cstdint>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/memory/MemFader.h"
#include "support/FakeEventMgr.h"

namespace {

// A fader on a clock the test moves.
class FaderTest : public ::testing::Test
{
protected:
    FaderTest() : m_Fader([this] { return m_Now; }) {}

    void Advance(std::uint64_t ms)
    {
        m_Now += ms;
        m_Events.FireFrame(ms / 1000.0f);
    }

    CFakeEventMgr m_Events;
    std::uint64_t m_Now = 1000;
    sds::CMemFader m_Fader;
    int m_Calls = 0;
};

} // namespace

TEST_F(FaderTest, FadesOutRunsTheCallbackOnceAndFadesIn)
{
    m_Fader.StartFade(0.5f, 0.5f, [this] { ++m_Calls; });
    EXPECT_TRUE(m_Fader.IsVisible());
    Advance(250);
    EXPECT_NEAR(0.5f, m_Fader.GetAlpha(), 1e-4f);
    EXPECT_EQ(0, m_Calls);
    Advance(250);
    EXPECT_FLOAT_EQ(1.0f, m_Fader.GetAlpha());
    EXPECT_EQ(1, m_Calls);
    Advance(100);
    EXPECT_FLOAT_EQ(1.0f, m_Fader.GetAlpha());
    Advance(200);
    EXPECT_NEAR(0.8f, m_Fader.GetAlpha(), 1e-4f);
    EXPECT_TRUE(m_Fader.IsFading());
    Advance(400);
    EXPECT_FALSE(m_Fader.IsVisible());
    EXPECT_FALSE(m_Fader.IsFading());
    Advance(100);
    EXPECT_EQ(1, m_Calls);
}

TEST_F(FaderTest, ZeroOutTimeRunsTheCallbackAtOnce)
{
    m_Fader.StartFade(0.0f, 1.0f, [this] { ++m_Calls; });
    EXPECT_EQ(1, m_Calls);
    Advance(500);
    EXPECT_NEAR(1.0f, m_Fader.GetAlpha(), 1e-4f);
    Advance(600);
    EXPECT_FALSE(m_Fader.IsVisible());
}

TEST_F(FaderTest, SlowFrameEndsTheOutPhaseAtOnce)
{
    m_Fader.StartFade(0.5f, 0.5f, [this] { ++m_Calls; });
    Advance(2000);
    EXPECT_FLOAT_EQ(1.0f, m_Fader.GetAlpha());
    EXPECT_EQ(1, m_Calls);
}

TEST_F(FaderTest, StopFadeRunsAPendingCallbackAndIdleStopDoesNothing)
{
    m_Fader.StopFade();
    EXPECT_EQ(0, m_Calls);
    m_Fader.StartFade(1.0f, 1.0f, [this] { ++m_Calls; });
    Advance(300);
    m_Fader.StopFade();
    EXPECT_EQ(1, m_Calls);
    EXPECT_FALSE(m_Fader.IsVisible());
    EXPECT_FALSE(m_Fader.IsFading());
    m_Fader.StopFade();
    EXPECT_EQ(1, m_Calls);
}

TEST_F(FaderTest, CallbackMayStartTheNextFade)
{
    m_Fader.StartFade(0.1f, 0.0f, [this] {
        ++m_Calls;
        m_Fader.StartFade(0.1f, 0.1f, [this] { ++m_Calls; });
    });
    Advance(100);
    EXPECT_EQ(1, m_Calls);
    Advance(100);
    EXPECT_EQ(2, m_Calls);
    Advance(200);
    EXPECT_FALSE(m_Fader.IsFading());
}

TEST_F(FaderTest, ZeroInTimeKeepsTheScreenCoveredUntilStopped)
{
    m_Fader.StartFade(0.1f, 0.0f, [this] { ++m_Calls; });
    Advance(200);
    Advance(5000);
    EXPECT_TRUE(m_Fader.IsVisible());
    EXPECT_FLOAT_EQ(1.0f, m_Fader.GetAlpha());
    m_Fader.StopFade();
    EXPECT_FALSE(m_Fader.IsVisible());
    EXPECT_EQ(1, m_Calls);
}

// The start's fade on a clock that only drawing and sleeping move: it lasts
// its time, or until the picture begun within it is drawn, not a picture longer.
TEST_F(FaderTest, BlockingFadeEndsWithItsTime)
{
    struct CCase
    {
        float seconds;
        std::uint64_t drawMs;
        std::vector<float> alphas;
        std::uint64_t endMs;
    };
    const std::vector<float> thirty = {0.0f, 0.11f, 0.22f, 0.33f, 0.44f, 0.55f, 0.66f, 0.77f, 0.88f, 0.99f};
    const std::vector<CCase> cases = {
        {0.3f, 0, thirty, 300},
        {0.3f, 10, thirty, 307},
        {0.1f, 40, {0.0f, 0.4f, 0.8f}, 120},
        {0.0f, 5, {}, 0},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.seconds << " s, " << c.drawMs << " ms a picture");
        const std::uint64_t start = m_Now;
        std::vector<float> alphas;
        sds::RunBlockingFade(
            m_Fader, c.seconds,
            [&] {
                EXPECT_TRUE(m_Fader.m_Shown);
                alphas.push_back(m_Fader.m_AppliedAlpha);
                m_Now += c.drawMs;
            },
            [this] { return m_Now; }, [this](std::uint64_t ms) { m_Now += ms; });
        EXPECT_EQ(c.endMs, m_Now - start);
        ASSERT_EQ(c.alphas.size(), alphas.size());
        for (std::size_t i = 0; i < alphas.size(); ++i)
            EXPECT_NEAR(c.alphas[i], alphas[i], 1e-4f) << "picture " << i;
        EXPECT_FALSE(m_Fader.m_Shown);
    }
}

// The start's fade lends its pauses to work the screen does not show: steps
// run while a pause has time, hold back a picture, or the fade's end, by no
// more than one step, and stop when none remains.
TEST_F(FaderTest, WorkingPauseGivesTheFadesPausesToWork)
{
    struct CCase
    {
        std::uint64_t stepMs;
        int steps;
        int expectedRun;
        std::size_t expectedPictures;
        std::uint64_t expectedEndMs;
    };
    const std::vector<CCase> cases = {
        {10, 3, 3, 10, 300},  // all in the first pause, the pictures as without work
        {40, 20, 8, 8, 320},  // one a picture; the last, begun before the end, holds it back
        {0, 0, 0, 10, 300},   // no work: the pauses only sleep
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.steps << " steps of " << c.stepMs << " ms");
        const std::uint64_t start = m_Now;
        int left = c.steps;
        int run = 0;
        std::function<bool()> step;
        if (c.steps > 0)
            step = [&] {
                ++run;
                m_Now += c.stepMs;
                return --left > 0;
            };
        std::size_t pictures = 0;
        sds::RunBlockingFade(
            m_Fader, 0.3f, [&] { ++pictures; }, [this] { return m_Now; },
            sds::MakeWorkingPause(step, [this] { return m_Now; }, [this](std::uint64_t ms) { m_Now += ms; }));
        EXPECT_EQ(c.expectedEndMs, m_Now - start);
        EXPECT_EQ(c.expectedRun, run);
        EXPECT_EQ(c.expectedPictures, pictures);
    }
}
