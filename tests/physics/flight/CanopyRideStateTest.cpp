/*
 * Tests of a jumper's canopy ride, each built through the JumperTest fixture. They cover how cells
 * are split between the left and right sides, how toggles and risers reach the cells, how bad
 * canopy models are refused, how the canopy body and its cells ride along through free fall, and
 * how opening damping, apparent mass and wind act on the canopy. A test may first edit the
 * fixture's xml state through State(...), since Make reads it when the jumper is built. It then
 * advances the world with Steps, where 60 steps make a second.
 */
#include "physics/flight/JumperFixture.h"

#include "physics/flight/CanopyRideState.h"
#include "physics/flight/FreeFallState.h"
#include "physics/flight/PhyCell.h"
#include "physics/flight/PhyPilotChute.h"
#include "physics/sdk/SdkConstants.h"
#include "support/VectorNear.h"

using physics::CPhyCell;
using physics::CPhyJumper;
using physics::PhyJumperStates::CCanopyRideState;
using sds::CQuaternion;
using sds::CVector;
namespace sdk = physics::sdk;

namespace {

// Drops ownership so cell lists can be compared by address with EXPECT_EQ; the pointers borrow
// from the given shared_ptrs, so the ride holding the cells must outlive the comparison.
std::vector<const CPhyCell*> Raw(const std::vector<std::shared_ptr<CPhyCell>>& cells)
{
    std::vector<const CPhyCell*> raw;
    for (const auto& cell : cells)
        raw.push_back(cell.get());
    return raw;
}

} // namespace

TEST_F(JumperTest, TheThreeCellShellSharesItsMiddleCellBetweenTheSides)
{
    CPhyJumper& jumper = Make();
    const CCanopyRideState& ride = jumper.GetCanopyRide();
    EXPECT_TRUE(m_Log.Has("Using canopy phy model: ThreeCellsShell"));
    // Of three cells, index 1 is the centre: the left side is cells 1 and 2, the right side cells
    // 0 and 1, and the canopy actor is the centre cell's.
    const std::vector<const CPhyCell*> cells = Raw(ride.GetCells());
    ASSERT_EQ(3u, cells.size());
    EXPECT_EQ((std::vector<const CPhyCell*>{cells[1], cells[2]}), Raw(ride.GetLeftCells()));
    EXPECT_EQ((std::vector<const CPhyCell*>{cells[0], cells[1]}), Raw(ride.GetRightCells()));
    EXPECT_EQ(cells[1]->GetActor(), ride.GetCanopyActor());

    // Both logged cells are the middle one.
    sds::GetDataLogs().clear();
    // Columns are keyed by the given base plus an offset, so base 1010 puts the Reserved column at
    // "1011_..." with a cell at time 1.0, read as text.
    jumper.GetCanopyRide().LogData(1.0f, 1010);
    const sds::CDataLog::CColumns& columns = sds::GetDataLog("main").GetColumns();
    EXPECT_EQ("0", columns.at("1011_" + jumper.GetName() + "_Reserved").GetCells().at(1.0f));
    // Left 0.25 and right 0.75 reach the shared centre cell as their mean, 0.5, which is logged
    // under both the LeftCell and RightCell columns.
    jumper.GetCanopyRideState()->SetLeftToggle(0.25f);
    jumper.GetCanopyRideState()->SetRightToggle(0.75f);
    jumper.GetCanopyRide().LogData(2.0f, 1010);
    EXPECT_EQ("0.5", columns.at("1026_" + jumper.GetName() + "_LeftCell_ToggleInput").GetCells().at(2.0f));
    EXPECT_EQ("0.5", columns.at("1056_" + jumper.GetName() + "_RightCell_ToggleInput").GetCells().at(2.0f));
    // Cleared again so these columns do not reach later tests through the global logs.
    sds::GetDataLogs().clear();
}

TEST_F(JumperTest, ACellOfBothSidesTakesTheMeanOfTheLeftAndRightPull)
{
    using Setter = void (physics::PhyJumperStates::ICanopyRideState::*)(float);
    // A table of setter and getter member pointers lets one loop check all three control pairs
    // alike.
    const struct
    {
        const char* m_Control;
        Setter m_Left;
        Setter m_Right;
        float (CPhyCell::*m_Raw)() const;
    } controls[] = {
        {"toggles", &physics::PhyJumperStates::ICanopyRideState::SetLeftToggle,
         &physics::PhyJumperStates::ICanopyRideState::SetRightToggle, &CPhyCell::GetRawToggle},
        {"front risers", &physics::PhyJumperStates::ICanopyRideState::SetLeftFrontRiser,
         &physics::PhyJumperStates::ICanopyRideState::SetRightFrontRiser, &CPhyCell::GetRawFrontRiser},
        {"rear risers", &physics::PhyJumperStates::ICanopyRideState::SetLeftRearRiser,
         &physics::PhyJumperStates::ICanopyRideState::SetRightRearRiser, &CPhyCell::GetRawRearRiser},
    };
    for (const auto& control : controls)
        for (bool leftFirst : {true, false})
        {
            CPhyJumper& jumper = Make();
            physics::PhyJumperStates::ICanopyRideState& ride = *jumper.GetCanopyRideState();
            // Both orders are tried: the shared cell must hold the mean of both sides, not
            // whichever side was set last.
            if (leftFirst)
                (ride.*control.m_Left)(1.0f), (ride.*control.m_Right)(0.0f);
            else
                (ride.*control.m_Right)(0.0f), (ride.*control.m_Left)(1.0f);
            const auto& cells = jumper.GetCanopyRide().GetCells();
            // Cell 0 hears only the right side (0), cell 2 only the left (1), and cell 1 their
            // mean (0.5).
            EXPECT_FLOAT_EQ(0.0f, ((*cells[0]).*control.m_Raw)()) << control.m_Control << leftFirst;
            EXPECT_FLOAT_EQ(0.5f, ((*cells[1]).*control.m_Raw)()) << control.m_Control << leftFirst;
            EXPECT_FLOAT_EQ(1.0f, ((*cells[2]).*control.m_Raw)()) << control.m_Control << leftFirst;
        }

    // One cell of both sides hears the left toggle as well as the right.
    physics::CPhyJumperDesc one;
    // With a single cell on both sides, left 1.0 and an unset right 0 give 0.5.
    one.m_CanopyModel = "OneCell";
    CPhyJumper& single = Make(one);
    single.GetCanopyRideState()->SetLeftToggle(1.0f);
    EXPECT_FLOAT_EQ(0.5f, single.GetCanopyRide().GetCells()[0]->GetRawToggle());
}

TEST_F(JumperTest, RisersOfOneSideRollTheWholeCanopyTowardsThatSide)
{
    // A riser shortens its side's lines: the canopy rolls by the shipped 0.3 of
    // the difference of the two sides' turns of the chord over the aspect ratio.
    using Setter = void (physics::PhyJumperStates::ICanopyRideState::*)(float);
    using physics::PhyJumperStates::ICanopyRideState;
    const struct
    {
        const char* m_Control;
        Setter m_Left;
        Setter m_Right;
    } controls[] = {
        {"front risers", &ICanopyRideState::SetLeftFrontRiser, &ICanopyRideState::SetRightFrontRiser},
        {"rear risers", &ICanopyRideState::SetLeftRearRiser, &ICanopyRideState::SetRightRearRiser},
    };
    for (const auto& control : controls)
    {
        SCOPED_TRACE(control.m_Control);
        CPhyJumper& jumper = Make();
        ICanopyRideState& ride = *jumper.GetCanopyRideState();
        const auto& cells = jumper.GetCanopyRide().GetCells();
        // The left-only cell's total riser trim measures how far its side's lines were shortened.
        const auto turn = [&cells] {
            return std::fabs(cells[2]->GetFrontRiserTrim()) + std::fabs(cells[2]->GetRearRiserTrim());
        };
        (ride.*control.m_Left)(1.0f);
        // Roll is -0.3 times that trim over the cell's aspect ratio; negative means rolled to the
        // left.
        const float expected = -0.3f * turn() / cells[2]->GetLift().GetAspectRatio();
        // Makes sure the riser really moved the canopy, so the level and mirrored checks below are
        // not met trivially.
        EXPECT_LT(expected, -0.005f);
        for (const auto& cell : cells)
            EXPECT_NEAR(expected, cell->GetLift().GetRoll(), 1e-6f) << "to the left, the whole canopy";
        (ride.*control.m_Right)(1.0f);
        for (const auto& cell : cells)
            EXPECT_FLOAT_EQ(0.0f, cell->GetLift().GetRoll()) << "both sides: level";
        (ride.*control.m_Left)(0.0f);
        for (const auto& cell : cells)
            EXPECT_NEAR(-expected, cell->GetLift().GetRoll(), 1e-6f) << "to the right";
    }
}

TEST_F(JumperTest, WithoutACentreCellThePilotChuteHangsFromTheFirstCell)
{
    // Removes every CenterCell child from the ThreeCellsShell cells before Make reads the model,
    // leaving no centre cell to choose.
    xml::CNodePtr model = State("CanopyRide")->GetChildById("CanopyModel", "ThreeCellsShell", "Name,Id");
    xml::ForEachChild(*model, "Cell", [](const xml::CNodePtr& cell) {
        if (cell->HasChild("CenterCell"))
            cell->RemoveChild(cell->GetChild("CenterCell"));
    });
    CPhyJumper& jumper = Make();
    const CCanopyRideState& ride = jumper.GetCanopyRide();
    // Without a centre, the first cell's actor becomes the canopy actor, and the pilot chute's
    // leader is that actor.
    EXPECT_EQ(ride.GetCells().front()->GetActor(), ride.GetCanopyActor());
    EXPECT_EQ(ride.GetCanopyActor(), &ride.GetPilotChute()->GetLeader());
}

TEST_F(JumperTest, AModelWithoutCellsOrLiftAreaIsRefused)
{
    // A model named Empty with no Cell children makes Make throw a missing-node exception.
    State("CanopyRide")->AddChild("CanopyModel")->AddAttribute("Name", "Empty");
    physics::CPhyJumperDesc empty;
    empty.m_CanopyModel = "Empty";
    EXPECT_THROW(Make(empty), xml::CNoNodeException);

    // Zero, negative and NaN lift areas are each expected to be refused with a message naming the
    // Sw attribute's path.
    for (const char* sw : {"0", "-3", "nan"})
    {
        physics::CPhyJumperDesc plain;
        State("CanopyRide")->GetChildById("ForceLift", "Lift", "Name,Id")->GetAttribute("Sw")->SetValue(sw);
        try
        {
            Make(plain);
            ADD_FAILURE() << sw;
        }
        catch (const sds::CException& e)
        {
            EXPECT_NE(std::string::npos, std::string(e.what()).find("ForceLift[Name=Lift]->>Sw")) << e.what();
        }
    }
}

TEST_F(JumperTest, TheCanopyRideBodyKeepsOutOfTheScenesGravityAndCarriesItsCellsWhileAway)
{
    CPhyJumper& jumper = MakeStartingIn("FreeFall");
    const CCanopyRideState& ride = jumper.GetCanopyRide();
    const sdk::IActor& body = *ride.GetActor();
    // Before opening, the ride's body has gravity off and continuous collision on.
    EXPECT_TRUE(body.ReadBodyFlag(sdk::BF_DISABLE_GRAVITY | sdk::BF_CONTINUOUS_COLLISION));
    std::vector<CVector> offsets;
    for (const auto& cell : ride.GetCells())
    {
        // Cells do not collide while away; their offsets from the body are kept to check that they
        // are carried rigidly.
        EXPECT_TRUE(cell->GetActor()->ReadActorFlag(sdk::AF_DISABLE_COLLISION));
        offsets.push_back(cell->GetActor()->GetGlobalPosition() - body.GetGlobalPosition());
    }

    Steps(600); // ten seconds of free fall: far from where the cells were made
    const CVector leader = jumper.GetFreeFall().GetPos();
    // After ten seconds the body sits on the free-fall actor within a millimetre.
    EXPECT_VECTOR_NEAR(leader, body.GetGlobalPosition(), 1e-3f);
    const CQuaternion turn = body.GetGlobalOrientation();
    for (std::size_t i = 0; i < offsets.size(); ++i)
    {
        const sdk::IActor& cell = *ride.GetCells()[i]->GetActor();
        // Each cell keeps its offset turned by the body's orientation, within 1 cm, and moves at
        // the jumper's velocity.
        EXPECT_VECTOR_NEAR(leader + turn * offsets[i], cell.GetGlobalPosition(), 0.01f);
        EXPECT_VECTOR_NEAR(jumper.GetVelocity(), cell.GetLinearVelocity(), 0.1f);
    }

    // Opening turns collision back on for the body and every cell and activates the pilot chute.
    jumper.SwitchToCanopyRideState();
    EXPECT_FALSE(body.ReadActorFlag(sdk::AF_DISABLE_COLLISION));
    for (const auto& cell : ride.GetCells())
        EXPECT_FALSE(cell->GetActor()->ReadActorFlag(sdk::AF_DISABLE_COLLISION));
    EXPECT_TRUE(ride.GetPilotChute()->IsActive());
}

TEST_F(JumperTest, TheCanopySwingsForeAndAftFreelyAsAFlareNeedsSaveJustAfterAnOpening)
{
    // The whole canopy set of the shipped data swinging at 1 rad/s about the
    // axis across its flight. Started under canopy, or once the opening's
    // seconds are over, a tenth of a second later only the pendulum and the air
    // have slowed it; just after an opening the swing is all but gone.
    const xml::CNodePtr info = State("CanopyRide")->GetChild("CanopyInfo");
    // The opening's damping lasts hold plus fade seconds; it must be positive, or the "just
    // opened" check would test nothing.
    const float opening =
        info->GetAttribute("OpeningDampingHold")->GetValue<float>() + info->GetAttribute("OpeningDampingFade")->GetValue<float>();
    ASSERT_GT(opening, 0.0f);
    const CVector across(0, 0, 1);
    // Sets the whole group level at its place, moving 10 m/s along x and turning at 1 rad/s about
    // z. After six steps, a tenth of a second, it returns what is left of that turn.
    const auto swing = [&](CPhyJumper& jumper) {
        sdk::IActor& body = *jumper.GetCanopyRide().GetActor();
        // The whole set turned level along +x, cells and all: an opening leaves it
        // heading a little off.
        body.SetGroupPose(body.GetGlobalPosition(), sds::CQuaternion::IDENTITY);
        body.SetGroupVelocity({10, 0, 0}, across);
        Steps(6);
        return body.GetAngularVelocity().Dot(across);
    };

    physics::CPhyJumperDesc desc;
    desc.m_Position = {0, 500, 0};
    EXPECT_GT(swing(Make(desc)), 0.75f) << "started under canopy";

    CPhyJumper& opened = MakeStartingIn("FreeFall");
    // Raised to 1000 m so that it cannot reach the ground during the test.
    opened.GetFreeFall().GetActor()->SetGlobalPosition({100, 1000, 0});
    Steps(1); // the canopy ride's body follows the falling one
    opened.SwitchToCanopyRideState();
    EXPECT_LT(swing(opened), 0.1f) << "just opened";
    // Steps just past the opening period, for example 90 steps if hold plus fade were 1.5 s.
    Steps(int(std::ceil(opening * 60.0f)));
    EXPECT_GT(swing(opened), 0.75f) << "the opening's seconds over";
}

TEST_F(JumperTest, TheAirTheCanopyMovesSlowsItsHeaveAndLeavesItsGlide)
{
    // The shipped canopy and one without the air it moves, side by side: let
    // go without speed, the shipped one drops more slowly, the more so for a
    // larger canopy; gliding steady, both fly alike.
    const xml::CNodePtr info = State("CanopyRide")->GetChild("CanopyInfo");
    // The text is kept so that make can put back exactly what was given after each jumper is
    // built.
    const std::string given = info->GetAttribute("ApparentMass")->GetValue();
    const float shipped = info->GetAttribute("ApparentMass")->GetValue<float>();
    ASSERT_GT(shipped, 0.0f);
    // Changes ApparentMass only while one jumper is built, and places the jumpers 100 m apart so
    // they do not meet.
    const auto make = [&](float apparentMass, float canopySize, float x) -> CPhyJumper& {
        info->GetAttribute("ApparentMass")->SetValue(std::to_string(apparentMass));
        physics::CPhyJumperDesc desc;
        desc.m_Position = {x, 800, 0};
        desc.m_CanopySize = canopySize;
        CPhyJumper& jumper = Make(desc);
        info->GetAttribute("ApparentMass")->SetValue(given);
        return jumper;
    };
    const float size = info->GetAttribute("Area")->GetValue<float>();
    CPhyJumper& without = make(0.0f, size, 0.0f);
    CPhyJumper& with = make(shipped, size, 100.0f);
    CPhyJumper& larger = make(shipped, size * 1.5f, 200.0f);
    for (CPhyJumper* jumper : {&without, &with, &larger})
        jumper->GetCanopyRide().SetLinearVelocity(CVector::ZERO);
    Steps(6);
    // Without apparent mass the drop passes 0.5 m/s; the shipped canopy falls at under 60% of that
    // but still falls, and a 1.5 times larger canopy falls slower still.
    const float drop = -without.GetVelocity().y;
    EXPECT_GT(drop, 0.5f);
    EXPECT_LT(-with.GetVelocity().y, 0.6f * drop);
    EXPECT_GT(-with.GetVelocity().y, 0.0f);
    EXPECT_LT(-larger.GetVelocity().y, -with.GetVelocity().y);

    for (CPhyJumper* jumper : {&without, &with})
        jumper->GetCanopyRide().StartGliding();
    // 40 seconds of gliding to reach a steady glide, where both must match within 0.1 m/s
    // horizontally and vertically.
    Steps(2400);
    const auto forward = [](const CVector& v) { return std::hypot(v.x, v.z); };
    EXPECT_NEAR(forward(without.GetVelocity()), forward(with.GetVelocity()), 0.1f);
    EXPECT_NEAR(without.GetVelocity().y, with.GetVelocity().y, 0.1f);
}

TEST_F(JumperTest, ThePilotChutesDragMeetsTheWind)
{
    // Gliding across a wind: the pilot chute's drag stands against its way
    // through the air, not against its way over the ground.
    Blow({0, 0, 5});
    physics::CPhyJumperDesc desc;
    desc.m_Position = {0, 800, 0};
    CPhyJumper& jumper = Make(desc);
    jumper.GetCanopyRide().StartGliding();
    Steps(240);
    const std::shared_ptr<physics::CPhyPilotChute> pilotChute = jumper.GetCanopyRide().GetPilotChute();
    ASSERT_TRUE(pilotChute && pilotChute->GetActor());
    // Its velocity through the air is its velocity over the ground minus the wind.
    const CVector air = pilotChute->GetActor()->GetLinearVelocity() - CVector(0, 0, 5);
    CVector drag = pilotChute->GetDrag().GetForce();
    ASSERT_GT(drag.Length(), 1.0f);
    drag.Normalize();
    CVector against = -air;
    against.Normalize();
    // A dot above 0.98 holds the drag within about 11 degrees of straight against its way through
    // the air.
    EXPECT_GT(drag.Dot(against), 0.98f) << drag.x << " " << drag.y << " " << drag.z;
}
