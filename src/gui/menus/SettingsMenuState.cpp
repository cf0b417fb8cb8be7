/*
 * Keeps the settings screen's values in a CSettingsValues read at construction from the
 * user-settings tree, with fallbacks from the sound service, the configuration and the
 * UserSettings defaults. The volumes, unit system and landing comment are applied before any
 * widget exists. The widgets are set once, on the first Enter; from then on ApplySettings,
 * SelectUnitSystem and StoreSettings read the widgets instead of m_Values, as chosen by
 * m_ValuesShown. Construction, Exit and Back all run ApplySettings, which ends by writing every
 * value into the settings tree. The volume and surface-object bars act at once through their
 * events, and the two video buttons restart the application.
 */
#include "gui/menus/SettingsMenuState.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <boost/filesystem/operations.hpp>

#include "app/Engine.h"
#include "app/IGameMode.h"
#include "core/ConfigPath.h"
#include "core/Exception.h"
#include "core/ILogMgr.h"
#include "core/UnitConverter.h"
#include "core/UserSettings.h"
#include "core/services/IApplication.h"
#include "gui/IGUI.h"
#include "gui/menus/GuiEngine.h"
#include "gui/menus/GuiStates.h"
#include "sound/DummySndMgr.h"
#include "sound/ISndMgr.h"

namespace sds {
namespace GuiStates {

namespace {

// Full widget paths inside the "wndSettings" window, used for every IGUI read and write; Enter
// subscribes by the short names instead.
const char* const MUSIC_VOLUME = "wndSettings/sbMusicVolume";
const char* const SOUND_VOLUME = "wndSettings/sbSoundVolume";
const char* const SURFACE_OBJECTS = "wndSettings/sbSurfaceObjects";
const char* const UNIT_SYSTEM = "wndSettings/cbDisplayUnitSystem";
const char* const LANDING_COMMENT = "wndSettings/chbShowLandingComment";
const char* const INPUTS_SENSITIVITY = "wndSettings/sbMouseInputsSensitivity";
const char* const LOOK_SENSITIVITY = "wndSettings/sbMouseLookSensitivity";
const char* const INVERT_Y = "wndSettings/chbInvertY";
const char* const USE_SHADERS = "wndSettings/chbUseShaders";
const char* const FORCE_VISUALIZATION = "wndSettings/sbForceFieldVisualization";

// The one user-settings tree that ReadValues reads from and that StoreSettings and
// OnSurfaceObjects write into.
xml::CNodePtr& Settings()
{
    return IApplication::GetSingleton()->GetSettings();
}

// A volume to its step of a hundredth: a bar dragged to its end stops a pixel
// short of it, and its left end must be silence.
float Hundredths(float volume)
{
    // For example, 0.996 gives round(99.6) = 100, so 1.0; 0.004 gives round(0.4) = 0, so 0.
    return std::round(volume * 100.0f) / 100.0f;
}

float Volume(const char* bar)
{
    // Both the live volume in OnSoundVolume and OnMusicVolume and the stored one in StoreSettings
    // come through here, so they are on the same step.
    return Hundredths(IGUI::GetSingleton()->GetScrollPosition(bar));
}

// The switches' states in the screen's layout, taken when the settings lack them.
const bool LAYOUT_LANDING_COMMENT = true;
const bool LAYOUT_INVERT_Y = false;
const bool LAYOUT_USE_SHADERS = false;

// Each value is taken from the settings tree. A missing volume falls back to the sound service's
// current one, surface objects to the configuration's default, the sensitivities and force
// visualization to UserSettings defaults, and the switches to the layout constants above.
// `systems` must not be empty, because front() is read; the constructor checks this.
CSettingsValues ReadValues(const std::vector<std::string>& systems)
{
    const xml::CNodePtr& config = IApplication::GetSingleton()->GetConfig();
    const xml::CNodePtr& settings = Settings();
    const ISndMgr* sound = ISndMgr::GetSingleton();
    namespace U = UserSettings;
    CSettingsValues values;
    values.MusicVolume = ReadUserSetting(settings, U::MusicVolume, sound->GetMusicVolume());
    values.SoundVolume = ReadUserSetting(settings, U::SoundVolume, sound->GetVolume());
    values.SurfaceObjects =
        ReadUserSetting(settings, U::SurfaceObjects, GetUserSettingDefault(U::SurfaceObjects, config));
    // A stored name that is not offered takes the first system.
    values.UnitSystem = GetConfigString(settings, "Global->>MeasurementSystem",
                                        GetConfigString(config, "UnitConverter->>Default", systems.front()));
    // The unit system tries the settings first, then the configuration's default, then the first
    // system. With systems {A, B} and a stored C, the result is A, so later code can rely on an
    // offered name.
    if (std::find(systems.begin(), systems.end(), values.UnitSystem) == systems.end())
        values.UnitSystem = systems.front();
    values.ShowLandingComment = ReadUserSwitch(settings, U::ShowLandingComment, LAYOUT_LANDING_COMMENT);
    values.InputsSensitivity = ReadUserSetting(settings, U::InputsSensitivity, U::InputsSensitivity.Default);
    values.LookSensitivity = ReadUserSetting(settings, U::LookSensitivity, U::LookSensitivity.Default);
    values.InvertY = ReadUserSwitch(settings, U::InvertY, LAYOUT_INVERT_Y);
    values.UseShaders = ReadUserSwitch(settings, U::UseShaders, LAYOUT_USE_SHADERS);
    values.ForceVisualization = ReadUserSetting(settings, U::ForceVisualization, U::ForceVisualization.Default);
    return values;
}

} // namespace

// The screen's layout is loaded when it is first shown, not at start: the
// main menu's first picture does not need it.
CSettingsMenuState::CSettingsMenuState(CGuiEngine* owner) : CGuiEngineState(owner, "wndSettings")
{
    // With no converter the list is empty and the throw below fires before anything reads front().
    const CUnitConverter* units = CUnitConverter::GetSingleton();
    const std::vector<std::string> systems = units ? units->GetSystemNames() : std::vector<std::string>();
    if (systems.empty())
        throw CException("!MeasurementSystem.empty() && \"There should be at least one measurement system.\"");
    m_Values = ReadValues(systems);
    ISndMgr* sound = ISndMgr::GetSingleton();
    // Rounded to the bars' step, so the volume heard matches what a bar dragged to the same place
    // would set.
    sound->SetMusicVolume(Hundredths(m_Values.MusicVolume));
    sound->SetVolume(Hundredths(m_Values.SoundVolume));
    // m_ValuesShown is still false here, so m_Values is applied. Writing it back also fills the
    // settings tree with the defaults read for any entries it lacked.
    ApplySettings();
}

void CSettingsMenuState::ShowValues()
{
    // std::exchange sets the flag and returns its old value, so the widgets are set only on the
    // first Enter. Later visits keep what the user left on them, and from here on the widgets are
    // the source of the values.
    if (std::exchange(m_ValuesShown, true))
        return;
    IGUI* gui = IGUI::GetSingleton();
    // The list is filled before the stored name is selected, so that name is among its items.
    gui->SetItems(UNIT_SYSTEM, CUnitConverter::GetSingleton()->GetSystemNames(), 0);
    gui->SelectItem(UNIT_SYSTEM, m_Values.UnitSystem);
    gui->SetScrollPosition(MUSIC_VOLUME, m_Values.MusicVolume);
    gui->SetScrollPosition(SOUND_VOLUME, m_Values.SoundVolume);
    gui->SetScrollPosition(SURFACE_OBJECTS, m_Values.SurfaceObjects);
    gui->SetChecked(LANDING_COMMENT, m_Values.ShowLandingComment);
    gui->SetScrollPosition(INPUTS_SENSITIVITY, m_Values.InputsSensitivity);
    gui->SetScrollPosition(LOOK_SENSITIVITY, m_Values.LookSensitivity);
    gui->SetChecked(INVERT_Y, m_Values.InvertY);
    gui->SetChecked(USE_SHADERS, m_Values.UseShaders);
    gui->SetScrollPosition(FORCE_VISUALIZATION, m_Values.ForceVisualization);
}

CSettingsMenuState::~CSettingsMenuState() = default;

void CSettingsMenuState::Enter()
{
    // The bars are set before any subscription below exists, so setting them does not run
    // OnSoundVolume and the other handlers.
    ShowValues();
    CGuiEngineState::Enter();
    m_Connections.push_back(Subscribe("btnBack", [this](const CGUIEvent& e) { OnBack(e); }));
    m_Connections.push_back(Subscribe("sbSoundVolume", [this](const CGUIEvent& e) { OnSoundVolume(e); }));
    m_Connections.push_back(Subscribe("sbMusicVolume", [this](const CGUIEvent& e) { OnMusicVolume(e); }));
    m_Connections.push_back(Subscribe("sbSurfaceObjects", [this](const CGUIEvent& e) { OnSurfaceObjects(e); }));
    m_Connections.push_back(
        Subscribe("btnApplyVideoSettings", [this](const CGUIEvent& e) { OnApplyVideoSettings(e); }));
    m_Connections.push_back(
        Subscribe("btnRestoreVideoSettings", [this](const CGUIEvent& e) { OnRestoreVideoSettings(e); }));
}

void CSettingsMenuState::Exit()
{
    // Applying before unsubscribing means every way out stores the screen, not only Back.
    ApplySettings();
    ExitAndUnsubscribe(*this, m_Connections);
}

void CSettingsMenuState::ApplySettings()
{
    // Without a game mode the landing comment is only stored, not handed on.
    if (IGameMode* gameMode = CEngine::GetSingleton()->GetGameMode())
        gameMode->SetShowLandingComment(m_ValuesShown ? IGUI::GetSingleton()->IsChecked(LANDING_COMMENT)
                                                      : m_Values.ShowLandingComment);
    // The unit system is selected before storing, so a name SelectUnitSystem replaced in the
    // widget is the one StoreSettings reads and stores.
    SelectUnitSystem();
    StoreSettings();
}

void CSettingsMenuState::SelectUnitSystem()
{
    CUnitConverter* units = CUnitConverter::GetSingleton();
    // Before the widgets exist, the stored name is used; ReadValues has already limited it to an
    // offered system.
    if (!m_ValuesShown) {
        units->SelectSystem(m_Values.UnitSystem);
        return;
    }
    IGUI* gui = IGUI::GetSingleton();
    const std::string chosen = gui->GetText(UNIT_SYSTEM);
    // SelectSystem reports false for a name it does not offer. The first system is then selected
    // and also put into the widget, so the screen and the stored setting agree.
    if (units->SelectSystem(chosen))
        return;
    // Only the offered systems can be chosen; anything else takes the first.
    const std::string first = units->GetSystemNames().front();
    ILogMgr::GetSingleton()->LogWarning("Unknown measurement system '" + chosen + "', using '" + first + "'");
    units->SelectSystem(first);
    gui->SelectItem(UNIT_SYSTEM, first);
}

void CSettingsMenuState::StoreSettings()
{
    // A copy: m_Values itself keeps the values read at construction. When the widgets are shown,
    // they override every field.
    CSettingsValues shown = m_Values;
    if (m_ValuesShown) {
        const IGUI* gui = IGUI::GetSingleton();
        shown.MusicVolume = Volume(MUSIC_VOLUME);
        shown.SoundVolume = Volume(SOUND_VOLUME);
        // Only the volumes are rounded to hundredths; the other bars are stored as read.
        shown.SurfaceObjects = gui->GetScrollPosition(SURFACE_OBJECTS);
        shown.InputsSensitivity = gui->GetScrollPosition(INPUTS_SENSITIVITY);
        shown.LookSensitivity = gui->GetScrollPosition(LOOK_SENSITIVITY);
        shown.ForceVisualization = gui->GetScrollPosition(FORCE_VISUALIZATION);
        shown.UnitSystem = gui->GetText(UNIT_SYSTEM);
        shown.ShowLandingComment = gui->IsChecked(LANDING_COMMENT);
        shown.InvertY = gui->IsChecked(INVERT_Y);
        shown.UseShaders = gui->IsChecked(USE_SHADERS);
    }
    const ISndMgr* sound = ISndMgr::GetSingleton();
    const xml::CNodePtr& settings = Settings();
    SetConfigBool(settings, "Graphics->>UseShaders", shown.UseShaders);
    SetConfigFloat(settings, "ForceFields->>ForceVisualization", shown.ForceVisualization);
    // The silent sound service keeps no volumes and reads 0: the bars, set
    // from the stored values, hold the user's then, or a run without a sound
    // device would store silence for the next one.
    const bool silent = dynamic_cast<const CDummySndMgr*>(sound) != nullptr;
    // With a real sound service, the stored volume is the one it holds, which the volume handlers
    // keep at the bar's rounded position.
    SetConfigFloat(settings, "Audio->>MusicVolume", silent ? Hundredths(shown.MusicVolume) : sound->GetMusicVolume());
    SetConfigFloat(settings, "Audio->>SoundVolume", silent ? Hundredths(shown.SoundVolume) : sound->GetVolume());
    SetConfigString(settings, "Global->>MeasurementSystem", shown.UnitSystem);
    SetConfigBool(settings, "Global->>ShowLandingComment", shown.ShowLandingComment);
    SetConfigFloat(settings, "Graphics->>SurfaceObjects", shown.SurfaceObjects);
    SetConfigFloat(settings, "Mouse->>LookSensitivity", shown.LookSensitivity);
    SetConfigFloat(settings, "Mouse->>InputsSensitivity", shown.InputsSensitivity);
    SetConfigBool(settings, "Mouse->>InvertY", shown.InvertY);
}

void CSettingsMenuState::OnBack(const CGUIEvent&)
{
    // Set before applying, so IsSavedByUser is already true while the settings are applied and the
    // screen is popped.
    m_SavedByUser = true;
    ApplySettings();
    m_Owner->PopState();
}

void CSettingsMenuState::OnSoundVolume(const CGUIEvent&)
{
    ISndMgr::GetSingleton()->SetVolume(Volume(SOUND_VOLUME));
}

void CSettingsMenuState::OnMusicVolume(const CGUIEvent&)
{
    ISndMgr::GetSingleton()->SetMusicVolume(Volume(MUSIC_VOLUME));
}

void CSettingsMenuState::OnSurfaceObjects(const CGUIEvent&)
{
    // Surface objects go straight into the settings tree as the bar moves; the volumes go to the
    // sound service instead.
    SetConfigFloat(Settings(), "Graphics->>SurfaceObjects", IGUI::GetSingleton()->GetScrollPosition(SURFACE_OBJECTS));
}

void CSettingsMenuState::OnApplyVideoSettings(const CGUIEvent&)
{
    m_SavedByUser = true;
    IApplication::GetSingleton()->Restart();
}

void CSettingsMenuState::OnRestoreVideoSettings(const CGUIEvent&)
{
    IApplication* application = IApplication::GetSingleton();
    // The path of the stored render-system options comes from the configuration; an empty path
    // means there is nothing to delete.
    const std::string file = GetConfigString(application->GetConfig(), "Application->GfxCfg->>Path", "");
    // A missing file is already the configuration's defaults.
    if (!file.empty() && boost::filesystem::exists(file))
        boost::filesystem::remove(file);
    // The application restarts whether or not a file was removed.
    application->Restart();
}

} // namespace GuiStates
} // namespace sds
