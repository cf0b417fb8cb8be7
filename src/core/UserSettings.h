#pragma once

#include <string>
#include <vector>

#include "core/Node.h"

namespace sds {

// A number or a switch of the user's settings file, where it lies ("Mouse",
// "InputsSensitivity"), what it may be and what it is when the file does not
// say: the one description the settings screen, the settings' other readers
// and the check at start-up share.
struct CUserSetting
{
    const char* Section;
    const char* Name;
    bool Switch; // 1 or 0 (true, false, on, off); a number otherwise
    float Min;
    float Max;
    // The default: the configuration's value at this path, else `Default`.
    const char* ConfigDefault;
    float Default;
};

namespace UserSettings {
extern const CUserSetting MusicVolume;
extern const CUserSetting SoundVolume;
extern const CUserSetting SurfaceObjects;
extern const CUserSetting UseShaders;
extern const CUserSetting ShowLandingComment;
extern const CUserSetting InputsSensitivity;
extern const CUserSetting LookSensitivity;
extern const CUserSetting InvertY;
extern const CUserSetting ForceVisualization;
// Every one of them, in the settings screen's order.
extern const std::vector<const CUserSetting*> All;
} // namespace UserSettings

// The setting's value, or `fallback` when the settings lack it or hold what
// it cannot be: empty, no number, not finite or out of its range.
float ReadUserSetting(const xml::CNodePtr& settings, const CUserSetting& setting, float fallback);
bool ReadUserSwitch(const xml::CNodePtr& settings, const CUserSetting& setting, bool fallback);
// Its default for this configuration.
float GetUserSettingDefault(const CUserSetting& setting, const xml::CNodePtr& config);

// One line for each setting the settings hold but cannot be used, with the
// default taken in its place ("Mouse InputsSensitivity was empty; 0.5 is
// used"). A setting they lack is no fault: a new user has none.
std::vector<std::string> FindUnusableUserSettings(const xml::CNodePtr& settings, const xml::CNodePtr& config);

} // namespace sds
