/*
 * Edits preset XML trees: adds named "Info" rows with optional units, finds a row by name and
 * removes or merges children by name. MergeChildren builds on RemoveChildren.
 */
#include "gui/menus/PresetRows.h"

namespace sds {
namespace GuiStates {

void AddRow(const xml::CNodePtr& preset, const std::string& name, const std::string& units, const std::string& value)
{
    // The value is stored as the row's text; "Units" is added only when non-empty.
    const xml::CNodePtr row = preset->AddChild("Info", value);
    row->AddAttribute("Name", name);
    if (!units.empty())
        row->AddAttribute("Units", units);
}

xml::CNodePtr FindRow(const xml::CNode& preset, const std::string& name)
{
    return xml::FindNamedChild(preset, "Info", name);
}

void RemoveChildren(xml::CNode& node, const std::string& name)
{
    // Repeats until none of that name is left, so every duplicate goes.
    while (node.HasChild(name))
        node.RemoveChild(node.GetChild(name));
}

void MergeChildren(xml::CNode& destination, const xml::CNode& source)
{
    // All source names are cleared before any clone is added. Clearing per child would remove
    // clones just added from earlier children of the same name.
    for (const auto& child : source.GetChildren())
        RemoveChildren(destination, child.first);
    for (const auto& child : source.GetChildren())
        xml::CNode::Clone(child.second, &destination);
}

} // namespace GuiStates
} // namespace sds
