/*
 * Mirrors left- and right-hand input: each discrete or analog event whose code has a partner in
 * m_CopyMap is passed on again under the partner's code. It also cycles one left-hand control code
 * each time a NextCanopyControlType press comes after the switch delay has passed. Pause blocks
 * analog events at their connection. Discrete mirrored copies that arrive during a pause are kept
 * in m_HeldReleases, and Resume passes on what it gives back.
 */
#include "mods/EventCopyMod.h"

#include "core/WallClock.h"
#include "core/services/EventCodes.h"
#include "core/services/IApplication.h"
#include "core/services/IEventMgr.h"
#include "jumper/JumperMgr.h"

namespace sds {

namespace {

// Brakes, then front risers, then rear risers, then brakes again.
std::int32_t NextControlCode(std::int32_t code)
{
    // m_ControlCode only ever holds a code of this cycle; any other code comes back unchanged.
    switch (code) {
    case EventCodes::ControlLeftToggle:
        return EventCodes::ControlLeftFrontRiser;
    case EventCodes::ControlLeftFrontRiser:
        return EventCodes::ControlLeftRearRiser;
    case EventCodes::ControlLeftRearRiser:
        return EventCodes::ControlLeftToggle;
    default:
        return code;
    }
}

} // namespace

CEventCopyMod::CEventCopyMod() : CEventCopyMod(&GetWallClockMs) {}

// The switch timer starts at construction, so the first switch must also wait the full delay.
CEventCopyMod::CEventCopyMod(const CClock& clock)
    : ILevelMod("EventCopy"), m_Clock(clock), m_LastSwitchMs(clock()), m_ControlCode(EventCodes::ControlLeftToggle)
{
    // Each left-hand code 2, 4, ... 16 and its right-hand partner one above.
    for (std::int32_t left = 2; left <= 16; left += 2) {
        // For example, 4 and 5 map to each other; codes outside 2 to 17 have no partner.
        m_CopyMap[left] = left + 1;
        m_CopyMap[left + 1] = left;
    }

    IEventMgr* events = IEventMgr::GetSingleton();
    m_AnalogConnection = events->ConnectAnalogInternalEvent([this](const CInternalEvent& e) { OnAnalogEvent(e); });
    m_DiscreteConnection = events->ConnectInternalEvent([this](const CInternalEvent& e) { OnDiscreteEvent(e); });
    // With false the block starts open: analog events flow until Pause.
    m_AnalogBlock = boost::signals2::shared_connection_block(m_AnalogConnection, false);
}

CEventCopyMod::~CEventCopyMod()
{
    m_AnalogConnection.disconnect();
    m_DiscreteConnection.disconnect();
    m_CopyMap.clear();
}

void CEventCopyMod::Restart()
{
    m_ControlCode = EventCodes::ControlLeftToggle;
    m_LastSwitchMs = m_Clock();
}

void CEventCopyMod::Pause()
{
    m_AnalogBlock.block();
    m_Paused = true;
}

void CEventCopyMod::Resume()
{
    m_AnalogBlock.unblock();
    m_Paused = false;
    // m_Paused is already cleared here, so new events pass on normally while the held ones go out.
    for (const CInternalEvent& release : m_HeldReleases.TakeReleases())
        PassOn(release);
}

void CEventCopyMod::PassOn(const CInternalEvent& copy)
{
    if (CJumperMgr* jumpers = CJumperMgr::GetSingleton())
        jumpers->ForwardEvent(copy);
    IEventMgr::GetSingleton()->FireEvent(copy);
}

void CEventCopyMod::ReadSwitchDelay()
{
    const xml::CNodePtr jumper = IApplication::GetSingleton()->GetConfig()->GetChild("Jumper");
    // It is read once, on the first discrete event that arrives outside a pause.
    m_SwitchDelay =
        jumper->GetChildById("Constant", "SwitchDelay", "Name,Id")->GetAttribute("Value")->GetValue<float>();
    m_SwitchDelayRead = true;
}

void CEventCopyMod::OnDiscreteEvent(const CInternalEvent& event)
{
    const auto partner = m_CopyMap.find(event.Code);
    CInternalEvent copy = event;
    if (partner != m_CopyMap.end())
        copy.Code = partner->second;
    // While paused, only a mirrored copy is kept; every other event is dropped.
    if (m_Paused) {
        if (partner != m_CopyMap.end())
            m_HeldReleases.CameInPause(copy);
        return;
    }
    if (!m_SwitchDelayRead)
        ReadSwitchDelay();

    if (partner != m_CopyMap.end()) {
        m_HeldReleases.Passed(copy);
        PassOn(copy);
        return;
    }

    // Only a press switches; releases and other codes end here.
    if (event.Code != EventCodes::NextCanopyControlType || !event.On)
        return;
    const std::uint64_t now = m_Clock();
    const double elapsed = static_cast<double>(now - m_LastSwitchMs) / 1000.0;
    // For example, 1500 ms since the last switch gives 1.5 s, which passes a delay of 1.0. A delay
    // equal to the elapsed time does not pass.
    if (!(m_SwitchDelay < elapsed))
        return;
    m_LastSwitchMs = now;
    m_ControlCode = NextControlCode(m_ControlCode);

    CInternalEvent switched = event;
    switched.Code = m_ControlCode;
    IEventMgr* events = IEventMgr::GetSingleton();
    events->FireInternalEvent(switched);
    events->FireEvent(switched);
}

void CEventCopyMod::OnAnalogEvent(const CInternalEvent& event)
{
    const auto partner = m_CopyMap.find(event.Code);
    // Analog copies go only to the jumper manager, not to the event manager.
    if (partner == m_CopyMap.end())
        return;
    CInternalEvent copy = event;
    copy.Code = partner->second;
    if (CJumperMgr* jumpers = CJumperMgr::GetSingleton())
        jumpers->ForwardAnalogEvent(copy);
}

} // namespace sds
