/*
 * Drives one hand's state machine over its three controls. The constructor fills a CControl for
 * each control with its arm and canopy animations, its select, turn and switch codes and its rig
 * actions, then starts reaching for the rear riser. Update advances the hand's own blender and
 * then UpdatePhase. That moves the hand from REACHING, or from REACHING_STOWED through UNSTOWING,
 * to CONTROLLING once the fades or the unstow clip finish. While controlling it copies the arm's
 * position to the canopy; in RELEASING it runs the release and selects the control of the pending
 * code. Events act only in CONTROLLING.
 */
#include "jumper/HandControl.h"

#include <algorithm>
#include <iomanip>
#include <sstream>

#include "core/ILogMgr.h"
#include "core/services/IApplication.h"
#include "core/UserSettings.h"
#include "graphics/IAnimation.h"
#include "core/services/EventCodes.h"
#include "jumper/ICanopy.h"
#include "jumper/IContainer.h"
#include "jumper/Jumper.h"

namespace sds::JumperStates {

namespace {

// A linear search: each list holds at most four codes.
bool Contains(const std::vector<std::int32_t>& codes, std::int32_t code)
{
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// The steering sensitivity of the user's settings; a fresh user has none
// saved and gets the settings screen's default.
float ReadSensitivity()
{
    return ReadUserSetting(IApplication::GetSingleton()->GetSettings(), UserSettings::InputsSensitivity,
                           UserSettings::InputsSensitivity.Default);
}

} // namespace

CHandControl::CHandControl(CJumper* jumper, bool left, CAnimationBlender* blender)
    : m_Jumper(jumper),
      m_Blender(blender),
      m_Left(left),
      m_ReachStowed(jumper->ReadBodyAnimation(left ? "LeftReachStowed" : "RightReachStowed")),
      m_Unstow(jumper->ReadBodyAnimation(left ? "LeftUnstow" : "RightUnstow")),
      m_ReleaseSpeed(jumper->GetConfig()->GetChild("Animation")->GetAttribute("ReleaseSpeed")->GetValue<float>()),
      m_Sensitivity(ReadSensitivity())
{
    namespace E = EventCodes;
    // The generic turn code steers whichever control the hand holds; each control also has its own
    // turn code and a take code, both of which select it.
    const std::int32_t turn = left ? E::TurnLeft : E::TurnRight;
    const std::int32_t turnToggle = left ? E::TurnLeftToggle : E::TurnRightToggle;
    const std::int32_t turnFront = left ? E::TurnLeftFrontRiser : E::TurnRightFrontRiser;
    const std::int32_t turnRear = left ? E::TurnLeftRearRiser : E::TurnRightRearRiser;
    const std::int32_t takeToggle = left ? E::ControlLeftToggle : E::ControlRightToggle;
    const std::int32_t takeFront = left ? E::ControlLeftFrontRiser : E::ControlRightFrontRiser;
    const std::int32_t takeRear = left ? E::ControlLeftRearRiser : E::ControlRightRearRiser;

    const CContainerPtr rig = jumper->GetContainer();
    const CCanopyPtr canopy = rig->GetCanopy();
    // The lambdas capture this raw rig pointer, so they need the rig to outlive the hand.
    IContainer* r = rig.get();
    const std::string side = left ? "Left" : "Right";

    CControl& toggle = m_Controls[TOGGLE];
    toggle.m_BodyAnim = jumper->ReadBodyAnimation(side + "ToggleTurn");
    toggle.m_CanopyAnim = left ? canopy->GetLeftToggleTurnAnimation() : canopy->GetRightToggleTurnAnimation();
    toggle.m_ActiveCode = turnToggle;
    // SelectCodes choose this control, TurnCodes pull it, and SwitchCodes (the other controls'
    // codes) release it so the hand can go to another.
    toggle.m_SelectCodes = {turnToggle, takeToggle};
    toggle.m_TurnCodes = {turn, turnToggle};
    toggle.m_SwitchCodes = {turnRear, turnFront, takeRear, takeFront};
    // The first branch is wrapped in std::function because two distinct lambda types have no
    // common type for the conditional operator.
    toggle.m_Take = left ? std::function<void()>([r] { r->TakeLeftToggle(); }) : [r] { r->TakeRightToggle(); };
    // No operation stows a toggle again: letting go of it lets go of the rear riser.
    toggle.m_Release = left ? std::function<void()>([r] { r->ReleaseLeftRearRiser(); })
                            : [r] { r->ReleaseRightRearRiser(); };

    CControl& front = m_Controls[FRONT_RISER];
    front.m_BodyAnim = jumper->ReadBodyAnimation(side + "FrontRiserTurn");
    front.m_CanopyAnim =
        left ? canopy->GetLeftFrontRiserTurnAnimation() : canopy->GetRightFrontRiserTurnAnimation();
    front.m_ActiveCode = turnFront;
    front.m_SelectCodes = {turnFront, takeFront};
    front.m_TurnCodes = {turn, turnFront};
    front.m_SwitchCodes = {turnToggle, turnRear, takeToggle, takeRear};
    front.m_Take = left ? std::function<void()>([r] { r->GrabLeftFrontRiser(); }) : [r] { r->GrabRightFrontRiser(); };
    front.m_Release =
        left ? std::function<void()>([r] { r->ReleaseLeftFrontRiser(); }) : [r] { r->ReleaseRightFrontRiser(); };

    CControl& rear = m_Controls[REAR_RISER];
    rear.m_BodyAnim = jumper->ReadBodyAnimation(side + "RearRiserTurn");
    rear.m_CanopyAnim = left ? canopy->GetLeftRearRiserTurnAnimation() : canopy->GetRightRearRiserTurnAnimation();
    rear.m_ActiveCode = turnRear;
    rear.m_SelectCodes = {turnRear, takeRear};
    rear.m_TurnCodes = {turn, turnRear};
    rear.m_SwitchCodes = {turnToggle, turnFront, takeToggle, takeFront};
    rear.m_Take = left ? std::function<void()>([r] { r->GrabLeftRearRiser(); }) : [r] { r->GrabRightRearRiser(); };
    rear.m_Release =
        left ? std::function<void()>([r] { r->ReleaseLeftRearRiser(); }) : [r] { r->ReleaseRightRearRiser(); };

    // m_Speed keeps the configured positive speed; releases and let-gos change the animation's
    // speed later, and each pull restores it from here.
    for (CControl& control : m_Controls)
        control.m_Speed = control.m_BodyAnim->GetSpeed();
    StartControl(REAR_RISER);
}

CHandControl::~CHandControl()
{
    // Whatever the arm was doing, it goes back down under the jumper's blender.
    for (const CAnimationPtr& animation : {m_Controls[TOGGLE].m_BodyAnim, m_Controls[FRONT_RISER].m_BodyAnim,
                                           m_Controls[REAR_RISER].m_BodyAnim, m_ReachStowed, m_Unstow})
        if (animation->IsEnabled())
            m_Blender->FadeOut(animation);
    // Only fades still running on the hand's blender are handed over, so they finish under the
    // jumper's blender after this one is gone.
    CAnimationBlender* jumperBlender = m_Jumper->GetAnimationBlender();
    for (const CAnimationPtr& animation : m_Blender->GetFadingOut())
        jumperBlender->FadeOut(animation);
}

void CHandControl::Update(const CTiming& timing)
{
    // The hand's fades advance twice a frame: a reach takes half the transition time.
    m_Blender->Update(timing);
    m_Blender->Update(timing);
    // The phase is checked after the fades advance, so it sees this frame's weights.
    UpdatePhase();
    // When a toggle's pull begins, on the jump's own clock: a flare is timed
    // from the read-out's change by it. A key comes between frames, and the
    // pull begins in the frame that takes it.
    if (m_PullBegun) {
        // Cleared before logging, so one pull is logged once.
        m_PullBegun = false;
        std::ostringstream line;
        line << (m_Left ? "Left" : "Right") << " toggle pulled at " << std::fixed << std::setprecision(3)
             << m_Jumper->GetJumpTime() << " s of the jump";
        ILogMgr::GetSingleton()->LogMessage(line.str());
    }
}

void CHandControl::UpdatePhase()
{
    CControl& control = Current();
    switch (m_Phase) {
    case REACHING:
        // A weight of 1 means the reach's fade-in has finished; only then does the rig take the
        // control and steering begin.
        if (control.m_BodyAnim->GetWeight() >= 1.0f) {
            control.m_Take();
            EnterControlling();
        }
        break;
    case REACHING_STOWED:
        // Once the stowed reach has fully faded in, that clip fades out as the rig takes the
        // toggle, and the unstow clip starts.
        if (m_ReachStowed->GetWeight() >= 1.0f) {
            m_Blender->FadeOut(m_ReachStowed);
            control.m_Take();
            EnterPhase(UNSTOWING);
        }
        break;
    case UNSTOWING:
        // Unstowing ends when the clip has played through to relative position 1; the arm then
        // fades into the toggle's turn animation.
        if (m_Unstow->GetRelativePosition() >= 1.0f) {
            m_Blender->FadeOut(m_Unstow);
            m_Blender->FadeIn(control.m_BodyAnim);
            m_Blender->Start();
            EnterControlling();
        }
        break;
    case CONTROLLING:
        // The canopy's animation has no auto update here, so this copy is the only thing that
        // moves it.
        control.m_CanopyAnim->SetRelativePosition(control.m_BodyAnim->GetRelativePosition());
        break;
    case RELEASING:
        // The release runs in the Update after the switch event; then the pending code picks the
        // next control and its reach starts.
        m_Blender->FadeOut(control.m_BodyAnim);
        control.m_Release();
        Select(m_PendingCode);
        break;
    }
}

void CHandControl::Select(std::int32_t code)
{
    // The index is cast to EControl, so the array order must match the enum's values 0 to 2; the
    // first control that lists the code is started.
    for (int index = 0; index < 3; ++index)
        if (Contains(m_Controls[index].m_SelectCodes, code)) {
            StartControl(static_cast<EControl>(index));
            return;
        }
}

void CHandControl::StartControl(EControl control)
{
    m_Active = control;
    // Only the first reach for the toggle takes the stowed path: m_Stowed clears at once, so later
    // reaches for the toggle are plain.
    if (control == TOGGLE && m_Stowed) {
        m_Stowed = false;
        EnterReaching(m_ReachStowed);
        m_Phase = REACHING_STOWED;
    } else {
        EnterReaching(Current().m_BodyAnim);
        m_Phase = REACHING;
    }
}

void CHandControl::EnterReaching(const CAnimationPtr& animation)
{
    // The weight is reset to 0 so the fade starts from nothing and REACHING waits for it to reach
    // 1 again.
    animation->SetWeight(0.0f);
    m_Blender->FadeIn(animation);
    m_Blender->Start();
}

void CHandControl::EnterPhase(EPhase phase)
{
    m_Phase = phase;
    CControl& control = Current();
    if (phase == UNSTOWING) {
        // The canopy's toggle runs back from its stowed setting.
        m_Unstow->SetAutoUpdate(true);
        control.m_CanopyAnim->SetAutoUpdate(true);
        // Negating the speed reverses the clip, so 1.5 becomes -1.5.
        control.m_CanopyAnim->SetSpeed(-control.m_CanopyAnim->GetSpeed());
        m_Blender->FadeIn(m_Unstow);
        m_Blender->Start();
    } else if (phase == RELEASING) {
        for (const CAnimationPtr& animation : {control.m_BodyAnim, control.m_CanopyAnim}) {
            animation->SetAutoUpdate(true);
            // The arm and canopy animations both play on their own at ReleaseSpeed; the arm also
            // fades out in the next UpdatePhase.
            animation->SetSpeed(m_ReleaseSpeed);
        }
    }
}

void CHandControl::EnterControlling()
{
    m_Phase = CONTROLLING;
    CControl& control = Current();
    // Auto update is turned off so the canopy follows only the arm's position, copied in
    // UpdatePhase.
    control.m_CanopyAnim->SetAutoUpdate(false);
    // A turn key held through the reach pulls at once.
    const bool held = std::any_of(control.m_TurnCodes.begin(), control.m_TurnCodes.end(),
                                  [this](std::int32_t code) { return m_Jumper->IsEventHeld(code); });
    // m_Pulling is cleared first, so a key held through the reach counts as a new pull and, on a
    // toggle, gets logged.
    m_Pulling = false;
    SetPulling(held);
    if (held) {
        control.m_BodyAnim->SetSpeed(control.m_Speed);
        control.m_BodyAnim->SetAutoUpdate(true);
    }
}

void CHandControl::SetPulling(bool pulling)
{
    // The flag is set only on a rising edge (not pulling, then pulling) while the toggle is
    // active, and it stays set until Update logs it.
    m_PullBegun = m_PullBegun || (pulling && !m_Pulling && m_Active == TOGGLE);
    m_Pulling = pulling;
}

void CHandControl::OnDiscreteEvent(const CInternalEvent& event)
{
    if (m_Phase != CONTROLLING)
        return;
    CControl& control = Current();
    if (Contains(control.m_TurnCodes, event.Code)) {
        SetPulling(event.On);
        // Pressing plays the arm forward at its configured speed; letting go plays it back, so a
        // speed of 2 becomes -2.
        control.m_BodyAnim->SetSpeed(event.On ? control.m_Speed : -control.m_Speed);
        control.m_BodyAnim->SetAutoUpdate(true);
    }
    // A switch code stores which control comes next and starts the release; the actual switch
    // happens in a later Update.
    if (Contains(control.m_SwitchCodes, event.Code)) {
        m_PendingCode = event.Code;
        EnterPhase(RELEASING);
    }
}

void CHandControl::OnAnalogEvent(const CInternalEvent& event)
{
    if (m_Phase != CONTROLLING)
        return;
    CControl& control = Current();
    if (!Contains(control.m_TurnCodes, event.Code))
        return;
    // Analog input sets the position by hand, so auto update is stopped first, or key-driven
    // playback would override it.
    control.m_BodyAnim->SetAutoUpdate(false);
    // The change is scaled by sensitivity and clamped to 0..1: at 0.9, with sensitivity 0.5 and a
    // change of 0.4, the pull is 0.9 + 0.2 = 1.1, which clamps to 1.
    const float pull = control.m_BodyAnim->GetRelativePosition() + m_Sensitivity * event.Change;
    control.m_BodyAnim->SetRelativePosition(std::clamp(pull, 0.0f, 1.0f));
}

std::int32_t CHandControl::GetActiveControl() const
{
    // m_Active changes in StartControl, when the reach begins, not when the control is taken.
    return m_Controls[m_Active].m_ActiveCode;
}

} // namespace sds::JumperStates
