/*
 * Builds jumpers through the JumperTest fixture and checks several things: how a jumper moves
 * between its six phase states, how one collision callback reaches every phase body and rag-doll
 * bone, and how a canopy start or a deployment opening sets the glide's speed, pose and wind
 * drift. Other tests cover what a jumper description may change (exit weight, canopy size, model,
 * input conversion, pilot chute, telemetry columns) and what makes construction fail. Every Make
 * call in a test reads the same fixture XML, so an edit made through State or PhyJumper is seen by
 * each later jumper until the test puts the shipped value back.
 */
#include "physics/flight/JumperFixture.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <utility>

#include "core/DataLog.h"
#include "core/Exception.h"
#include "physics/PhyException.h"
#include "physics/PhyRagDoll.h"
#include "physics/flight/CanopyRideState.h"
#include "physics/flight/DeploymentState.h"
#include "physics/flight/ExitState.h"
#include "physics/flight/FreeFallState.h"
#include "physics/flight/JumperConfig.h"
#include "physics/flight/LandingState.h"
#include "physics/flight/PhyCell.h"
#include "physics/flight/PhyPilotChute.h"
#include "physics/flight/TestState.h"
#include "support/TempDir.h"

using physics::CPhyJumper;
using physics::CPhyJumperDesc;
using physics::CPhyObj;
using physics::IPhyCollisionEvent;
using sds::CQuaternion;
using sds::CVector;

namespace {

// Every body of the six phases, with the rag doll's other bones.
std::vector<CPhyObj*> PhaseBodies(CPhyJumper& jumper)
{
    // The six phase bodies come first, from test through landing, and the landing rag doll's bones
    // follow, so the list holds six entries plus the doll's actor count.
    std::vector<CPhyObj*> bodies = {jumper.GetTest().GetBody(),       jumper.GetExit().GetBody(),
                                    jumper.GetFreeFall().GetBody(),   jumper.GetDeployment().GetBody(),
                                    jumper.GetCanopyRide().GetBody(), jumper.GetLanding().GetBody()};
    // The bones come from the landing state's jumper rag doll, dereferenced without a check;
    // construction throws when that doll is disabled, as the rag-doll test shows.
    const physics::CPhyRagDoll& doll = *jumper.GetLanding().GetJumperRagDoll();
    // The index only walks the actor names; each bone is then fetched by its name.
    for (std::uint16_t i = 0; i < doll.GetActorCount(); ++i)
        bodies.push_back(doll.GetBone(doll.GetActorName(i)).get());
    return bodies;
}

} // namespace

TEST_F(JumperTest, TheSameSwitchTwiceRetakesBodyAndCallbackWithoutLeavingThePhase)
{
    CPhyJumper& jumper = Make();
    jumper.SwitchToDeploymentState();
    // Two stages take the counter to 2, the value the repeated switch has to leave in place.
    jumper.GetDeploymentState()->NextStage();
    jumper.GetDeploymentState()->NextStage();
    int calls = 0;
    jumper.SetCollisionCallback([&calls](const IPhyCollisionEvent&) { ++calls; });
    CPhyObj& body = *jumper.GetDeployment().GetBody();
    // With the body's own callback cleared, any later call can only come from the repeated switch
    // attaching it again.
    body.SetCollisionCallback(nullptr);

    jumper.SwitchToDeploymentState();

    EXPECT_EQ(2, jumper.GetDeployment().GetStageCounter()); // not entered again
    EXPECT_EQ(&body, jumper.GetCurrentBody());
    // One event gives exactly one call, so the switch attached the callback again without stacking
    // a second handler.
    body.OnCollision(IPhyCollisionEvent());
    EXPECT_EQ(1, calls);
}

TEST_F(JumperTest, AnyPhaseMayFollowAnyOther)
{
    CPhyJumper& jumper = Make();
    // A jump's usual order is skipped: exit, then canopy ride, then back to free fall; each switch
    // leaves only the new phase current and makes its body the current body.
    jumper.SwitchToExitState();
    EXPECT_TRUE(jumper.IsInExitState());
    jumper.SwitchToCanopyRideState();
    EXPECT_TRUE(jumper.IsInCanopyRideState());
    EXPECT_FALSE(jumper.IsInExitState());
    EXPECT_EQ(jumper.GetCanopyRide().GetBody(), jumper.GetCurrentBody());
    jumper.SwitchToFreeFallState();
    EXPECT_TRUE(jumper.IsInFreeFallState());
}

TEST_F(JumperTest, ACallbackSetBeforeAnySwitchReachesEveryPhasesBody)
{
    // The callback is set while only the test phase is current, so reaching every body shows it is
    // handed to all phases at once, not on each switch.
    CPhyJumper& jumper = MakeStartingIn("Test");
    int calls = 0;
    jumper.SetCollisionCallback([&calls](const IPhyCollisionEvent&) { ++calls; });
    const std::vector<CPhyObj*> bodies = PhaseBodies(jumper);
    for (CPhyObj* body : bodies)
        body->OnCollision(IPhyCollisionEvent());
    // Each body reports once, so the count is six plus the number of landing bones.
    EXPECT_EQ(int(bodies.size()), calls);
}

TEST_F(JumperTest, StartsInThePhaseItIsToldOrTheCanopyRide)
{
    struct
    {
        const char* m_StartIn;
        // Pointer to the query that must be true for a jumper started in m_StartIn.
        bool (CPhyJumper::*m_IsIn)() const;
    } cases[] = {
        {"Exit", &CPhyJumper::IsInExitState},           {"FreeFall", &CPhyJumper::IsInFreeFallState},
        {"Landing", &CPhyJumper::IsInLandingState},     {"CanopyRide", &CPhyJumper::IsInCanopyRideState},
        {"canopyride", &CPhyJumper::IsInCanopyRideState}, {"Deployment", &CPhyJumper::IsInCanopyRideState},
    };
    // Names match regardless of case, and a Deployment start lands in the canopy ride. Each case
    // builds its own jumper, and the extra parentheses are needed because .* binds more loosely
    // than the call.
    for (const auto& c : cases)
        EXPECT_TRUE((MakeStartingIn(c.m_StartIn).*c.m_IsIn)()) << c.m_StartIn;

    // The test phase keeps the body made current last: the landing's.
    CPhyJumper& test = MakeStartingIn("Test");
    EXPECT_EQ(&test.GetTest(), test.GetCurrentState());
    EXPECT_EQ(test.GetLanding().GetBody(), test.GetCurrentBody());
    EXPECT_FALSE(test.IsInLandingState());
}

TEST_F(JumperTest, ACanopyStartGlidesAsFastAsItsLoadingAndAirAskTurnedWithTheCanopyAndCarriedByTheWind)
{
    const xml::CNodePtr actor = State("CanopyRide")->GetChildById("Actor", "Body", "Name,Id");
    // The configured loading is 4, so 80 kg on 20 m² keeps the configured speed. 80 kg on 5 m²
    // gives 16, four times the loading, and the speed doubles: it goes with the square root of the
    // loading.
    actor->GetAttribute("InitialVelocity")->SetValue("9.7, -3.3, 0");
    actor->GetAttribute("WingLoading")->SetValue("4");
    // Sea-level density over density at 2000 m; the glide there is faster by the square root of
    // this ratio, and the assertion keeps that factor measurably above 1.
    const float thin = m_World->GetAirDensity(0.0f) / m_World->GetAirDensity(2000.0f);
    ASSERT_GT(thin, 1.1f);
    const struct
    {
        float weight, size, height; // kg, m², m
        bool loadingGiven;
        float speedUp; // over the configured velocity
    } cases[] = {
        {80, 20, 0, true, 1.0f},
        {80, 5, 0, true, 2.0f},          // four times the loading
        {80, 20, 2000, true, std::sqrt(thin)},
        {80, 5, 2000, false, 1.0f},      // without a loading the velocity as given
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.size) + " m² at " + std::to_string(c.height) + " m");
        // The removal is never undone, so the case without a loading has to stay last.
        if (!c.loadingGiven)
            RemoveAttribute(actor, "WingLoading");
        CPhyJumperDesc desc;
        desc.m_ExitWeight = c.weight;
        desc.m_CanopySize = c.size;
        desc.m_Position = {10, c.height, -20};
        desc.m_Orientation.FromAngleAxis(0.5f * 3.14159265f, CVector::UNIT_Y);
        CPhyJumper& jumper = Make(desc);
        // The canopy's +x, its forward, turned a quarter about y, is -z.
        const CVector expected = CVector(0, -3.3f, -9.7f) * c.speedUp;
        // For the doubled case the expected velocity is (0, -6.6, -19.4).
        EXPECT_VECTOR_NEAR(expected, jumper.GetVelocity(), 1e-3f);
        EXPECT_VECTOR_NEAR(desc.m_Position, jumper.GetPos(), 1e-4f);
        // Every cell starts with the body's velocity.
        for (const auto& cell : jumper.GetCanopyRide().GetCells())
            EXPECT_VECTOR_NEAR(expected, cell->GetActor()->GetLinearVelocity(), 1e-3f);
    }

    // A zero orientation is no turn at all; the glide is through the air.
    const CVector wind(-3.6f, 0, 1);
    Blow(wind);
    CPhyJumperDesc still;
    still.m_Position = {0, 500, 0};
    still.m_Orientation = CQuaternion(0, 0, 0, 0);
    // The glide through the air plus the wind: (9.7 - 3.6, -3.3, 0 + 1) = (6.1, -3.3, 1).
    EXPECT_VECTOR_NEAR(CVector(9.7f, -3.3f, 0) + wind, Make(still).GetVelocity(), 1e-3f);
}

TEST_F(JumperTest, AnOpeningGoesOnFromTheDeploymentsFallAndSurgesIntoTheGlideInTheWind)
{
    const CVector wind(-3.6f, 0, 1);
    Blow(wind);
    CPhyJumper& jumper = MakeStartingIn("FreeFall");
    // Starting at 1000 m leaves room for 300 steps of free fall and the whole opening before the
    // ground.
    jumper.GetFreeFall().GetActor()->SetGlobalPosition({0, 1000, 0});
    Steps(300);
    jumper.SwitchToDeploymentState();
    // Three stages are advanced before the canopy ride is switched in, as the lifetime test does
    // for its deployment phase.
    for (int stage = 0; stage < 3; ++stage)
        jumper.GetDeploymentState()->NextStage();
    Steps(60);
    // Swung to a heading of 30 degrees, pitched and rolled under the canopy.
    CQuaternion heading, pitch, roll;
    // 0.52 rad is about 30 degrees.
    heading.FromAngleAxis(0.52f, CVector::UNIT_Y);
    pitch.FromAngleAxis(-0.2f, CVector::UNIT_Z);
    roll.FromAngleAxis(0.1f, CVector::UNIT_X);
    jumper.GetDeployment().GetActor()->SetGlobalOrientation(heading * pitch * roll);
    // One step, so velocity and pose are read after the new orientation has acted.
    Steps(1);
    const CVector falling = jumper.GetVelocity();
    // Falling faster than 5 m/s keeps the velocity match at the switch from being met by a
    // near-still body.
    ASSERT_GT(-falling.y, 5.0f);
    const CVector position = jumper.GetPos();
    const CQuaternion pose = jumper.GetOrientation();
    // The falling body turns (the jumper pulled about by the canopy); the set
    // it opens into, jumper and canopy, does not turn with him.
    const sdk::IActor& leader = *jumper.GetDeployment().GetActor();
    ASSERT_GT(leader.GetAngularVelocity().Length(), 0.0f);

    jumper.SwitchToCanopyRideState();
    EXPECT_LT((jumper.GetPos() - position).Length(), 0.01f);
    const CQuaternion opened = jumper.GetOrientation();
    // The absolute dot product of two unit quaternions is 1 when they describe the same rotation,
    // whichever sign each carries.
    EXPECT_NEAR(1.0f, std::fabs(pose.w * opened.w + pose.x * opened.x + pose.y * opened.y + pose.z * opened.z), 1e-5f);
    EXPECT_VECTOR_NEAR(falling, jumper.GetVelocity(), 0.1f);
    // The canopy ride starts without spin even though the deployment body was turning.
    EXPECT_VECTOR_NEAR(CVector::ZERO, jumper.GetCanopyRide().GetActor()->GetAngularVelocity(), 1e-4f);
    // Each cell moves with the body, as one piece.
    for (const auto& cell : jumper.GetCanopyRide().GetCells())
        EXPECT_VECTOR_NEAR(falling, cell->GetActor()->GetLinearVelocity(), 0.1f);

    // Twelve seconds on, the surge and the climb after it spent, it glides
    // through the air along its heading, carried by the wind.
    Steps(720);
    // Subtracting the wind leaves the motion through the air.
    const CVector air = jumper.GetVelocity() - wind;
    CVector forward = jumper.GetOrientation() * CVector::UNIT_X;
    // The forward axis is flattened to the horizontal, so the canopy's pitch does not lower the
    // heading match.
    forward.y = 0;
    forward.Normalize();
    // A dot product above 0.9 keeps the heading within about 26 degrees of the one set before the
    // opening.
    EXPECT_GT(forward.Dot(heading * CVector::UNIT_X), 0.9f);
    EXPECT_GT(air.Dot(forward), 7.0f);
    EXPECT_GT(-air.y, 2.0f);
    EXPECT_LT(-air.y, 4.5f);
}

TEST_F(JumperTest, TheExitWeightAndCanopySizeAreTheBodysOwn)
{
    const float sw = State("CanopyRide")->GetChildById("ForceLift", "Lift", "Name,Id")->GetAttribute("Sw")->GetValue<float>();
    CPhyJumperDesc heavy;
    heavy.m_ExitWeight = 90.0f;
    CPhyJumper& jumper = Make(heavy);
    // 90 kg gives 95 here; with the weight ignored below the mass is 75, while the shipped shape
    // mass stays 70.
    EXPECT_NEAR(95.0f, jumper.GetDeployment().GetActor()->GetMass(), 1e-3f);
    EXPECT_NEAR(95.0f, jumper.GetFreeFall().GetActor()->GetMass(), 1e-3f);
    const xml::CNodePtr info = jumper.GetPhyInfo();
    EXPECT_EQ("PhyInfo", info->GetName());
    const xml::CNodePtr loading = info->GetChild("Info");
    EXPECT_EQ("Wing loading", loading->GetAttribute("Name")->GetValue());
    EXPECT_EQ("WingLoading", loading->GetAttribute("Units")->GetValue());
    // With the canopy size unset, the reported loading is the exit weight over the configured Sw,
    // 90 / Sw.
    EXPECT_NEAR(90.0f / sw, loading->GetValue<float>(), 1e-4f);

    CPhyJumperDesc big;
    big.m_CanopySize = 25.0f;
    EXPECT_FLOAT_EQ(25.0f, Make(big).GetCanopyRide().GetWingArea());

    // Neither leaks into the next body or the world's configuration; what is
    // not above 0, or not a number, changes nothing.
    for (float ignored : {0.0f, -5.0f, NAN, INFINITY})
    {
        // Zero, a negative, NaN and infinity are each turned away, leaving the shipped mass and
        // wing area.
        CPhyJumperDesc plain;
        plain.m_ExitWeight = ignored;
        plain.m_CanopySize = ignored;
        CPhyJumper& other = Make(plain);
        EXPECT_NEAR(75.0f, other.GetDeployment().GetActor()->GetMass(), 1e-3f) << ignored;
        EXPECT_FLOAT_EQ(sw, other.GetCanopyRide().GetWingArea()) << ignored;
    }
    // Only lines that begin with the warning prefix and name something ignored are counted.
    EXPECT_EQ(4, std::count_if(m_Log.m_Lines.begin(), m_Log.m_Lines.end(), [](const std::string& line) {
                  return line.find("Warning: ") == 0 && line.find(" ignored") != std::string::npos;
              }));
    // NaN is written as "nan" in the warning.
    EXPECT_TRUE(m_Log.Has("Warning: Exit weight nan ignored"));
    // The shipped shape mass is still 70 after every jumper above, so no description wrote into
    // the shared configuration.
    EXPECT_EQ("70", PhyJumper()->GetChildById("Shape", "Body", "Name,Id")->GetAttribute("Mass")->GetValue());
}

TEST_F(JumperTest, TheCanopyModelAndInputConversionCanBeChosen)
{
    CPhyJumperDesc desc;
    desc.m_CanopyModel = "OneCell";
    desc.m_InputConversion = "Student";
    CPhyJumper& jumper = Make(desc);
    EXPECT_EQ(1u, jumper.GetCanopyRide().GetCells().size());
    EXPECT_TRUE(m_Log.Has("Using canopy phy model: OneCell"));
    // The input conversion lands in the jumper's own configuration, returned by GetConfig.
    EXPECT_EQ("Student", physics::GetJumperState(jumper.GetConfig(), "CanopyRide")->GetAttribute("InputConversion")
                             ->GetValue());
    // The fixture's configuration keeps its canopy model, so the choice did not spread back to it.
    EXPECT_EQ("ThreeCellsShell", State("CanopyRide")->GetAttribute("CanopyModel")->GetValue());
}

TEST_F(JumperTest, TelemetryGoesToTheColumnsOfTheBodysIndex)
{
    // Data logs are global; they are cleared before and after so no other test's columns are
    // counted.
    sds::GetDataLogs().clear();
    CPhyJumperDesc first;
    first.m_Name = "A";
    first.m_LogData = true;
    CPhyJumperDesc second = first;
    second.m_Name = "B";
    // Index 1 moves B's columns from the 1000 block to the 2000 block.
    second.m_Index = 1;
    CPhyJumperDesc silent = first;
    silent.m_Name = "C";
    silent.m_LogData = false;
    silent.m_Index = 2;
    Make(first);
    Make(second);
    Make(silent);
    Steps(3);

    const sds::CDataLog::CColumns& columns = sds::GetDataLog("main").GetColumns();
    // Each name is the block number plus a fixed offset, then the body's name and the quantity: 0
    // to 2 position, 3 to 6 velocity and its size, 7 body drag, 11 reserved, 20 and 40 the left
    // cell, 50 the right cell.
    for (const char* name : {"1000_A_Pos_x", "1001_A_Pos_y", "1002_A_Pos_z", "1003_A_LinearVel_x", "1004_A_LinearVel_y",
                             "1005_A_LinearVel_z", "1006_A_LinearVel_Mag", "1007_A_BodyDrag_Mag", "1011_A_Reserved",
                             "1020_A_LeftCell_Drag_Mag", "1040_A_LeftCell_PressureSpeed", "1050_A_RightCell_Drag_Mag",
                             "2000_B_Pos_x", "2007_B_BodyDrag_Mag"})
        EXPECT_EQ(1u, columns.count(name)) << name;
    // A quantity does not turn up at another offset.
    EXPECT_EQ(0u, columns.count("1008_A_Pos_x"));
    // C does not log, so no column carries its name.
    for (const auto& column : columns)
        EXPECT_EQ(std::string::npos, column.first.find("_C_")) << column.first;
    // Three steps give three cells in a column.
    EXPECT_EQ(3u, columns.at("1000_A_Pos_x").GetCells().size());
    // The speed is the size of the velocity logged beside it.
    const auto last = [&columns](const char* name) {
        // Takes the cell with the greatest key and reads it as a number.
        return std::stof(columns.at(name).GetCells().rbegin()->second);
    };
    const CVector velocity(last("1003_A_LinearVel_x"), last("1004_A_LinearVel_y"), last("1005_A_LinearVel_z"));
    EXPECT_GT(velocity.Length(), 1.0f);
    EXPECT_NEAR(velocity.Length(), last("1006_A_LinearVel_Mag"), 1e-3f);
    sds::GetDataLogs().clear();
}

TEST_F(JumperTest, TheJumpersAndTheCanopysRagDollsCannotBeLeftOut)
{
    for (const char* name : {"Jumper", "Canopy"})
    {
        const xml::CNodePtr ragDoll = State("Landing")->GetChildById("RagDoll", name, "Name,Id");
        // An empty Disabled attribute is enough to leave the rag doll out.
        ragDoll->AddAttribute("Disabled", "");
        try
        {
            Make();
            ADD_FAILURE() << name;
        }
        catch (const sds::CException& e)
        {
            // The message names the refused node by its name attribute.
            EXPECT_NE(std::string::npos, std::string(e.what()).find("RagDoll[Name=" + std::string(name) + "]"))
                << e.what();
        }
        // Restored before the next name; otherwise the canopy case would fail on the jumper's doll
        // first.
        RemoveAttribute(ragDoll, "Disabled");
    }
}

// The canopy's curves are read as the jumper is made: a file that cannot be
// read is refused with its name and the reason.
TEST_F(JumperTest, ACurvesFileThatCannotBeUsedIsNamedWithTheReason)
{
    const CTempDir folder;
    const std::string file = folder.File("curves.svg");
    const xml::CNodePtr parameters = PhyJumper()->GetAttribute("Parameters");
    // Kept and set back at the end, so later tests read the shipped curves.
    const std::string shipped = parameters->GetValue();
    parameters->SetValue(file);
    // Each reason is the start of the message's parenthesis: a cut document, an empty one, and one
    // whose root is not svg.
    const struct
    {
        const char* text;
        const char* reason;
    } cases[] = {
        {"<svg><g", "line 1, char "},
        {"", "line 1, char 1: "},
        {"<Physics/>", "its document element is not \"svg\")"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        std::ofstream(file) << c.text;
        try
        {
            Make();
            ADD_FAILURE() << "the jumper was made";
        }
        catch (const std::exception& e)
        {
            // Position 0 means the message starts with the file name and the reason.
            EXPECT_EQ(0u, std::string(e.what()).find("The file " + file + " cannot be used (" + c.reason)) << e.what();
        }
    }
    parameters->SetValue(shipped);
}

TEST_F(JumperTest, APilotChuteFliesOnlyWhenShownAndNotDisabled)
{
    // By default both the canopy ride and the landing carry a pilot chute.
    EXPECT_TRUE(Make().GetCanopyRideState()->GetPilotChute());
    EXPECT_TRUE(Make().GetLanding().GetPilotChute());

    CPhyJumperDesc hidden;
    hidden.m_ShowPilotChute = false;
    CPhyJumper& withoutFlag = Make(hidden);
    EXPECT_FALSE(withoutFlag.GetCanopyRideState()->GetPilotChute());
    EXPECT_FALSE(withoutFlag.GetLanding().GetPilotChute());

    // The flag stays on the fixture's configuration for the rest of this test.
    State("CanopyRide")->GetChild("PilotChute")->AddAttribute("Disabled", "");
    CPhyJumper& disabled = Make();
    EXPECT_FALSE(disabled.GetCanopyRideState()->GetPilotChute());
    EXPECT_FALSE(disabled.GetLanding().GetPilotChute());
}

TEST_F(JumperTest, TheWorldStepsItsLiveJumpersAndMakesNoneWithoutAFactory)
{
    sds::GetDataLogs().clear();
    CPhyJumperDesc logged;
    logged.m_LogData = true;
    logged.m_Name = "W";
    Make(logged);
    Steps(2);
    // Two steps give two cells: the world stepped the jumper each time.
    EXPECT_EQ(2u, sds::GetDataLog("main").GetColumns().at("1000_W_Pos_x").GetCells().size());
    // Stepping goes on after the jumpers are released, with none of them held alive by the world.
    m_Jumpers.clear(); // the world keeps no body alive
    Steps(2);
    sds::GetDataLogs().clear();

    // The fixture's world is dropped before a bare manager is made, so only the bare one is live.
    m_World.reset();
    const std::shared_ptr<physics::CPhyMgr> bare =
        physics::CPhyMgr::Create(m_Physics, LoadShipped("../conf/materials.conf", "Materials"));
    // Without a jumper factory the manager refuses to create one.
    EXPECT_THROW(bare->CreateJumper("J", false, 0, {}, {}, 0, 0, "", "", true), physics::CPhyMgrException);
    // With the jumper configuration removed, the factory's attempt fails on the missing node,
    // which shows the factory is now called.
    m_Physics->RemoveChild(m_Physics->GetChild("PhyJumper"));
    bare->SetJumperFactory(&CPhyJumper::Create);
    EXPECT_THROW(bare->CreateJumper("J", false, 0, {}, {}, 0, 0, "", "", true), xml::CNoNodeException);
}

TEST_F(JumperTest, ABodyOutlivesItsWorldInEveryPhase)
{
    // Like every other physical object, the body may be released after the world it lived in.
    const std::pair<const char*, std::function<void(CPhyJumper&)>> phases[] = {
        {"exit", [](CPhyJumper& j) { j.SwitchToExitState(); }},
        {"free fall", [](CPhyJumper& j) { j.SwitchToFreeFallState(); }},
        {"deployment",
         [](CPhyJumper& j) {
             j.SwitchToDeploymentState();
             for (int i = 0; i < 3; ++i)
                 j.GetDeploymentState()->NextStage();
         }},
        {"canopy ride", [](CPhyJumper& j) { j.SwitchToCanopyRideState(); }},
        {"landing", [](CPhyJumper& j) { j.SwitchToLandingState(); }},
        {"stand-up landing",
         [](CPhyJumper& j) {
             // Landing mode 1 is set before the switch, so the landing is entered in that mode.
             j.GetLandingState()->SetLandingMode(1);
             j.SwitchToLandingState();
         }},
    };
    for (const auto& phase : phases)
    {
        SCOPED_TRACE(phase.first);
        // Each pass releases the world, so a fresh one with its factory and ground plane is made
        // here.
        if (!m_World)
        {
            m_World = physics::CPhyMgr::Create(m_Physics, LoadShipped("../conf/materials.conf", "Materials"));
            m_World->SetJumperFactory(&CPhyJumper::Create);
            m_World->CreateGroundPlane();
        }
        CPhyJumperDesc desc;
        desc.m_Position = {0, 300, 0};
        phase.second(Make(desc));
        Steps(20);
        // The world goes first and the jumpers after it, the order under test.
        m_World.reset();
        m_Jumpers.clear();
    }
}

TEST_F(JumperTest, ThePilotChutesDragMeetsTheWindAsTheCanopysDoes)
{
    // Drifting with a crosswind, the pilot chute meets the air head on: its
    // drag has next to nothing across the flight.
    Blow({0, 0, 5});
    physics::CPhyJumperDesc desc;
    desc.m_Position = {0, 500, 0};
    CPhyJumper& jumper = Make(desc);
    ASSERT_TRUE(jumper.GetCanopyRide().GetPilotChute());
    Steps(300);
    // A drift above 4 m/s shows the canopy has taken up most of the 5 m/s crosswind.
    ASSERT_GT(jumper.GetVelocity().z, 4.0f);
    const CVector drag = jumper.GetCanopyRide().GetPilotChute()->GetDrag().GetForce();
    ASSERT_GT(drag.Length(), 0.1f);
    // The z part of the drag is kept under a fifth of the drag's size.
    EXPECT_LT(std::fabs(drag.z), 0.2f * drag.Length()) << drag.x << ", " << drag.y << ", " << drag.z;
}
