#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/Node.h"
#include "core/SingletonTmpl.h"
#include "gui/menus/DZMenuDesc.h"
#include "gui/menus/GuiEngineState.h"
#include "gui/menus/JumpSettingsLists.h"
#include "gui/menus/PresetsDocument.h"

namespace sds {

class CDropZoneLevel;
class IGUI;

namespace GuiStates {

// The screen where a jump is set up and started ("wndDropZone"): drop zone,
// wind, exit weight, canopy size, input type, altitude, distance to the
// target and altimeter, set one by one or from a named preset. The list of
// presets follows the widgets: settings that equal no selected preset are
// stored and selected as "Custom". Jump writes the settings into the drop
// zone's working tree and starts the game mode.
class CDZMenuState : public CGuiEngineState, public CSingletonTmpl<CDZMenuState>
{
public:
    // Opens the presets file and reads the altimeters; no altimeter throws.
    // The screen is loaded when it is first used, not at the start.
    explicit CDZMenuState(CGuiEngine* owner);
    ~CDZMenuState() override;

    // Rebuilds the weight, size and preset lists and the spinner ranges, then
    // selects the first preset, or "Custom" when the widgets differ from it.
    void Enter() override;
    void Exit() override;

    // Jump: builds the jump's scene preset into the chosen drop zone's working
    // tree, then changes to the in-game menu and the engine to game mode.
    void ApplyToScene(const CGUIEvent& event);
    void OnSavePreset(const CGUIEvent& event);
    void OnDeletePreset(const CGUIEvent& event);
    // Keeps the selected preset when the widgets equal it, else stores them as
    // "Custom"; without a drop zone there is nothing to store.
    // `save`: the file is written when "Custom" is stored; opening the menu
    // writes nothing, since the user has saved nothing yet.
    void SelectMatchingPreset(bool save = true);
    // Sets the widgets from the selected preset and shows its description.
    void ApplyPreset();

    // A "Preset" of the eleven rows read from the widgets.
    xml::CNodePtr BuildPresetInfo();
    // The jump's scene "Preset": the configuration's template with the wind,
    // the jumper's start and the preset's rows for the jump record.
    xml::CNodePtr BuildScenePreset(const xml::CNodePtr& preset, const CDropZoneLevel& dropZone);
    void SavePreset(const std::string& name, bool save = true);
    // Refills the list, selects `name` (the first preset when there is none of
    // that name) and applies it; an empty document first gets "Custom".
    void RefreshPresetList(const std::string& name);
    bool IsAltitudeFixed() const;
    // Raises every spinner below its configured minimum to that minimum, and
    // lowers one above its maximum to that (as the widget itself would).
    void ClampToRange();
    std::string GetPresetDescription(const std::string& name) const;

    const CPresetsDocument& GetPresets() const { return m_Presets; }

private:
    // Sets the widget of one of the preset's rows; a value that is not a
    // number throws xml::CBadValueException.
    void ApplyPresetRow(const std::string& row, const xml::CNode& info);
    // The preset's numbers the widgets could not take, each with what they
    // show in its place; empty when all were taken.
    std::vector<std::string> DescribeUnusableRows(const xml::CNode& preset, const std::vector<std::string>& rows) const;
    // Says so in a message box, once for each preset; while the screen enters,
    // the box waits until the screen is whole.
    void WarnOfUnusableRows(const std::string& name, const std::vector<std::string>& rows);
    float ReadSpinner(const std::string& spinner, const std::string& category) const;
    // A file that cannot be written is logged and said in a box, or, while a
    // jump is being started, kept for the engine's notices.
    void SavePresetsFile();
    // The GUI, with the altimeter, wind-direction and input-type lists filled
    // the first time the screen is used; they stay for its life.
    IGUI& Gui() const;

    const CDZMenuDesc m_Desc;
    CJumpSettingsLists m_Lists;
    CConnections m_Connections;
    CPresetsDocument m_Presets;
    std::vector<std::string> m_DropZoneNames;
    std::set<std::string> m_ReportedUnreadable;
    std::set<std::string> m_WarnedPresets;
    std::vector<std::string> m_PendingWarnings;
    bool m_Entering = false;
    // Set while Jump stores the settings: a box would be taken away unseen
    // as the jump starts.
    bool m_Jumping = false;
    std::string m_JumpSaveFailure;
    std::vector<std::string> m_Altimeters;
    mutable bool m_FixedListsFilled = false;
};

} // namespace GuiStates
} // namespace sds
