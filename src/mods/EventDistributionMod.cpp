/*
 * Connects to the event manager's analog and discrete internal events and routes each one: camera
 * codes go to the camera unless menu mode is current, and jumper codes go to the jumper manager
 * while the mod is enabled. During a pause, CHeldReleases keeps discrete releases of presses
 * already passed on, and Resume forwards them. Any other event is dropped.
 */
#include "mods/EventDistributionMod.h"

#include "core/services/IEventMgr.h"
#include "graphics/ICamera.h"
#include "graphics/IGfxMgr.h"
#include "jumper/JumperMgr.h"

namespace sds {

namespace {

const std::int32_t FIRST_JUMPER_CODE = 2;
const std::int32_t LAST_JUMPER_CODE = 41;
const std::int32_t FIRST_CAMERA_CODE = 44;
const std::int32_t LAST_CAMERA_CODE = 77;

} // namespace

CEventDistributionMod::CEventDistributionMod(const CMenuModeQuery& isMenuModeCurrent)
    : ILevelMod("EventDistribution"), m_IsMenuModeCurrent(isMenuModeCurrent)
{
    IEventMgr* events = IEventMgr::GetSingleton();
    m_AnalogConnection = events->ConnectAnalogInternalEvent([this](const CInternalEvent& e) { OnAnalogEvent(e); });
    m_DiscreteConnection = events->ConnectInternalEvent([this](const CInternalEvent& e) { OnDiscreteEvent(e); });
}

CEventDistributionMod::~CEventDistributionMod()
{
    m_AnalogConnection.disconnect();
    m_DiscreteConnection.disconnect();
}

void CEventDistributionMod::OnAnalogEvent(const CInternalEvent& event)
{
    // Analog jumper events that arrive during a pause are dropped, not held, because only discrete
    // presses can be left hanging.
    if (RouteToCamera(event) || !IsForJumper(event))
        return;
    if (CJumperMgr* jumpers = CJumperMgr::GetSingleton())
        jumpers->ForwardAnalogEvent(event);
}

void CEventDistributionMod::OnDiscreteEvent(const CInternalEvent& event)
{
    // In menu mode, camera codes (44 to 77) fall through to here, fail the jumper range (2 to 41)
    // and are dropped. For example, code 50 reaches neither the camera nor the jumper manager.
    if (RouteToCamera(event) || !IsJumperCode(event.Code))
        return;
    if (!m_Enabled) {
        m_HeldReleases.CameInPause(event);
        return;
    }
    // Recorded before forwarding, so that a release arriving in a later pause matches this press.
    m_HeldReleases.Passed(event);
    if (CJumperMgr* jumpers = CJumperMgr::GetSingleton())
        jumpers->ForwardEvent(event);
}

void CEventDistributionMod::Resume()
{
    m_Enabled = true;
    for (const CInternalEvent& release : m_HeldReleases.TakeReleases())
        if (CJumperMgr* jumpers = CJumperMgr::GetSingleton())
            jumpers->ForwardEvent(release);
}

bool CEventDistributionMod::RouteToCamera(const CInternalEvent& event) const
{
    // Asked first for every event: an engine without a state is a fault wherever the event goes.
    const bool menuMode = m_IsMenuModeCurrent();
    if (menuMode || event.Code < FIRST_CAMERA_CODE || event.Code > LAST_CAMERA_CODE)
        return false;
    if (ICamera* camera = IGfxMgr::GetSingleton()->GetCamera())
        camera->OnEvent(event);
    // True even when there is no camera, so a camera code is consumed and never tested as a jumper
    // code.
    return true;
}

bool CEventDistributionMod::IsForJumper(const CInternalEvent& event) const
{
    return m_Enabled && IsJumperCode(event.Code);
}

bool CEventDistributionMod::IsJumperCode(std::int32_t code)
{
    return code >= FIRST_JUMPER_CODE && code <= LAST_JUMPER_CODE;
}

} // namespace sds
