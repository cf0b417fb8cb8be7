#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <utility>
#include <vector>

#include <boost/signals2/connection.hpp>

#include "core/SingletonTmpl.h"
#include "core/services/Events.h"
#include "mods/ILevelMod.h"

namespace sds {

// Delivers the named events of the input bindings during a jump: camera codes
// (44 to 77) to the camera unless the menus are up, jumper codes (2 to 41) to
// the jumper manager while the mod is not paused. Nothing else reaches them.
// A jumper's key let go during a pause is let go when the jump resumes: held
// across the pause, a toggle would stay pulled with no key down.
class CEventDistributionMod : public ILevelMod, public CSingletonTmpl<CEventDistributionMod>
{
public:
    // Whether the engine's current state is menu mode; throws when the engine has no state.
    typedef std::function<bool()> CMenuModeQuery;

    explicit CEventDistributionMod(const CMenuModeQuery& isMenuModeCurrent);
    ~CEventDistributionMod() override;

    void Pause() override { m_Enabled = false; }
    void Resume() override;

    void OnAnalogEvent(const CInternalEvent& event);
    void OnDiscreteEvent(const CInternalEvent& event);

private:
    // True when the event was the camera's: it went to the camera.
    bool RouteToCamera(const CInternalEvent& event) const;
    bool IsForJumper(const CInternalEvent& event) const;
    static bool IsJumperCode(std::int32_t code);

    CMenuModeQuery m_IsMenuModeCurrent;
    boost::signals2::scoped_connection m_DiscreteConnection;
    boost::signals2::scoped_connection m_AnalogConnection;
    bool m_Enabled = true;
    // (code, jumper) of the presses that reached the jumper and whose release has not.
    std::set<std::pair<std::int32_t, std::int32_t>> m_Held;
    // Their releases that came during the pause, in order.
    std::vector<CInternalEvent> m_PausedReleases;
};

} // namespace sds
