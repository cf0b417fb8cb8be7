#include "gui/menus/PresetsDocument.h"

#include <algorithm>

#include "core/ConfigPath.h"
#include "core/Helpers.h"
#include "core/ILogMgr.h"
#include "core/IResourceMgr.h"
#include "core/UserFile.h"
#include "core/UserSettings.h"
#include "core/XmlException.h"
#include "core/XmlFile.h"

namespace sds {
namespace GuiStates {

namespace {

// The presets of that "Name", in file order. A preset is known by its Name
// alone, as the listed names are: one without a Name, wherever it stands in
// the file, hides none of the others.
std::vector<xml::CNodePtr> Named(const xml::CNode& root, const std::string& name)
{
    std::vector<xml::CNodePtr> named;
    xml::ForEachChild(root, "Preset", [&](const xml::CNodePtr& preset) {
        if (preset->HasAttribute("Name") && preset->GetAttribute("Name")->GetValue() == name)
            named.push_back(preset);
    });
    return named;
}

} // namespace

CPresetsDocument::CPresetsDocument(const std::string& path) : m_Path(path)
{
    RemoveUnfinishedWrite(path);
    IResourceMgr& resources = *IResourceMgr::GetSingleton();
    std::vector<std::string> unusable;
    m_Notice = UseUserFile(resources, path, "Presets", [this, &unusable](const xml::CNodePtr& root) {
        m_Names = GetPresetNames(root);
        m_Root = root;
        // A preset without a name cannot be chosen; the others can.
        unusable.clear();
        std::size_t number = 0;
        xml::ForEachChild(*root, "Preset", [&](const xml::CNodePtr& preset) {
            ++number;
            if (Trim(preset->GetAttribute("Name", "")).empty())
                unusable.push_back("Preset " + std::to_string(number) + " has no Name; it is left out");
        });
    });
    if (m_Notice.empty() && !unusable.empty()) {
        m_Notice = DescribeUnusableValues(path, unusable, "The file keeps them until you save or delete a preset.");
        ILogMgr::GetSingleton()->LogWarning(m_Notice);
    }
    if (!m_Root) {
        m_Root = xml::CNodePtr(new xml::CNode("Presets", false));
        m_Names.clear();
    }
    // The header comment that says what the file holds stays through saves.
    try {
        m_Prolog = xml::ReadProlog(resources.LoadText(path));
    } catch (const std::exception&) {
        // No file and no built-in copy: nothing to keep.
    }
    // The layout whitespace between the elements would otherwise be written
    // back as text.
    m_Root->SetValue("");
    xml::ForEachChild(*m_Root, "Preset", [](const xml::CNodePtr& preset) { preset->SetValue(""); });
}

CPresetsDocument::~CPresetsDocument() = default;

std::vector<std::string> CPresetsDocument::GetPresetNames(const xml::CNodePtr& root)
{
    std::vector<std::string> names;
    xml::ForEachChild(*root, "Preset", [&](const xml::CNodePtr& preset) {
        const std::string name = preset->GetAttribute("Name", "");
        // A name a hand-edited file holds twice is one preset, the first.
        if (!Trim(name).empty() && std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    });
    return names;
}

xml::CNodePtr CPresetsDocument::FindPreset(const std::string& name) const
{
    const std::vector<xml::CNodePtr> named = Named(*m_Root, name);
    if (named.empty())
        throw xml::CNoNodeException(m_Root->GetPath() + " does not have a child 'Preset' with unique identifier '" +
                                    name + "'");
    return named.front();
}

bool CPresetsDocument::PresetMatches(const xml::CNodePtr& settings, const std::string& name) const
{
    if (!m_Root->HasChild("Preset"))
        return false;
    return xml::Contains(*FindPreset(name), *settings);
}

void CPresetsDocument::StorePreset(const std::string& name, const xml::CNodePtr& preset)
{
    // Every one of that name: a copy left behind would be the one found.
    for (const xml::CNodePtr& old : Named(*m_Root, name))
        m_Root->RemoveChild(old);
    SetConfigString(preset, ">Name", name);
    m_Root->AddChild(preset);
    m_Names = GetPresetNames(m_Root);
}

void CPresetsDocument::DeletePreset(const std::string& name)
{
    if (!m_Root->HasChild("Preset"))
        return;
    FindPreset(name);
    // Every one of that name: a copy left behind would take its place in the list.
    for (const xml::CNodePtr& old : Named(*m_Root, name))
        m_Root->RemoveChild(old);
    m_Names = GetPresetNames(m_Root);
}

bool CPresetsDocument::Save() const
{
    return xml::SaveXmlFile(m_Path, m_Root, m_Prolog);
}

} // namespace GuiStates
} // namespace sds
