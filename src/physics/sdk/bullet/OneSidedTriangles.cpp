/*
 * Turns a convex shape's contact with a mesh triangle so that it pushes out through the triangle's
 * front. A contact whose normal faces the triangle's back is rewritten along the front normal. Its
 * depth is how far the convex shape's support point reaches behind the triangle's plane, less the
 * triangle's margin. Its world and local points are set to match.
 */
#include "physics/sdk/bullet/OneSidedTriangles.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionShapes/btConvexShape.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btManifoldPoint.h>

namespace physics::sdk {

void PushOutToTheFront(btManifoldPoint& point, const btCollisionObjectWrapper* wrapper0,
                       const btCollisionObjectWrapper* wrapper1)
{
    // The engine puts the convex shape first and the triangle second; the
    // normal on the second points to the first.
    if (wrapper1->getCollisionShape()->getShapeType() != TRIANGLE_SHAPE_PROXYTYPE ||
        !wrapper0->getCollisionShape()->isConvex())
        return;
    const auto* triangle = static_cast<const btTriangleShape*>(wrapper1->getCollisionShape());
    const btTransform& placed = wrapper1->getWorldTransform();
    // The front follows the winding: vertices counter-clockwise seen from the front give a normal
    // towards the viewer, rotated into the world.
    btVector3 front = placed.getBasis() * (triangle->m_vertices1[1] - triangle->m_vertices1[0])
                                              .cross(triangle->m_vertices1[2] - triangle->m_vertices1[0]);
    // A degenerate triangle has no front, and its contact is left as it is.
    if (front.length2() < SIMD_EPSILON)
        return;
    front.normalize();
    // A normal already on the front's side, or along the plane, needs no change.
    if (point.m_normalWorldOnB.dot(front) >= 0)
        return;

    const auto* convex = static_cast<const btConvexShape*>(wrapper0->getCollisionShape());
    const btTransform& pose = wrapper0->getWorldTransform();
    // The direction goes into the shape's frame by the transposed basis, and the support vertex
    // comes back to the world: the shape's point furthest behind the front.
    const btVector3 deepest = pose(convex->localGetSupportingVertex(pose.getBasis().transpose() * -front));
    // Negative when penetrating: a point 0.3 behind the plane with margin 0.04 gives -0.34.
    const btScalar distance = (deepest - placed(triangle->m_vertices1[0])).dot(front) - triangle->getMargin();
    point.m_normalWorldOnB = front;
    point.m_distance1 = distance;
    point.m_positionWorldOnA = deepest;
    point.m_positionWorldOnB = deepest - front * distance;
    // The local points are worked out again so that later refreshes of the manifold match the
    // rewritten world points.
    point.m_localPointA = wrapper0->getCollisionObject()->getWorldTransform().invXform(point.m_positionWorldOnA);
    point.m_localPointB = wrapper1->getCollisionObject()->getWorldTransform().invXform(point.m_positionWorldOnB);
}

} // namespace physics::sdk
