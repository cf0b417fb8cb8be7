/*
 * Fixes points to skeleton bones. GetJoint looks a joint up by name. CJointAttached hangs a hidden
 * cube marker on that joint's bone at the given model point. Each Update copies the marker's world
 * position into m_Pos, while GetOrientation reads the marker's world orientation live.
 */
#include "jumper/JointAttached.h"

#include "core/Exception.h"
#include "graphics/IGfxMgr.h"

namespace sds {

CJointPtr GetJoint(const CGfxObjPtr& object, const std::string& name)
{
    const CSkeletonPtr skeleton = object->GetSkeleton();
    // Only an object with no skeleton at all is caught here; a skeleton without the name answers
    // through its own GetJoint.
    if (!skeleton)
        throw CException("Joint does not exist: " + name);
    return skeleton->GetJoint(name);
}

CJointAttached::CJointAttached(const xml::CNodePtr& element, const CGfxObjPtr& object, const CVector& extraOffset)
    : CJointAttached(element->GetAttribute("Joint")->GetValue(),
                     xml::ParseVector(element->GetAttribute("Offset")->GetValue()), object, extraOffset)
{
}

CJointAttached::CJointAttached(const std::string& jointName, const CVector& modelPoint, const CGfxObjPtr& object,
                               const CVector& extraOffset)
{
    const CJointPtr joint = GetJoint(object, jointName);
    // The joint's position in the model's space, not in the world: the offset
    // is a point of the model, wherever the object stands.
    const CVector offset = modelPoint - joint->GetWorldPos();
    m_Marker = IGfxMgr::GetSingleton()->CreateCube();
    // For example, an "Offset" of (0, 1.7, 0) with the joint at (0, 1.5, 0) places the marker (0,
    // 0.2, 0) from the joint, plus extraOffset.
    object->AttachToBone(m_Marker, joint->GetHandle(), offset + extraOffset, CQuaternion::IDENTITY, false, false);
    HideMarker();
}

void CJointAttached::Update(const CTiming&)
{
    // m_Pos holds last frame's value until this runs.
    m_Pos = m_Marker->GetWorldPos();
}

CQuaternion CJointAttached::GetOrientation() const
{
    return m_Marker->GetWorldOrientation();
}

void CJointAttached::HideMarker()
{
    m_Marker->SetVisible(false);
}

} // namespace sds
