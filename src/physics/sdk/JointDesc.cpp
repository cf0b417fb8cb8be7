/*
 * Fills a joint descriptor's per-actor anchor, axis and normal from world-space values by
 * expressing each in the frame of the matching actor, or leaving it in world space when that side
 * has no actor. The actors in m_Actors must be set before these setters are called, since their
 * current poses are read here once.
 */
#include "physics/sdk/JointDesc.h"

#include <cmath>

#include "physics/sdk/IActor.h"

namespace physics::sdk {

namespace {

// The point or direction in the actor's frame; the world's frame without an actor.
sds::CVector ToActorFrame(const IActor* actor, const sds::CVector& world, bool isPoint)
{
    if (!actor)
        return world;
    const sds::CQuaternion inverse = actor->GetGlobalOrientation().Inverse();
    // A point is made relative to the actor's position before the inverse rotation; a direction is
    // only rotated, so the position does not affect it.
    return inverse * (isPoint ? world - actor->GetGlobalPosition() : world);
}

// A unit vector square to `axis`.
sds::CVector AnyNormal(const sds::CVector& axis)
{
    // Crossing with a vector nearly parallel to the axis gives a near-zero result, so X is swapped
    // for Y once |x| reaches 0.9; for axis (1,0,0) this crosses with Y and yields (0,0,1).
    const sds::CVector other = std::fabs(axis.x) < 0.9f ? sds::CVector::UNIT_X : sds::CVector::UNIT_Y;
    sds::CVector normal = axis.Cross(other);
    normal.Normalize();
    return normal;
}

} // namespace

void CJointDesc::SetGlobalAnchor(const sds::CVector& worldAnchor)
{
    for (int i = 0; i < 2; ++i)
        m_LocalAnchor[i] = ToActorFrame(m_Actors[i], worldAnchor, true);
}

void CJointDesc::SetGlobalAxis(const sds::CVector& worldAxis)
{
    sds::CVector axis = worldAxis;
    axis.Normalize();
    // One normal is made in world space and converted for both sides, so the two local normals
    // name the same world direction at the time of the call.
    const sds::CVector normal = AnyNormal(axis);
    for (int i = 0; i < 2; ++i) {
        m_LocalAxis[i] = ToActorFrame(m_Actors[i], axis, false);
        m_LocalNormal[i] = ToActorFrame(m_Actors[i], normal, false);
    }
}

} // namespace physics::sdk
