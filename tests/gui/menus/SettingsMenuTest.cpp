// The settings screen over a fake GUI: what it reads from the user settings
// at start, what it applies at once, and what it stores.

#include <fstream>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "core/ConfigPath.h"
#include "gui/menus/MainMenuState.h"
#include "gui/menus/SettingsMenuState.h"
#include "sound/DummySndMgr.h"
#include "ScreensFixture.h"
#include "support/TempDir.h"

using namespace sds;

namespace {

// Widget paths in the fake GUI take the form window/control; these two are read in several tests.
const char* const MUSIC = "wndSettings/sbMusicVolume";
const char* const UNITS = "wndSettings/cbDisplayUnitSystem";

// The fixture's helpers work on the application's settings tree, which tests either seed before
// StartMenus or read back after the screen acts.
class SettingsTest : public ScreensTest
{
protected:
    const xml::CNodePtr& Settings() { return m_App.m_Settings; }
    // Reads a float setting with -1 as the fallback, so a key that was never written fails every
    // expectation below, none of which expects a negative value.
    float Stored(const std::string& key) { return GetConfigFloat(Settings(), key, -1.0f); }

    void OpenSettings()
    {
        OpenMainMenu();
        Click("wndMainMenu/btnSettings");
        // The settings screen has to be current before any of its widgets is driven; a failed
        // ASSERT here returns from this helper only.
        ASSERT_EQ(GuiStates::CSettingsMenuState::GetSingleton(), CurrentScreen());
    }
};

TEST_F(SettingsTest, MissingMouseSettingsStartAtHalfAndAreWrittenBack)
{
    EXPECT_FLOAT_EQ(0.5f, Stored("Mouse->>InputsSensitivity"));
    EXPECT_FLOAT_EQ(0.5f, Stored("Mouse->>LookSensitivity"));
    EXPECT_FLOAT_EQ(1.0f, Stored("Graphics->>SurfaceObjects")) << "the configuration's";
    EXPECT_EQ("Imperial (lb, ft)", GetConfigString(Settings(), "Global->>MeasurementSystem", ""));
    EXPECT_FLOAT_EQ(1.0f, Stored("Audio->>MusicVolume")) << "the sound manager's";
    EXPECT_TRUE(m_Gui.Get(UNITS).Items.empty()) << "the screen is set when first shown";

    // Opening the screen copies those values onto its bars, the force-field visualization bar
    // included.
    OpenSettings();
    for (const char* bar : {"wndSettings/sbMouseInputsSensitivity", "wndSettings/sbMouseLookSensitivity",
                            "wndSettings/sbForceFieldVisualization"})
        EXPECT_FLOAT_EQ(0.5f, m_Gui.GetScrollPosition(bar)) << bar;
    EXPECT_FLOAT_EQ(1.0f, m_Gui.GetScrollPosition(MUSIC));
}

// Settings written before StartMenus reach their owners at start: volumes go to the sound manager,
// the landing comment flag to the game and the unit system to the units service, while sensitivity
// and Y inversion show only on the screen.
TEST_F(SettingsTest, StoredSettingsTakeEffectAtStart)
{
    SetConfigFloat(Settings(), "Audio->>MusicVolume", 0.25f);
    SetConfigFloat(Settings(), "Audio->>SoundVolume", 0.75f);
    SetConfigFloat(Settings(), "Mouse->>InputsSensitivity", 1.5f);
    SetConfigBool(Settings(), "Global->>ShowLandingComment", true);
    SetConfigBool(Settings(), "Mouse->>InvertY", true);
    SetConfigString(Settings(), "Global->>MeasurementSystem", "Metric (kg, m)");
    StartMenus();
    EXPECT_FLOAT_EQ(0.25f, m_Sound.GetMusicVolume());
    EXPECT_FLOAT_EQ(0.75f, m_Sound.GetVolume());
    EXPECT_TRUE(m_Game.m_ShowLandingComment);
    EXPECT_EQ("Metric (kg, m)", m_Services.m_Units->GetSystemName());
    OpenSettings();
    EXPECT_FLOAT_EQ(1.5f, m_Gui.GetScrollPosition("wndSettings/sbMouseInputsSensitivity"));
    EXPECT_TRUE(m_Gui.IsChecked("wndSettings/chbInvertY"));
    // The offered systems keep a fixed order, Metric first, whichever one is current; only the
    // box's text follows the setting.
    EXPECT_EQ(std::vector<std::string>({"Metric (kg, m)", "Imperial (lb, ft)"}), m_Gui.Get(UNITS).Items);
    EXPECT_EQ("Metric (kg, m)", m_Gui.GetText(UNITS));
}

TEST_F(SettingsTest, AnUnknownUnitSystemTakesTheFirst)
{
    // An unknown name falls back to the first offered system, and the fallback also replaces the
    // bad name in the settings.
    SetConfigString(Settings(), "Global->>MeasurementSystem", "Furlongs");
    StartMenus();
    EXPECT_EQ("Metric (kg, m)", m_Services.m_Units->GetSystemName());
    EXPECT_EQ("Metric (kg, m)", GetConfigString(Settings(), "Global->>MeasurementSystem", ""));

    // Also when the box itself holds a text that is not offered.
    OpenSettings();
    // Imperial is chosen first so that ending on Metric proves the fallback ran on Back, rather
    // than showing that nothing changed.
    m_Services.m_Units->SelectSystem("Imperial (lb, ft)");
    m_Gui.SetText(UNITS, "Furlongs");
    Click("wndSettings/btnBack");
    EXPECT_EQ("Metric (kg, m)", m_Services.m_Units->GetSystemName());
    EXPECT_EQ("Metric (kg, m)", m_Gui.GetText(UNITS));
    EXPECT_EQ("Metric (kg, m)", GetConfigString(Settings(), "Global->>MeasurementSystem", ""));
    EXPECT_TRUE(m_Log.Has("Warning: Unknown measurement system 'Furlongs', using 'Metric (kg, m)'"));
}

// Bars change the volumes on each click, but only Back writes them, and it writes what the sound
// manager reports.
TEST_F(SettingsTest, VolumesFollowTheirBarsAndBackStoresTheSoundManagers)
{
    OpenSettings();
    m_Gui.SetScrollPosition(MUSIC, 0.3f);
    Click(MUSIC);
    EXPECT_FLOAT_EQ(0.3f, m_Sound.GetMusicVolume()) << "at once";
    m_Gui.SetScrollPosition("wndSettings/sbSoundVolume", 0.6f);
    Click("wndSettings/sbSoundVolume");
    EXPECT_FLOAT_EQ(0.6f, m_Sound.GetVolume());
    EXPECT_FLOAT_EQ(1.0f, Stored("Audio->>MusicVolume")) << "not stored before Back";

    // What the sound manager plays at, not where the bar stands.
    m_Sound.SetMusicVolume(0.2f);
    // The landing comment box also acts on Back, reaching both the game and the settings.
    m_Gui.SetChecked("wndSettings/chbShowLandingComment", true);
    Click("wndSettings/btnBack");
    EXPECT_EQ(GuiStates::CMainMenuState::GetSingleton(), CurrentScreen());
    EXPECT_FLOAT_EQ(0.2f, Stored("Audio->>MusicVolume"));
    EXPECT_FLOAT_EQ(0.6f, Stored("Audio->>SoundVolume"));
    EXPECT_TRUE(m_Game.m_ShowLandingComment);
    EXPECT_TRUE(GetConfigBool(Settings(), "Global->>ShowLandingComment", false));
}

// A bar dragged to its end stops a pixel short of it: the ends are silence and full volume.
TEST_F(SettingsTest, VolumeBarsReachSilenceAndFullVolume)
{
    OpenSettings();
    // Each case drives both volume bars to one position: positions within a pixel of an end snap
    // to exactly 0 or 1, while mid positions such as 0.6 pass through unchanged.
    const struct
    {
        float Bar;
        float Volume;
    } cases[] = {{0.00108755f, 0.0f}, {0.9989f, 1.0f}, {0.6f, 0.6f}};
    for (const auto& c : cases) {
        m_Gui.SetScrollPosition("wndSettings/sbSoundVolume", c.Bar);
        Click("wndSettings/sbSoundVolume");
        m_Gui.SetScrollPosition(MUSIC, c.Bar);
        Click(MUSIC);
        EXPECT_FLOAT_EQ(c.Volume, m_Sound.GetVolume()) << c.Bar;
        EXPECT_FLOAT_EQ(c.Volume, m_Sound.GetMusicVolume()) << c.Bar;
    }
    m_Gui.SetScrollPosition("wndSettings/sbSoundVolume", 0.00108755f);
    Click("wndSettings/sbSoundVolume");
    Click("wndSettings/btnBack");
    // EXPECT_EQ rather than EXPECT_FLOAT_EQ: the stored value must be exactly zero, not merely
    // near it.
    EXPECT_EQ(0.0f, Stored("Audio->>SoundVolume"));
}

// While a CDummySndMgr object exists from before StartMenus, the stored volumes are not replaced
// at start; Back stores the bar position for a bar that was changed and leaves the untouched
// volume as it was.
TEST_F(SettingsTest, WithoutSoundTheVolumesOfTheBarsAreStored)
{
    SetConfigFloat(Settings(), "Audio->>MusicVolume", 0.4f);
    SetConfigFloat(Settings(), "Audio->>SoundVolume", 0.3f);
    CDummySndMgr silent;
    StartMenus();
    EXPECT_FLOAT_EQ(0.4f, Stored("Audio->>MusicVolume")) << "a silent run keeps the user's volumes";
    EXPECT_FLOAT_EQ(0.3f, Stored("Audio->>SoundVolume"));

    OpenSettings();
    m_Gui.SetScrollPosition(MUSIC, 0.6f);
    Click(MUSIC);
    Click("wndSettings/btnBack");
    EXPECT_FLOAT_EQ(0.6f, Stored("Audio->>MusicVolume"));
    EXPECT_FLOAT_EQ(0.3f, Stored("Audio->>SoundVolume"));
}

// Unlike the volumes, surface objects need no Back, because the click alone writes the setting.
TEST_F(SettingsTest, SurfaceObjectsAreStoredAtOnce)
{
    OpenSettings();
    m_Gui.SetScrollPosition("wndSettings/sbSurfaceObjects", 0.4f);
    Click("wndSettings/sbSurfaceObjects");
    EXPECT_FLOAT_EQ(0.4f, Stored("Graphics->>SurfaceObjects"));
}

TEST_F(SettingsTest, ApplyRestartsAndRestoreDeletesTheVideoSettingsFirst)
{
    // The graphics configuration path points into a temporary directory so that the deletion can
    // be checked on disk.
    CTempDir conf;
    const std::string file = conf.File("graphics.cfg");
    SetConfigString(m_App.m_Config, "Application->GfxCfg->>Path", file);
    OpenSettings();

    Click("wndSettings/btnApplyVideoSettings");
    EXPECT_TRUE(m_App.m_RestartCalled);

    // A file is created at that path so that Restore has something to delete.
    std::ofstream(file) << "Render System=OpenGL Rendering Subsystem\n";
    // The flag is cleared so that each later check proves its own click asked for the restart.
    m_App.m_RestartCalled = false;
    Click("wndSettings/btnRestoreVideoSettings");
    EXPECT_FALSE(boost::filesystem::exists(file));
    EXPECT_TRUE(m_App.m_RestartCalled);

    m_App.m_RestartCalled = false;
    Click("wndSettings/btnRestoreVideoSettings");
    EXPECT_TRUE(m_App.m_RestartCalled) << "without the file only the restart";
}

} // namespace
