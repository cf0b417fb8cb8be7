/*
 * Works out the in-memory scene's motion. It samples animation tracks and blends them onto an
 * entity's bones. It keeps world poses for bones and for nodes, including tag-point nodes that
 * hang on a bone, and keeps the parent, child and entity links. It also provides quaternion
 * helpers. Each kept pose is stamped with the revision current when it was worked out, and each
 * structural edit calls BonesChanged or PosesChanged first. Poses are worked out only when asked
 * for, by walking up toward the root.
 */
#include "graphics/memory/MemScene.h"

#include <algorithm>
#include <cmath>

namespace sds {
namespace mem {

namespace {

const float kRadiansPerDegree = 3.14159265358979f / 180.0f;

// The key frames around the time, and how far between them it lies.
void SampleTrack(const CTrack& track, float time, CVector& translate, CQuaternion& rotate)
{
    const std::vector<CKeyFrame>& keys = track.m_KeyFrames;
    if (keys.empty())
        return;
    // A time at or before the first key, or a one-key track, takes the first key whole. An empty
    // track leaves the outputs as the caller set them.
    if (time <= keys.front().m_Time || keys.size() == 1) {
        translate = keys.front().m_Translate;
        rotate = keys.front().m_Rotate;
        return;
    }
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (time <= keys[i].m_Time) {
            const CKeyFrame& a = keys[i - 1];
            const CKeyFrame& b = keys[i];
            const float span = b.m_Time - a.m_Time;
            // For example, keys at 1 and 3 with time 1.5 give t = 0.25, a quarter of the way from
            // a to b. Two keys at the same time give t = 0, which is the earlier key.
            const float t = span > 0.0f ? (time - a.m_Time) / span : 0.0f;
            translate = a.m_Translate + (b.m_Translate - a.m_Translate) * t;
            rotate = Nlerp(t, a.m_Rotate, b.m_Rotate);
            return;
        }
    }
    // Past the last key the track holds its final value; wrapping is done by
    // CAnimationState::SetTime instead.
    translate = keys.back().m_Translate;
    rotate = keys.back().m_Rotate;
}

} // namespace

CMeshDesc::CMeshDesc()
{
    // The default mesh is a unit box centred on the origin, with one sub-entity using BaseWhite.
    m_Box.Reset(CVector(-0.5f, -0.5f, -0.5f));
    m_Box.Merge(CVector(0.5f, 0.5f, 0.5f));
    m_SubEntityMaterials.push_back("BaseWhite");
}

void CAnimationState::SetTime(float time)
{
    // An unchanged time returns at once, so it is not wrapped or clamped again.
    if (time == m_Time)
        return;
    m_Time = time;
    // A zero or negative length pins the time at 0. Looping wraps the time into [0, length): with
    // length 4, time -1 gives fmod -1, plus 4 is 3. Otherwise the time is clamped, so 5 becomes 4.
    if (m_Length <= 0.0f) {
        m_Time = 0.0f;
    } else if (m_Loop) {
        m_Time = std::fmod(m_Time, m_Length);
        if (m_Time < 0.0f)
            m_Time += m_Length;
    } else {
        m_Time = std::clamp(m_Time, 0.0f, m_Length);
    }
}

void CEntity::ApplyAnimations()
{
    // Poses are marked stale first, because every non-manual bone is rewritten below.
    BonesChanged();
    for (CBone& bone : m_Bones) {
        // Tracks are added on top of the bind pose, so non-manual bones restart from it on each
        // call. Manual bones keep what the joint setters gave them.
        if (!bone.m_Manual) {
            bone.m_Pos = bone.m_BindPos;
            bone.m_Orientation = bone.m_BindOrientation;
        }
    }
    for (const auto& entry : m_States) {
        const CAnimationState& state = entry.second;
        if (!state.m_Enabled || !state.m_Desc)
            continue;
        for (const CTrack& track : state.m_Desc->m_Tracks) {
            // Tracks for bones the entity lacks, or for manual bones, are skipped.
            if (track.m_Bone >= m_Bones.size() || m_Bones[track.m_Bone].m_Manual)
                continue;
            CVector translate;
            CQuaternion rotate;
            SampleTrack(track, state.m_Time, translate, rotate);
            CBone& bone = m_Bones[track.m_Bone];
            // Each state adds its weighted offset. Its turn is scaled by nlerping from identity,
            // so weight 0.5 applies about half of it. States are applied in the map's key order,
            // which matters because quaternion products do not commute.
            bone.m_Pos += translate * state.m_Weight;
            bone.m_Orientation = bone.m_Orientation * Nlerp(state.m_Weight, CQuaternion::IDENTITY, rotate);
        }
    }
}

const CWorldPose& CEntity::WorkOutBoneWorldPose(std::size_t handle) const
{
    // When the bone count has changed, the whole store is rebuilt with default entries, so every
    // handle indexes it.
    if (m_BonePoses.size() != m_Bones.size())
        m_BonePoses.assign(m_Bones.size(), CKeptPose());
    const CBone& bone = m_Bones[handle];
    CWorldPose pose;
    if (bone.m_Parent < 0) {
        pose = {bone.m_Pos, bone.m_Orientation};
    } else {
        // The parent's world pose is worked out first, so the chain resolves from the root down.
        // Bones carry no scale.
        const CWorldPose& parent = GetBoneWorldPose(bone.m_Parent);
        pose = {parent.m_Orientation * bone.m_Pos + parent.m_Pos, parent.m_Orientation * bone.m_Orientation};
    }
    CKeptPose& kept = m_BonePoses[handle];
    kept.m_Pose = pose;
    kept.m_Revision = m_BoneRevision;
    return kept.m_Pose;
}

void CNode::AddChild(CNode* child)
{
    // The child leaves its former parent's list before joining this one, so it is never listed
    // under two parents.
    PosesChanged();
    if (child->m_Parent)
        child->m_Parent->RemoveChild(child);
    child->m_Parent = this;
    m_Children.push_back(child);
}

void CNode::RemoveChild(CNode* child)
{
    // Poses are marked stale even when the child is not found, and in that case nothing else
    // changes.
    PosesChanged();
    const auto found = std::find(m_Children.begin(), m_Children.end(), child);
    if (found == m_Children.end())
        return;
    m_Children.erase(found);
    child->m_Parent = nullptr;
}

void CNode::RemoveAllChildren()
{
    PosesChanged();
    // Children become roots rather than being freed.
    for (CNode* child : m_Children)
        child->m_Parent = nullptr;
    m_Children.clear();
}

void CNode::Detach(const std::shared_ptr<CEntity>& entity)
{
    PosesChanged();
    // An entity not attached here changes nothing further. Otherwise its node pointer is cleared
    // as it is removed.
    const auto found = std::find(m_Attached.begin(), m_Attached.end(), entity);
    if (found == m_Attached.end())
        return;
    (*found)->m_Node = nullptr;
    m_Attached.erase(found);
}

void CNode::DetachAll()
{
    PosesChanged();
    for (const auto& entity : m_Attached)
        entity->m_Node = nullptr;
    m_Attached.clear();
}

// A scene's transforms are asked for many times a frame: position, turn and
// scale come from one walk up the parents, each worked out as the rendering
// engine's node would.
void CNode::WorkOutWorldPose() const
{
    static const CWorldPose unplaced;
    CWorldPose& pose = m_Kept.m_Pose;
    // A root node without a tag owner is composed with a default-constructed pose. A tag point
    // whose entity has no node uses the same fallback.
    if (!m_TagOwner && !m_Parent) {
        pose = {unplaced.m_Orientation * (unplaced.m_Scale * m_Pos) + unplaced.m_Pos, m_Orientation, m_Scale};
    } else if (m_TagOwner) {
        // A tag point follows a bone. The bone's entity-space pose is carried into world space by
        // the owner node's pose, and then this node's offset is applied in that frame. The owner's
        // scale stretches both positions but not the orientations.
        const CNode* owner = m_TagOwner->m_Node;
        const CWorldPose& ownerPose = owner ? owner->GetWorldPose() : unplaced;
        const CWorldPose& bone = m_TagOwner->GetBoneWorldPose(m_TagBone);
        const CVector parentPos = ownerPose.m_Orientation * (ownerPose.m_Scale * bone.m_Pos) + ownerPose.m_Pos;
        const CQuaternion parentOrientation = ownerPose.m_Orientation * bone.m_Orientation;
        pose = {parentOrientation * (ownerPose.m_Scale * m_Pos) + parentPos, parentOrientation * m_Orientation,
                ownerPose.m_Scale * m_Scale};
    } else {
        const CWorldPose& parent = m_Parent->GetWorldPose();
        pose = {parent.m_Orientation * (parent.m_Scale * m_Pos) + parent.m_Pos, parent.m_Orientation * m_Orientation,
                parent.m_Scale * m_Scale};
    }
    // Stamps the kept pose with the current global revision, so it can be told apart from a stale
    // one.
    m_Kept.m_Revision = g_PoseRevision;
}

bool CNode::IsUnder(const CNode* root) const
{
    if (this == root)
        return true;
    // A tag point is under whatever its entity's node is under. If the entity has no node, it is
    // under nothing but itself.
    if (m_TagOwner)
        return m_TagOwner->m_Node && m_TagOwner->m_Node->IsUnder(root);
    return m_Parent && m_Parent->IsUnder(root);
}

CQuaternion FromAngleAxisDegrees(float degrees, const CVector& axis)
{
    CQuaternion q;
    // FromAngleAxis takes radians, so the degrees are converted first.
    q.FromAngleAxis(degrees * kRadiansPerDegree, axis);
    return q;
}

CQuaternion Normalised(CQuaternion q)
{
    q.NormaliseQuaternion();
    return q;
}

CQuaternion Nlerp(float t, const CQuaternion& from, const CQuaternion& to)
{
    const float cosine = from.w * to.w + from.x * to.x + from.y * to.y + from.z * to.z;
    // A negative dot product negates the target, which is the same rotation, so the blend takes
    // the shorter way round. Normalising the sum makes t = 0 give the normalised from and t = 1
    // give the target.
    const CQuaternion target = cosine < 0.0f ? -to : to;
    return Normalised(from + (target - from) * t);
}

CVector GetPitchYawRoll(const CQuaternion& q)
{
    // The rotation matrix entries that the decomposition needs.
    const float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
    const float m01 = 2.0f * (q.x * q.y - q.w * q.z);
    const float m02 = 2.0f * (q.x * q.z + q.w * q.y);
    const float m10 = 2.0f * (q.x * q.y + q.w * q.z);
    const float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
    const float m12 = 2.0f * (q.y * q.z - q.w * q.x);
    const float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
    // The clamp keeps rounding just past ±1 from making asin return NaN.
    const float y = std::asin(std::clamp(m02, -1.0f, 1.0f));
    float x = 0.0f;
    float z = 0.0f;
    // Near ±90 degrees of y, z is left at 0 and x takes the whole combined angle from m10 and m11.
    if (std::fabs(m02) < 0.99999f) {
        x = std::atan2(-m12, m22);
        z = std::atan2(-m01, m00);
    } else {
        // At the pole only the sum (or difference) of x and z is defined.
        x = std::atan2(m10, m11);
    }
    // Converts all three angles from radians to degrees.
    return CVector(x, y, z) * (1.0f / kRadiansPerDegree);
}

} // namespace mem
} // namespace sds
