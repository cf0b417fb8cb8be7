// The numbers and switches of the user's settings: every value a user can
// mistype gives the setting's default, and is named once.

#include <gtest/gtest.h>

#include "core/Helpers.h"
#include "core/UserSettings.h"
#include "core/XmlFile.h"

using namespace sds;

namespace {

xml::CNodePtr Settings(const CUserSetting& setting, const std::string& value)
{
    const std::string text = std::string("<Settings><") + setting.Section + " " + setting.Name + "=\"" +
                             xml::EscapeText(value) + "\"/></Settings>";
    return xml::LoadXmlFromMemory(text, "settings.xml")->GetChild("Settings");
}

// The configuration's defaults of the volumes, the surface objects and the shaders.
xml::CNodePtr ShippedConfig()
{
    return xml::LoadXmlFromMemory("<sds><SoundSystem MusicVolume=\"0.1\" SoundVolume=\"0.2\"/>"
                                  "<Scene SurfaceObjects=\"0.75\"/><Graphics UseShaders=\"0\"/></sds>",
                                  "conf.xml")
        ->GetChild("sds");
}

} // namespace

TEST(UserSettingsTest, EveryBadNumberGivesTheDefaultAndIsNamedOnce)
{
    const char* const bad[] = {"", "  ", "abc", "nan", "inf", "-1", "1e30", "0.5x", "0.5, 0.5", "1e999", "0.5 1"};
    for (const CUserSetting* setting : UserSettings::All) {
        if (setting->Switch)
            continue;
        const float defaultValue = GetUserSettingDefault(*setting, ShippedConfig());
        for (const char* value : bad) {
            const std::string what = std::string(setting->Name) + " '" + value + "'";
            const xml::CNodePtr settings = Settings(*setting, value);
            EXPECT_EQ(defaultValue, ReadUserSetting(settings, *setting, defaultValue)) << what;
            const std::vector<std::string> lines = FindUnusableUserSettings(settings, ShippedConfig());
            ASSERT_EQ(1u, lines.size()) << what;
            const std::string start = std::string(setting->Section) + " " + setting->Name + " was ";
            EXPECT_EQ(0u, lines[0].find(start)) << lines[0];
            EXPECT_NE(std::string::npos, lines[0].find("; " + ToString(defaultValue) + " is used")) << lines[0];
        }
        // Its ends and a number between them are taken as they are.
        for (const float good : {setting->Min, (setting->Min + setting->Max) / 2, setting->Max}) {
            const xml::CNodePtr settings = Settings(*setting, ToString(good));
            EXPECT_FLOAT_EQ(good, ReadUserSetting(settings, *setting, -5.0f)) << setting->Name;
            EXPECT_TRUE(FindUnusableUserSettings(settings, ShippedConfig()).empty()) << setting->Name;
        }
        // Blanks around a number are no fault.
        EXPECT_FLOAT_EQ(setting->Max,
                        ReadUserSetting(Settings(*setting, " \t" + ToString(setting->Max) + " "), *setting, -5.0f))
            << setting->Name;
    }
}

TEST(UserSettingsTest, TheLinesSayWhatWasThereAndWhatIsUsed)
{
    EXPECT_EQ(std::vector<std::string>{"Mouse InputsSensitivity was empty; 0.5 is used"},
              FindUnusableUserSettings(Settings(UserSettings::InputsSensitivity, ""), ShippedConfig()));
    EXPECT_EQ(std::vector<std::string>{"Audio SoundVolume was '1e30', not a number from 0 to 1; 0.2 is used"},
              FindUnusableUserSettings(Settings(UserSettings::SoundVolume, "1e30"), ShippedConfig()));
    EXPECT_EQ(std::vector<std::string>{"Graphics SurfaceObjects was 'nan', not a number from 0 to 1; 0.75 is used"},
              FindUnusableUserSettings(Settings(UserSettings::SurfaceObjects, "nan"), ShippedConfig()));
    EXPECT_EQ(std::vector<std::string>{"Graphics UseShaders was 'yes', neither 1 nor 0; 0 is used"},
              FindUnusableUserSettings(Settings(UserSettings::UseShaders, "yes"), ShippedConfig()));
}

TEST(UserSettingsTest, SwitchesTakeTheirWordsAndNothingElse)
{
    const CUserSetting& invert = UserSettings::InvertY;
    for (const char* on : {"1", "true", "On", " TRUE "})
        EXPECT_TRUE(ReadUserSwitch(Settings(invert, on), invert, false)) << on;
    for (const char* off : {"0", "false", "off"})
        EXPECT_FALSE(ReadUserSwitch(Settings(invert, off), invert, true)) << off;
    for (const char* bad : {"", "2", "yes", "nan"}) {
        EXPECT_TRUE(ReadUserSwitch(Settings(invert, bad), invert, true)) << bad;
        EXPECT_EQ(1u, FindUnusableUserSettings(Settings(invert, bad), ShippedConfig()).size()) << bad;
    }
}

TEST(UserSettingsTest, AMissingSettingIsNoFault)
{
    // A new user has no settings, an older file not every one.
    const xml::CNodePtr none = xml::LoadXmlFromMemory("<Settings/>", "settings.xml")->GetChild("Settings");
    EXPECT_TRUE(FindUnusableUserSettings(none, ShippedConfig()).empty());
    EXPECT_FLOAT_EQ(0.3f, ReadUserSetting(none, UserSettings::MusicVolume, 0.3f));
    EXPECT_FLOAT_EQ(0.3f, ReadUserSetting(nullptr, UserSettings::MusicVolume, 0.3f));
    // Without the configuration's value the setting's own default.
    EXPECT_FLOAT_EQ(1.0f, GetUserSettingDefault(UserSettings::MusicVolume, nullptr));
    EXPECT_FLOAT_EQ(0.1f, GetUserSettingDefault(UserSettings::MusicVolume, ShippedConfig()));
}
