/*
 * Turns one shape description of an actor into a Bullet collision shape, keeping the description's
 * values for pose, volume and mass queries. Planes, spheres, boxes and capsules get a Bullet shape
 * owned here; convex and triangle mesh shapes point at the shape inside their mesh, which the held
 * shared pointer keeps alive. Global poses are the actor's transform times the shape's local pose.
 * Resizing a box replaces the owned Bullet shape and tells the actor through OnShapeReplaced while
 * the old shape still exists.
 */
#include "physics/sdk/bullet/BulletShape.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/CollisionShapes/btStaticPlaneShape.h>

#include "physics/sdk/bullet/BulletActor.h"
#include "physics/sdk/bullet/BulletConvexMesh.h"
#include "physics/sdk/bullet/BulletMath.h"
#include "physics/sdk/bullet/BulletScene.h"
#include "physics/sdk/bullet/BulletTriangleMesh.h"
#include "physics/sdk/bullet/Report.h"

namespace physics::sdk {

namespace {

const float PI = 3.14159265358979f;

} // namespace

CBulletShape::CBulletShape(CBulletActor& actor, unsigned index, const CShapeDesc& desc,
                           std::shared_ptr<CBulletTriangleMesh> triangleMesh,
                           std::shared_ptr<CBulletConvexMesh> convexMesh)
    : m_Actor(actor),
      m_Index(index),
      m_Type(desc.m_Type),
      m_LocalPose(ToBt(desc.m_LocalPosition, desc.m_LocalOrientation)),
      m_Dimensions(desc.m_Dimensions),
      m_Radius(desc.m_Radius),
      m_Height(desc.m_Height),
      m_Material(desc.m_Material),
      m_Group(desc.m_Group),
      m_Flags(desc.m_Flags),
      m_Density(desc.m_Density),
      m_Mass(desc.m_Mass),
      m_TriangleMesh(std::move(triangleMesh)),
      m_ConvexMesh(std::move(convexMesh))
{
    // Setting the basis again from the normalized quaternion makes it a pure rotation even when
    // the description's orientation is not of unit length.
    m_LocalPose.getBasis().setRotation(ToBt(desc.m_LocalOrientation).normalized());
    switch (m_Type) {
    case SHAPE_PLANE: {
        sds::CVector normal = desc.m_Normal;
        // The normal is made unit length, so m_Distance acts as the plane's offset along it.
        normal.Normalize();
        m_OwnShape = std::make_unique<btStaticPlaneShape>(ToBt(normal), desc.m_Distance);
        break;
    }
    case SHAPE_SPHERE: m_OwnShape = std::make_unique<btSphereShape>(m_Radius); break;
    case SHAPE_BOX: m_OwnShape = std::make_unique<btBoxShape>(ToBt(m_Dimensions)); break;
    case SHAPE_CAPSULE: m_OwnShape = std::make_unique<btCapsuleShape>(m_Radius, m_Height); break;
    // Mesh shapes are not owned, so m_OwnShape stays empty and the check below leaves
    // m_CollisionShape on the mesh's shape.
    case SHAPE_CONVEX: m_CollisionShape = &m_ConvexMesh->GetShape(); break;
    case SHAPE_TRIANGLE_MESH: m_CollisionShape = &m_TriangleMesh->GetShape(); break;
    }
    if (m_OwnShape)
        m_CollisionShape = m_OwnShape.get();
}

CBulletShape::~CBulletShape() = default;

IActor& CBulletShape::GetActor() const { return m_Actor; }

sds::CVector CBulletShape::GetLocalPosition() const { return FromBt(m_LocalPose.getOrigin()); }

sds::CQuaternion CBulletShape::GetLocalOrientation() const { return FromBt(m_LocalPose.getRotation()); }

sds::CVector CBulletShape::GetGlobalPosition() const
{
    return FromBt((m_Actor.GetActorTransform() * m_LocalPose).getOrigin());
}

sds::CQuaternion CBulletShape::GetGlobalOrientation() const
{
    return FromBt((m_Actor.GetActorTransform() * m_LocalPose).getRotation());
}

void CBulletShape::SetDimensions(const sds::CVector& halfExtents)
{
    IUserOutputStream* output = m_Actor.GetBulletScene().GetOutput();
    if (m_Type != SHAPE_BOX) {
        SDK_REPORT(output, ERR_INVALID_OPERATION, "SetDimensions: the shape is not a box");
        return;
    }
    // Each half extent must be finite and above zero; (1, 0, 2) is dropped because y is zero.
    if (!IsFinite(halfExtents) || halfExtents.x <= 0.0f || halfExtents.y <= 0.0f || halfExtents.z <= 0.0f) {
        SDK_REPORT(output, ERR_INVALID_PARAMETER, "SetDimensions: half extents " + ToText(halfExtents) + " dropped");
        return;
    }
    m_Dimensions = halfExtents;
    // Moving the old shape into a local keeps it alive until this method returns, past
    // OnShapeReplaced, while the actor may still refer to it.
    std::unique_ptr<btCollisionShape> old = std::move(m_OwnShape);
    m_OwnShape = std::make_unique<btBoxShape>(ToBt(halfExtents));
    m_CollisionShape = m_OwnShape.get();
    m_Actor.OnShapeReplaced(*this);
}

ITriangleMesh* CBulletShape::GetTriangleMesh() const { return m_TriangleMesh.get(); }

IConvexMesh* CBulletShape::GetConvexMesh() const { return m_ConvexMesh.get(); }

btTransform CBulletShape::GetCollisionTransform() const
{
    if (m_Type != SHAPE_CONVEX)
        return m_LocalPose;
    // For a convex mesh, the centre the mesh reports is applied as a translation after the local
    // pose, so it is measured in the shape's local frame.
    return m_LocalPose * btTransform(btQuaternion::getIdentity(), ToBt(m_ConvexMesh->GetCentre()));
}

float CBulletShape::GetVolume() const
{
    switch (m_Type) {
    // Radius 1 gives about 4.19.
    case SHAPE_SPHERE: return 4.0f / 3.0f * PI * m_Radius * m_Radius * m_Radius;
    // Dimensions are half extents, so the full box is twice each; half extents (1, 2, 3) give 8 *
    // 6 = 48.
    case SHAPE_BOX: return 8.0f * m_Dimensions.x * m_Dimensions.y * m_Dimensions.z;
    // A cylinder of height m_Height with two hemispherical caps: radius 1 and height 2 give pi *
    // (2 + 4/3), about 10.47.
    case SHAPE_CAPSULE: return PI * m_Radius * m_Radius * (m_Height + 4.0f / 3.0f * m_Radius);
    case SHAPE_CONVEX: return m_ConvexMesh->GetVolume();
    // Planes and triangle meshes have no volume, so density alone gives them no mass weight.
    default: return 0.0f;
    }
}

float CBulletShape::GetMassWeight(float density) const
{
    // A positive density from the caller overrides the shape's own; otherwise an explicit mass
    // wins, so a box of half extents (1, 1, 1) with mass 0 and density 2 weighs 8 * 2 = 16.
    if (density > 0.0f)
        return density * GetVolume();
    return m_Mass > 0.0f ? m_Mass : m_Density * GetVolume();
}

} // namespace physics::sdk
