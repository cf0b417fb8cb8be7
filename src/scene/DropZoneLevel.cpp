/*
 * Holds a level's scene tree with its full name and path, plus a working copy that callers may
 * change and later reset from the untouched original. The ground level is read from the working
 * copy, defaults to zero and must lie between MIN_GROUND_LEVEL and MAX_GROUND_LEVEL.
 */
#include "scene/DropZoneLevel.h"

#include "core/Exception.h"
#include "core/ScenePosition.h"
#include "core/XmlException.h"

namespace sds {

CDropZoneLevel::CDropZoneLevel(const xml::CNodePtr& tree, const std::string& path)
    : m_Tree(tree), m_FullName(tree->GetChild("scene")->GetAttribute("FullName")->GetValue()), m_Path(path)
{
    // The working tree starts as a clone, so edits to it never reach m_Tree.
    ResetWorkingTree();
}

CDropZoneLevel::~CDropZoneLevel() = default;

bool CDropZoneLevel::HasFullName(const xml::CNodePtr& tree)
{
    return tree && tree->HasChild("scene") && tree->GetChild("scene")->HasAttribute("FullName");
}

float CDropZoneLevel::ReadGroundLevel(const xml::CNodePtr& tree)
{
    // A null tree or a missing scene, GroundLevel or Value gives 0 instead of an error.
    if (!tree || !tree->HasChild("scene") || !tree->GetChild("scene")->HasChild("GroundLevel"))
        return 0.0f;
    const xml::CNodePtr groundLevel = tree->GetChild("scene")->GetChild("GroundLevel");
    if (!groundLevel->HasAttribute("Value"))
        return 0.0f;
    return ReadNumberInRange(*groundLevel, "Value", MIN_GROUND_LEVEL, MAX_GROUND_LEVEL);
}

float CDropZoneLevel::GetGroundLevel() const
{
    try {
        return ReadGroundLevel(m_WorkingTree);
    } catch (const xml::CBadValueException& e) {
        throw CException(m_FullName + " (" + m_Path + ") cannot be loaded.\n" + e.what());
    }
}

void CDropZoneLevel::ResetWorkingTree()
{
    m_WorkingTree = xml::CNode::Clone(m_Tree);
}

} // namespace sds
