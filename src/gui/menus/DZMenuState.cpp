#include "gui/menus/DZMenuState.h"

#include <algorithm>
#include <utility>

#include "app/Engine.h"
#include "app/IGameMode.h"
#include "core/ConfigPath.h"
#include "core/Exception.h"
#include "core/Helpers.h"
#include "core/ILogMgr.h"
#include "core/UnitConverter.h"
#include "core/UserSettings.h"
#include "core/XmlFile.h"
#include "core/services/IApplication.h"
#include "gui/IGUI.h"
#include "gui/menus/GuiEngine.h"
#include "gui/menus/GuiStates.h"
#include "gui/menus/InfoLines.h"
#include "gui/menus/JumpSettingsLists.h"
#include "gui/menus/JumpStart.h"
#include "gui/menus/PresetRows.h"
#include "jumper/EquipmentManager.h"
#include "scene/DropZoneLevel.h"

namespace sds {
namespace GuiStates {

namespace {

const char* const kDropZones = "wndDropZone/cbDropZones";
const char* const kWindStrength = "wndDropZone/spWindStrength";
const char* const kWindDirection = "wndDropZone/cbWindDirection";
const char* const kRandomWind = "wndDropZone/chbRandomWind";
const char* const kWeight = "wndDropZone/cbWeight";
const char* const kSize = "wndDropZone/cbSize";
const char* const kInputType = "wndDropZone/cbInputType";
const char* const kAltitude = "wndDropZone/spAltitude";
const char* const kTargetDistance = "wndDropZone/spTargetDistance";
const char* const kAltimeter = "wndDropZone/cbAltimeter";
const char* const kSections = "wndDropZone/tcSections";
const char* const kPresetsTab = "wndDropZone/tcSections/tabConfigurations";
const char* const kPresets = "wndDropZone/lbPresets";
const char* const kPresetName = "wndDropZone/ebPresetName";
const char* const kDescription = "wndDropZone/mebPresetDescription";

const char* const kCustom = "Custom";

// The rows of a preset that travel with the jump into its record, in order.
const char* const kJumpRecordRows[] = {"Drop zone name", "Wind direction", "Altitude",
                                       "Distance to target at altitude", "Canopy size", "Exit weight",
                                       "Input type", "Drop zone elevation", "Altimeter"};

// The rows a preset sets on the widgets, in the order they are applied.
const char* const kWidgetRows[] = {"Drop zone name", "Wind strength", "Wind direction", "Exit weight",
                                   "Canopy size", "Altitude", "Distance to target at altitude",
                                   "Altimeter", "Input type", "Random wind"};

// The preset's rows that set a spinner, with the spinner.
const std::pair<const char*, const char*> kSpinnerRows[] = {{"Wind strength", kWindStrength},
                                                            {"Altitude", kAltitude},
                                                            {"Distance to target at altitude", kTargetDistance}};

// The spinner a preset's row sets; null for the other rows.
const CDZMenuDesc::CSpinner* FindSpinner(const CDZMenuDesc& desc, const std::string& row)
{
    for (const auto& widget : kSpinnerRows)
        if (row == widget.first)
            for (const CDZMenuDesc::CSpinner& spinner : desc.Spinners)
                if (spinner.Name == widget.second)
                    return &spinner;
    return nullptr;
}

const CUnitConverter& Units()
{
    return *CUnitConverter::GetSingleton();
}

IGameMode* GetGameMode()
{
    CEngine* engine = CEngine::GetSingleton();
    return engine ? engine->GetGameMode() : nullptr;
}

xml::CNodePtr Config()
{
    return IApplication::GetSingleton()->GetConfig();
}

} // namespace

CDZMenuState::CDZMenuState(CGuiEngine* owner)
    : CGuiEngineState(owner, "wndDropZone"), m_Desc(ReadDZMenuDesc(*Config())), m_Lists(kWeight, kSize), m_Presets(m_Desc.PresetsPath)
{
    if (CEngine* engine = CEngine::GetSingleton())
        engine->AddNotice(m_Presets.GetNotice());
    if (IGameMode* gameMode = GetGameMode())
        m_DropZoneNames = gameMode->GetDropZoneNames();

    CEquipmentManager* equipment = CEquipmentManager::GetSingleton();
    SDS_ASSERT(equipment && "The engine has no equipment manager");
    m_Altimeters = equipment->GetAltimeterNames();
    if (m_Altimeters.empty())
        throw std::runtime_error("!Altimeters.empty() && \"There should be at least one altimeter.\"");
}

IGUI& CDZMenuState::Gui() const
{
    IGUI& gui = *IGUI::GetSingleton();
    if (std::exchange(m_FixedListsFilled, true))
        return gui;
    gui.SetItems(kAltimeter, m_Altimeters, 0);
    gui.SetText(kAltimeter, m_Altimeters.front());
    std::vector<std::string> directions;
    for (const CDZMenuDesc::CWindDirection& direction : m_Desc.WindDirections)
        directions.push_back(direction.Name);
    gui.SetItems(kWindDirection, directions, 0);
    gui.SetItems(kInputType, m_Desc.InputTypes, 0);
    return gui;
}

CDZMenuState::~CDZMenuState() = default;

void CDZMenuState::Enter()
{
    Gui();
    m_Lists.Fill(m_Desc);
    CGuiEngineState::Enter();

    CGuiEngine& machine = *m_Owner;
    m_Connections.push_back(Subscribe("btnJump", [this](const CGUIEvent& e) { ApplyToScene(e); }));
    m_Connections.push_back(Subscribe("btnBack", [&machine](const CGUIEvent&) { GoToMainMenu(machine); }));
    m_Connections.push_back(Subscribe("btnSavePreset", [this](const CGUIEvent& e) { OnSavePreset(e); }));
    m_Connections.push_back(Subscribe("btnDeletePreset", [this](const CGUIEvent& e) { OnDeletePreset(e); }));
    m_Connections.push_back(Subscribe("tcSections", [this](const CGUIEvent&) { SelectMatchingPreset(); }));

    if (Config()->GetChild("Switches")->GetAttribute<bool>("ReloadDZs", false)) {
        IGameMode* gameMode = GetGameMode();
        m_DropZoneNames = gameMode ? gameMode->GetDropZoneNames() : std::vector<std::string>();
    }
    if (!m_DropZoneNames.empty())
        Gui().SetItems(kDropZones, m_DropZoneNames, 0);

    m_Connections.push_back(Subscribe("lbPresets", [this](const CGUIEvent&) { ApplyPreset(); }));

    ApplySpinnerRanges(m_Desc);
    m_Entering = true;
    RefreshPresetList("");
    // A preset whose values the widgets cannot take reads back as "Custom";
    // that is kept in memory until the user saves or jumps.
    SelectMatchingPreset(false);
    m_Entering = false;
    // Last: the boxes cover the screen once it is whole.
    for (const std::string& warning : m_PendingWarnings)
        ShowMessageBox(*m_Owner, warning);
    m_PendingWarnings.clear();
    if (IGameMode* gameMode = GetGameMode())
        ReportUnreadableDropZones(*m_Owner, gameMode->GetUnreadableDropZones(), m_ReportedUnreadable);
}

void CDZMenuState::Exit()
{
    ExitAndUnsubscribe(*this, m_Connections);
}

float CDZMenuState::ReadSpinner(const std::string& spinner, const std::string& category) const
{
    const CUnitConverter::CUnit& unit = Units().GetUnit(category);
    return (Gui().GetSpinnerValue(spinner) - unit.Offset) / unit.Coefficient;
}

xml::CNodePtr CDZMenuState::BuildPresetInfo()
{
    IGUI& gui = Gui();
    const std::string dropZone = gui.GetText(kDropZones);
    float elevation = 0.0f;
    if (IGameMode* gameMode = GetGameMode()) {
        const IGameMode::CDropZones& dropZones = gameMode->GetDropZones();
        const auto found = dropZones.find(dropZone);
        if (found != dropZones.end())
            elevation = found->second->GetGroundLevel();
    }

    xml::CNodePtr preset(new xml::CNode("Preset", false));
    AddRow(preset, "Drop zone name", "", dropZone);
    AddRow(preset, "Wind strength", "Speed", ToString(ReadSpinner(kWindStrength, "Speed")));
    AddRow(preset, "Wind direction", "", gui.GetText(kWindDirection));
    AddRow(preset, "Random wind", "", ToString(gui.IsChecked(kRandomWind)));
    AddRow(preset, "Exit weight", "Mass", ToString(m_Lists.ReadWeight()));
    AddRow(preset, "Canopy size", "Area", ToString(m_Lists.ReadSize()));
    AddRow(preset, "Altitude", "Distance", ToString(ReadSpinner(kAltitude, "Distance")));
    AddRow(preset, "Distance to target at altitude", "Distance", ToString(ReadSpinner(kTargetDistance, "Distance")));
    AddRow(preset, "Altimeter", "", gui.GetText(kAltimeter));
    AddRow(preset, "Input type", "", gui.GetText(kInputType));
    AddRow(preset, "Drop zone elevation", "Distance", ToString(elevation));
    return preset;
}

void CDZMenuState::SavePreset(const std::string& name, bool save)
{
    // A box emptied or typed below its range holds a number no jump takes.
    ClampToRange();
    m_Presets.StorePreset(name, BuildPresetInfo());
    if (save)
        SavePresetsFile();
    RefreshPresetList(name);
}

void CDZMenuState::SavePresetsFile()
{
    if (m_Presets.Save())
        return;
    const std::string failure = "The presets could not be saved in " + m_Presets.GetPath() +
                                xml::Bracketed(xml::GetSaveFailure()) +
                                ". Your changes are kept until the program ends.";
    ILogMgr::GetSingleton()->LogError(failure);
    if (m_Jumping)
        m_JumpSaveFailure = failure;
    else
        ShowMessageBox(*m_Owner, failure);
}

void CDZMenuState::OnSavePreset(const CGUIEvent&)
{
    // Blanks around a name do not show in the list: "No wind " would stand
    // there as a second "No wind", and " Custom" as a second "Custom".
    const std::string name = Trim(Gui().GetText(kPresetName));
    Gui().SetText(kPresetName, name);
    if (name.empty()) {
        ShowMessageBox(*m_Owner, "Type a name for the preset before saving it.");
        return;
    }
    // The menu stores the settings of the moment under that name whenever they
    // change: a preset saved as it would be lost at the next change.
    if (name == kCustom) {
        ShowMessageBox(*m_Owner, std::string("\"") + kCustom +
                                     "\" holds the settings of the moment and changes with them. "
                                     "Choose another name for the preset.");
        return;
    }
    SavePreset(name);
}

void CDZMenuState::OnDeletePreset(const CGUIEvent&)
{
    const std::string selected = Gui().GetSelectedItem(kPresets);
    if (selected.empty())
        return;
    m_Presets.DeletePreset(selected);
    SavePresetsFile();
    RefreshPresetList("");
}

void CDZMenuState::RefreshPresetList(const std::string& name)
{
    const std::vector<std::string>& names = m_Presets.GetNames();
    if (names.empty()) {
        if (!Gui().GetText(kDropZones).empty())
            SavePreset(kCustom);
        else
            Gui().SetItems(kPresets, names, 0);
        return;
    }
    const auto found = std::find(names.begin(), names.end(), name);
    Gui().SetItems(kPresets, names, static_cast<unsigned>(found - names.begin()));
    ApplyPreset();
}

void CDZMenuState::SelectMatchingPreset(bool save)
{
    // Settings without a drop zone are no jump: a preset of them would lose
    // the drop zone, its elevation and more.
    if (Gui().GetText(kDropZones).empty())
        return;
    ClampToRange();
    const xml::CNodePtr settings = BuildPresetInfo();
    const std::string selected = Gui().GetSelectedItem(kPresets);
    // Where the edition fixes the altitude (a jump from the aircraft leaves at
    // the aircraft's height) a preset's own altitude cannot apply: it still
    // matches on the rest, and choosing it stores no "Custom".
    if (!selected.empty() && IsAltitudeFixed()) {
        const xml::CNodePtr own = m_Presets.FindPreset(selected);
        if (const xml::CNodePtr altitude = FindRow(*own, "Altitude"))
            FindRow(*settings, "Altitude")->SetValue(altitude->GetValue());
    }
    if (!selected.empty() && m_Presets.PresetMatches(settings, selected))
        return;
    SavePreset(kCustom, save);
}

void CDZMenuState::ApplyPreset()
{
    const std::string name = Gui().GetSelectedItem(kPresets);
    if (name.empty()) {
        Gui().SetText(kDescription, "Nothing is selected");
        return;
    }
    const xml::CNodePtr preset = m_Presets.FindPreset(name);
    // A damaged preset sets what it can; the widgets then differ from it, and
    // the next matching stores them as "Custom".
    std::vector<std::string> unusable;
    for (const char* row : kWidgetRows) {
        const xml::CNodePtr info = FindRow(*preset, row);
        if (!info) {
            ILogMgr::GetSingleton()->LogWarning("Preset '" + name + "' has no row '" + row + "'");
            continue;
        }
        try {
            ApplyPresetRow(row, *info);
        } catch (const xml::CBadValueException& e) {
            ILogMgr::GetSingleton()->LogWarning("Preset '" + name + "', row '" + row + "' is not applied: " + e.what());
            unusable.push_back(row);
        }
    }
    Gui().SetText(kDescription, GetPresetDescription(name));
    ClampToRange();
    WarnOfUnusableRows(name, DescribeUnusableRows(*preset, unusable));
}

std::vector<std::string> CDZMenuState::DescribeUnusableRows(const xml::CNode& preset,
                                                            const std::vector<std::string>& rows) const
{
    // A spinner's number outside its range is raised or lowered to it; a
    // value the edition fixes (Min = Max) is not the preset's to give.
    std::vector<std::string> replaced = rows;
    for (const auto& widget : kSpinnerRows) {
        const CDZMenuDesc::CSpinner* spinner = FindSpinner(m_Desc, widget.first);
        const xml::CNodePtr info = FindRow(preset, widget.first);
        float value = 0.0f;
        if (spinner && spinner->Min < spinner->Max && info && TryReadInfoValue(*info, value) &&
            (value < spinner->Min || value > spinner->Max))
            replaced.push_back(widget.first);
    }

    std::vector<std::string> lines;
    for (const std::string& row : replaced) {
        std::string shown;
        if (row == "Exit weight")
            shown = Gui().GetText(kWeight);
        else if (row == "Canopy size")
            shown = Gui().GetText(kSize);
        else if (const CDZMenuDesc::CSpinner* spinner = FindSpinner(m_Desc, row))
            shown = FormatValueByCategory(ReadSpinner(spinner->Name, spinner->Units), spinner->Units);
        if (shown.empty())
            continue;
        lines.push_back(DescribeUnusableValue("Preset \"" + preset.GetAttribute("Name", "") + "\" Info \"" + row + "\"",
                                              FindRow(preset, row)->GetValue(),
                                              "not one the menu can take", shown));
    }
    return lines;
}

void CDZMenuState::WarnOfUnusableRows(const std::string& name, const std::vector<std::string>& rows)
{
    if (rows.empty() || !m_WarnedPresets.insert(name).second)
        return;
    const std::string warning =
        DescribeUnusableValues(m_Presets.GetPath(), rows, "The file keeps them until you save that preset.");
    ILogMgr::GetSingleton()->LogWarning(warning);
    if (m_Entering)
        m_PendingWarnings.push_back(warning);
    else
        ShowMessageBox(*m_Owner, warning);
}

void CDZMenuState::ApplyPresetRow(const std::string& row, const xml::CNode& info)
{
    IGUI& gui = Gui();
    const CUnitConverter& units = Units();
    const std::string text = info.GetValue();
    if (row == "Drop zone name")
        gui.SelectItem(kDropZones, text);
    else if (row == "Wind strength")
        gui.SetSpinnerValue(kWindStrength, units.ConvertToDisplay(ReadInfoValue(info), "Speed"));
    else if (row == "Wind direction")
        gui.SelectItem(kWindDirection, text);
    else if (row == "Exit weight")
        gui.SelectItem(kWeight, units.FormatMass(ReadInfoValue(info)));
    else if (row == "Canopy size")
        gui.SelectItem(kSize, units.FormatArea(ReadInfoValue(info)));
    else if (row == "Altitude")
        gui.SetSpinnerValue(kAltitude, units.ConvertToDisplay(ReadInfoValue(info), "Distance"));
    else if (row == "Distance to target at altitude")
        gui.SetSpinnerValue(kTargetDistance, units.ConvertToDisplay(ReadInfoValue(info), "Distance"));
    else if (row == "Altimeter")
        gui.SelectItem(kAltimeter, text);
    else if (row == "Input type")
        gui.SelectItem(kInputType, text);
    else if (row == "Random wind")
        gui.SetChecked(kRandomWind, info.GetValue<bool>());
}

bool CDZMenuState::IsAltitudeFixed() const
{
    const CDZMenuDesc::CSpinner* spinner = FindSpinner(m_Desc, "Altitude");
    return spinner && spinner->Min >= spinner->Max;
}

void CDZMenuState::ClampToRange()
{
    const CUnitConverter& units = Units();
    IGUI& gui = Gui();
    for (const CDZMenuDesc::CSpinner& spinner : m_Desc.Spinners) {
        const float minimum = units.ConvertToDisplay(spinner.Min, spinner.Units);
        const float maximum = units.ConvertToDisplay(spinner.Max, spinner.Units);
        const float value = gui.GetSpinnerValue(spinner.Name);
        if (minimum > value)
            gui.SetSpinnerValue(spinner.Name, minimum);
        else if (value > maximum)
            gui.SetSpinnerValue(spinner.Name, maximum);
    }
}

std::string CDZMenuState::GetPresetDescription(const std::string& name) const
{
    const xml::CNodePtr preset = m_Presets.FindPreset(name);
    if (!IsAltitudeFixed() || !FindRow(*preset, "Altitude"))
        return FormatInfoLines(*preset, "Info");
    // The jump leaves at the aircraft's height, which the description gives too.
    const xml::CNodePtr shown = xml::CNode::Clone(preset);
    FindRow(*shown, "Altitude")->SetValue(ToString(FindSpinner(m_Desc, "Altitude")->Min));
    return FormatInfoLines(*shown, "Info");
}

void CDZMenuState::ApplyToScene(const CGUIEvent&)
{
    IGameMode* gameMode = GetGameMode();
    if (!gameMode) {
        LogScreenNotAvailable("game mode");
        return;
    }

    IGUI& gui = Gui();
    if (gui.GetText(kDropZones).empty()) {
        ShowMessageBox(*m_Owner, NoDropZoneText(gameMode->GetUnreadableDropZones()));
        return;
    }
    // Changing the tab stores changed settings as "Custom"; the drop zone sits
    // outside the tabs and may have changed without a change of tab. A box
    // of a failed save would go with the menu as the jump starts: the engine
    // tells it with the jump's notices instead.
    m_Jumping = true;
    m_JumpSaveFailure.clear();
    try {
        gui.SelectTab(kSections, kPresetsTab);
        SelectMatchingPreset();
    } catch (...) {
        m_Jumping = false;
        throw;
    }
    m_Jumping = false;
    const std::string saveFailure = std::exchange(m_JumpSaveFailure, std::string());
    const xml::CNodePtr preset = m_Presets.FindPreset(gui.GetSelectedItem(kPresets));
    const std::shared_ptr<CDropZoneLevel> dropZone =
        IGameMode::FindDropZone(gameMode->GetDropZones(), gui.GetText(kDropZones));

    // Everything is built apart first, so that a failure leaves the drop zone as it was.
    const xml::CNodePtr scene = dropZone->GetWorkingTree()->GetChild("scene");
    const xml::CNodePtr scenePreset = BuildScenePreset(preset, *dropZone);
    const std::string presetName = scenePreset->GetName();
    if (scene->HasChild(presetName)) {
        // The drop zone's own settings take the place of the built ones.
        MergeChildren(*scenePreset, *scene->GetChild(presetName));
    }
    if (scene->HasChild("Camera"))
        scenePreset->GetChild("Camera")->GetAttribute("Pos")->SetValue(
            scene->GetChild("Camera")->GetAttribute("Pos")->GetValue());

    gameMode->SetCurrentDropZone(dropZone);
    RemoveChildren(*scene, presetName);
    scene->AddChild(scenePreset);

    // Under way, the engine keeps the notice for the menus; back on the menu
    // after a failed start, it shows it at once.
    CEngine& engine = *CEngine::GetSingleton();
    try {
        StartJumpFromSelection(*m_Owner);
    } catch (...) {
        engine.AddNotice(saveFailure);
        throw;
    }
    engine.AddNotice(saveFailure);
}

xml::CNodePtr CDZMenuState::BuildScenePreset(const xml::CNodePtr& preset, const CDropZoneLevel& dropZone)
{
    IGUI& gui = Gui();
    const xml::CNodePtr scenePreset = xml::CNode::Clone(m_Desc.ScenePreset);
    scenePreset->AddChild("Info", preset->GetAttribute("Name")->GetValue())->AddAttribute("Name", "Configuration");
    // The rows come from the widgets, which the chosen preset matches: a row
    // the preset lacks (an older or hand-edited file) matches anything, and
    // where the edition fixes the altitude the jump records the height it
    // starts at, not the preset's.
    const xml::CNodePtr settings = BuildPresetInfo();
    for (const char* row : kJumpRecordRows)
        xml::CNode::Clone(FindRow(*settings, row), scenePreset.get());

    const std::string direction = gui.GetText(kWindDirection);
    const auto chosen = std::find_if(m_Desc.WindDirections.begin(), m_Desc.WindDirections.end(),
                                     [&](const CDZMenuDesc::CWindDirection& d) { return d.Name == direction; });
    if (chosen == m_Desc.WindDirections.end())
        throw xml::CNoNodeException("Configuration does not have a child 'WindDirection' with unique identifier '" +
                                    direction + "'");
    SetConfigString(scenePreset, chosen->Path, chosen->Value);

    const xml::CNodePtr region = scenePreset->GetChild("Wind")->GetChild("Region");
    region->GetAttribute("Speed")->SetValue(ToString(ReadSpinner(kWindStrength, "Speed")));

    const float altitude = ReadSpinner(kAltitude, "Distance");
    const float distance = ReadSpinner(kTargetDistance, "Distance");
    const xml::CNodePtr scene = dropZone.GetWorkingTree()->GetChild("scene");
    const CVector target =
        scene->HasChild("Target") ? scene->GetChild("Target")->GetAttribute("Position")->GetValue<CVector>() : CVector();
    const CJumpStart start =
        StartOnFinal(target, distance, altitude, region->GetAttribute<CVector>("Direction", CVector::ZERO));
    scenePreset->GetChild("Jumper")->GetAttribute("Position")->SetValue(VectorToString(start.Position));
    SetConfigString(scenePreset, "Jumper->>Orientation", QuaternionToString(start.Orientation));

    if (gui.IsChecked(kRandomWind))
        SetConfigString(scenePreset, "Wind->Region->RandomSpeed", "");
    else
        RemoveChildren(*region, "RandomSpeed");
    return scenePreset;
}

} // namespace GuiStates
} // namespace sds
