/*
 * Defines the user's adjustable settings as a table and reads them from a settings tree. Each
 * entry holds a section, an attribute name, a switch flag, a range, an optional configuration path
 * for its default and a built-in default. The readers fall back quietly on missing or unusable
 * text. FindUnusableUserSettings walks the same table to produce one line per unusable value, and
 * DescribeUnusableValues joins those lines into a message naming the file.
 */
#include "core/UserSettings.h"

#include <cmath>
#include <cstdlib>

#include "core/ConfigPath.h"
#include "core/Helpers.h"

namespace sds {

namespace UserSettings {
// The fields in order: section, attribute, switch flag, min, max, configuration path of the
// default (or nullptr), and built-in default.
const CUserSetting MusicVolume{"Audio", "MusicVolume", false, 0.0f, 1.0f, "SoundSystem->>MusicVolume", 1.0f};
const CUserSetting SoundVolume{"Audio", "SoundVolume", false, 0.0f, 1.0f, "SoundSystem->>SoundVolume", 1.0f};
const CUserSetting SurfaceObjects{"Graphics", "SurfaceObjects", false, 0.0f, 1.0f, "Scene->>SurfaceObjects", 1.0f};
const CUserSetting UseShaders{"Graphics", "UseShaders", true, 0.0f, 1.0f, "Graphics->>UseShaders", 1.0f};
const CUserSetting ShowLandingComment{"Global", "ShowLandingComment", true, 0.0f, 1.0f, nullptr, 1.0f};
const CUserSetting InputsSensitivity{"Mouse", "InputsSensitivity", false, 0.0f, 2.0f, nullptr, 0.5f};
const CUserSetting LookSensitivity{"Mouse", "LookSensitivity", false, 0.0f, 1.0f, nullptr, 0.5f};
const CUserSetting InvertY{"Mouse", "InvertY", true, 0.0f, 1.0f, nullptr, 0.0f};
const CUserSetting ForceVisualization{"ForceFields", "ForceVisualization", false, 0.0f, 1.0f, nullptr, 0.5f};
// FindUnusableUserSettings reports in this order, not in the order of the definitions above.
const std::vector<const CUserSetting*> All = {&MusicVolume,       &SoundVolume,     &SurfaceObjects,
                                              &ShowLandingComment, &InputsSensitivity, &LookSensitivity,
                                              &InvertY,           &UseShaders,      &ForceVisualization};
} // namespace UserSettings

namespace {

// The setting's text; false when the settings lack it.
bool FindText(const xml::CNodePtr& settings, const CUserSetting& setting, std::string& text)
{
    // A null tree, a missing section and a missing attribute all count as absent, not as unusable.
    if (!settings || !settings->HasChild(setting.Section))
        return false;
    const xml::CNodePtr section = settings->GetChild(setting.Section);
    if (!section->HasAttribute(setting.Name))
        return false;
    text = section->GetAttribute(setting.Name)->GetValue();
    return true;
}

std::string Shown(const CUserSetting& setting, float value)
{
    // A switch shows as "1" or "0", with every nonzero value shown as "1".
    return setting.Switch ? (value != 0.0f ? "1" : "0") : ToString(value);
}

} // namespace

bool ReadSettingText(const CUserSetting& setting, const std::string& text, float& value)
{
    if (setting.Switch) {
        // Only these six words are accepted, after Trim and ToLower, so "yes" is refused.
        const std::string word = ToLower(Trim(text));
        if (word == "1" || word == "true" || word == "on")
            value = 1.0f;
        else if (word == "0" || word == "false" || word == "off")
            value = 0.0f;
        else
            return false;
        return true;
    }
    double read = 0.0;
    // The range goes to ReadNumber along with the text; when it returns false, `value` keeps what
    // it had.
    if (!ReadNumber(text, read, {kBlanks, setting.Min, setting.Max}))
        return false;
    value = static_cast<float>(read);
    return true;
}

float ReadUserSetting(const xml::CNodePtr& settings, const CUserSetting& setting, float fallback)
{
    std::string text;
    float value = fallback;
    // Absent text and refused text both give `fallback`.
    if (FindText(settings, setting, text) && ReadSettingText(setting, text, value))
        return value;
    return fallback;
}

bool ReadUserSwitch(const xml::CNodePtr& settings, const CUserSetting& setting, bool fallback)
{
    // Reading through the float path lets a switch accept words such as "on", and any nonzero
    // result is true.
    return ReadUserSetting(settings, setting, fallback ? 1.0f : 0.0f) != 0.0f;
}

float GetUserSettingDefault(const CUserSetting& setting, const xml::CNodePtr& config)
{
    // With a path and a configuration, the value is read there, with the built-in default as
    // fallback; ShowLandingComment has no path and always gives 1.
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
        // Absent settings produce no line; only text that is present and refused does.
        if (!FindText(settings, *setting, text) || ReadSettingText(*setting, text, value))
            continue;
        // The value named as used is GetUserSettingDefault's, so a refused InvertY of 'maybe'
        // gives "Mouse InvertY was 'maybe', neither 1 nor 0; 0 is used".
        lines.push_back(DescribeUnusableValue(*setting, text, GetUserSettingDefault(*setting, config)));
    }
    return lines;
}

std::string DescribeUnusableValue(const std::string& what, const std::string& text, const std::string& rule,
                                  const std::string& used)
{
    // Blank text gets its own wording instead of quoting nothing.
    if (Trim(text).empty())
        return what + " was empty; " + used + " is used";
    return what + " was '" + text + "', " + rule + "; " + used + " is used";
}

std::string DescribeUnusableValue(const CUserSetting& setting, const std::string& text, float used)
{
    const std::string rule = setting.Switch
                                 ? "neither 1 nor 0"
                                 : "not a number from " + ToString(setting.Min) + " to " + ToString(setting.Max);
    // The subject is the section followed by the attribute, such as "Audio MusicVolume".
    return DescribeUnusableValue(std::string(setting.Section) + " " + setting.Name, text, rule, Shown(setting, used));
}

std::string DescribeUnusableValues(const std::string& path, const std::vector<std::string>& lines,
                                   const std::string& closing)
{
    // The result is empty when nothing is unusable, so the caller can test it to decide whether to
    // show anything.
    if (lines.empty())
        return std::string();
    std::string text = "The file " + path + " has values that cannot be used:";
    for (const std::string& line : lines)
        text += "\n" + line + ".";
    return text + "\n" + closing;
}

} // namespace sds
