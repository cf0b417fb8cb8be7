/*
 * Drives the jumper's flight under the open canopy. Enter moves the canopy's object into the scene
 * root, switches the physical jumper to its canopy-ride state, gives the pilot chute a rag doll
 * when the physics has one, and pushes the "CanopyRide" input mode, which Exit pops. Each frame
 * the graphic objects first take the bodies' poses, then the inputs are updated and their six
 * toggle and riser values go to the physical canopy state. Events go to the inputs object, which
 * exists only from Enter until Exit.
 */
#include "jumper/CanopyRideState.h"

#include "core/ILogMgr.h"
#include "graphics/IAnimation.h"
#include "graphics/IGfxMgr.h"
#include "jumper/CanopyRideInputs.h"
#include "jumper/ICanopy.h"
#include "jumper/IContainer.h"
#include "jumper/IPilotChute.h"
#include "jumper/Jumper.h"
#include "jumper/RagDollObj.h"
#include "physics/ICanopyRideState.h"
#include "physics/IPhyJumper.h"
#include "physics/PhyRagDoll.h"
#include "physics/flight/PhyPilotChute.h"

namespace sds::JumperStates {

namespace {

// Gives the relative position of the first enabled animation in the order passed, so a toggle turn
// outranks a rear-riser turn and a rear outranks a front; all three pointers are dereferenced and
// must be set.
float FirstEnabled(const CAnimationPtr& first, const CAnimationPtr& second, const CAnimationPtr& third)
{
    for (const CAnimationPtr* animation : {&first, &second, &third})
        if ((*animation)->IsEnabled())
            return (*animation)->GetRelativePosition();
    return 0.0f;
}

} // namespace

// The physical canopy-ride state is fetched once and held, not owned; the six turn animations are
// the body's, read by name.
CCanopyRideState::CCanopyRideState(CJumper* jumper)
    : CJumperState(jumper),
      m_PhyCanopyRide(jumper->GetPhyJumper()->GetCanopyRideState()),
      m_LeftToggleTurn(jumper->ReadBodyAnimation("LeftToggleTurn")),
      m_LeftRearRiserTurn(jumper->ReadBodyAnimation("LeftRearRiserTurn")),
      m_LeftFrontRiserTurn(jumper->ReadBodyAnimation("LeftFrontRiserTurn")),
      m_RightToggleTurn(jumper->ReadBodyAnimation("RightToggleTurn")),
      m_RightRearRiserTurn(jumper->ReadBodyAnimation("RightRearRiserTurn")),
      m_RightFrontRiserTurn(jumper->ReadBodyAnimation("RightFrontRiserTurn"))
{
}

CCanopyRideState::~CCanopyRideState() = default;

void CCanopyRideState::Enter()
{
    ILogMgr::GetSingleton()->LogMessage("CCanopyRideState");
    GetJumper()->OnCanopyOpened();
    // Fresh inputs on each entry, so a second ride starts from released controls.
    m_Inputs = std::make_shared<CCanopyRideInputs>(GetJumper());
    const CContainerPtr rig = GetJumper()->GetContainer();
    // Under the root, the pose the physics gives is the canopy's world pose, not a pose relative
    // to the rig.
    IGfxMgr::GetSingleton()->GetRootObject()->AddChild(rig->GetCanopy()->GetGfxObj());
    GetJumper()->GetPhyJumper()->SwitchToCanopyRideState();
    if (const std::shared_ptr<physics::CPhyPilotChute> pilotChute = m_PhyCanopyRide->GetPilotChute()) {
        const CGfxObjPtr object = rig->GetPilotChute()->GetGfxObj();
        // The rag doll's bodies are posed from the skeleton just after its orientation is reset,
        // so the chute starts where it is drawn.
        object->ResetOrientation();
        m_PilotChuteRagDoll = std::make_shared<CRagDollObj>(object, pilotChute->GetRagDoll(), true);
        m_PilotChuteRagDoll->PosePhysicsFromSkeleton();
    }
    // The canopy takes its physical pose now, before the first update.
    SyncCanopyToPhysics();
    GetJumper()->PushInputMode("CanopyRide");
    // Re-arms the height log: at 31 the first message comes once the height falls below 30 m.
    m_LoggedHeight = kLoggedHeights + 1;
}

void CCanopyRideState::OnUpdate(const CTiming& timing)
{
    // The objects follow the bodies before this frame's pulls are set, so the picture shows the
    // pose the physics last produced.
    GetJumper()->SyncToPhysics();
    SyncCanopyToPhysics();
    if (m_PilotChuteRagDoll)
        m_PilotChuteRagDoll->Update(timing);
    m_Inputs->Update(timing);
    m_PhyCanopyRide->SetLeftToggle(m_Inputs->GetLeftToggle());
    m_PhyCanopyRide->SetRightToggle(m_Inputs->GetRightToggle());
    m_PhyCanopyRide->SetRightRearRiser(m_Inputs->GetRightRearRiser());
    m_PhyCanopyRide->SetLeftRearRiser(m_Inputs->GetLeftRearRiser());
    m_PhyCanopyRide->SetRightFrontRiser(m_Inputs->GetRightFrontRiser());
    m_PhyCanopyRide->SetLeftFrontRiser(m_Inputs->GetLeftFrontRiser());
    LogHeight();
}

void CCanopyRideState::LogHeight()
{
    // Each whole metre of the altimeter's height near the ground, once: the
    // log tells when the flare height comes, whatever the frame rate.
    const CJumper& jumper = *GetJumper();
    const float height = jumper.GetPos().y - jumper.GetLinks().AltimeterReference;
    // With m_LoggedHeight 31 and a height of 28.4, the loop logs 30 and 29, then stops since 28.4
    // is not below 28; a frame that drops several metres logs each one. It never goes below 1.
    while (m_LoggedHeight > 1 && height < static_cast<float>(m_LoggedHeight - 1)) {
        --m_LoggedHeight;
        ILogMgr::GetSingleton()->LogMessage("Under canopy at " + std::to_string(m_LoggedHeight) + " m");
    }
}

void CCanopyRideState::Exit()
{
    // Without inputs the hand-control getters give 0.
    m_Inputs.reset();
    GetJumper()->PopInputMode();
}

void CCanopyRideState::OnAnalogEvent(const CInternalEvent& event)
{
    m_Inputs->OnAnalogEvent(event);
}

void CCanopyRideState::OnDiscreteEvent(const CInternalEvent& event)
{
    m_Inputs->OnDiscreteEvent(event);
}

std::int32_t CCanopyRideState::GetLeftHandControl() const
{
    return m_Inputs ? m_Inputs->GetLeftHandControl() : 0;
}

std::int32_t CCanopyRideState::GetRightHandControl() const
{
    return m_Inputs ? m_Inputs->GetRightHandControl() : 0;
}

void CCanopyRideState::SyncCanopyToPhysics()
{
    const CGfxObjPtr canopy = GetJumper()->GetContainer()->GetCanopy()->GetGfxObj();
    canopy->SetPos(m_PhyCanopyRide->GetCanopyPos());
    canopy->SetOrientation(m_PhyCanopyRide->GetCanopyOrientation());
    // The transform is refreshed at once, so anything reading the canopy's world pose this frame
    // sees the new one.
    canopy->UpdateTransform();
}

float CCanopyRideState::GetLeftTurnValue() const
{
    return FirstEnabled(m_LeftToggleTurn, m_LeftRearRiserTurn, m_LeftFrontRiserTurn);
}

float CCanopyRideState::GetRightTurnValue() const
{
    return FirstEnabled(m_RightToggleTurn, m_RightRearRiserTurn, m_RightFrontRiserTurn);
}

} // namespace sds::JumperStates
