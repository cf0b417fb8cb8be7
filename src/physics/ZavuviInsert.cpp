/*
 * Builds a placed physical object from a loaded physics entity. Insert normalises the orientation.
 * CBuilder then makes one SkeletonData per skeleton model, and then one actor per actor record
 * with its shapes, models and lights. Finally CreateJoints links the built actors. Mesh shapes are
 * cooked in memory and released by CCookedMeshes once the actor exists. Records that cannot be
 * built are warned about and left as empty slots, so m_Actors keeps the entity's indexing, which
 * JointActor and Place rely on. Caller hooks see each skeleton, actor, model, light and joint as
 * it is made.
 */
#include "physics/ZavuviInsert.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <stdexcept>

#include "physics/MemoryReadBuffer.h"
#include "physics/MemoryWriteBuffer.h"
#include "physics/PhyLog.h"
#include "physics/PhyMgr.h"
#include "physics/ZavuviPhysicalObject.h"
#include "physics/sdk/ActorDesc.h"
#include "physics/sdk/ConvexMeshDesc.h"
#include "physics/sdk/Cooking.h"
#include "physics/sdk/IActor.h"
#include "physics/sdk/IConvexMesh.h"
#include "physics/sdk/IJoint.h"
#include "physics/sdk/IScene.h"
#include "physics/sdk/ISdk.h"
#include "physics/sdk/IShape.h"
#include "physics/sdk/ITriangleMesh.h"
#include "physics/sdk/JointDesc.h"
#include "physics/sdk/TriangleMeshDesc.h"
#include "physics/zavuvi/PhysicsEntity.h"

namespace Zavuvi {

namespace {

namespace sdk = physics::sdk;

// Converts degrees to radians, since the file's angles are in degrees and the SDK's are in
// radians. For example, 90 gives about 1.5708.
constexpr float kDegreesToRadians = 0.017453293f;

bool IsFinite(const Vector3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The meshes cooked for one actor's shapes; the shapes keep them once the
// actor is made, so they are let go of afterwards either way.
class CCookedMeshes
{
public:
    explicit CCookedMeshes(sdk::ISdk& sdk) : m_Sdk(sdk) {}
    ~CCookedMeshes()
    {
        for (sdk::ITriangleMesh* mesh : m_Triangles)
            m_Sdk.ReleaseTriangleMesh(*mesh);
        for (sdk::IConvexMesh* mesh : m_Convexes)
            m_Sdk.ReleaseConvexMesh(*mesh);
    }

    // Indices are copied as 32-bit values, three to a triangle. A count not divisible by three
    // drops the remainder, so 7 indices give 2 triangles. The mesh is cooked into memory, read
    // back into an SDK mesh and recorded for release. The result is null when cooking or creation
    // fails.
    sdk::ITriangleMesh* Triangles(const PhysicsMeshData& data)
    {
        std::vector<std::uint32_t> indices(data.m_Triangles.begin(), data.m_Triangles.end());
        sdk::CTriangleMeshDesc desc;
        desc.m_NumVertices = std::uint32_t(data.m_Vertices.size());
        desc.m_Points = data.m_Vertices.data();
        desc.m_PointStrideBytes = sizeof(Vector3);
        desc.m_NumTriangles = std::uint32_t(indices.size() / 3);
        desc.m_Triangles = indices.data();
        desc.m_TriangleStrideBytes = 3 * sizeof(std::uint32_t);
        physics::details::MemoryWriteBuffer cooked;
        if (!sdk::CookTriangleMesh(desc, cooked))
            return nullptr;
        physics::details::MemoryReadBuffer reader(cooked.GetData(), cooked.GetCurrentSize());
        sdk::ITriangleMesh* mesh = m_Sdk.CreateTriangleMesh(reader);
        if (mesh)
            m_Triangles.push_back(mesh);
        return mesh;
    }

    sdk::IConvexMesh* Convex(const PhysicsMeshData& data)
    {
        // Only the vertices are described, with no faces; as with Triangles, failure gives null
        // and nothing is recorded.
        sdk::CConvexMeshDesc desc;
        desc.m_NumVertices = std::uint32_t(data.m_Vertices.size());
        desc.m_Points = data.m_Vertices.data();
        desc.m_PointStrideBytes = sizeof(Vector3);
        physics::details::MemoryWriteBuffer cooked;
        if (!sdk::CookConvexMesh(desc, cooked))
            return nullptr;
        physics::details::MemoryReadBuffer reader(cooked.GetData(), cooked.GetCurrentSize());
        sdk::IConvexMesh* mesh = m_Sdk.CreateConvexMesh(reader);
        if (mesh)
            m_Convexes.push_back(mesh);
        return mesh;
    }

private:
    sdk::ISdk& m_Sdk;
    std::vector<sdk::ITriangleMesh*> m_Triangles;
    std::vector<sdk::IConvexMesh*> m_Convexes;
};

// Holds the placement and hooks for one insertion. Skeletons must run before Actors, since Actor
// looks up skeletons by index in m_Object->m_Skeletons.
class CBuilder
{
public:
    // m_ActorHook reads m_Hooks, which is declared, and so initialised, before it. A null
    // actorHook falls back to the registered actor hook.
    CBuilder(const std::shared_ptr<PhysicalObject>& object, const Vector3& position, const Matrix& rotation,
             const ActorHook& actorHook, void* user, int userValue)
        : m_Object(object),
          m_Entity(object->GetEntity()),
          m_Position(position),
          m_Rotation(rotation),
          m_Orientation(rotation.ToQuaternion()),
          m_Hooks(GetHooks()),
          m_ActorHook(actorHook ? actorHook : m_Hooks.m_Actor),
          m_User(user),
          m_UserValue(userValue)
    {
    }

    void Skeletons()
    {
        // Every skeleton model gets a SkeletonData, hooked or not, so the skeleton indices in
        // actor records stay valid.
        for (std::size_t i = 0; i < m_Entity.m_SkeletonModels.size(); ++i) {
            const PhysicsModel& model = m_Entity.m_SkeletonModels[i];
            auto skeleton = std::make_shared<SkeletonData>();
            skeleton->m_Index = int(i);
            m_Object->m_Skeletons.push_back(skeleton);
            if (m_Hooks.m_Skeleton)
                m_Hooks.m_Skeleton(m_Object, model.m_Name, &model, m_User, skeleton, m_Position, m_Rotation);
        }
    }

    void Actors()
    {
        // Resized first so that slot i always belongs to record i. A record with no shapes and no
        // skeleton leaves its slot null.
        m_Object->m_Actors.resize(m_Entity.m_Actors.size());
        for (std::size_t i = 0; i < m_Entity.m_Actors.size(); ++i) {
            const PhysicsActor& record = m_Entity.m_Actors[i];
            if (record.m_Shapes.empty() && record.m_SkeletonIndex < 0)
                continue;
            m_Object->m_Actors[i] = Actor(int(i), record);
        }
    }

private:
    void Warn(const std::string& text) const
    {
        physics::LogWarning("Physics file '" + m_Entity.m_FileName + "': " + text);
    }

    std::optional<sdk::CShapeDesc> Shape(const PhysicsActor& actor, const PhysicsShape& shape, CCookedMeshes& meshes)
    {
        const std::string which = "shape '" + shape.m_Name + "' of actor '" + actor.m_Name + "'";
        sdk::CShapeDesc desc;
        // Sizes in the file are full extents. A sphere's radius is half of x. A capsule's radius
        // is half of x, with y as its height. A box's half-extents are half the size. Any kind not
        // listed becomes a box.
        switch (shape.m_Kind) {
        case SHAPE_KIND_SPHERE:
            desc = sdk::CShapeDesc::Sphere(shape.m_Size.x * 0.5f);
            break;
        case SHAPE_KIND_CAPSULE:
            desc = sdk::CShapeDesc::Capsule(shape.m_Size.x * 0.5f, shape.m_Size.y);
            break;
        case SHAPE_KIND_MESH: {
            // The editor's own cooked mesh file cannot be read here; the mesh
            // data the file carries is cooked instead.
            if (!shape.m_HasMeshData) {
                Warn(which + " has no mesh data; left out");
                return std::nullopt;
            }
            if (!shape.m_Mesh.m_Convex && !actor.m_Static) {
                Warn(which + " is a triangle mesh on a moving actor; left out");
                return std::nullopt;
            }
            if (shape.m_Mesh.m_Convex)
                desc = sdk::CShapeDesc::Convex(meshes.Convex(shape.m_Mesh));
            else
                desc = sdk::CShapeDesc::TriangleMesh(meshes.Triangles(shape.m_Mesh));
            // A cooking or creation failure leaves the chosen mesh pointer null, and the shape is
            // dropped rather than built without geometry.
            if (!desc.m_ConvexMesh && !desc.m_TriangleMesh) {
                Warn(which + ": its mesh could not be made; left out");
                return std::nullopt;
            }
            break;
        }
        default:
            desc = sdk::CShapeDesc::Box(shape.m_Size * 0.5f);
            break;
        }
        // A box needs three positive, finite half-extents, and a sphere or capsule a positive
        // radius and a non-negative height. Mesh shapes pass unchecked. For example, a sphere of
        // size x 0 gets radius 0 and is left out.
        const bool sized = desc.m_Type == sdk::SHAPE_BOX
                               ? IsFinite(desc.m_Dimensions) && desc.m_Dimensions.x > 0.0f &&
                                     desc.m_Dimensions.y > 0.0f && desc.m_Dimensions.z > 0.0f
                               : desc.m_Type == sdk::SHAPE_SPHERE || desc.m_Type == sdk::SHAPE_CAPSULE
                                     ? std::isfinite(desc.m_Radius) && desc.m_Radius > 0.0f &&
                                           std::isfinite(desc.m_Height) && desc.m_Height >= 0.0f
                                     : true;
        if (!sized) {
            Warn(which + " has no positive size; left out");
            return std::nullopt;
        }
        // The local position is the file offset from the actor's position. The local orientation
        // is the shape's own file rotation as it stands.
        desc.m_LocalPosition = shape.m_Position - actor.m_Position;
        desc.m_LocalOrientation = shape.m_Rotation.ToQuaternion();
        // Only the low 16 bits are kept; for example, 0x10003 becomes 3.
        desc.m_Group = std::uint16_t(shape.m_Group & 0xFFFF);
        desc.m_Material = std::uint16_t(shape.m_Material & 0xFFFF);
        desc.m_Density = shape.m_Density;
        desc.m_Mass = shape.m_Mass;
        return desc;
    }

    std::shared_ptr<ZavuviActor> Actor(int index, const PhysicsActor& record)
    {
        SkeletonData* skeleton =
            record.m_SkeletonIndex >= 0 ? m_Object->m_Skeletons[std::size_t(record.m_SkeletonIndex)].get() : nullptr;
        // A bone-driven record sets its skeleton's root position even when it has no shapes to
        // build.
        if (skeleton && record.m_BoneDriven)
            skeleton->m_RootPosition = record.m_Position;

        std::shared_ptr<ZavuviActor> built;
        if (!record.m_Shapes.empty())
            built = Create(index, record);

        // Models and lights are attached even when no body was built; they then get a null owner.
        ModelsAndLights(record, built);
        if (built && skeleton) {
            built->m_BoneName = record.m_BoneName;
            // The offsets are taken from the pose just made, against the record's reference
            // position and rotation.
            built->m_ReferencePositionOffset = built->GetActor()->GetGlobalPosition() - record.m_ReferencePosition;
            built->m_ReferenceRotationOffset =
                Matrix::FromQuaternion(built->GetActor()->GetGlobalOrientation()) - record.m_ReferenceRotation;
            // Bones are keyed by name, so a later actor with the same bone name replaces the
            // earlier one in the map.
            skeleton->m_Bones[record.m_BoneName] = built;
            if (record.m_BoneDriven)
                skeleton->m_RootActor = built;
        }
        return built;
    }

    std::shared_ptr<ZavuviActor> Create(int index, const PhysicsActor& record)
    {
        // Needs a live physics world. The meshes cooked here are released when this call returns,
        // after the actor has taken them.
        physics::CPhyMgr& world = *physics::CPhyMgr::GetSingleton();
        CCookedMeshes meshes(world.GetSdk());
        sdk::CActorDesc desc;
        // The world position is the object's position plus the rotated file position. For example,
        // object at (10,0,0), rotation 90° about z and record at (1,0,0) give (10,1,0).
        desc.m_GlobalPosition = m_Position + m_Rotation * record.m_Position;
        desc.m_GlobalOrientation = m_Orientation;
        if (record.m_FlagE)
            desc.m_Flags |= sdk::AF_FLUID_DISABLE_COLLISION;
        // A static record gets no body description, so its density, mass, damping and sleep values
        // are not used.
        if (!record.m_Static) {
            desc.m_Density = record.m_Density;
            sdk::CBodyDesc body;
            body.m_AngularDamping = record.m_AngularDamping;
            body.m_LinearDamping = record.m_LinearDamping;
            body.m_Mass = record.m_Mass;
            body.m_SleepLinearVelocity = record.m_SleepLinearVelocity;
            body.m_SleepAngularVelocity = record.m_SleepAngularVelocity;
            // A count of 0 or below leaves the actor to the scene's count.
            body.m_SolverIterationCount = std::uint32_t(std::max(0, record.m_SolverIterations));
            body.m_Flags = sdk::BF_VISUALIZATION | sdk::BF_ENERGY_SLEEP_TEST |
                           (record.m_NoGravity ? sdk::BF_DISABLE_GRAVITY : 0u);
            desc.m_Body = body;
        }
        for (const PhysicsShape& shape : record.m_Shapes)
            if (std::optional<sdk::CShapeDesc> shapeDesc = Shape(record, shape, meshes))
                desc.m_Shapes.push_back(*shapeDesc);
        // Every shape may have been left out by Shape; an actor with none is not made, and its
        // slot stays null.
        if (desc.m_Shapes.empty()) {
            Warn("actor '" + record.m_Name + "' has no shape left; not built");
            return nullptr;
        }

        auto object = std::make_shared<physics::CPhyObj>(desc);
        sdk::IActor& actor = *object->GetActor();
        // The initial velocity is given in the file's frame and turned with the object. Static
        // actors do not take it.
        if (record.m_ApplyVectorF && actor.IsDynamic())
            actor.SetLinearVelocity(m_Rotation * record.m_VectorF);
        // The actor record's group overrides each shape's own group set in Shape.
        for (sdk::IShape* shape : actor.GetShapes())
            shape->SetGroup(std::uint16_t(record.m_Group & 0xFFFF));

        auto built = std::make_shared<ZavuviActor>();
        built->m_Index = index;
        built->m_Object = object;
        // The hook runs after the velocity and groups are set, and gets the whole object, the new
        // physics object and the record.
        if (m_ActorHook)
            m_ActorHook(m_Object, object, &record, m_User, m_UserValue);
        return built;
    }

    void ModelsAndLights(const PhysicsActor& record, const std::shared_ptr<ZavuviActor>& owner)
    {
        // Models and lights share m_Models, so each instance's index is the slot its hook
        // receives.
        if (m_Hooks.m_Model)
            for (const PhysicsModel& model : record.m_Models) {
                ModelInstance instance;
                instance.m_Index = int(m_Object->m_Models.size());
                instance.m_Actor = owner;
                instance.m_RelativePosition = model.m_Position - record.m_Position;
                // The relative rotation is the model's file rotation transposed. The world
                // rotation composes it with the object's rotation.
                instance.m_RelativeRotation = model.m_Rotation.Transposed();
                instance.m_Position = m_Position + m_Rotation * model.m_Position;
                instance.m_Rotation = m_Rotation * instance.m_RelativeRotation;
                m_Object->m_Models.push_back(instance);
                m_Hooks.m_Model(m_Object, model.m_Name, &model, instance.m_Index, record.m_BoneName);
            }
        if (m_Hooks.m_Light)
            for (const PhysicsLight& light : record.m_Lights) {
                ModelInstance instance;
                instance.m_Index = int(m_Object->m_Models.size());
                instance.m_Actor = owner;
                // A light takes its actor record's position and the object's rotation, not a pose
                // of its own.
                instance.m_Position = m_Position + m_Rotation * record.m_Position;
                instance.m_Rotation = m_Rotation;
                instance.m_IsLight = true;
                m_Object->m_Models.push_back(instance);
                m_Hooks.m_Light(m_Object, &light, instance.m_Index);
            }
    }

    // A reference to the caller's pointer, so a CBuilder must not outlive the Insert call that
    // made it.
    const std::shared_ptr<PhysicalObject>& m_Object;
    const PhysicsEntity& m_Entity;
    Vector3 m_Position;
    Matrix m_Rotation;
    sds::CQuaternion m_Orientation;
    // Copying the hooks keeps this insertion's set fixed even if a hook changes the registered
    // ones.
    CHooks m_Hooks; // a copy: a hook may not change what this insertion calls
    ActorHook m_ActorHook;
    void* m_User;
    int m_UserValue;
};

sdk::IActor* JointActor(const PhysicalObject& object, std::int32_t index)
{
    // Null for an index out of range or an empty slot. When both ends are null, CreateJoints skips
    // the joint.
    if (index < 0 || std::size_t(index) >= object.m_Actors.size() || !object.m_Actors[std::size_t(index)])
        return nullptr;
    if (object.GetEntity().m_Actors[std::size_t(index)].m_Static)
        return nullptr; // a static actor is as good as the world
    return object.m_Actors[std::size_t(index)]->GetActor();
}

// A world direction in an actor's frame, or in the world's without one.
Vector3 InActorFrame(const sdk::IActor* actor, const Vector3& world)
{
    // Multiplying by the inverse orientation maps a world direction into the actor's local frame.
    return actor ? actor->GetGlobalOrientation().Inverse() * world : world;
}

sdk::CJointDesc JointDesc(const PhysicsJoint& record, sdk::EJointType type, sdk::IActor* first, sdk::IActor* second,
                          const Vector3& position, const Matrix& rotation)
{
    sdk::CJointDesc desc(type);
    desc.m_Actors[0] = first;
    desc.m_Actors[1] = second;
    // The anchor, axis and normal are given in the file's frame and carried into the world by the
    // object's position and rotation.
    desc.SetGlobalAnchor(position + rotation * record.m_Anchor);

    // The record's axis and normal in the file's frame, turned with the file;
    // a normal that is not square to the axis is made so.
    Vector3 axis = rotation * record.m_Axis;
    axis.Normalize();
    // A zero or non-finite axis fails this check and falls back to the object's rotated z axis.
    if (!IsFinite(axis) || axis.Length() < 0.5f)
        axis = rotation * sds::CVector::UNIT_Z;
    Vector3 normal = rotation * record.m_Normal;
    // Removes the normal's part along the axis. For example, axis (0,0,1) and normal (1,0,1) give
    // (1,0,0).
    normal -= axis * normal.Dot(axis);
    normal.Normalize();
    // With no usable normal, only the global axis is set. Otherwise axis and normal are written
    // per actor, and a null actor gets them in the world's frame.
    if (!IsFinite(normal) || normal.Length() < 0.5f) {
        desc.SetGlobalAxis(axis);
    } else {
        for (int i = 0; i < 2; ++i) {
            desc.m_LocalAxis[i] = InActorFrame(desc.m_Actors[i], axis);
            desc.m_LocalNormal[i] = InActorFrame(desc.m_Actors[i], normal);
        }
    }

    // A limit of zero or below keeps the description's default.
    if (record.m_MaxForce > 0.0f)
        desc.m_MaxForce = record.m_MaxForce;
    if (record.m_MaxTorque > 0.0f)
        desc.m_MaxTorque = record.m_MaxTorque;
    desc.m_JointFlags = sdk::JF_VISUALIZATION | (record.m_CollideConnected ? sdk::JF_COLLISION_ENABLED : 0u);

    const PhysicsJoint::CSpring* springs = record.m_Springs;
    // Only the target is scaled; the spring and damper values pass through unchanged.
    auto spring = [](const PhysicsJoint::CSpring& s, float targetScale) {
        sdk::CSpringDesc d;
        d.m_Spring = s.m_Spring;
        d.m_Damper = s.m_Damper;
        d.m_TargetValue = s.m_Target * targetScale;
        return d;
    };
    switch (record.m_Kind) {
    case JOINT_KIND_REVOLUTE:
        if (record.m_LimitsEnabled) {
            // For example, limits of -45 and 45 degrees become about -0.785 and 0.785 radians.
            desc.m_Limit.m_Low.m_Value = record.m_LimitA * kDegreesToRadians;
            desc.m_Limit.m_High.m_Value = record.m_LimitB * kDegreesToRadians;
            desc.m_Flags |= sdk::REVOLUTE_LIMIT_ENABLED;
        }
        if (record.m_MotorEnabled) {
            // The two motor entries are the target velocity and then the maximum force, passed
            // unconverted.
            desc.m_Motor.m_VelTarget = record.m_Motor[0];
            desc.m_Motor.m_MaxForce = record.m_Motor[1];
            desc.m_Flags |= sdk::REVOLUTE_MOTOR_ENABLED;
        }
        if (springs[0].m_Enabled) {
            desc.m_Spring = spring(springs[0], kDegreesToRadians);
            desc.m_Flags |= sdk::REVOLUTE_SPRING_ENABLED;
        }
        break;
    case JOINT_KIND_SPHERICAL:
        if (record.m_LimitsEnabled) {
            desc.m_Limit.m_Low.m_Value = record.m_LimitA * kDegreesToRadians;
            desc.m_Limit.m_High.m_Value = record.m_LimitB * kDegreesToRadians;
            desc.m_SwingLimit.m_Value = record.m_LimitC * kDegreesToRadians;
            desc.m_Flags |= sdk::SPHERICAL_TWIST_LIMIT_ENABLED | sdk::SPHERICAL_SWING_LIMIT_ENABLED;
        }
        // Angles in the file are degrees, the twist and swing targets too; the
        // joint spring's target is a distance.
        if (springs[0].m_Enabled) {
            desc.m_Spring = spring(springs[0], kDegreesToRadians);
            desc.m_Flags |= sdk::SPHERICAL_TWIST_SPRING_ENABLED;
        }
        if (springs[1].m_Enabled) {
            desc.m_SwingSpring = spring(springs[1], kDegreesToRadians);
            desc.m_Flags |= sdk::SPHERICAL_SWING_SPRING_ENABLED;
        }
        if (springs[2].m_Enabled) {
            desc.m_JointSpring = spring(springs[2], 1.0f);
            desc.m_Flags |= sdk::SPHERICAL_JOINT_SPRING_ENABLED;
        }
        break;
    case JOINT_KIND_DISTANCE:
        if (record.m_LimitsEnabled) {
            desc.m_MinDistance = record.m_LimitA;
            desc.m_MaxDistance = record.m_LimitB;
            desc.m_Flags |= sdk::DISTANCE_MIN_ENABLED | sdk::DISTANCE_MAX_ENABLED;
        }
        // Distance joints use the third spring slot, the same slot as the spherical joint spring,
        // with a plain distance as its target.
        if (springs[2].m_Enabled) {
            desc.m_Spring = spring(springs[2], 1.0f);
            desc.m_Flags |= sdk::DISTANCE_SPRING_ENABLED;
        }
        break;
    // The other kinds get only the shared anchor, axes, force limits and flags.
    default: break;
    }
    return desc;
}

// An unknown kind gives no type, and CreateJoints then skips the record without a warning.
std::optional<sdk::EJointType> JointType(std::int32_t kind)
{
    switch (kind) {
    case JOINT_KIND_REVOLUTE: return sdk::JOINT_REVOLUTE;
    case JOINT_KIND_SPHERICAL: return sdk::JOINT_SPHERICAL;
    case JOINT_KIND_CYLINDRICAL: return sdk::JOINT_CYLINDRICAL;
    case JOINT_KIND_PRISMATIC: return sdk::JOINT_PRISMATIC;
    case JOINT_KIND_FIXED: return sdk::JOINT_FIXED;
    case JOINT_KIND_DISTANCE: return sdk::JOINT_DISTANCE;
    case JOINT_KIND_POINT_ON_LINE: return sdk::JOINT_POINT_ON_LINE;
    default: return std::nullopt;
    }
}

} // namespace

std::shared_ptr<PhysicalObject> Insert(const std::shared_ptr<const PhysicsEntity>& entity, const Vector3& position,
                                       const sds::CQuaternion& orientation, const ActorHook& actorHook,
                                       const JointHook& jointHook, void* user, int userValue)
{
    // Only a missing entity throws; anything else that cannot be built is reported by warning and
    // skipped.
    if (!entity)
        throw std::runtime_error("physEntity was not loaded before insert was called");
    sds::CQuaternion q = orientation;
    // Normalised before it becomes a matrix, so a slightly scaled quaternion still gives a pure
    // rotation.
    q.NormaliseQuaternion();
    const Matrix rotation = Matrix::FromQuaternion(q);

    auto object = std::make_shared<PhysicalObject>(entity);
    CBuilder builder(object, position, rotation, actorHook, user, userValue);
    builder.Skeletons();
    builder.Actors();
    // Joints come last because JointActor needs the built actors. A null wanted accepts every
    // joint record, and a null jointHook uses the registered one.
    CreateJoints(*object, position, rotation, nullptr, jointHook ? jointHook : GetHooks().m_Joint, user);
    return object;
}

// Moves the already built actors to a new pose. Empty slots are skipped, and each actor keeps its
// file offset turned by the new rotation.
void Place(PhysicalObject& object, const Vector3& position, const Matrix& rotation)
{
    // Through a quaternion and back: the nearest rotation to R.
    const sds::CQuaternion q = rotation.ToQuaternion();
    const Matrix orthonormal = Matrix::FromQuaternion(q);
    const PhysicsEntity& entity = object.GetEntity();
    for (std::size_t i = 0; i < object.m_Actors.size(); ++i)
        if (object.m_Actors[i] && object.m_Actors[i]->GetActor())
            object.m_Actors[i]->GetActor()->SetGlobalPose(position + orthonormal * entity.m_Actors[i].m_Position, q);
}

void CreateJoints(PhysicalObject& object, const Vector3& position, const Matrix& rotation,
                  const std::function<bool(const PhysicsJoint&)>& wanted, const JointHook& jointHook, void* user)
{
    physics::CPhyMgr* world = physics::CPhyMgr::GetSingleton();
    // Without a physics world nothing is made, and m_Joints is left unchanged.
    if (!world)
        return;
    for (const PhysicsJoint& record : object.GetEntity().m_Joints) {
        if (wanted && !wanted(record))
            continue;
        sdk::IActor* first = JointActor(object, record.m_Actors[0]);
        sdk::IActor* second = JointActor(object, record.m_Actors[1]);
        if (!first && !second)
            continue;
        const std::optional<sdk::EJointType> type = JointType(record.m_Kind);
        if (!type)
            continue;
        sdk::IJoint* joint =
            world->GetScene().CreateJoint(JointDesc(record, *type, first, second, position, rotation));
        // The hook sees every attempted joint, including a null one the scene failed to create;
        // only created joints are kept in m_Joints.
        if (jointHook)
            jointHook(joint, &record, user);
        if (joint)
            object.m_Joints.push_back(joint);
    }
}

} // namespace Zavuvi
