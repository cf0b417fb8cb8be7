/*
 * Settles graphics choices by taking the user's setting when one is usable and otherwise the
 * configuration's value.
 */
#include "scene/GraphicsSettings.h"

#include <cmath>

#include "core/UserSettings.h"

namespace sds {

bool UseShaders(const xml::CNodePtr& config, const xml::CNodePtr& settings)
{
    return ReadUserSwitch(settings, UserSettings::UseShaders,
                          GetUserSettingDefault(UserSettings::UseShaders, config) != 0.0f);
}

float SurfaceObjectsMultiplier(const xml::CNodePtr& config, const xml::CNodePtr& settings)
{
    // A nan fallback tells "no usable user value" apart from any number the user stored, so even a
    // chosen 0 beats the configuration.
    const float chosen = ReadUserSetting(settings, UserSettings::SurfaceObjects, std::nanf(""));
    if (!std::isnan(chosen))
        return chosen;
    return config->GetChild("Scene")->GetAttribute("SurfaceObjects")->GetValue<float>();
}

} // namespace sds
