#include "core/UserSettings.h"

#include <cmath>
#include <cstdlib>

#include "core/ConfigPath.h"
#include "core/Helpers.h"

namespace sds {

namespace UserSettings {
const CUserSetting MusicVolume{"Audio", "MusicVolume", false, 0.0f, 1.0f, "SoundSystem->>MusicVolume", 1.0f};
const CUserSetting SoundVolume{"Audio", "SoundVolume", false, 0.0f, 1.0f, "SoundSystem->>SoundVolume", 1.0f};
const CUserSetting SurfaceObjects{"Graphics", "SurfaceObjects", false, 0.0f, 1.0f, "Scene->>SurfaceObjects", 1.0f};
const CUserSetting UseShaders{"Graphics", "UseShaders", true, 0.0f, 1.0f, "Graphics->>UseShaders", 1.0f};
const CUserSetting ShowLandingComment{"Global", "ShowLandingComment", true, 0.0f, 1.0f, nullptr, 1.0f};
const CUserSetting InputsSensitivity{"Mouse", "InputsSensitivity", false, 0.0f, 2.0f, nullptr, 0.5f};
const CUserSetting LookSensitivity{"Mouse", "LookSensitivity", false, 0.0f, 1.0f, nullptr, 0.5f};
const CUserSetting InvertY{"Mouse", "InvertY", true, 0.0f, 1.0f, nullptr, 0.0f};
const CUserSetting ForceVisualization{"ForceFields", "ForceVisualization", false, 0.0f, 1.0f, nullptr, 0.5f};
const std::vector<const CUserSetting*> All = {&MusicVolume,       &SoundVolume,     &SurfaceObjects,
                                              &ShowLandingComment, &InputsSensitivity, &LookSensitivity,
                                              &InvertY,           &UseShaders,      &ForceVisualization};
} // namespace UserSettings

namespace {

// The setting's text; false when the settings lack it.
bool FindText(const xml::CNodePtr& settings, const CUserSetting& setting, std::string& text)
{
    if (!settings || !settings->HasChild(setting.Section))
        return false;
    const xml::CNodePtr section = settings->GetChild(setting.Section);
    if (!section->HasAttribute(setting.Name))
        return false;
    text = section->GetAttribute(setting.Name)->GetValue();
    return true;
}

// The text as the setting's value; false when it cannot be one.
bool Parse(const CUserSetting& setting, const std::string& text, float& value)
{
    if (setting.Switch) {
        const std::string word = ToLower(Trim(text));
        if (word == "1" || word == "true" || word == "on")
            value = 1.0f;
        else if (word == "0" || word == "false" || word == "off")
            value = 0.0f;
        else
            return false;
        return true;
    }
    const std::string number = Trim(text);
    char* end = nullptr;
    const double read = std::strtod(number.c_str(), &end);
    if (number.empty() || end != number.c_str() + number.size() || !std::isfinite(read) || read < setting.Min ||
        read > setting.Max)
        return false;
    value = static_cast<float>(read);
    return true;
}

std::string Shown(const CUserSetting& setting, float value)
{
    return setting.Switch ? (value != 0.0f ? "1" : "0") : ToString(value);
}

} // namespace

float ReadUserSetting(const xml::CNodePtr& settings, const CUserSetting& setting, float fallback)
{
    std::string text;
    float value = fallback;
    if (FindText(settings, setting, text) && Parse(setting, text, value))
        return value;
    return fallback;
}

bool ReadUserSwitch(const xml::CNodePtr& settings, const CUserSetting& setting, bool fallback)
{
    return ReadUserSetting(settings, setting, fallback ? 1.0f : 0.0f) != 0.0f;
}

float GetUserSettingDefault(const CUserSetting& setting, const xml::CNodePtr& config)
{
    if (!setting.ConfigDefault || !config)
        return setting.Default;
    if (setting.Switch)
        return GetConfigBool(config, setting.ConfigDefault, setting.Default != 0.0f) ? 1.0f : 0.0f;
    return GetConfigFloat(config, setting.ConfigDefault, setting.Default);
}

std::vector<std::string> FindUnusableUserSettings(const xml::CNodePtr& settings, const xml::CNodePtr& config)
{
    std::vector<std::string> lines;
    for (const CUserSetting* setting : UserSettings::All) {
        std::string text;
        float value = 0.0f;
        if (!FindText(settings, *setting, text) || Parse(*setting, text, value))
            continue;
        const std::string was = Trim(text).empty() ? "was empty" : "was '" + text + "'";
        const std::string rule = setting->Switch ? "neither 1 nor 0"
                                                 : "not a number from " + ToString(setting->Min) + " to " +
                                                       ToString(setting->Max);
        lines.push_back(std::string(setting->Section) + " " + setting->Name + " " + was +
                        (Trim(text).empty() ? "" : ", " + rule) + "; " +
                        Shown(*setting, GetUserSettingDefault(*setting, config)) + " is used");
    }
    return lines;
}

} // namespace sds
