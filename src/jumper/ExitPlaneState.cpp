/*
 * Jumper state for standing in the aircraft before exit. Enter puts the drawn body under the
 * plane's object at the configured in-plane pose, starts the spotting animation, pushes the
 * "ExitPlane" input mode and switches the physics to its exit state. Each update then feeds that
 * exit state the drawn body's world position and orientation, plus a velocity taken from its
 * motion between frames. Releasing LetGoFromPlane hands over to the hanging-out-of-plane state,
 * and Exit undoes the animation and the input mode.
 */
#include "jumper/ExitPlaneState.h"

#include "core/ILogMgr.h"
#include "core/services/EventCodes.h"
#include "jumper/GfxObjectConfig.h"
#include "jumper/Jumper.h"
#include "jumper/HangingOutOfPlaneState.h"
#include "physics/IExitState.h"
#include "physics/IPhyJumper.h"

namespace sds::JumperStates {

CVector FollowWithExitBody(CJumper& jumper, physics::PhyJumperStates::IExitState& exit, const CVector& prevPos,
                           const CTiming& timing)
{
    // The physical body has the drawn body's axes: free fall takes over from
    // this pose, and the drawn body follows free fall's without turning.
    const CVector pos = jumper.GetBodyObj()->GetWorldPos();
    // Velocity is displacement over elapsed time: 0.05 m in 0.02 s gives 2.5 m/s. A near-zero
    // frame gives zero instead of a huge or infinite value.
    const CVector velocity = timing.m_Elapsed > 0.00001f ? (pos - prevPos) / timing.m_Elapsed : CVector::ZERO;
    exit.SetPos(pos);
    exit.SetOrientation(jumper.GetBodyObj()->GetWorldOrientation());
    exit.SetVelocity(velocity);
    // Returned so the caller keeps it as the next frame's previous position.
    return pos;
}

CExitPlaneState::CExitPlaneState(CJumper* jumper, const CGfxObjPtr& parent, const xml::CNodePtr& config)
    : CJumperState(jumper),
      m_Parent(parent),
      m_Spotting(jumper->ReadBodyAnimation("Spotting")),
      m_InPlanePosition(xml::ParseVector(config->GetAttribute("InPlanePosition")->GetValue())),
      m_PhyExit(jumper->GetPhyJumper()->GetExitState())
{
    ParseOrientation(config->GetAttribute("InPlaneOrientation")->GetValue(), m_InPlaneOrientation);
}

void CExitPlaneState::Enter()
{
    ILogMgr::GetSingleton()->LogMessage("CExitPlaneState");
    const CGfxObjPtr body = GetJumper()->GetBodyObj();
    // Under the plane's parent, the body's position and orientation below are relative to the
    // plane.
    m_Parent->AddChild(body);
    body->SetOrientation(m_InPlaneOrientation);
    body->SetPos(m_InPlanePosition);
    // The transform is updated before the world position is read, so m_PrevPos is the in-plane
    // pose; otherwise the first frame's velocity would span the move from wherever the body was
    // before.
    body->UpdateTransform();
    m_Spotting->SetEnabled(true);
    GetJumper()->PushInputMode("ExitPlane");
    GetJumper()->GetPhyJumper()->SwitchToExitState();
    m_PrevPos = body->GetWorldPos();
}

void CExitPlaneState::OnUpdate(const CTiming& timing)
{
    m_PrevPos = FollowWithExitBody(*GetJumper(), *m_PhyExit, m_PrevPos, timing);
}

void CExitPlaneState::Exit()
{
    GetJumper()->GetAnimationBlender()->FadeOut(m_Spotting);
    GetJumper()->PopInputMode();
}

void CExitPlaneState::OnEvent(const CInternalEvent& event)
{
    // Only the release (On false) of LetGoFromPlane leaves the plane; the press does nothing here.
    if (event.Code == EventCodes::LetGoFromPlane && !event.On)
        GetJumper()->ChangeState(GetJumper()->GetHangingOutOfPlaneState());
}

} // namespace sds::JumperStates
