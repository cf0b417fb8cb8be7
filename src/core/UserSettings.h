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

// The same check for a value of any user file that `setting` describes (its
// Section and Name then only name it): the text as its value; false when it
// cannot be one.
bool ReadSettingText(const CUserSetting& setting, const std::string& text, float& value);
// The line naming a value that cannot be used, what it had to be and what is
// used in its place: "<what> was 'abc', not a number from 0 to 2; 0.5 is used",
// "<what> was empty; 0.5 is used". `rule` empty: the setting's own range.
std::string DescribeUnusableValue(const std::string& what, const std::string& text, const std::string& rule,
                                  const std::string& used);
std::string DescribeUnusableValue(const CUserSetting& setting, const std::string& text, float used);
// The one notice for a user file holding values that cannot be used: the
// file, a line a value, and `closing`, what becomes of the file ("The file
// keeps them until you save the settings."). Empty without lines.
std::string DescribeUnusableValues(const std::string& path, const std::vector<std::string>& lines,
                                   const std::string& closing);

} // namespace sds
