/*
 * The dialog state builds a new force field from two templates, a type and a timing. Template
 * files from the configured folder are parsed into one catalogue node, whose names fill the two
 * combo boxes, and choosing an entry shows its description in a shared text box. Create applies
 * both templates to m_ForceField and moves to the editing state, while Cancel takes the field out
 * of its parent and pops this state. Subscriptions are made in Enter and dropped in Exit.
 */
#include "gui/menus/CreateForceField.h"

#include <algorithm>
#include <vector>

#include <boost/filesystem.hpp>

#include "app/Engine.h"
#include "core/ConfigPath.h"
#include "core/ILogMgr.h"
#include "core/services/IApplication.h"
#include "forcefields/ForceFunctions.h"
#include "gui/IGUI.h"
#include "gui/menus/GuiEngine.h"
#include "gui/menus/GuiStates.h"

namespace sds {
namespace GuiStates {

namespace {

const char* const kForceType = "wndCreateForceField/cbForceType";
const char* const kForceTiming = "wndCreateForceField/cbForceTiming";
const char* const kDescription = "wndCreateForceField/mleDescription";
const char* const kIdNames = "Name,Id";

xml::CNodePtr Config()
{
    return IApplication::GetSingleton()->GetConfig();
}

// The set member is refilled and returned as a vector, so the boxes list names sorted, each name
// once: "Pulse", "Burst", "Pulse" gives "Burst", "Pulse".
std::vector<std::string> Names(const xml::CNode& catalogue, const std::string& element, std::set<std::string>& names)
{
    names.clear();
    xml::ForEachChild(catalogue, element,
                      [&names](const xml::CNodePtr& entry) { names.insert(entry->GetAttribute("Name")->GetValue()); });
    return std::vector<std::string>(names.begin(), names.end());
}

} // namespace

CCreateForceField::CCreateForceField(CGuiEngine* owner)
    : CGuiEngineState(owner, "wndCreateForceField"), m_Catalogue(new xml::CNode("ForceFieldFunctions", false))
{
    LoadTemplates();
}

CCreateForceField::~CCreateForceField() = default;

void CCreateForceField::LoadTemplates()
{
    namespace fs = boost::filesystem;
    // The catalogue is emptied first so that a reload does not add every template a second time.
    while (!m_Catalogue->GetChildren().empty())
        m_Catalogue->RemoveChild(m_Catalogue->GetChildren().begin()->second);

    const xml::CNodePtr location =
        Config()->GetChild("Application")->GetChild("Configs")->GetChild("ForceFieldFunctions");
    const std::string folder = location->GetAttribute("Path")->GetValue();
    const std::string extension = location->GetAttribute("Extension")->GetValue();
    std::vector<std::string> files;
    boost::system::error_code error;
    // Iteration stops at the first error; files listed before it are still loaded below.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (!fs::is_directory(it->status()) && it->path().extension().string() == extension)
            files.push_back(it->path().string());
    // Of two templates with one name the first is used; the order should not
    // be the file system's.
    std::sort(files.begin(), files.end());
    CEngine* engine = CEngine::GetSingleton();
    // A folder gone costs the dialog its choices, not the edition its start.
    if (error) {
        const std::string notice = "The folder of force-field templates " + folder + " cannot be read (" +
                                   error.message() + "). New force fields cannot be made until it is back.";
        if (ILogMgr* log = ILogMgr::GetSingleton())
            log->LogWarning(notice);
        if (engine)
            engine->AddNotice(notice);
    }
    for (const std::string& file : files) {
        const std::string notice = DovuvUvozeVozediza::LoadTemplateFile(file, m_Catalogue);
        if (engine)
            engine->AddNotice(notice);
    }
    xml::TrimNodeValues(*m_Catalogue);

    IGUI& gui = *IGUI::GetSingleton();
    // Only the type's description is shown here, since both boxes write into the one description
    // box.
    gui.SetItems(kForceType, Names(*m_Catalogue, "ForceField", m_TypeNames), 0);
    gui.SetItems(kForceTiming, Names(*m_Catalogue, "ForceFieldTiming", m_TimingNames), 0);
    ShowTemplateDescription("ForceField", kForceType);
}

void CCreateForceField::Enter()
{
    CGuiEngineState::Enter();
    // With the ReloadDZs switch on, the folder is read again on every entry, so edited templates
    // appear without a restart.
    if (Config()->GetChild("Switches")->GetAttribute<bool>("ReloadDZs", false))
        LoadTemplates();
    m_Connections.push_back(Subscribe("btnCreate", [this](const CGUIEvent& e) { OnCreate(e); }));
    m_Connections.push_back(Subscribe("btnCancel", [this](const CGUIEvent& e) { OnCancel(e); }));
    m_Connections.push_back(Subscribe("cbForceType", [this](const CGUIEvent&) {
        ShowTemplateDescription("ForceField", kForceType);
    }));
    m_Connections.push_back(Subscribe("cbForceTiming", [this](const CGUIEvent&) {
        ShowTemplateDescription("ForceFieldTiming", kForceTiming);
    }));
}

void CCreateForceField::Exit()
{
    ExitAndUnsubscribe(*this, m_Connections);
}

void CCreateForceField::ShowTemplateDescription(const std::string& element, const std::string& box)
{
    IGUI& gui = *IGUI::GetSingleton();
    const std::string name = gui.GetText(box);
    // A name the catalogue lacks, such as the empty text of a box with no items, leaves the
    // previous description in place; so does an entry without a Description.
    if (!m_Catalogue->HasChildById(element, name, kIdNames))
        return;
    const xml::CNodePtr entry = m_Catalogue->GetChildById(element, name, kIdNames);
    if (entry->HasChild("Description"))
        gui.SetText(kDescription, entry->GetChild("Description")->GetValue());
}

void CCreateForceField::OnCreate(const CGUIEvent&)
{
    IGUI& gui = *IGUI::GetSingleton();
    const std::string timingName = gui.GetText(kForceTiming);
    const std::string typeName = gui.GetText(kForceType);
    // Without templates the boxes are empty: the field stays as it was, and
    // the dialog stays for Cancel.
    const bool hasType = m_Catalogue->HasChildById("ForceField", typeName, kIdNames);
    // With a type but no timing, the message names "timing"; otherwise it names "type".
    if (!hasType || !m_Catalogue->HasChildById("ForceFieldTiming", timingName, kIdNames)) {
        ShowMessageBox(*m_Owner, "A force field is made from a type and a timing, and the templates offer no " +
                                     std::string(hasType ? "timing" : "type") +
                                     " to choose. Cancel to go back to the editor.");
        return;
    }
    const xml::CNodePtr timing = m_Catalogue->GetChildById("ForceFieldTiming", timingName, kIdNames);
    const xml::CNodePtr type = m_Catalogue->GetChildById("ForceField", typeName, kIdNames);
    DovuvUvozeVozediza::ApplyTemplate(m_ForceField, type, timing);
    GoToEditForceField(*m_Owner, m_ForceField);
}

void CCreateForceField::OnCancel(const CGUIEvent&)
{
    // A field without a parent, or no field at all, is left alone.
    if (xml::CNode* parent = m_ForceField ? m_ForceField->GetParent() : nullptr)
        parent->RemoveChild(m_ForceField);
    CEngine::GetSingleton()->PopState();
}

} // namespace GuiStates
} // namespace sds
