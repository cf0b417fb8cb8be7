#include "physics/flight/CanopyRideState.h"

#include <cmath>

#include "core/DataLog.h"
#include "core/Exception.h"
#include "core/IResourceMgr.h"
#include "core/UserFile.h"
#include "physics/PhyLog.h"
#include "physics/PhyMgr.h"
#include "physics/PhyRagDoll.h"
#include "physics/flight/JumperBox.h"
#include "physics/flight/JumperConfig.h"
#include "physics/flight/PhyCell.h"
#include "physics/flight/PhyJumper.h"
#include "physics/flight/PhyPilotChute.h"
#include "physics/flight/SyncGroupByMoving.h"
#include "physics/sdk/IActor.h"
#include "physics/sdk/IScene.h"

namespace physics::PhyJumperStates {

CCanopyRideState::CCanopyRideState(CPhyJumper* owner, const xml::CNodePtr& phyJumper,
                                   const std::shared_ptr<CPhyRagDoll>& pilotChute, const sds::CQuaternion& orientation,
                                   const sds::CVector& position)
    : CPhyJumperState(owner),
      CPhyMovingBody(GetNamedChild(GetJumperState(phyJumper, "CanopyRide"), "ForceGravity", "Gravity"),
                     GetNamedChild(GetJumperState(phyJumper, "CanopyRide"), "ForceDrag", "Body"))
{
    const xml::CNodePtr state = GetJumperState(phyJumper, "CanopyRide");
    m_CanopyOffset = state->GetChild("CanopyInfo")->GetAttribute("Position")->GetValue<sds::CVector>();
    const xml::CNodePtr sw = GetNamedChild(state, "ForceLift", "Lift")->GetAttribute("Sw");
    m_WingArea = sw->GetValue<float>();
    // The wing loading divides by it, and a lift of no area is no canopy.
    if (!std::isfinite(m_WingArea) || m_WingArea <= 0.0f)
        throw sds::CException(sw->GetPath() + " must be a positive number of square metres, not '" + sw->GetValue() +
                              "'");
    // A canopy heaving moves the air inside and around it: a mass that has no
    // weight and grows with the canopy's size to the power 1.5 (its chord
    // squared times its span). Given for the canopy of "Area".
    const xml::CNodePtr info = state->GetChild("CanopyInfo");
    const float apparentMass = info->GetAttribute<float>("ApparentMass", 0.0f);
    const float givenArea = info->GetAttribute<float>("Area", m_WingArea);
    if (std::isfinite(apparentMass) && apparentMass > 0.0f && std::isfinite(givenArea) && givenArea > 0.0f)
        m_ApparentMass = apparentMass * std::pow(m_WingArea / givenArea, 1.5f);
    // Left to itself, a canopy swings through the exchange of speed and height
    // from the deployment's fall to its glide for 10 s and more. Its pitching
    // damped while it is new open, it settles within a few seconds; the
    // damping is long gone by the flare, which needs the swing.
    const auto nonNegative = [&info](const char* name) {
        const float value = info->GetAttribute<float>(name, 0.0f);
        return std::isfinite(value) && value > 0.0f ? value : 0.0f;
    };
    m_OpeningDamping.m_Rate = nonNegative("OpeningPitchDamping");
    m_OpeningDamping.m_Hold = nonNegative("OpeningDampingHold");
    m_OpeningDamping.m_Fade = nonNegative("OpeningDampingFade");
    BuildBody(phyJumper, orientation, position);
    BuildCells(phyJumper);
    if (pilotChute)
        m_PilotChute = std::make_shared<CPhyPilotChute>(pilotChute, *GetCanopyActor(), std::vector<const CPhyObj*>(),
                                                        state->GetChild("PilotChute"), false);
    m_Gravity.SetForce(m_Gravity.GetForce() * GetActor()->GetMass());
    EnableCellCollision(false);
    FollowCurrentBodyWithCells();
}

CCanopyRideState::~CCanopyRideState()
{
    m_PilotChute.reset();
    m_Sync.reset();
}

void CCanopyRideState::BuildBody(const xml::CNodePtr& phyJumper, const sds::CQuaternion& orientation,
                                 const sds::CVector& position)
{
    CJumperBoxDesc desc = CJumperBoxDesc::FromShape(GetNamedChild(phyJumper, "Shape", "Body"));
    const xml::CNodePtr actor = GetNamedChild(GetJumperState(phyJumper, "CanopyRide"), "Actor", "Body");
    desc.m_LinearDamping = actor->GetAttribute("LinearDamping")->GetValue<float>();
    desc.m_AngularDamping = actor->GetAttribute("AngularDamping")->GetValue<float>();
    m_Glide = actor->GetAttribute("InitialVelocity")->GetValue<sds::CVector>();
    m_GlideLoading = actor->GetAttribute<float>("WingLoading", 0.0f);
    desc.m_Position = position;
    // A zero orientation is no turn at all.
    desc.m_Orientation = orientation;
    desc.m_Orientation.NormaliseQuaternion();
    desc.Create(*this);
}

void CCanopyRideState::BuildCells(const xml::CNodePtr& phyJumper)
{
    const xml::CNodePtr state = GetJumperState(phyJumper, "CanopyRide");
    // A curves file that cannot be read is refused with its name and the reason.
    const xml::CNodePtr curves =
        LoadDocument(*sds::IResourceMgr::GetSingleton(), phyJumper->GetAttribute("Parameters")->GetValue(), "svg")
            ->GetChild("svg");
    const std::string modelName = state->GetAttribute("CanopyModel")->GetValue();
    const xml::CNodePtr model = GetNamedChild(state, "CanopyModel", modelName);
    LogMessage("Using canopy phy model: " + modelName);
    const xml::CNodePtr conversion =
        GetNamedChild(state, "InputConversion", state->GetAttribute("InputConversion")->GetValue());

    model->GetChild("Cell"); // a model without cells is a configuration fault like any missing child
    xml::ForEachChild(*model, "Cell", [&](const xml::CNodePtr& cell) {
        m_Cells.push_back(CreateCell(*GetActor(), cell, state, curves, conversion));
    });
    SDS_ASSERT(!m_Cells.empty() && "There should be at least one cell");

    for (const std::shared_ptr<CPhyCell>& cell : m_Cells) {
        const std::string& input = cell->GetInputType();
        if (input == "Both" || input == "Right")
            m_RightCells.push_back(cell);
        if (input == "Both" || input == "Left")
            m_LeftCells.push_back(cell);
        if (cell->IsCenterCell())
            m_CentreCell = cell;
    }
    if (!m_CentreCell)
        m_CentreCell = m_Cells.front();
}

void CCanopyRideState::SetPull(EControl control, ESide side, float pull)
{
    m_Pulls[control][side] = pull;
    const float both = 0.5f * (m_Pulls[control][LEFT] + m_Pulls[control][RIGHT]);
    for (const std::shared_ptr<CPhyCell>& cell : side == LEFT ? m_LeftCells : m_RightCells) {
        const float value = cell->GetInputType() == "Both" ? both : pull;
        switch (control) {
        case TOGGLE: cell->SetToggle(value); break;
        case REAR_RISER: cell->SetRearRiser(value); break;
        case FRONT_RISER: cell->SetFrontRiser(value); break;
        default: break;
        }
    }
    if (control == REAR_RISER || control == FRONT_RISER)
        RollCanopy();
}

void CCanopyRideState::RollCanopy()
{
    const auto sidedTurn = [](const std::vector<std::shared_ptr<CPhyCell>>& cells) {
        for (const std::shared_ptr<CPhyCell>& cell : cells)
            if (cell->GetInputType() != "Both")
                return std::fabs(cell->GetFrontRiserTrim()) + std::fabs(cell->GetRearRiserTrim());
        return 0.0f;
    };
    const float difference = sidedTurn(m_RightCells) - sidedTurn(m_LeftCells);
    for (const std::shared_ptr<CPhyCell>& cell : m_Cells)
        cell->GetLift().SetRoll(difference * cell->GetLift().GetRiserRollPerTrim());
}

sdk::IActor* CCanopyRideState::GetCanopyActor() const
{
    return m_CentreCell ? m_CentreCell->GetActor() : nullptr;
}

sds::CVector CCanopyRideState::GetCanopyPos() const
{
    return CPhyMovingBody::GetPos() + CPhyMovingBody::GetOrientation() * m_CanopyOffset;
}

sds::CQuaternion CCanopyRideState::GetCanopyOrientation() const
{
    return CPhyMovingBody::GetOrientation();
}

void CCanopyRideState::OnUpdate(const sds::CTiming& timing)
{
    sdk::IActor& body = *GetActor();
    for (const std::shared_ptr<CPhyCell>& cell : m_Cells)
        cell->ApplyForces(body);
    ResistHeave();
    DampOpening(timing.m_Elapsed);
    if (m_PilotChute)
        m_PilotChute->Update(BodyStep(timing));
    CPhyMovingBody::Update(BodyStep(timing));
}

void CCanopyRideState::ResistHeave()
{
    if (!(m_ApparentMass > 0.0f))
        return;
    // The set is one rigid body: its acceleration across the canopy's chord is
    // the forces' sum across it over the set's mass and the air's. The body's
    // drag is the last step's, as the body's own update comes after the cells'.
    sdk::IActor& body = *GetActor();
    const sds::CVector gravity = body.GetScene().GetGravity();
    float mass = body.GetMass();
    sds::CVector force = m_Gravity.GetForce() + m_Drag.GetForce();
    for (const std::shared_ptr<CPhyCell>& cell : m_Cells) {
        const sdk::IActor* actor = cell->GetActor();
        if (!actor)
            continue;
        mass += actor->GetMass();
        force = force + gravity * actor->GetMass() + actor->GetGlobalOrientation() * cell->GetLift().GetForce() +
                cell->GetLift().GetInducedDrag() + cell->GetDrag().GetForce();
    }
    float apparentMass = m_ApparentMass;
    if (const CPhyMgr* world = CPhyMgr::GetSingleton())
        apparentMass *= world->GetAirDensity(body.GetGlobalPosition().y) / world->GetAirDensity(0.0f);
    // The air a canopy carries moves across its chord. The body's up leans
    // back from the chord's normal by the trim, further from the normal of the
    // flight path, and a heave resisted along it fed the set's swing through
    // its glide after an opening.
    sds::CVector up = m_CentreCell->GetLift().GetChordNormal();
    if (!(up.Length() > 0.5f))
        up = body.GetGlobalOrientation() * sds::CVector::UNIT_Y;
    // The air resists a change of the canopy's heave through it: of v.n,
    // whose rate is a.n + v.(w x n) as the canopy turns at w. Only its heading
    // counts: the set's swinging fore and aft and to the sides is mostly the
    // jumper swinging beneath a canopy that holds its attitude to the air. So
    // a steady turn, which turns the air's velocity and the normal together,
    // changes no heave. With the set's own a.n = (F.n - ma c) / (m + ma),
    // c = v.(w x n), the force is -ma (F.n + m c) / (m + ma): stable for any
    // mass of air.
    const sds::CVector heading = sds::CVector::UNIT_Y * body.GetAngularVelocity().y;
    const float turning = m_CentreCell->GetLift().GetAirVelocity().Dot(heading.Cross(up));
    const float along = up.Dot(force) + mass * turning;
    if (!std::isfinite(along) || !std::isfinite(apparentMass) || mass <= 0.0f)
        return;
    body.AddForceAtLocalPos(up * (-along * apparentMass / (mass + apparentMass)), sds::CVector::ZERO, true);
}

void CCanopyRideState::DampOpening(float elapsed)
{
    if (!(elapsed > 0.0f) || !(m_OpeningDamping.m_Rate > 0.0f))
        return;
    m_SinceOpening += elapsed;
    const float past = m_SinceOpening - m_OpeningDamping.m_Hold;
    float rate = m_OpeningDamping.m_Rate;
    if (past > 0.0f)
        rate *= past < m_OpeningDamping.m_Fade ? 1.0f - past / m_OpeningDamping.m_Fade : 0.0f;
    if (rate > 0.0f)
        DampPitch(1.0f - std::exp(-rate * elapsed));
}

void CCanopyRideState::DampPitch(float share)
{
    // The body and its cells are one rigid piece, whose pitching lives in the
    // cells' speeds as much as in the body's turning: both are damped alike.
    sdk::IActor& body = *GetActor();
    sds::CVector heading = body.GetGlobalOrientation() * sds::CVector::UNIT_X;
    heading.y = 0.0f;
    sds::CVector axis = sds::CVector::UNIT_Y.Cross(heading);
    if (axis.Length() < 1e-3f)
        return; // nose straight up or down: no pitch to tell from a turn
    axis.Normalize();

    const auto centreOf = [](const sdk::IActor& part) {
        return part.GetGlobalPosition() + part.GetGlobalOrientation() * part.GetCMassLocalPosition();
    };
    const auto forEachPart = [&](const auto& visit) {
        visit(body);
        for (const std::shared_ptr<CPhyCell>& cell : m_Cells)
            if (sdk::IActor* actor = cell->GetActor())
                visit(*actor);
    };
    float mass = 0.0f;
    sds::CVector centre = sds::CVector::ZERO;
    forEachPart([&](const sdk::IActor& part) {
        mass += part.GetMass();
        centre = centre + centreOf(part) * part.GetMass();
    });
    if (!(mass > 0.0f))
        return;
    centre = centre / mass;

    const sds::CVector change = axis * (-share * body.GetAngularVelocity().Dot(axis));
    forEachPart([&](sdk::IActor& part) {
        part.SetLinearVelocity(part.GetLinearVelocity() + change.Cross(centreOf(part) - centre));
        part.SetAngularVelocity(part.GetAngularVelocity() + change);
    });
}

void CCanopyRideState::Enter()
{
    // The cells, each fixed to the body, met in one order every round pulled
    // the canopy round by itself (0.3 degrees a second hands up).
    GetActor()->GetScene().SetJointOrderShuffled(true);
    m_SinceOpening = 0.0f;
    for (const std::shared_ptr<CPhyCell>& cell : m_Cells)
        cell->GetLift().ResetUnsteady();
    m_Sync.reset();
    if (m_PilotChute)
        m_PilotChute->Activate();
    EnableCollision(true);
    EnableCellCollision(true);
}

void CCanopyRideState::Exit()
{
    GetActor()->GetScene().SetJointOrderShuffled(false);
    if (m_PilotChute)
        m_PilotChute->Deactivate();
    EnableCollision(false);
    EnableCellCollision(false);
    FollowCurrentBodyWithCells();
}

void CCanopyRideState::Sync()
{
    CPhyJumperState::Sync();
    if (m_PilotChute)
        m_PilotChute->Sync();
}

void CCanopyRideState::FollowCurrentBodyWithCells()
{
    sdk::IActor* leader = GetCurrentActor();
    if (leader && leader != GetActor())
        m_Sync = std::make_shared<CSyncGroupByMoving>(*leader, *GetActor());
    else
        m_Sync.reset();
}

void CCanopyRideState::EnableCellCollision(bool enable)
{
    for (const std::shared_ptr<CPhyCell>& cell : m_Cells)
        cell->EnableCollision(enable);
}

void CCanopyRideState::SetLinearVelocity(const sds::CVector& velocity)
{
    if (m_PilotChute)
        m_PilotChute->GetRagDoll()->SetLinearVelocity(velocity);
    GetActor()->SetLinearVelocity(velocity);
    for (const std::shared_ptr<CPhyCell>& cell : m_Cells)
        cell->GetActor()->SetLinearVelocity(velocity);
}

sds::CVector CCanopyRideState::GetGlideVelocity() const
{
    const float loading = GetActor()->GetMass() / m_WingArea;
    if (!(m_GlideLoading > 0.0f) || !std::isfinite(loading))
        return m_Glide;
    float scale = loading / m_GlideLoading;
    if (const CPhyMgr* world = CPhyMgr::GetSingleton())
        scale *= world->GetAirDensity(0.0f) / world->GetAirDensity(GetActor()->GetGlobalPosition().y);
    return std::isfinite(scale) && scale > 0.0f ? m_Glide * std::sqrt(scale) : m_Glide;
}

void CCanopyRideState::StartGliding()
{
    m_SinceOpening = m_OpeningDamping.m_Hold + m_OpeningDamping.m_Fade;
    sds::CVector velocity = GetCanopyOrientation() * GetGlideVelocity();
    if (CPhyMgr* world = CPhyMgr::GetSingleton())
        velocity = velocity + world->GetWindMgr().GetWind(GetActor()->GetGlobalPosition());
    SetLinearVelocity(velocity);
}

void CCanopyRideState::OpenFrom(const sdk::IActor& body)
{
    // Inactive, this set follows another body a step late, and that one turns
    // on with a spin of its own between its syncs: opened from there, at a few
    // frames a second and the aircraft's speed, the canopy came out pitched
    // some degrees off. The jumper's tumbling during the deployment is not the
    // canopy's: the set starts without a spin.
    sdk::IActor& set = *GetActor();
    set.SetGroupPose(body.GetGlobalPosition(), body.GetGlobalOrientation());
    set.SetGroupVelocity(body.GetLinearVelocity(), sds::CVector::ZERO);
}

const CPhyCell& CCanopyRideState::GetLoggedLeftCell() const
{
    return m_LeftCells.empty() ? *m_Cells.front() : *m_LeftCells.front();
}

const CPhyCell& CCanopyRideState::GetLoggedRightCell() const
{
    return m_RightCells.empty() ? *m_Cells.back() : *m_RightCells.back();
}

void CCanopyRideState::LogData(float time, int column)
{
    const std::string& name = m_Owner->GetName();
    sds::CDataLog& log = sds::GetDataLog("main");
    log.GetColumn(std::to_string(column + 1) + "_" + name + "_Reserved").SetValue(time, 0);
    GetLoggedLeftCell().LogData(log, time, column + 10, name + "_LeftCell");
    GetLoggedRightCell().LogData(log, time, column + 40, name + "_RightCell");
}

void CCanopyRideState::DrawForces()
{
    for (const std::shared_ptr<CPhyCell>& cell : m_Cells)
        cell->DrawForces();
    if (m_PilotChute)
        m_PilotChute->DrawForces();
    CPhyMovingBody::DrawForces();
}

void CCanopyRideState::SetCollisionCallback(const CPhyObj::CCollisionCallback& callback)
{
    if (m_PilotChute)
        return CPhyJumperState::SetCollisionCallback(callback);
    for (const std::shared_ptr<CPhyCell>& cell : m_Cells)
        cell->SetCollisionCallback(callback);
}

} // namespace physics::PhyJumperStates
