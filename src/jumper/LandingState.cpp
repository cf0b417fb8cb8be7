/*
 * Runs the landing. On entry it binds the jumper, the canopy and, when the canopy ride still has
 * one, the pilot chute to rag dolls of the physical landing state, and switches the physics to
 * landing. It also hands the camera its settings and shows the collision judge's verdict. Each
 * update advances the rag dolls and adds up jump time; past the configured delay it moves the
 * jumper to its done state and opens the trajectory display. Exit drops the rag dolls, so Enter
 * must come before any update.
 */
#include "jumper/LandingState.h"

#include "jumper/ICanopy.h"
#include "jumper/IContainer.h"
#include "jumper/IJumpEndDisplay.h"
#include "jumper/ILandingCamera.h"
#include "jumper/IPilotChute.h"
#include "jumper/Jumper.h"
#include "jumper/DoneState.h"
#include "jumper/RagDollObj.h"
#include "physics/ICanopyRideState.h"
#include "physics/ILandingState.h"
#include "physics/IPhyJumper.h"
#include "physics/PhyRagDoll.h"
#include "physics/flight/PhyPilotChute.h"

namespace sds::JumperStates {

CLandingState::CLandingState(CJumper* jumper)
    : CJumperState(jumper),
      m_LandingConfig(jumper->GetConfig()->GetChild("JumperStates")->GetChild("Landing")),
      m_PhyLanding(jumper->GetPhyJumper()->GetLandingState())
{
    // Read once per state object; every landing of this jumper waits the same delay.
    m_Delay = m_LandingConfig->GetAttribute("BeforeStatisticsDelay")->GetValue<float>();
}

CLandingState::~CLandingState() = default;

void CLandingState::Enter()
{
    CJumper& jumper = *GetJumper();
    const CContainerPtr rig = jumper.GetContainer();
    // The body is physics-driven unless m_StandUp is set; a stand-up landing keeps the skeleton's
    // animation and poses the physical body from it each update instead.
    m_BodyRagDoll = std::make_shared<CRagDollObj>(jumper.GetGfxObj(), m_PhyLanding->GetJumperRagDoll(), !m_StandUp);
    m_CanopyRagDoll =
        std::make_shared<CRagDollObj>(rig->GetCanopy()->GetGfxObj(), m_PhyLanding->GetCanopyRagDoll(), true);
    // Without a pilot chute that rag doll stays empty and OnUpdate skips it.
    if (const std::shared_ptr<physics::CPhyPilotChute> pilotChute =
            jumper.GetPhyJumper()->GetCanopyRideState()->GetPilotChute())
        m_PilotChuteRagDoll =
            std::make_shared<CRagDollObj>(rig->GetPilotChute()->GetGfxObj(), pilotChute->GetRagDoll(), true);
    // Mode 1 is the stand-up landing, 0 every other.
    m_PhyLanding->SetLandingMode(m_StandUp ? 1 : 0);
    jumper.GetPhyJumper()->SwitchToLandingState();
    // Reset so that each entry counts its delay from the touch-down afresh.
    m_Landed = 0.0;
    if (m_LandingConfig->HasChild("Camera"))
        SetLandingCamera(m_LandingConfig->GetChild("Camera"));
    // The verdict appears only when there is a display and it asks for landing comments.
    if (IJumpEndDisplay* display = jumper.GetLinks().JumpEnd)
        if (display->ShowsLandingComment())
            display->ShowCenterMessage(jumper.GetCollisionJudge()->GetMessage());
}

void CLandingState::OnUpdate(const CTiming& timing)
{
    // The body rag doll is made on every Enter, so it is not tested here.
    m_BodyRagDoll->Update(timing);
    if (m_CanopyRagDoll)
        m_CanopyRagDoll->Update(timing);
    if (m_PilotChuteRagDoll)
        m_PilotChuteRagDoll->Update(timing);
    // The jump's own time: a pause, or the menu opened over the jump, must not
    // use up the verdict's time on screen.
    m_Landed += timing.m_Elapsed;
    // The test is strict: with a delay of 2 and steps of 0.5 s, the sum reaches 2.0 on the fourth
    // step and the change happens on the fifth, at 2.5.
    if (m_Landed > m_Delay) {
        CJumper& jumper = *GetJumper();
        jumper.ChangeState(jumper.GetDoneState());
        if (IJumpEndDisplay* display = jumper.GetLinks().JumpEnd)
            display->ShowTrajectory(true, "");
    }
}

void CLandingState::Exit()
{
    // Releases the wrappers so that a later Enter builds new ones on the physics of that landing.
    m_BodyRagDoll.reset();
    m_PilotChuteRagDoll.reset();
    m_CanopyRagDoll.reset();
}

void CLandingState::SetLandingCamera(const xml::CNodePtr& camera)
{
    if (ILandingCamera* landingCamera = GetJumper()->GetLinks().LandingCamera)
        landingCamera->SetLandingCamera(camera);
}

} // namespace sds::JumperStates
