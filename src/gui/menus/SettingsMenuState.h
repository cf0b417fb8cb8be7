#pragma once

#include <string>

#include "core/SingletonTmpl.h"
#include "gui/menus/GuiEngineState.h"

namespace sds {
namespace GuiStates {

// What the settings screen shows, read from the user settings: each value
// the stored one, else its default; the unit system one that is offered.
struct CSettingsValues
{
    float MusicVolume;
    float SoundVolume;
    float SurfaceObjects;
    float InputsSensitivity;
    float LookSensitivity;
    float ForceVisualization;
    std::string UnitSystem;
    bool ShowLandingComment;
    bool InvertY;
    bool UseShaders;
};

// The user settings ("wndSettings"): volumes, surface objects, mouse, shaders,
// the landing comment, the unit system, and the render system's options with
// buttons to apply them or go back to the configuration's. The settings live
// in the user-settings tree; every exit stores the whole screen there.
class CSettingsMenuState : public CGuiEngineState, public CSingletonTmpl<CSettingsMenuState>
{
public:
    // Reads the stored settings and applies them at once: the volumes, the
    // unit system and the landing comment take effect here. The screen's
    // widgets are set from them when it is first shown.
    // Needs the application, sound and unit-converter services.
    explicit CSettingsMenuState(CGuiEngine* owner);
    ~CSettingsMenuState() override;

    void Enter() override;
    // Applies and stores the settings.
    void Exit() override;

    // Hands the screen's landing comment and unit system to the program and
    // stores every setting.
    void ApplySettings();
    void StoreSettings();

    void OnBack(const CGUIEvent& event);
    // The volumes follow their bars at once.
    void OnSoundVolume(const CGUIEvent& event);
    void OnMusicVolume(const CGUIEvent& event);
    void OnSurfaceObjects(const CGUIEvent& event);
    // Restarts the program, which then runs on the chosen render-system options.
    void OnApplyVideoSettings(const CGUIEvent& event);
    // Deletes the stored render-system options and restarts on the configuration's.
    void OnRestoreVideoSettings(const CGUIEvent& event);

    // Whether the user has left the screen by Back or applied the video
    // settings: the settings file is then written at the end even when it
    // held values the program could not use.
    bool IsSavedByUser() const { return m_SavedByUser; }

private:
    void SelectUnitSystem();
    // The widgets from m_Values, once.
    void ShowValues();

    // What the screen holds until its widgets are set.
    CSettingsValues m_Values;
    bool m_ValuesShown = false;
    CConnections m_Connections;
    bool m_SavedByUser = false;
};

} // namespace GuiStates
} // namespace sds
