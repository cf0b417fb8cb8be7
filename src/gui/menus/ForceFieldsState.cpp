/*
 * Lists the game mode's force-field scenes, describes the selected one and starts a jump or an
 * edit of it. Jump, Edit and Create all end in StartScene, which checks the scene with RefuseScene
 * and builds a "Preset" from the scene rows, the chosen weight, size and input type, and the
 * scene's own "Preset". That new "Preset" then replaces the one in the scene's working tree before
 * the game mode takes over. OnCreate turns the typed name into a file name, writes the editor
 * template there, has the game mode read the folder again and opens the new scene in the editor.
 * m_DropZoneNames mirrors the combo box and is refilled at each Enter and after a create.
 */
#include "gui/menus/ForceFieldsState.h"

#include <algorithm>
#include <cstring>
#include <map>

#include <boost/filesystem.hpp>

#include "app/Engine.h"
#include "app/IGameMode.h"
#include "app/JumpRecord.h"
#include "app/Profile.h"
#include "app/SceneScores.h"
#include "core/ConfigPath.h"
#include "core/Helpers.h"
#include "core/ILogMgr.h"
#include "core/IResourceMgr.h"
#include "core/UnitConverter.h"
#include "core/Utf8.h"
#include "core/XmlFile.h"
#include "core/services/IApplication.h"
#include "forcefields/ForceFieldScene.h"
#include "gui/IGUI.h"
#include "gui/menus/GuiEngine.h"
#include "gui/menus/GuiStates.h"
#include "gui/menus/InfoLines.h"
#include "gui/menus/JumpSettingsLists.h"
#include "gui/menus/PresetRows.h"
#include "scene/DropZoneLevel.h"

namespace sds {
namespace GuiStates {

namespace {

// Control paths inside the "wndForceField" window, as IGUI addresses them.
const char* const kDropZones = "wndForceField/cbDropZones";
const char* const kDescription = "wndForceField/mlbDZDescription";
const char* const kInputType = "wndForceField/cbInputType";
const char* const kWeight = "wndForceField/cbWeight";
const char* const kSize = "wndForceField/cbSize";
const char* const kNewFieldName = "wndForceField/ebNewFieldName";
const char* const kCreate = "wndForceField/btnCreate";

// Characters that are not safe in a file name on every system the scenes travel to.
const char* const kUnsafeInFileNames = " ;:/|\\\",.!@#$%^&*()[]~`<>?'+=";
// Counted in characters, not bytes: a name of exactly 50 characters is kept whole, while one of 51
// is cut to 49.
const std::size_t kMaxFileName = 50;

IGUI& Gui()
{
    return *IGUI::GetSingleton();
}

// Null when there is no engine or it has no game mode; callers skip their work, and StartScene
// logs and returns.
IGameMode* GetGameMode()
{
    CEngine* engine = CEngine::GetSingleton();
    return engine ? engine->GetGameMode() : nullptr;
}

xml::CNodePtr Config()
{
    return IApplication::GetSingleton()->GetConfig();
}

// The cast keeps the bytes of multi-byte UTF-8 characters (128 and up) from being taken for
// control characters, as they would be if read as negative signed chars.
bool IsControl(char c)
{
    return static_cast<unsigned char>(c) < 32;
}

} // namespace

// m_Desc is read once from the configuration; the scene box is filled here only if the game mode
// already lists names, and Enter fills it again on every visit.
CForceFieldsState::CForceFieldsState(CGuiEngine* owner)
    : CGuiEngineState(owner, "wndForceField"), m_Desc(ReadDZMenuDesc(*Config())), m_Lists(kWeight, kSize)
{
    if (IGameMode* gameMode = GetGameMode())
        m_DropZoneNames = gameMode->GetDropZoneNames();
    // Input types come from the configuration alone, so they are set once, with the first
    // selected.
    Gui().SetItems(kInputType, m_Desc.InputTypes, 0);
    if (!m_DropZoneNames.empty())
        Gui().SetItems(kDropZones, m_DropZoneNames, 0);
}

CForceFieldsState::~CForceFieldsState() = default;

void CForceFieldsState::Enter()
{
    m_Lists.Fill(m_Desc);
    CGuiEngineState::Enter();
    // The game mode lists a scene as soon as the editor has written it (the
    // first "LastEdit" among them): the list is taken again at every visit.
    FillDropZoneList(m_LastSelected);

    CGuiEngine& machine = *m_Owner;
    m_Connections.push_back(Subscribe("btnJump", [this](const CGUIEvent& e) { OnJump(e); }));
    m_Connections.push_back(Subscribe("btnBack", [&machine](const CGUIEvent&) { GoToMainMenu(machine); }));
    m_Connections.push_back(Subscribe("btnEdit", [this](const CGUIEvent& e) { OnEdit(e); }));
    m_Connections.push_back(Subscribe("btnCreate", [this](const CGUIEvent& e) { OnCreate(e); }));
    m_Connections.push_back(Subscribe("cbDropZones", [this](const CGUIEvent& e) { OnDropZoneSelected(e); }));
    // Called by hand with an empty event, so that the description matches the selection
    // FillDropZoneList just made; the handler never reads the event.
    OnDropZoneSelected(CGUIEvent());

    ApplySpinnerRanges(m_Desc);
    Gui().SetEnabled(kCreate, true);
    Gui().SetEnabled(kNewFieldName, true);
    // Last: the box covers the screen once it is whole.
    if (IGameMode* gameMode = GetGameMode())
        ReportUnreadableDropZones(*m_Owner, gameMode->GetUnreadableDropZones(), m_ReportedUnreadable);
}

void CForceFieldsState::Exit()
{
    ExitAndUnsubscribe(*this, m_Connections);
}

void CForceFieldsState::FillDropZoneList(const std::string& selected)
{
    IGameMode* gameMode = GetGameMode();
    m_DropZoneNames = gameMode ? gameMode->GetDropZoneNames() : std::vector<std::string>();
    // Past the end, which a name not listed gives, selects the first.
    const auto found = std::find(m_DropZoneNames.begin(), m_DropZoneNames.end(), selected);
    // Example: names {A, B, C} with `selected` "B" give index 1; "" or "D" give 3, one past the
    // end.
    Gui().SetItems(kDropZones, m_DropZoneNames, static_cast<unsigned>(found - m_DropZoneNames.begin()));
}

void CForceFieldsState::OnDropZoneSelected(const CGUIEvent&)
{
    IGUI& gui = Gui();
    const std::string selected = gui.GetSelectedItem(kDropZones);
    // Nothing is selected: the previous scene is put back if there was one, and the description is
    // left as it was.
    if (selected.empty()) {
        if (!m_LastSelected.empty())
            gui.SelectItem(kDropZones, m_LastSelected);
        return;
    }
    // A scratch "Preset" used only to render the description; FormatInfoLines reads its "Info"
    // rows.
    const xml::CNodePtr preset(new xml::CNode("Preset", false));
    AddDropZoneInfo(preset);
    gui.SetText(kDescription, FormatInfoLines(*preset, "Info"));
    // Set only after the rows were built, so a scene whose rows throw is not remembered.
    m_LastSelected = selected;
}

void CForceFieldsState::AddDropZoneInfo(const xml::CNodePtr& preset) const
{
    const std::string name = Gui().GetSelectedItem(kDropZones);
    IGameMode* gameMode = GetGameMode();
    if (!gameMode)
        throw CException("DZ '" + name + "' can not be loaded ");
    // The name comes from the combo box, which FillDropZoneList filled from this game mode's
    // names.
    const xml::CNodePtr tree = IGameMode::FindDropZone(gameMode->GetDropZones(), name)->GetWorkingTree();
    AddSceneRows(preset, name, tree, CEngine::GetSingleton()->GetCurrentProfile());
}

void AddSceneRows(const xml::CNodePtr& preset, const std::string& name, const xml::CNodePtr& tree,
                  const CProfile& profile)
{
    AddRow(preset, "Drop zone name", "", name);
    AddRow(preset, "Drop zone elevation", "Distance", ToString(CDropZoneLevel::ReadGroundLevel(tree)));

    // One per "Region" under scene/Preset/Wind: a Wind with three Region children and one other
    // child gives 3.
    int fields = 0;
    const xml::CNodePtr scene = tree->GetChild("scene");
    // A scene without force fields (its last one deleted) is a scene all the same.
    if (scene->HasChild("Preset") && scene->GetChild("Preset")->HasChild("Wind")) {
        const xml::CNodePtr wind = scene->GetChild("Preset")->GetChild("Wind");
        xml::ForEachChild(*wind, "Region", [&fields](const xml::CNodePtr&) { ++fields; });
    }
    AddRow(preset, "Number of force fields", "", ToString(fields));

    // Scores are taken from the profile's jumps for this scene name; the time row carries the
    // "Time" unit.
    const CSceneScores scores = CSceneScores::Of(profile.GetJumps(), name);
    AddRow(preset, CSceneScores::kJumpsRow, "", ToString(scores.Jumps));
    AddRow(preset, CSceneScores::kMaximumRow, "", ToString(scores.Maximum));
    AddRow(preset, CSceneScores::kAverageRow, "", ToString(scores.Average()));
    AddRow(preset, CSceneScores::kTimeRow, "Time", ToString(scores.TotalTime()));
}

// Rows are matched by their "Name" attribute and only values of rows already present are
// overwritten, so the configuration rows from BuildPreset and the rows merged from the scene keep
// their values.
void RefreshSceneRows(IGameMode& gameMode, const CProfile& profile)
{
    const std::shared_ptr<CDropZoneLevel> zone = gameMode.GetCurrentDropZone();
    const xml::CNodePtr tree = zone ? zone->GetWorkingTree() : xml::CNodePtr();
    if (!tree || !tree->HasChild("scene") || !tree->GetChild("scene")->HasChild("Preset"))
        return;
    const xml::CNodePtr preset = tree->GetChild("scene")->GetChild("Preset");
    // Keyed by row name; of two rows with the same name, the later one is updated.
    std::map<std::string, xml::CNodePtr> rows;
    xml::ForEachChild(*preset, "Info", [&rows](const xml::CNodePtr& row) {
        if (row->HasAttribute("Name"))
            rows[row->GetAttribute("Name")->GetValue()] = row;
    });
    if (rows.count("Number of force fields") == 0 || rows.count("Drop zone name") == 0)
        return; // not a jump into a force-field scene
    // Rows are built on a scratch node and copied by name, so the order and place of the rows in
    // the scene's "Preset" stay as they are.
    const xml::CNodePtr fresh(new xml::CNode("Preset", false));
    AddSceneRows(fresh, rows["Drop zone name"]->GetValue(), tree, profile);
    xml::ForEachChild(*fresh, "Info", [&rows](const xml::CNodePtr& row) {
        const auto found = rows.find(row->GetAttribute("Name")->GetValue());
        if (found != rows.end())
            found->second->SetValue(row->GetValue());
    });
}

xml::CNodePtr CForceFieldsState::BuildPreset()
{
    const float weight = m_Lists.ReadWeight();
    const float size = m_Lists.ReadSize();
    const xml::CNodePtr preset(new xml::CNode("Preset", false));
    AddDropZoneInfo(preset);
    // An empty row that stands between the scene's rows and the chosen settings.
    AddRow(preset, "Configuration", "", "");
    AddRow(preset, "Exit weight", "Mass", ToString(weight));
    AddRow(preset, "Canopy size", "Area", ToString(size));
    AddRow(preset, "Input type", "", Gui().GetText(kInputType));
    return preset;
}

void CForceFieldsState::OnJump(const CGUIEvent&)
{
    StartScene(false);
}

void CForceFieldsState::OnEdit(const CGUIEvent&)
{
    StartScene(true);
}

// `!editing` goes to RefuseScene and RefusalText, so a scene may be refused for a jump yet
// accepted for editing, or the reverse.
void CForceFieldsState::StartScene(bool editing)
{
    IGameMode* gameMode = GetGameMode();
    if (!gameMode) {
        LogScreenNotAvailable("game mode");
        return;
    }
    // An empty selection means no scene is listed; the message is built from the scenes that could
    // not be read.
    if (Gui().GetSelectedItem(kDropZones).empty()) {
        ShowMessageBox(*m_Owner, NoDropZoneText(gameMode->GetUnreadableDropZones()));
        return;
    }
    const std::shared_ptr<CDropZoneLevel> dropZone =
        IGameMode::FindDropZone(gameMode->GetDropZones(), Gui().GetSelectedItem(kDropZones));

    // Everything is built apart first, so that a failure leaves the scene as it was.
    const xml::CNodePtr scene = dropZone->GetWorkingTree()->GetChild("scene");
    const std::string refusal = DovuvUvozeVozediza::RefuseScene(*scene, !editing);
    if (!refusal.empty()) {
        const std::string text =
            DovuvUvozeVozediza::RefusalText(dropZone->GetFullName(), dropZone->GetPath(), !editing, refusal);
        ILogMgr::GetSingleton()->LogWarning(text);
        ShowMessageBox(*m_Owner, text);
        return;
    }
    const xml::CNodePtr preset = BuildPreset();
    if (scene->HasChild("Preset")) {
        // The scene's own start, camera and force fields join the jump's rows.
        MergeChildren(*preset, *scene->GetChild("Preset"));
    }
    // Written after the merge, so this position is the last one set on the preset.
    if (scene->HasChild("Camera"))
        SetConfigString(preset, "Camera->>Pos", scene->GetChild("Camera")->GetAttribute("Pos")->GetValue());

    gameMode->SetCurrentDropZone(dropZone);
    // A jump after an edit flies; it does not open the editor again.
    gameMode->SetEditFlag(editing);
    // Every old "Preset" is removed, so the scene carries only the one just built.
    RemoveChildren(*scene, "Preset");
    scene->AddChild(preset);

    StartJumpFromSelection(*m_Owner);
}

// Example: "My field: 2" becomes "My_field__2" after replacing, then "My_field_2" once the run is
// collapsed.
std::string CForceFieldsState::FileNameOf(const std::string& fullName)
{
    std::string name = fullName;
    for (char& c : name)
        if (IsControl(c) || std::strchr(kUnsafeInFileNames, c))
            c = '_';
    // After an erase the search starts again at the same place, so a run of any length shrinks to
    // one "_": "____" takes three erases.
    for (std::size_t twice = name.find("__"); twice != std::string::npos; twice = name.find("__", twice))
        name.erase(twice, 1);
    // Counted and cut by characters, so that no character is cut in two; a
    // byte that begins no character counts as one.
    std::size_t characters = 0;
    std::size_t cut = 0;
    // DecodeUtf8At's second value is the byte length of the character at i; the max with 1 keeps
    // the loop moving. Example: 51 two-byte characters set cut to byte 98, and the resize keeps 49
    // characters.
    for (std::size_t i = 0; i < name.size(); ++characters) {
        if (characters == kMaxFileName - 1)
            cut = i;
        i += std::max<std::size_t>(1, DecodeUtf8At(name, i).second);
    }
    if (characters > kMaxFileName)
        name.resize(cut);
    return name;
}

// Checked in order: the reserved file name, the reserved full name, then a file already at `path`;
// the first that applies is returned.
std::string CForceFieldsState::RefuseNewScene(const std::string& fullName, const std::string& fileName,
                                              const std::string& path) const
{
    // The editor's jumps write that file under that full name: the list would
    // keep one of the two scenes named alike and hide the other.
    if (fileName == DovuvUvozeVozediza::LAST_EDIT_NAME)
        return std::string("\"") + DovuvUvozeVozediza::LAST_EDIT_NAME +
               "\" keeps the scene last started from the editor. Please choose another name.";
    if (fullName == DovuvUvozeVozediza::LAST_EDIT_FULL_NAME)
        return std::string("\"") + DovuvUvozeVozediza::LAST_EDIT_FULL_NAME +
               "\" is the name of the scene last started from the editor. Please choose another name.";
    // An error while checking counts as no file, leaving the write below to report the failure.
    boost::system::error_code error;
    if (boost::filesystem::exists(path, error))
        return "Another scene is stored in the file \"" + fileName +
               "\". Please choose another name.\nFull path:\n\"" + path + "\"";
    return std::string();
}

void CForceFieldsState::OnCreate(const CGUIEvent&)
{
    IGUI& gui = Gui();
    // The cleaned name is written back to the box, so the user sees what will be stored.
    std::string fullName = Trim(gui.GetText(kNewFieldName));
    // Control characters have no place in a name shown in lists and stored in XML.
    std::replace_if(fullName.begin(), fullName.end(), IsControl, '_');
    gui.SetText(kNewFieldName, fullName);
    if (fullName.empty()) {
        ShowMessageBox(*m_Owner, "Type a name for the new scene first.");
        return;
    }

    // Compared with full names, so "a.b" and "a,b" are two names, yet both map to the file "a_b";
    // the exists check in RefuseNewScene refuses the second.
    if (std::find(m_DropZoneNames.begin(), m_DropZoneNames.end(), fullName) == m_DropZoneNames.end()) {
        const xml::CNodePtr application = Config()->GetChild("Application");
        const xml::CNodePtr dropZones = application->GetChild("DropZones");
        const std::string folder = dropZones->GetAttribute("Path")->GetValue();
        const std::string extension = dropZones->GetAttribute("Extension")->GetValue();
        const std::string templatePath =
            application->GetChild("Configs")->GetChild("EditorTemplate")->GetAttribute("Path")->GetValue();

        const std::string fileName = FileNameOf(fullName);
        const std::string path = folder + fileName + extension;
        const std::string refusal = RefuseNewScene(fullName, fileName, path);
        if (!refusal.empty()) {
            ShowMessageBox(*m_Owner, refusal);
            return;
        }

        // Only the template's "scene" element is saved, with FullName set to the typed name, so
        // the listed name and the file name may differ.
        const xml::CNodePtr scene = IResourceMgr::GetSingleton()->LoadXml(templatePath)->GetChild("scene");
        xml::TrimNodeValues(*scene);
        SetConfigString(scene, ">FullName", fullName);
        if (!xml::SaveXmlFile(path, scene)) {
            // The reason first: a full disk or a folder that cannot be written
            // is no fault of the name.
            const std::string reason = xml::Bracketed(xml::GetSaveFailure());
            ILogMgr::GetSingleton()->LogError("Could not create the scene file " + path + reason);
            ShowMessageBox(*m_Owner, "Were not able to create the file" + reason +
                                         ".\nEntered file name for the Force Field may be not valid. Please try "
                                         "another one.\n" +
                                         fileName + "\nFull path:\n\"" + path + "\"");
            return;
        }

        // Reading the folder again makes the new file a listed scene; FillDropZoneList then takes
        // the names and selects the new one.
        if (IGameMode* gameMode = GetGameMode())
            gameMode->ListDropZones();
        FillDropZoneList(fullName);
        // The listing did not show the new scene under that full name, so nothing is started.
        if (std::find(m_DropZoneNames.begin(), m_DropZoneNames.end(), fullName) == m_DropZoneNames.end()) {
            ShowMessageBox(*m_Owner, "Could not create new force field.");
            return;
        }
    }

    // StartScene reads the combo box, not `fullName`, so the scene is selected there first.
    gui.SelectItem(kDropZones, fullName);
    StartScene(true);
}

} // namespace GuiStates
} // namespace sds
