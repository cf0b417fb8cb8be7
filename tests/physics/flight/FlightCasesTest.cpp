// How the shipped canopy flies: the shipped physics, curves, menu and judge
// table (../data, ../conf of the run tree), flown headless by fixed pulls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/XmlFile.h"
#include "sound/DummySndMgr.h"
#include "support/CanopyFlight.h"
#include "support/CapturingLogMgr.h"
#include "support/DiskResourceMgr.h"
#include "support/FlareBand.h"
#include "support/JudgedLanding.h"
#include "support/MessageCapture.h"

using Pulls = CCanopyFlight::CPulls;
using sds::CVector;

namespace {

const float kLbPerKg = 1.0f / 0.45359237f;
const float kFt2PerM2 = 1.0f / 0.09290304f;

// The drop-zone menu's values of a "PhyParam" of the shipped configuration.
std::vector<float> MenuValues(const std::string& name)
{
    CMessageCapture quiet;
    std::vector<float> values;
    xml::ForEachChild(*xml::LoadXmlFile("../conf/conf.xml")->GetChild("sds")->GetChild("Jumper"), "PhyParam",
                      [&](const xml::CNodePtr& row) {
                          if (row->GetAttribute("Name")->GetValue() == name)
                              values.push_back(row->GetAttribute("Value")->GetValue<float>());
                      });
    return values;
}

float MenuDefault(const std::string& name)
{
    CMessageCapture quiet;
    return xml::LoadXmlFile("../conf/conf.xml")
        ->GetChild("sds")
        ->GetChild("Jumper")
        ->GetChild("Defaults")
        ->GetAttribute(name)
        ->GetValue<float>();
}

class FlightCasesTest : public ::testing::Test
{
protected:
    // Hands up for 8 s from high above the ground, then `pulls` held for 14 s:
    // the means of their last 7 s.
    static CCanopyFlight::CMeans Steady(const Pulls& pulls, const CCanopyFlight::CSetup& base = {})
    {
        CCanopyFlight::CSetup setup = base;
        setup.m_Height = 1000.0f;
        CCanopyFlight flight(setup);
        EXPECT_TRUE(flight.Fly(8.0f));
        flight.SetPulls(pulls);
        EXPECT_TRUE(flight.Fly(14.0f));
        return flight.Means(-7.0f);
    }

    static float Glide(const CCanopyFlight::CMeans& means) { return means.m_HSpeed / means.m_VSpeed; }

    CMessageCapture m_Quiet;
    CCapturingLogMgr m_Log;
    CDiskResourceMgr m_Resources;
    sds::CDummySndMgr m_Sound;
};

} // namespace

TEST_F(FlightCasesTest, HandsUpTurnsRisersAndBrakesFlyAsAStudentCanopy)
{
    const CCanopyFlight::CMeans handsUp = Steady(Pulls());
    EXPECT_GT(handsUp.m_HSpeed, 8.0f);
    EXPECT_LT(handsUp.m_HSpeed, 10.0f);
    EXPECT_GT(handsUp.m_VSpeed, 2.8f);
    EXPECT_LT(handsUp.m_VSpeed, 3.6f);
    EXPECT_GT(Glide(handsUp), 2.5f);
    EXPECT_LT(Glide(handsUp), 3.4f);
    EXPECT_LT(std::fabs(handsUp.m_Turn), 2.0f);

    const struct
    {
        const char* what;
        Pulls pulls;
        // Each against hands-up flight: forward and down speed, as shares of it.
        float hMin, hMax, vMin, vMax;
        int glide; // -1 steeper, +1 flatter, 0 either
        float turnMin, turnMax; // degrees a second, + to the left
    } cases[] = {
        {"full left toggle", Pulls::Toggles(1, 0), 0.5f, 1.0f, 1.15f, 1.6f, -1, 25.0f, 50.0f},
        {"full right toggle", Pulls::Toggles(0, 1), 0.5f, 1.0f, 1.15f, 1.6f, -1, -50.0f, -25.0f},
        {"front risers", Pulls::FrontRisers(1), 1.03f, 1.4f, 1.25f, 2.0f, -1, -2.0f, 2.0f},
        // Both rear risers slow the canopy and its sink about alike: a glide
        // a little flatter than hands up's (1.04-1.06 of it over the menu).
        {"rear risers", Pulls::RearRisers(1), 0.8f, 0.99f, 0.6f, 0.95f, 0, -2.0f, 2.0f},
        {"both toggles half down", Pulls::Toggles(0.5f, 0.5f), 0.55f, 0.9f, 0.8f, 1.05f, -1, -2.0f, 2.0f},
        // Deep brakes: about half the speed, about the sink.
        {"deep brakes", Pulls::Toggles(1, 1), 0.35f, 0.65f, 0.7f, 1.1f, -1, -2.0f, 2.0f},
    };
    std::vector<CCanopyFlight::CMeans> flown;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const CCanopyFlight::CMeans means = Steady(c.pulls);
        flown.push_back(means);
        EXPECT_GE(means.m_HSpeed, c.hMin * handsUp.m_HSpeed);
        EXPECT_LE(means.m_HSpeed, c.hMax * handsUp.m_HSpeed);
        EXPECT_GE(means.m_VSpeed, c.vMin * handsUp.m_VSpeed);
        EXPECT_LE(means.m_VSpeed, c.vMax * handsUp.m_VSpeed);
        if (c.glide != 0)
        {
            EXPECT_GT(c.glide * (Glide(means) - Glide(handsUp)), 0.05f) << "glide " << Glide(means);
        }
        EXPECT_GE(means.m_Turn, c.turnMin);
        EXPECT_LE(means.m_Turn, c.turnMax);
    }
    // Left and right are mirror images.
    EXPECT_NEAR(flown[0].m_Turn, -flown[1].m_Turn, 0.05f * flown[0].m_Turn);
    EXPECT_NEAR(flown[0].m_VSpeed, flown[1].m_VSpeed, 0.1f);
    EXPECT_NEAR(flown[0].m_HSpeed, flown[1].m_HSpeed, 0.1f);
}

// What a trainee learns of the controls must hold with every exit weight and
// canopy the menu lets him choose, under both input conversions: a rear riser
// turns towards its side slowly and flatly, a front riser towards its side
// diving, a toggle turn costs height (a low turn is the classic way to get
// hurt under a canopy), and deep brakes slow the canopy to about half its
// speed.
TEST_F(FlightCasesTest, EachRiserTurnsTowardsItsSideAndEveryToggleTurnCostsHeight)
{
    std::vector<std::pair<float, float>> pairs; // (kg, m²)
    for (float mass : MenuValues("ExitWeight"))
        for (float area : MenuValues("CanopySize"))
            pairs.emplace_back(mass, area);
    ASSERT_GE(pairs.size(), 20u);

    const auto single = [](float Pulls::*control) {
        Pulls pulls;
        pulls.*control = 1.0f;
        return pulls;
    };
    for (const auto& [mass, area] : pairs)
        for (const char* conversion : {"FullControl", "Student"})
        {
            SCOPED_TRACE(std::to_string(int(std::lround(mass * kLbPerKg))) + " lb on " +
                         std::to_string(int(std::lround(area * kFt2PerM2))) + " ft², " + conversion);
            CCanopyFlight::CSetup setup;
            setup.m_ExitWeight = mass;
            setup.m_CanopySize = area;
            setup.m_InputConversion = conversion;
            // Held 30 s from a steady glide: the means of the last 15 s.
            const auto held = [&setup](const Pulls& pulls) {
                CCanopyFlight::CSetup high = setup;
                high.m_Height = 1000.0f;
                CCanopyFlight flight(high);
                EXPECT_TRUE(flight.Fly(5.0f));
                flight.SetPulls(pulls);
                EXPECT_TRUE(flight.Fly(30.0f));
                return flight.Means(-15.0f);
            };
            const CCanopyFlight::CMeans handsUp = held(Pulls());
            const CCanopyFlight::CMeans leftRear = held(single(&Pulls::m_LeftRearRiser));
            const CCanopyFlight::CMeans rightRear = held(single(&Pulls::m_RightRearRiser));
            const CCanopyFlight::CMeans leftFront = held(single(&Pulls::m_LeftFrontRiser));
            const CCanopyFlight::CMeans fullToggle = held(Pulls::Toggles(1.0f, 0.0f));
            const CCanopyFlight::CMeans halfToggle = held(Pulls::Toggles(0.5f, 0.0f));
            const CCanopyFlight::CMeans deepBrakes = held(Pulls::Toggles(1.0f, 1.0f));

            EXPECT_GT(leftRear.m_Turn, 0.3f);
            EXPECT_LT(rightRear.m_Turn, -0.3f);
            EXPECT_LT(leftRear.m_Turn, 0.3f * fullToggle.m_Turn) << "a rear riser turns slowly";
            EXPECT_LT(leftRear.m_VSpeed, 1.05f * handsUp.m_VSpeed) << "and flatly";
            EXPECT_GT(leftFront.m_Turn, 2.0f * leftRear.m_Turn);
            EXPECT_GT(leftFront.m_VSpeed, 1.05f * handsUp.m_VSpeed) << "a front riser dives";

            EXPECT_GE(fullToggle.m_VSpeed, 1.15f * handsUp.m_VSpeed) << "a full toggle turn sinks more";
            EXPECT_GT(fullToggle.m_Turn, 30.0f);
            EXPECT_LT(fullToggle.m_Turn, 50.0f);
            EXPECT_GT(halfToggle.m_Turn, 0.3f * fullToggle.m_Turn);
            EXPECT_LT(halfToggle.m_Turn, 0.8f * fullToggle.m_Turn);
            EXPECT_GT(halfToggle.m_VSpeed, handsUp.m_VSpeed) << "a half toggle sinks between";
            EXPECT_LT(halfToggle.m_VSpeed, fullToggle.m_VSpeed);
            EXPECT_GT(deepBrakes.m_HSpeed, 0.4f * handsUp.m_HSpeed) << "deep brakes: about half the speed";
            EXPECT_LT(deepBrakes.m_HSpeed, 0.65f * handsUp.m_HSpeed);
        }
}

// The lesson is flown hands off, and where the edition has no turns nothing can
// correct a canopy that turns by itself: it would carry the jumper off the
// line to the target (12.8 m over the lesson's 105 m when it turned 0.6 °/s).
// A steady wind carries the canopy without turning it, from any side (the
// pilot chute's rag doll, damped against its speed over the ground, turned it
// into a wind from the side at 0.3 °/s).
TEST_F(FlightCasesTest, HandsOffTheCanopyHoldsItsHeading)
{
    for (const CVector wind : {CVector::ZERO, CVector(-3.58f, 0.0f, 0.0f), CVector(0.0f, 0.0f, 6.0f),
                               CVector(0.0f, 0.0f, -6.0f)})
    {
        SCOPED_TRACE("wind " + sds::VectorToString(wind) + " m/s");
        CCanopyFlight::CSetup setup;
        setup.m_Height = 1000.0f;
        setup.m_Wind = wind;
        CCanopyFlight flight(setup);
        ASSERT_TRUE(flight.Fly(60.0f));
        EXPECT_LT(std::fabs(flight.Means(-55.0f).m_Turn * 55.0f), 3.0f) << "degrees turned in 55 s";
    }
}

TEST_F(FlightCasesTest, EveryMenuCanopyAndWeightFliesSteadySoonAfterTheOpening)
{
    const float weight = MenuDefault("ExitWeight");
    const std::vector<float> sizes = MenuValues("CanopySize");
    const std::vector<float> weights = MenuValues("ExitWeight");
    ASSERT_GE(sizes.size(), 6u);
    ASSERT_GE(weights.size(), 3u);
    std::vector<std::pair<float, float>> cases = {{MenuDefault("CanopySize"), weight}};
    for (float size : sizes)
        for (float mass : weights)
            cases.emplace_back(size, mass);

    // Each from an opening in free fall, 40 s hands up.
    CCanopyFlight::CMeans reference;
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        const auto [size, mass] = cases[i];
        SCOPED_TRACE(std::to_string(int(std::lround(size * kFt2PerM2))) + " ft² at " +
                     std::to_string(int(std::lround(mass * kLbPerKg))) + " lb");
        CCanopyFlight::CSetup setup;
        setup.m_CanopySize = size;
        setup.m_ExitWeight = mass;
        CCanopyFlight flight(setup, true);
        ASSERT_TRUE(flight.Fly(40.0f));

        // Surging out of the deployment's fall: flying forward from 3 s after the
        // opening on, never climbing, settled into the glide's sink, upright at
        // the end.
        for (const CCanopyFlight::CSample& sample : flight.Samples())
            if (sample.m_Time >= flight.Opened() + 3.0f)
            {
                ASSERT_GT(std::hypot(sample.m_Velocity.x, sample.m_Velocity.z), 3.0f) << sample.m_Time;
                ASSERT_GT(-sample.m_Velocity.y, 0.5f) << sample.m_Time;
            }
        EXPECT_GT((flight.Body().GetOrientation() * CVector::UNIT_Y).y, 0.9f);
        // Flying near its best glide, where the drag that comes with the lift
        // has grown as much as the rest, the canopy's exchange of speed and
        // height is lightly damped: it settles over a swing or so.
        EXPECT_LE(flight.SettleTime(0.25f, 10.0f), 10.0f);
        EXPECT_LE(flight.SettleTime(0.1f, 10.0f), 16.0f);

        const CCanopyFlight::CMeans means = flight.Means(-10.0f);
        EXPECT_LT(std::fabs(means.m_Turn), 2.0f);
        if (i == 0)
        {
            reference = means;
            EXPECT_GT(means.m_HSpeed, 8.0f);
            EXPECT_LT(means.m_HSpeed, 10.0f);
            continue;
        }
        // The speeds grow with the square root of the wing loading.
        const float expected = std::sqrt(mass / size / (weight / cases.front().first));
        EXPECT_NEAR(expected, means.m_HSpeed / reference.m_HSpeed, 0.08f * expected);
        EXPECT_NEAR(expected, means.m_VSpeed / reference.m_VSpeed, 0.08f * expected);
    }
}

TEST_F(FlightCasesTest, AFlareByTheKeysLandsFromABandOfHeightsForEveryMenuWeightAndCanopy)
{
    // Both toggles pulled down as the keys pull them, from hands-up flight
    // into a head wind of 0, 8 or 13 mph. The band's edges land and the
    // heights just outside them crash; its best verdict is flown at the
    // height given; no flare and a flare from 8 m up do worse than the best.
    // Under 0.45 lb a ft² a flare from 8 m may land as well as the best,
    // never better.
    const struct
    {
        int lb, ft2, mph;
        float low, high; // m, the band's edges in steps of 0.25 m
        const char* best;
        float bestAt;
    } cases[] = {
        {200, 220, 0, 3.25f, 5.00f, "Running Landing", 3.50f},
        {200, 220, 8, 2.50f, 5.00f, "StandUp Landing", 3.00f},
        {200, 220, 13, 2.00f, 3.75f, "StandUp Landing", 2.75f},
        {170, 220, 0, 3.00f, 5.25f, "Running Landing", 3.25f},
        {170, 220, 8, 2.50f, 5.25f, "StandUp Landing", 2.75f},
        {170, 220, 13, 1.75f, 3.50f, "StandUp Landing", 2.50f},
        {160, 220, 0, 3.00f, 5.25f, "Running Landing", 3.25f},
        {160, 220, 8, 2.25f, 5.25f, "StandUp Landing", 2.75f},
        {160, 220, 13, 1.50f, 3.25f, "StandUp Landing", 2.50f},
        {150, 220, 0, 3.00f, 5.50f, "Running Landing", 3.25f},
        {150, 220, 8, 2.25f, 5.50f, "StandUp Landing", 2.75f},
        {150, 220, 13, 1.50f, 3.25f, "StandUp Landing", 2.50f},
        {160, 400, 0, 2.25f, 7.50f, "Running Landing", 2.50f},
        {160, 400, 8, 0.25f, 20.00f, "StandUp Landing", 2.00f},
        {160, 400, 13, 0.25f, 2.50f, "Running Landing", 1.00f},
        {160, 280, 0, 2.75f, 5.75f, "Running Landing", 2.75f},
        {160, 280, 8, 1.75f, 5.75f, "StandUp Landing", 2.50f},
        {160, 280, 13, 1.00f, 3.00f, "StandUp Landing", 2.25f},
        {160, 260, 0, 2.75f, 5.50f, "Running Landing", 3.00f},
        {160, 260, 8, 1.75f, 5.50f, "StandUp Landing", 2.50f},
        {160, 260, 13, 1.25f, 3.00f, "StandUp Landing", 2.25f},
        {160, 240, 0, 3.00f, 5.50f, "Running Landing", 3.00f},
        {160, 240, 8, 2.00f, 5.50f, "StandUp Landing", 2.75f},
        {160, 240, 13, 1.50f, 3.25f, "StandUp Landing", 2.25f},
        {160, 200, 0, 3.25f, 5.00f, "Running Landing", 3.25f},
        {160, 200, 8, 2.50f, 5.00f, "Running Landing", 2.50f},
        {160, 200, 13, 1.75f, 3.50f, "StandUp Landing", 2.50f},
        {160, 190, 0, 3.25f, 5.00f, "Running Landing", 3.50f},
        {160, 190, 8, 2.50f, 5.00f, "StandUp Landing", 3.00f},
        {160, 190, 13, 1.75f, 3.75f, "StandUp Landing", 2.75f},
        {160, 170, 0, 3.50f, 4.75f, "Running Landing", 3.75f},
        {160, 170, 8, 2.75f, 4.75f, "Running Landing", 2.75f},
        {160, 170, 13, 2.00f, 4.00f, "StandUp Landing", 2.75f},
        {200, 400, 0, 2.50f, 6.00f, "Running Landing", 2.75f},
        {200, 400, 8, 1.00f, 6.00f, "StandUp Landing", 2.25f},
        {200, 400, 13, 0.25f, 2.75f, "StandUp Landing", 2.00f},
        {200, 280, 0, 3.00f, 5.25f, "Running Landing", 3.25f},
        {200, 280, 8, 2.25f, 5.25f, "StandUp Landing", 2.75f},
        {200, 280, 13, 1.50f, 3.25f, "StandUp Landing", 2.25f},
        {200, 260, 0, 3.00f, 5.25f, "Running Landing", 3.25f},
        {200, 260, 8, 2.25f, 5.25f, "StandUp Landing", 2.75f},
        {200, 260, 13, 1.50f, 3.25f, "StandUp Landing", 2.50f},
        {200, 240, 0, 3.25f, 5.00f, "Running Landing", 3.25f},
        {200, 240, 8, 2.50f, 5.00f, "StandUp Landing", 2.75f},
        {200, 240, 13, 1.75f, 3.50f, "StandUp Landing", 2.50f},
        {200, 200, 0, 3.50f, 4.75f, "Running Landing", 3.75f},
        {200, 200, 8, 2.75f, 4.75f, "Running Landing", 2.75f},
        {200, 200, 13, 2.25f, 4.00f, "StandUp Landing", 2.75f},
        {200, 190, 0, 3.50f, 4.75f, "Running Landing", 3.75f},
        {200, 190, 8, 2.75f, 4.75f, "Running Landing", 3.00f},
        {200, 190, 13, 2.25f, 4.25f, "StandUp Landing", 3.00f},
        {200, 170, 0, 3.75f, 4.75f, "PLF Landing", 3.75f},
        {200, 170, 8, 3.00f, 4.75f, "Running Landing", 3.00f},
        {200, 170, 13, 2.75f, 4.75f, "StandUp Landing", 3.00f},
        {170, 400, 0, 2.25f, 6.50f, "Running Landing", 2.50f},
        {170, 400, 8, 0.25f, 6.50f, "StandUp Landing", 2.00f},
        {170, 400, 13, 0.25f, 2.50f, "Running Landing", 1.00f},
        {170, 280, 0, 2.75f, 5.50f, "Running Landing", 3.00f},
        {170, 280, 8, 1.75f, 5.50f, "StandUp Landing", 2.50f},
        {170, 280, 13, 1.25f, 3.00f, "StandUp Landing", 2.25f},
        {170, 260, 0, 2.75f, 5.50f, "Running Landing", 3.00f},
        {170, 260, 8, 2.00f, 5.50f, "StandUp Landing", 2.50f},
        {170, 260, 13, 1.25f, 3.00f, "StandUp Landing", 2.25f},
        {170, 240, 0, 3.00f, 5.25f, "Running Landing", 3.25f},
        {170, 240, 8, 2.25f, 5.25f, "StandUp Landing", 2.75f},
        {170, 240, 13, 1.50f, 3.25f, "StandUp Landing", 2.50f},
        {170, 200, 0, 3.25f, 5.00f, "Running Landing", 3.50f},
        {170, 200, 8, 2.50f, 5.00f, "Running Landing", 2.75f},
        {170, 200, 13, 1.75f, 3.50f, "StandUp Landing", 2.50f},
        {170, 190, 0, 3.25f, 5.00f, "Running Landing", 3.50f},
        {170, 190, 8, 2.75f, 5.00f, "StandUp Landing", 3.00f},
        {170, 190, 13, 2.00f, 3.75f, "StandUp Landing", 2.75f},
        {170, 170, 0, 3.50f, 4.75f, "Running Landing", 3.75f},
        {170, 170, 8, 2.75f, 4.75f, "Running Landing", 3.00f},
        {170, 170, 13, 2.25f, 4.25f, "StandUp Landing", 3.00f},
        {150, 400, 0, 2.25f, 7.50f, "Running Landing", 2.25f},
        {150, 400, 8, 0.25f, 20.00f, "StandUp Landing", 2.00f},
        {150, 400, 13, 0.25f, 2.25f, "Running Landing", 0.75f},
        {150, 280, 0, 2.50f, 5.75f, "Running Landing", 2.75f},
        {150, 280, 8, 1.50f, 5.75f, "StandUp Landing", 2.25f},
        {150, 280, 13, 0.75f, 2.75f, "Running Landing", 1.50f},
        {150, 260, 0, 2.75f, 5.50f, "Running Landing", 2.75f},
        {150, 260, 8, 1.75f, 5.50f, "StandUp Landing", 2.50f},
        {150, 260, 13, 1.25f, 3.00f, "StandUp Landing", 2.25f},
        {150, 240, 0, 2.75f, 5.50f, "Running Landing", 3.00f},
        {150, 240, 8, 2.00f, 5.50f, "StandUp Landing", 2.50f},
        {150, 240, 13, 1.25f, 3.00f, "StandUp Landing", 2.25f},
        {150, 200, 0, 3.00f, 5.25f, "Running Landing", 3.25f},
        {150, 200, 8, 2.25f, 5.25f, "StandUp Landing", 2.75f},
        {150, 200, 13, 1.75f, 3.50f, "StandUp Landing", 2.50f},
        {150, 190, 0, 3.25f, 5.25f, "Running Landing", 3.50f},
        {150, 190, 8, 2.50f, 5.25f, "Running Landing", 2.50f},
        {150, 190, 13, 1.75f, 3.50f, "StandUp Landing", 2.50f},
        {150, 170, 0, 3.25f, 5.00f, "Running Landing", 3.50f},
        {150, 170, 8, 2.75f, 5.00f, "StandUp Landing", 3.00f},
        {150, 170, 13, 2.00f, 3.75f, "StandUp Landing", 2.75f},
    };
    const float pullTime = flare::KeyPullTime();
    ASSERT_GT(pullTime, 0.2f);
    ASSERT_LT(pullTime, 1.0f);

    // Every menu weight with every menu canopy.
    std::set<std::pair<int, int>> menu, flown;
    for (float mass : MenuValues("ExitWeight"))
        for (float area : MenuValues("CanopySize"))
            menu.emplace(int(std::lround(mass * kLbPerKg)), int(std::lround(area * kFt2PerM2)));
    for (const auto& c : cases)
        flown.emplace(c.lb, c.ft2);
    EXPECT_EQ(menu, flown);

    const std::vector<std::string> verdicts = flare::VerdictsBestFirst();
    for (const auto& c : cases)
    {
        const flare::CCase flight{float(c.lb) / kLbPerKg, float(c.ft2) / kFt2PerM2, float(c.mph) * 0.44704f, pullTime};
        SCOPED_TRACE(std::to_string(c.lb) + " lb on " + std::to_string(c.ft2) + " ft² into " + std::to_string(c.mph) +
                     " mph");
        const auto fly = [&](float height) {
            const flare::CResult result = flare::Fly(flight, height);
            const CVector& v = result.m_TouchDown;
            return std::make_pair(result.m_Verdict, " flared at " + std::to_string(height) + " m: " +
                                                        std::to_string(std::hypot(v.x, v.z)) + " / " +
                                                        std::to_string(-v.y) + " m/s");
        };
        for (float height : {c.low, c.high})
        {
            const auto [verdict, how] = fly(height);
            EXPECT_TRUE(flare::IsLanding(verdict)) << verdict << how;
        }
        for (float height : {c.low - 0.25f, c.high + 0.25f})
            if (height > 0.0f && height < flare::kBandSearchTop)
            {
                const auto [verdict, how] = fly(height);
                EXPECT_NE(std::string::npos, verdict.find(" Crash")) << verdict << how;
            }
        const auto [best, how] = fly(c.bestAt);
        EXPECT_EQ(c.best, best) << how;
        for (float height : {0.0f, 8.0f})
        {
            const auto [verdict, how] = fly(height);
            if (height > 0.0f && float(c.lb) / float(c.ft2) < 0.45f)
                EXPECT_GE(flare::Rank(verdicts, verdict), flare::Rank(verdicts, c.best)) << verdict << how;
            else
                EXPECT_GT(flare::Rank(verdicts, verdict), flare::Rank(verdicts, c.best)) << verdict << how;
        }
    }
}

TEST_F(FlightCasesTest, AJumpStartedUnderCanopyFliesSteadyAtOnceAndFlaresToALanding)
{
    // The first preset of the drop-zone menu, begun under canopy over flat
    // ground into its wind, flown hands up, then flared 2 m up.
    CMessageCapture quiet;
    std::map<std::string, std::string> preset;
    const xml::CNodePtr first = xml::LoadXmlFile("../conf/presets.xml")->GetChild("Presets")->GetChild("Preset");
    xml::ForEachChild(*first, "Info", [&](const xml::CNodePtr& row) {
        preset[row->GetAttribute("Name")->GetValue()] = row->GetValue();
    });
    ASSERT_EQ("Into the wind (Up wind)", preset["Wind direction"]);
    CCanopyFlight::CSetup setup;
    xml::ForEachChild(*xml::LoadXmlFile("../conf/conf.xml")->GetChild("sds")->GetChild("Configuration"), "InputType",
                      [&](const xml::CNodePtr& row) {
                          if (row->GetAttribute("Name")->GetValue() == preset["Input type"])
                              setup.m_InputConversion = row->GetAttribute("Value")->GetValue();
                      });
    ASSERT_FALSE(setup.m_InputConversion.empty()) << preset["Input type"];
    setup.m_HeadWind = std::stof(preset["Wind strength"]);
    setup.m_ExitWeight = std::stof(preset["Exit weight"]);
    setup.m_CanopySize = std::stof(preset["Canopy size"]);
    setup.m_Height = std::stof(preset["Altitude"]);
    CCanopyFlight flight(setup);
    CJudgedLanding judge(flight);
    ASSERT_TRUE(flight.Fly(12.0f));
    EXPECT_LE(flight.SettleTime(0.1f, 8.0f), 3.0f);
    EXPECT_LT(std::fabs(flight.Means(-8.0f).m_Turn), 2.0f);

    const auto landed = [&judge] { return !judge.GetVerdict().empty(); };
    ASSERT_TRUE(flight.FlyUntil([&] { return landed() || flight.FeetHeight() <= 2.0f; }, 60.0f));
    ASSERT_FALSE(landed());
    flight.SetPulls(Pulls::Toggles(1.0f, 1.0f));
    ASSERT_TRUE(flight.FlyUntil(landed, 60.0f));
    const CVector touchDown = judge.GetTouchDownVelocity();
    EXPECT_TRUE(judge.GetVerdict() == "StandUp Landing" || judge.GetVerdict() == "Running Landing")
        << judge.GetVerdict() << " at " << std::hypot(touchDown.x, touchDown.z) << " / " << -touchDown.y << " m/s";
}

TEST_F(FlightCasesTest, ATouchDownIsJudgedAsTheBodyMetTheGroundWhateverTheFrameRate)
{
    // Flared at once from a few metres: the touch-down comes while the flare
    // still changes the speeds quickly. The physics steps the same at one step
    // a frame and at eight, so the judge must judge the same speeds.
    for (const float height : {4.0f, 6.0f})
    {
        std::vector<std::string> verdicts;
        std::vector<std::pair<float, float>> judged; // across, down, as the judge's line gives them
        for (const int stepsPerFrame : {1, 8})
        {
            CCanopyFlight::CSetup setup;
            setup.m_Height = height;
            setup.m_FrameTime = stepsPerFrame == 1 ? 0.0f : stepsPerFrame / 60.0f;
            CCanopyFlight flight(setup);
            CJudgedLanding judge(flight);
            flight.SetPulls(Pulls::Toggles(1.0f, 1.0f));
            m_Log.m_Lines.clear();
            ASSERT_TRUE(flight.FlyUntil([&judge] { return !judge.GetVerdict().empty(); }, 30.0f)) << height;
            verdicts.push_back(judge.GetVerdict());
            const auto line = std::find_if(m_Log.m_Lines.begin(), m_Log.m_Lines.end(), [](const std::string& l) {
                return l.rfind("Collision with HSpeed=", 0) == 0;
            });
            ASSERT_NE(m_Log.m_Lines.end(), line) << height;
            float across = 0.0f, down = 0.0f;
            ASSERT_EQ(2, std::sscanf(line->c_str(), "Collision with HSpeed=%f; VSpeed=%f", &across, &down)) << *line;
            judged.emplace_back(across, down);
        }
        EXPECT_EQ(verdicts[0], verdicts[1]) << height;
        EXPECT_NEAR(judged[0].first, judged[1].first, 0.02f) << height;
        EXPECT_NEAR(judged[0].second, judged[1].second, 0.02f) << height;
    }
}
