#include <gtest/gtest.h>

#include <cmath>

#include "physics/flight/UnsteadyLift.h"

using physics::CUnsteadyLift;

namespace {

const float kChord = 3.0f;
const float kSpeed = 6.0f;
const float kStep = 1.0f / 60.0f;

// The coefficient after `seconds` of the same inputs.
float Hold(CUnsteadyLift& lift, float steady, float attached, float seconds)
{
    float coefficient = steady;
    for (float t = 0.0f; t < seconds; t += kStep)
        coefficient = lift.Step(steady, attached, kSpeed, kStep);
    return coefficient;
}

} // namespace

TEST(UnsteadyLift, HeldSteadyItIsTheCurvesAndWithoutAChordItIsOff)
{
    CUnsteadyLift lift({kChord, 4.0f});
    for (const float steady : {0.5f, 1.2f, -0.3f})
    {
        lift.Reset();
        EXPECT_NEAR(steady, Hold(lift, steady, 2.0f, 2.0f), 1e-4f) << steady;
    }
    CUnsteadyLift off({0.0f, 4.0f});
    EXPECT_FALSE(off.IsOn());
    EXPECT_FLOAT_EQ(1.3f, off.Step(1.3f, 3.0f, kSpeed, kStep));
}

TEST(UnsteadyLift, PulledPastTheStallTheLiftOvershootsThenFallsBackOverTheLag)
{
    // Flying attached (the curve on the line of attached flow), then pulled
    // at once to where the curve has stalled to 1.2 but attached flow would
    // give 3.0. Four chord lengths of lag: 2 s at 6 m/s past a 3 m chord.
    CUnsteadyLift lift({kChord, 4.0f});
    Hold(lift, 0.8f, 0.8f, 1.0f);
    const float soon = Hold(lift, 1.2f, 3.0f, 0.5f);
    const float later = Hold(lift, 1.2f, 3.0f, 3.5f);
    const float longAfter = Hold(lift, 1.2f, 3.0f, 20.0f);
    EXPECT_GT(soon, 1.8f);
    EXPECT_LT(later, soon);
    EXPECT_GT(later, 1.25f);
    EXPECT_NEAR(1.2f, longAfter, 0.02f);

    // Without a lag the flow separates at once: only the wake holds it back.
    CUnsteadyLift quick({kChord, 0.0f});
    Hold(quick, 0.8f, 0.8f, 1.0f);
    EXPECT_LT(Hold(quick, 1.2f, 3.0f, 0.5f), 1.2f);
}

TEST(UnsteadyLift, TheWakeHoldsBackHalfAChangeAtOnceAndTheRestOverSomeChordLengths)
{
    CUnsteadyLift lift({kChord, 0.0f});
    Hold(lift, 0.5f, 0.5f, 1.0f);
    // Attached flow throughout: a step from 0.5 to 1.5.
    const float first = lift.Step(1.5f, 1.5f, kSpeed, kStep);
    EXPECT_NEAR(1.0f, first, 0.02f);
    const float tenChords = Hold(lift, 1.5f, 1.5f, 10.0f * kChord / kSpeed);
    EXPECT_GT(tenChords, 1.35f);
    EXPECT_LT(tenChords, 1.5f);
    EXPECT_NEAR(1.5f, Hold(lift, 1.5f, 1.5f, 60.0f), 0.01f);

    // After a reset the next step is steady again.
    lift.Reset();
    EXPECT_FLOAT_EQ(0.5f, lift.Step(0.5f, 0.5f, kSpeed, kStep));
}
