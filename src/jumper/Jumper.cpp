/*
 * Builds and runs the skydiver. The constructor makes the body and head meshes, the physical body
 * in the physics world, the hand cubes and bone points, the rig and altimeters from the equipment
 * manager, the twelve states and the landing judge, and then enters the first state. Each Update
 * runs the current state, blends the animations and poses the skeleton, and only then moves the
 * rig, the altimeters, the eye object and the head onto their bones. It then records a trajectory
 * sample, logs the flight and updates the judge. Events reach only the current state; Land,
 * OnEvent and End switch states, and once the done state is current, landings are refused.
 */
#include "jumper/Jumper.h"

#include <cmath>
#include <iomanip>
#include <sstream>
#include <stdexcept>

#include "core/Exception.h"
#include "core/ILogMgr.h"
#include "core/services/IApplication.h"
#include "graphics/IGfxMgr.h"
#include "graphics/IAnimation.h"
#include "jumper/AnimationRecord.h"
#include "jumper/CanopyRideState.h"
#include "jumper/CrashLandingState.h"
#include "jumper/DeploymentState.h"
#include "jumper/DoneState.h"
#include "jumper/EquipmentManager.h"
#include "core/services/EventCodes.h"
#include "jumper/ExitPlaneState.h"
#include "jumper/FreeFallState.h"
#include "jumper/GfxObjectConfig.h"
#include "jumper/HangingOutOfPlaneState.h"
#include "jumper/ICanopy.h"
#include "jumper/IInputModes.h"
#include "jumper/IPilotChute.h"
#include "jumper/ISlider.h"
#include "jumper/LandingNormalState.h"
#include "jumper/NeverJudge.h"
#include "jumper/PLFLandingState.h"
#include "jumper/PullingMainState.h"
#include "jumper/ReachingMainState.h"
#include "jumper/TeleportState.h"
#include "physics/ICanopyRideState.h"
#include "physics/IPhyJumper.h"
#include "physics/IWindMgr.h"
#include "physics/PhyMgr.h"

namespace sds {

namespace {

// The physics manager singleton as a reference; the assert names the failure when none has been
// made.
physics::CPhyMgr& World()
{
    physics::CPhyMgr* world = physics::CPhyMgr::GetSingleton();
    SDS_ASSERT(world && "No physics world is made");
    return *world;
}

// The jumper's "Mesh" of that name, under the scene's root.
CGfxObjPtr CreateMesh(const xml::CNodePtr& config, const std::string& name)
{
    return CreateGfxObject(config->GetChildById("Mesh", name, "Name,Id"), CGfxObjPtr());
}

// The trajectory as the configuration's "Trajectory" sets it up, under the level's name.
CTrajectory MakeTrajectory(const std::string& name)
{
    const xml::CNodePtr config = IApplication::GetSingleton()->GetConfig()->GetChild("Trajectory");
    const std::string meshName = config->GetAttribute("MeshName")->GetValue();
    const std::string meshColor = config->GetAttribute("MeshColor")->GetValue();
    const float meshScale = config->GetAttribute("MeshScale")->GetValue<float>();
    const float sampleTime = config->GetAttribute("SampleTime")->GetValue<float>();
    const float maxPathError = config->GetAttribute("MaxPathError")->GetValue<float>();
    // Every key must be present: a missing attribute fails in the XML layer before any trajectory
    // is made.
    return CTrajectory(name, maxPathError, sampleTime, meshScale, meshColor, meshName, "");
}

// The object follows the point: its position and the point marker's orientation.
void Follow(const CGfxObjPtr& object, CJointAttached& point, const CTiming& timing)
{
    // Refreshes the point first, so m_Pos is this frame's marker position rather than last
    // frame's.
    point.Update(timing);
    // Read while the point's pose is still the one just worked out: moving the
    // object first would have the graphics work it out again.
    const CQuaternion orientation = point.GetOrientation();
    object->SetPos(point.m_Pos);
    object->SetOrientation(orientation);
    object->UpdateTransform();
}

} // namespace

// Bases are built before members, so m_BodyObj copies the "Body" mesh the IJumper base already
// holds in m_GfxObj, and that mesh exists before the physical body, the head or the trajectory.
CJumper::CJumper(const std::string& name, bool logData, int index, const xml::CNodePtr& config,
                 const xml::CNodePtr& collision, const CVector& startPos, const CQuaternion& startOrientation,
                 float exitWeight, float canopySize, const std::string& canopyModel,
                 const std::string& inputConversion, bool showPilotChute, bool useInputModes,
                 const CJumperLinks& links)
    : IJumper(CreateMesh(config, "Body")),
      m_PhyJumper(World().CreateJumper(name, logData, index, startPos, startOrientation, exitWeight, canopySize,
                                       canopyModel, inputConversion, showPilotChute)),
      m_Config(config),
      m_Blender(config->GetChild("Animation")->GetAttribute("TransitionTime")->GetValue<float>()),
      m_HeadObj(CreateMesh(config, "Head")),
      m_UseInputModes(useInputModes),
      m_Links(links),
      m_BodyObj(m_GfxObj),
      m_Trajectory(MakeTrajectory(links.TrajectoryName))
{
    // Only the graphic body is placed here; the physical body got the start pose through
    // CreateJumper.
    m_GfxObj->SetPos(startPos);
    m_LeftHandObj = AttachHand("Hand.L");
    m_RightHandObj = AttachHand("Hand.R");
    // The eyes' object, with no parent; Update moves it onto m_Eyes each frame, and GetHelperObj
    // hands it to the camera.
    m_EyesObj = IGfxMgr::GetSingleton()->CreateObject(">novis", CGfxObjPtr());
    m_Eyes = AttachPoint("Eyes");
    m_HeadLoc = AttachPoint("HeadLoc");
    m_ContainerPoint = AttachPoint("Container");
    // The rig takes both hand cubes, so the hands are attached before it; m_ContainerPoint carries
    // the rig's object in every Update.
    m_Container = CEquipmentManager::Get().CreateContainer(config->GetChild("Container"), m_BodyObj, m_LeftHandObj,
                                                           m_RightHandObj);
    CreateAltimeters();

    // Without an aircraft the jumper leaves from his start point (a force-field
    // scene's start), at an unseen door there, not from the scene's origin.
    if (!m_Links.Aircraft) {
        m_Links.Aircraft = IGfxMgr::GetSingleton()->CreateObject(">novis", CGfxObjPtr());
        m_Links.Aircraft->SetPos(startPos);
        m_Links.Aircraft->SetOrientation(startOrientation);
    }
    // Shared by the free-fall and deployment states, and switched off when the jump starts under
    // canopy.
    const CAnimationPtr idleFreeFall = ReadBodyAnimation("IdleFreeFall");
    CreateStates(idleFreeFall);
    const std::string edition =
        IApplication::GetSingleton()->GetConfig()->GetChild("Application")->GetAttribute("Edition")->GetValue();
    // A factory may return null, for example for an edition it does not judge; CNeverJudge then
    // fills in, so m_Judge is set once construction ends.
    if (m_Links.JudgeFactory)
        m_Judge = m_Links.JudgeFactory(edition, *this, collision);
    if (!m_Judge)
        m_Judge = std::make_shared<CNeverJudge>();

    // CreateStates ran first, so every state pointer is set; any value other than "CanopyRide"
    // starts at the aircraft exit.
    if (m_Config->GetChild("JumperStates")->GetAttribute("StartState")->GetValue() == "CanopyRide")
        StartInCanopyRide(idleFreeFall, showPilotChute);
    else
        ChangeState(m_ExitPlane.get());
}

void CJumper::CreateStates(const CAnimationPtr& idleFreeFall)
{
    using namespace JumperStates;
    const xml::CNodePtr states = m_Config->GetChild("JumperStates");
    // Only the exit and hanging states read their own configuration children; the exit state gets
    // m_Links.Aircraft, which the constructor has set by now in either case.
    m_ExitPlane = std::make_shared<CExitPlaneState>(this, m_Links.Aircraft, states->GetChild("ExitPlane"));
    m_HangingOutOfPlane = std::make_shared<CHangingOutOfPlaneState>(this, states->GetChild("HangingOutOfPlane"));
    m_FreeFall = std::make_shared<CFreeFallState>(this, idleFreeFall);
    m_ReachingMain = std::make_shared<CReachingMainState>(this, ReadBodyAnimation("ReachingMain"));
    m_PullingMain = std::make_shared<CPullingMainState>(this);
    m_Deployment = std::make_shared<CDeploymentState>(this, idleFreeFall, ReadBodyAnimation("GrabRisers"));
    m_CanopyRide = std::make_shared<CCanopyRideState>(this);
    m_CrashLanding = std::make_shared<CCrashLandingState>(this);
    m_LandingNormal = std::make_shared<CLandingNormalState>(this, ReadBodyAnimation("Walking"));
    m_PLFLanding = std::make_shared<CPLFLandingState>(this, ReadBodyAnimation("PLF"));
    m_Done = std::make_shared<CDoneState>(this);
    m_Teleport = std::make_shared<CTeleportState>(this);
}

void CJumper::StartInCanopyRide(const CAnimationPtr& idleFreeFall, bool showPilotChute)
{
    // Long steps finish every fade and transition.
    const CTiming step{10.0f, 0.0f};
    m_Container->OpenForFlight();
    m_Container->GetPilotChute()->ReverseInflating();
    // The physical pilot chute takes the visible one's pose as the ride begins,
    // and hangs from the canopy: over the canopy, not where the rig was made.
    const CGfxObjPtr pilotChute = m_Container->GetPilotChute()->GetGfxObj();
    pilotChute->SetPos(m_PhyJumper->GetCanopyRideState()->GetCanopyPos());
    pilotChute->UpdateTransform();
    ChangeState(m_CanopyRide.get());
    // Nothing flies free fall here, so its idle animation is switched off before the blender runs.
    idleFreeFall->SetEnabled(false);
    m_Blender.Update(step);
    m_CanopyRide->OnUpdate(step);
    CInternalEvent event;
    // Pressing and then releasing each toggle runs the canopy-ride state's own event handling,
    // leaving both toggles let go (On = 0).
    for (const auto& [code, on] : {std::pair<std::int32_t, bool>{EventCodes::TurnLeftToggle, true},
                                   {EventCodes::TurnRightToggle, true},
                                   {EventCodes::TurnLeftToggle, false},
                                   {EventCodes::TurnRightToggle, false}}) {
        event.Code = code;
        event.On = on ? 1 : 0;
        m_CanopyRide->OnDiscreteEvent(event);
    }
    // Each round of state, visual and blender updates settles what the previous round changed;
    // UpdateAnimation poses the skeleton before the last state update.
    m_CanopyRide->OnUpdate(step);
    CVisObj::Update(step);
    m_Blender.Update(step);
    m_CanopyRide->OnUpdate(step);
    CVisObj::Update(step);
    m_BodyObj->UpdateAnimation();
    m_CanopyRide->OnUpdate(step);
    // The pilot chute is hidden only after the settling updates, so they ran with it in place.
    if (!showPilotChute)
        m_Container->HidePilotChute();
}

CJumper::~CJumper()
{
    // The judge hears the body's contacts: it must not hear any once it is gone.
    m_PhyJumper->SetCollisionCallback(physics::IPhyJumper::CCollisionCallback());
    Stop();
    // The judge is released before the log line; GetName still works because m_GfxObj lives until
    // the bases are destroyed.
    m_Judge.reset();
    ILogMgr::GetSingleton()->LogMessage("Jumper '" + GetName() + "' is destroyed");
}

CGfxObjPtr CJumper::AttachHand(const std::string& attachment)
{
    const xml::CNodePtr element = m_Config->GetChildById("Attachment", attachment, "Name,Id");
    const CJointPtr joint = GetJoint(m_BodyObj, element->GetAttribute("Joint")->GetValue());
    CQuaternion orientation;
    ParseOrientation(element->GetAttribute("Orientation")->GetValue(), orientation);
    // Same offset rule as CJointAttached: the configured point minus the joint's current world
    // position.
    const CVector offset = xml::ParseVector(element->GetAttribute("Offset")->GetValue()) - joint->GetWorldPos();
    const CGfxObjPtr hand = IGfxMgr::GetSingleton()->CreateCube();
    m_BodyObj->AttachToBone(hand, joint->GetHandle(), offset, orientation, false, false);
    return hand;
}

std::shared_ptr<CJointAttached> CJumper::AttachPoint(const std::string& attachment)
{
    return std::make_shared<CJointAttached>(m_Config->GetChildById("Attachment", attachment, "Name,Id"), m_BodyObj,
                                            CVector::ZERO);
}

void CJumper::CreateAltimeters()
{
    // Each "Altimeter" child adds one altimeter, in document order; with none, GetAltimeterCaption
    // returns an empty string.
    xml::ForEachChild(*m_Config, "Altimeter", [this](const xml::CNodePtr& altimeter) { AddAltimeter(altimeter); });
}

void CJumper::AddAltimeter(const xml::CNodePtr& altimeter)
{
    m_Altimeters.push_back(CEquipmentManager::Get().CreateAltimeter(altimeter, m_BodyObj, m_Links.AltimeterReference));
}

void CJumper::Update(const CTiming& timing)
{
    // As the digital altimeter counts it.
    if (timing.m_Elapsed > 0.0f)
        m_JumpClock += timing.m_Elapsed;
    // A zero or negative step (a paused frame) has left m_JumpClock unchanged above, and LogFlight
    // skips it too.
    CStateMachineTmpl::Update(timing);
    m_Blender.Update(timing);
    CVisObj::Update(timing);
    m_BodyObj->UpdateAnimation();
    m_GfxObj->UpdateTransform();

    // What hangs on the bones reads them once the skeleton has its pose.
    Follow(m_Container->GetGfxObj(), *m_ContainerPoint, timing);
    m_Container->Update(timing);
    for (const CAltimeterPtr& altimeter : m_Altimeters)
        altimeter->Update(timing);
    Follow(m_EyesObj, *m_Eyes, timing);
    Follow(m_HeadObj, *m_HeadLoc, timing);

    // The sample pairs the graphic body's position with the physical body's velocity.
    m_Trajectory.AddSample(timing, m_BodyObj->GetWorldPos(), m_PhyJumper->GetVelocity());
    LogFlight(timing);
    if (m_Judge)
        m_Judge->Update(timing);
}

void CJumper::LogFlight(const CTiming& timing)
{
    // Where the jumper is and which way he moves, from the door to the
    // landing, at the first moment of the jump's own clock and once a second
    // of it after: the log tells when the aircraft is over a spot and which
    // way the canopy flies, whatever the frame rate. A paused jump logs nothing.
    if (!(timing.m_Elapsed > 0.0f) || !HasStates())
        return;
    const JumperStates::CJumperState* state = GetCurrentState();
    if (state == m_CrashLanding.get() || state == m_LandingNormal.get() || state == m_PLFLanding.get() ||
        state == m_Teleport.get() || state == m_Done.get())
        return;
    // With 0.4 s steps, the line is written at 0.4 (the first frame), skipped at 0.8, written at
    // 1.2 (floor goes from 0 to 1), skipped at 1.6, and written at 2.0. A single 2.5 s step writes
    // one line, not two. Frames in the landing and done states do not advance m_FlightClock,
    // unlike m_JumpClock.
    const bool first = !m_FlightLogged;
    const float before = m_FlightClock;
    m_FlightClock += timing.m_Elapsed;
    if (!first && std::floor(m_FlightClock) == std::floor(before))
        return;
    m_FlightLogged = true;
    const CVector pos = m_BodyObj->GetWorldPos();
    const CVector velocity = m_PhyJumper->GetVelocity();
    std::ostringstream line;
    // One decimal place: 12.34 prints as 12.3.
    line << std::fixed << std::setprecision(1) << "Jumper at " << pos.x << ", " << pos.y << ", " << pos.z
         << " m, moving " << velocity.x << ", " << velocity.y << ", " << velocity.z << " m/s";
    ILogMgr::GetSingleton()->LogMessage(line.str());
}

CVector CJumper::GetPos() const
{
    // In the aircraft the body hangs under the aircraft's object: its local
    // position would be relative to the door.
    return m_GfxObj->GetWorldPos();
}

CVector CJumper::GetVelocity() const
{
    return m_PhyJumper->GetVelocity();
}

std::string CJumper::GetName() const
{
    // Read from the body mesh's name, not from the constructor's name argument, which went to the
    // physical body.
    return m_GfxObj->GetName();
}

void CJumper::OnDiscreteEvent(const CInternalEvent& event)
{
    // Without a state nobody takes events.
    if (HasStates())
        GetCurrentState()->OnDiscreteEvent(event);
}

void CJumper::OnAnalogEvent(const CInternalEvent& event)
{
    if (HasStates())
        GetCurrentState()->OnAnalogEvent(event);
}

std::string CJumper::GetAltimeterCaption() const
{
    // The last altimeter created, from the last "Altimeter" child, gives the caption.
    return m_Altimeters.empty() ? std::string() : m_Altimeters.back()->GetCaption();
}

void CJumper::OnEvent(const std::string& name)
{
    // Once the jump is done, a late "Landing" is ignored; from any other state it goes to crash
    // landing.
    if (name == "Landing" && !IsDone())
        ChangeState(m_CrashLanding.get());
}

bool CJumper::End()
{
    // Before any state exists, or when the jump is already done, nothing changes and the result is
    // false.
    if (!HasStates() || IsDone())
        return false;
    const JumperStates::CJumperState* state = GetCurrentState();
    // Done cannot be current here; a jump ending in one of these four landing states reports
    // false, and any flight state reports true.
    const bool landed = state == m_CrashLanding.get() || state == m_LandingNormal.get() ||
                        state == m_PLFLanding.get() || state == m_Teleport.get();
    ChangeState(m_Done.get());
    return !landed;
}

bool CJumper::IsDone() const
{
    // HasStates is checked first, so GetCurrentState is asked only once a state exists.
    return HasStates() && GetCurrentState() == m_Done.get();
}

void CJumper::Land(ELanding landing)
{
    // Checked before IsDone: without states the call throws rather than doing nothing.
    if (m_States.empty())
        throw std::runtime_error("!m_States.empty() && \"No states are added\"");
    // An ended jump stands where it ended, whatever its body still touches.
    if (IsDone())
        return;
    switch (landing) {
    case LANDING_CRASH:
        ChangeState(m_CrashLanding.get());
        break;
    case LANDING_TELEPORT:
        ChangeState(m_Teleport.get());
        break;
    // LANDING_NORMAL and any other value go to the normal landing; Land never chooses the PLF
    // state.
    default:
        ChangeState(m_LandingNormal.get());
        break;
    }
}

xml::CNodePtr CJumper::GetLandingInfo() const
{
    xml::CNodePtr info(new xml::CNode("LandingInfo", false));
    const xml::CNodePtr body = m_PhyJumper->GetPhyInfo();
    // The body's figures come first, then the wind strength, then the judge's record.
    for (const auto& child : body->GetChildren())
        info->AddChild(child.second);
    const CVector wind = World().GetWindMgr().GetWind(GetPos());
    // The wind strength is the length of the wind vector at the jumper: a wind of (3, 0, 4) gives
    // 5.
    const xml::CNodePtr strength = info->AddChild("Info", std::sqrt(wind.x * wind.x + wind.y * wind.y + wind.z * wind.z));
    strength->AddAttribute("Name", "Wind strength");
    strength->AddAttribute("Units", "Speed");
    if (m_Judge) {
        const xml::CNodePtr judged = m_Judge->GetCollisionInfo();
        for (const auto& child : judged->GetChildren())
            info->AddChild(child.second);
    }
    return info;
}

float CJumper::GetLeftTurnValue() const
{
    return m_CanopyRide->GetLeftTurnValue();
}

float CJumper::GetRightTurnValue() const
{
    return m_CanopyRide->GetRightTurnValue();
}

void CJumper::SetVisible(bool visible)
{
    m_GfxObj->SetVisible(visible);
}

int CJumper::GetLeftHandControl() const
{
    // The hands hold controls only in canopy flight; otherwise they hold none.
    return m_CanopyRide->GetLeftHandControl();
}

int CJumper::GetRightHandControl() const
{
    return m_CanopyRide->GetRightHandControl();
}

CAnimationPtr CJumper::ReadBodyAnimation(const std::string& name) const
{
    // The record must exist under "Animation"; it is read against the body mesh, so it drives the
    // body's bones.
    return ReadAnimation(m_Config->GetChild("Animation")->GetChild(name), m_BodyObj);
}

void CJumper::PushInputMode(const std::string& name)
{
    // Without both the flag and a mode stack, push and pop alike do nothing, so they stay paired.
    if (m_UseInputModes && m_Links.InputModes)
        m_Links.InputModes->PushMode(name);
}

void CJumper::PopInputMode()
{
    if (m_UseInputModes && m_Links.InputModes)
        m_Links.InputModes->PopMode();
}

bool CJumper::IsEventHeld(std::int32_t code) const
{
    // Unlike push and pop, this ignores the input-mode flag.
    return m_Links.InputModes && m_Links.InputModes->IsEventHeld(code);
}

void CJumper::SyncToPhysics()
{
    // No UpdateTransform is called here; the UpdateTransform call in Update, after the state step,
    // applies the new pose.
    m_GfxObj->SetPos(m_PhyJumper->GetPos());
    m_GfxObj->SetOrientation(m_PhyJumper->GetOrientation());
}

} // namespace sds
