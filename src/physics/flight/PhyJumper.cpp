/*
 * Builds one jumper's physical body as a state machine over six phase objects, all made in the
 * constructor from the configuration once the creator's overrides have been written into it. A
 * phase may own a body. TakeBody makes that body current and hands it the stored collision
 * callback, and SwitchTo does the same before it changes the current phase and resets the velocity
 * baseline. Position, velocity and orientation are all read from the current body's actor, which
 * must exist. OnUpdate syncs every phase in a fixed order and keeps the velocity the next step
 * starts from; when logging is on it also writes eight columns for the body, followed by the
 * current phase's own columns.
 */
#include "physics/flight/PhyJumper.h"

#include <cmath>

#include "core/DataLog.h"
#include "core/Exception.h"
#include "core/Helpers.h"
#include "physics/PhyLog.h"
#include "physics/PhyMgr.h"
#include "physics/PhyRagDoll.h"
#include "physics/flight/CanopyRideState.h"
#include "physics/flight/DeploymentState.h"
#include "physics/flight/ExitState.h"
#include "physics/flight/FreeFallState.h"
#include "physics/flight/JumperConfig.h"
#include "physics/flight/LandingState.h"
#include "physics/flight/TestState.h"
#include "physics/sdk/IActor.h"
#include "physics/sdk/IShape.h"

namespace physics {

using namespace PhyJumperStates;

namespace {

// The material of the first shape of the actor.
std::uint16_t FirstShapeMaterial(const sdk::IActor* actor)
{
    // A null actor or an actor without shapes yields material 0.
    return actor && !actor->GetShapes().empty() ? actor->GetShapes().front()->GetMaterial() : 0;
}

void SetAttribute(const xml::CNodePtr& node, const std::string& name, const std::string& value)
{
    // An existing attribute is overwritten in place and a missing one is added, so the override
    // takes effect whether or not the configuration had the key.
    if (node->HasAttribute(name))
        node->GetAttribute(name)->SetValue(value);
    else
        node->AddAttribute(name, value);
}

// An override above 0; a value that is not finite is ignored with a warning.
bool IsOverride(float value, const std::string& what)
{
    // Zero and negative values mean "no override" and pass silently; only NaN or infinity logs a
    // warning. For example, 0 keeps the configured mass and 85 replaces it.
    if (std::isfinite(value))
        return value > 0.0f;
    LogWarning(what + " " + sds::ToString(value) + " ignored");
    return false;
}

} // namespace

// The world's serial is taken here so the destructor can tell whether this world still lives; it
// is 0 when there is no manager.
CPhyJumper::CPhyJumper(const xml::CNodePtr& phyJumper, const CPhyJumperDesc& desc)
    : m_Config(phyJumper),
      m_Name(desc.m_Name),
      m_Index(desc.m_Index),
      m_LogData(desc.m_LogData),
      m_World(CPhyMgr::GetSingleton() ? CPhyMgr::GetSingleton()->GetSerial() : 0)
{
    // Overrides come first so that every phase built below reads the overridden values.
    ApplyOverrides(desc);
    const xml::CNodePtr canopyRide = GetJumperState(m_Config, "CanopyRide");

    m_ExitState = std::make_shared<CExitState>(this, m_Config);
    // Each TakeBody makes that phase's body current, and each later call replaces it. StartIn at
    // the end selects the body actually used.
    TakeBody(*m_ExitState);
    // The test phase's body is never taken here.
    m_TestState = std::make_shared<CTestState>(this, m_Config);
    m_FreeFallState = std::make_shared<CFreeFallState>(this, m_Config);
    TakeBody(*m_FreeFallState);
    m_DeploymentState = std::make_shared<CDeploymentState>(this, m_Config);
    TakeBody(*m_DeploymentState);

    // Without "ShowPilotChute" nobody shows a pilot chute, so none is made.
    const std::shared_ptr<CPhyRagDoll> pilotChute =
        desc.m_ShowPilotChute ? LoadRagDoll(canopyRide->GetChild("PilotChute"), "RagDoll") : nullptr;
    // The pointer is null when the pilot chute is not shown or its element carries "Disabled". Its
    // material index comes from the element's "Material" name.
    if (pilotChute)
        pilotChute->SetMaterial(CPhyMgr::GetSingleton()->GetMaterialIndex(
            canopyRide->GetChild("PilotChute")->GetAttribute("Material")->GetValue()));
    m_CanopyRideState =
        std::make_shared<CCanopyRideState>(this, m_Config, pilotChute, desc.m_Orientation, desc.m_Position);
    TakeBody(*m_CanopyRideState);

    const xml::CNodePtr landing = GetJumperState(m_Config, "Landing");
    // Index 0 is the jumper, 1 the canopy and 2 the slider. Only the slider's entry can stay null.
    std::shared_ptr<CPhyRagDoll> ragDolls[3];
    const char* names[3] = {"Jumper", "Canopy", "Slider"};
    for (int i = 0; i < 3; ++i) {
        const xml::CNodePtr element = GetNamedChild(landing, "RagDoll", names[i]);
        // The landing cannot do without the jumper or the canopy.
        if (i < 2 && element->HasAttribute("Disabled"))
            throw sds::CException(element->GetPath() + ": only the slider's rag doll may be disabled");
        ragDolls[i] = LoadRagDoll(element, "File");
    }
    // The landing's jumper and canopy dolls take the first-shape material of the deployment's
    // actor and of the canopy ride's canopy. FirstShapeMaterial gives 0 if either actor is absent.
    ragDolls[0]->SetMaterial(FirstShapeMaterial(m_DeploymentState->GetActor()));
    ragDolls[1]->SetMaterial(FirstShapeMaterial(GetCanopyActor()));
    m_LandingState =
        std::make_shared<CLandingState>(this, m_Config, ragDolls[0], ragDolls[1], ragDolls[2], pilotChute);
    TakeBody(*m_LandingState);

    m_ExitState->FollowBody(*m_FreeFallState);
    // Runs last because each switch needs every phase to exist already.
    StartIn(m_Config->GetAttribute("StartIn")->GetValue());
}

CPhyJumper::~CPhyJumper()
{
    // Without its world the bodies are gone already, and there is nothing to leave.
    if (CPhyMgr::GetLiveWorld(m_World))
        while (HasStates())
            PopState();
    // Clearing happens after popping, so the stack ends up empty even when the world was gone and
    // nothing was popped.
    m_States.clear();
    m_CollisionCallback = nullptr;
    m_CurrentBody = nullptr;
    m_LandingState.reset();
    m_CanopyRideState.reset();
    m_DeploymentState.reset();
    m_FreeFallState.reset();
    m_ExitState.reset();
    m_TestState.reset();
}

std::shared_ptr<IPhyJumper> CPhyJumper::Create(const xml::CNodePtr& phyJumper, const CPhyJumperDesc& desc)
{
    return std::make_shared<CPhyJumper>(phyJumper, desc);
}

// Writes straight into m_Config. For example, a canopy size of 170 sets "Sw" of the "Lift"
// ForceLift to "170". Empty strings leave InputConversion and CanopyModel as configured.
void CPhyJumper::ApplyOverrides(const CPhyJumperDesc& desc)
{
    const xml::CNodePtr canopyRide = GetJumperState(m_Config, "CanopyRide");
    if (IsOverride(desc.m_ExitWeight, "Exit weight"))
        SetAttribute(GetNamedChild(m_Config, "Shape", "Body"), "Mass", sds::ToString(desc.m_ExitWeight));
    if (IsOverride(desc.m_CanopySize, "Canopy size"))
        SetAttribute(GetNamedChild(canopyRide, "ForceLift", "Lift"), "Sw", sds::ToString(desc.m_CanopySize));
    if (!desc.m_InputConversion.empty())
        SetAttribute(canopyRide, "InputConversion", desc.m_InputConversion);
    if (!desc.m_CanopyModel.empty())
        SetAttribute(canopyRide, "CanopyModel", desc.m_CanopyModel);
}

std::shared_ptr<CPhyRagDoll> CPhyJumper::LoadRagDoll(const xml::CNodePtr& element,
                                                     const std::string& fileAttribute) const
{
    if (element->HasAttribute("Disabled"))
        return nullptr;
    const std::string file = element->GetAttribute(fileAttribute)->GetValue();
    // The quaternion is normalised, so a configured orientation that is not of unit length still
    // gives a valid rotation.
    sds::CQuaternion orientation = element->GetAttribute("Orientation")->GetValue<sds::CQuaternion>();
    orientation.NormaliseQuaternion();
    auto ragDoll = std::dynamic_pointer_cast<CPhyRagDoll>(CPhyMgr::GetSingleton()->GetInstancer().Create(
        file, element->GetAttribute("Position")->GetValue<sds::CVector>(), orientation, nullptr));
    // The instancer may build something other than a rag doll; the cast then yields null and this
    // throws.
    if (!ragDoll)
        throw sds::CException(element->GetPath() + ": '" + file + "' holds no rag doll");
    return ragDoll;
}

// Any unmatched name, "CanopyRide" or a misspelling alike, starts the canopy ride gliding. "Test"
// goes through ChangeState directly, so no body is taken and the velocity baseline is not reset.
void CPhyJumper::StartIn(const std::string& phase)
{
    if (phase == "FreeFall")
        return SwitchToFreeFallState();
    if (phase == "Exit")
        return SwitchToExitState();
    if (phase == "Landing")
        return SwitchToLandingState();
    if (phase == "Test")
        return ChangeState(m_TestState.get());
    SwitchToCanopyRideState();
    // Flying its own glide, turned as the canopy is.
    m_CanopyRideState->StartGliding();
}

void CPhyJumper::TakeBody(CPhyJumperState& state)
{
    // A phase without a body leaves m_CurrentBody null, and CurrentActor then asserts.
    m_CurrentBody = state.GetBody();
    if (m_CurrentBody)
        m_CurrentBody->SetCollisionCallback(m_CollisionCallback);
}

void CPhyJumper::SwitchTo(CPhyJumperState& state)
{
    TakeBody(state);
    ChangeState(&state);
    // The next step begins with the phase's own body.
    m_VelocityBeforeStep = GetVelocity();
}

void CPhyJumper::SwitchToExitState() { SwitchTo(*m_ExitState); }
void CPhyJumper::SwitchToFreeFallState() { SwitchTo(*m_FreeFallState); }
void CPhyJumper::SwitchToDeploymentState() { SwitchTo(*m_DeploymentState); }
// An opening hands over the deployment's own pose and velocity: the canopy surges from it into its glide.
void CPhyJumper::SwitchToCanopyRideState()
{
    // HasStates is checked first because IsInDeploymentState reads the current state. OpenFrom
    // runs while the deployment is still current; coming from any other phase, the canopy keeps
    // its own pose.
    if (HasStates() && IsInDeploymentState())
        m_CanopyRideState->OpenFrom(*m_DeploymentState->GetActor());
    SwitchTo(*m_CanopyRideState);
}
void CPhyJumper::SwitchToLandingState() { SwitchTo(*m_LandingState); }

std::array<CPhyJumperState*, 6> CPhyJumper::GetStatesInOrder() const
{
    return {m_TestState.get(),       m_ExitState.get(),       m_FreeFallState.get(),
            m_DeploymentState.get(), m_CanopyRideState.get(), m_LandingState.get()};
}

bool CPhyJumper::IsIn(const CPhyJumperState& state) const { return GetCurrentState() == &state; }
bool CPhyJumper::IsInExitState() const { return IsIn(*m_ExitState); }
bool CPhyJumper::IsInFreeFallState() const { return IsIn(*m_FreeFallState); }
bool CPhyJumper::IsInDeploymentState() const { return IsIn(*m_DeploymentState); }
bool CPhyJumper::IsInCanopyRideState() const { return IsIn(*m_CanopyRideState); }
bool CPhyJumper::IsInLandingState() const { return IsIn(*m_LandingState); }

IExitState* CPhyJumper::GetExitState() { return m_ExitState.get(); }
IFreeFallState* CPhyJumper::GetFreeFallState() { return m_FreeFallState.get(); }
IDeploymentState* CPhyJumper::GetDeploymentState() { return m_DeploymentState.get(); }
ICanopyRideState* CPhyJumper::GetCanopyRideState() { return m_CanopyRideState.get(); }
ILandingState* CPhyJumper::GetLandingState() { return m_LandingState.get(); }

void CPhyJumper::SetCollisionCallback(const CCollisionCallback& callback)
{
    // Stored so that bodies taken later also receive the callback; every phase is told as well.
    m_CollisionCallback = callback;
    if (m_CurrentBody)
        m_CurrentBody->SetCollisionCallback(callback);
    for (CPhyJumperState* state : GetStatesInOrder())
        state->SetCollisionCallback(callback);
}

const sdk::IActor& CPhyJumper::CurrentActor() const
{
    SDS_ASSERT(m_CurrentBody && m_CurrentBody->GetActor() && "The jumper's body has no actor");
    return *m_CurrentBody->GetActor();
}

sds::CVector CPhyJumper::GetPos() const { return CurrentActor().GetGlobalPosition(); }
sds::CVector CPhyJumper::GetVelocity() const { return CurrentActor().GetLinearVelocity(); }
// Before the first step there is no stored value, so the current velocity is returned.
sds::CVector CPhyJumper::GetVelocityBeforeStep() const { return m_VelocityBeforeStep.value_or(GetVelocity()); }
sds::CQuaternion CPhyJumper::GetOrientation() const { return CurrentActor().GetGlobalOrientation(); }

xml::CNodePtr CPhyJumper::GetPhyInfo() const
{
    const float mass = GetNamedChild(m_Config, "Shape", "Body")->GetAttribute("Mass")->GetValue<float>();
    xml::CNodePtr info(new xml::CNode("PhyInfo", false));
    // Wing loading is the configured body mass over the canopy ride's wing area; for example, a
    // mass of 90 and an area of 15 give 6.
    const xml::CNodePtr wingLoading = info->AddChild("Info", mass / m_CanopyRideState->GetWingArea());
    wingLoading->AddAttribute("Name", "Wing loading");
    wingLoading->AddAttribute("Units", "WingLoading");
    return info;
}

sdk::IActor* CPhyJumper::GetCanopyActor() const
{
    return m_CanopyRideState ? m_CanopyRideState->GetCanopyActor() : nullptr;
}

void CPhyJumper::DrawForces()
{
    GetCurrentState()->DrawForces();
}

void CPhyJumper::OnUpdate(const sds::CTiming& step)
{
    // Every phase is synced, current or not.
    for (CPhyJumperState* state : GetStatesInOrder())
        state->Sync();
    m_VelocityBeforeStep = GetVelocity();
    if (m_LogData)
        WriteTelemetry(step.m_Global);
}

void CPhyJumper::WriteTelemetry(float time)
{
    // Each body's columns are numbered from (index + 1) x 1000, so that they sort together.
    const int first = (m_Index + 1) * 1000;
    // Names are built on the first call only. With m_Index 0 they run from "1000_<name>_Pos_x" to
    // "1007_<name>_BodyDrag_Mag", and the phase's columns start at 1010.
    if (m_Columns.empty())
        for (const char* suffix : {"_Pos_x", "_Pos_y", "_Pos_z", "_LinearVel_x", "_LinearVel_y", "_LinearVel_z",
                                   "_LinearVel_Mag", "_BodyDrag_Mag"})
            m_Columns.push_back(std::to_string(first + int(m_Columns.size())) + "_" + m_Name + suffix);
    const sds::CVector position = GetPos();
    const sds::CVector velocity = GetVelocity();
    // The order matches the suffixes above: eight values for eight columns.
    const float values[] = {position.x, position.y, position.z, velocity.x, velocity.y, velocity.z,
                            velocity.Length(), GetCurrentState()->GetBodyDragMagnitude()};
    sds::CDataLog& log = sds::GetDataLog("main");
    for (std::size_t i = 0; i < m_Columns.size(); ++i)
        log.SetCell(m_Columns[i], time, values[i]);
    GetCurrentState()->LogData(time, first + 10);
}

} // namespace physics
