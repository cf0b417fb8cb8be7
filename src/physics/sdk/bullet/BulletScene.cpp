/*
 * Runs a scene of actors, joints and materials on a Bullet discrete dynamics world, checking each
 * descriptor before creating anything and sending rejected input to the SDK's output stream.
 * Simulate applies joint springs, takes one world step, checks joints for breaking, projects fixed
 * joints, and then compares this step's contact manifolds with the previous step's to queue touch
 * and trigger events. FetchResults delivers the queued events and empties the queues, so it
 * belongs between steps. Actor pairs are keyed by their sorted serials, and NeedsCollision
 * combines pair flags, group flags and counted blocks to decide whether two actors collide.
 */
#include "physics/sdk/bullet/BulletScene.h"

#include <algorithm>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btConvexShape.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include "physics/sdk/ActorDesc.h"
#include "physics/sdk/IUserTriggerReport.h"
#include "physics/sdk/JointDesc.h"
#include "physics/sdk/bullet/BulletActor.h"
#include "physics/sdk/bullet/BulletJoint.h"
#include "physics/sdk/bullet/BulletMath.h"
#include "physics/sdk/bullet/BulletSdk.h"
#include "physics/sdk/bullet/BulletShape.h"
#include "physics/sdk/bullet/CollisionDispatcher.h"
#include "physics/sdk/bullet/DynamicsWorld.h"
#include "physics/sdk/bullet/OneSidedTriangles.h"
#include "physics/sdk/bullet/Report.h"

namespace physics::sdk {

namespace {

// Below this sliding speed (m/s) at a contact, static friction holds it.
const btScalar STICKING_SPEED = 0.1f;

// Gives the velocity of the body's material at a world point. Anything that is not a rigid body
// reads as at rest, so against it the relative velocity is the other side's alone.
btVector3 VelocityAt(const btCollisionObject* object, const btVector3& point)
{
    const btRigidBody* body = btRigidBody::upcast(object);
    return body ? body->getVelocityInLocalPoint(point - body->getCenterOfMassPosition()) : btVector3(0, 0, 0);
}


// Two touching shapes take the average of each material value; the engine
// knows one friction, so a contact that does not slide takes the static one.
// The engine asks again every step the contact lasts.
bool CombineMaterials(btManifoldPoint& point, const btCollisionObjectWrapper* wrapper0, int, int index0,
                      const btCollisionObjectWrapper* wrapper1, int, int index1)
{
    PushOutToTheFront(point, wrapper0, wrapper1);
    const btCollisionObject* object0 = wrapper0->getCollisionObject();
    const btCollisionObject* object1 = wrapper1->getCollisionObject();
    const auto* actor0 = static_cast<const CBulletActor*>(object0->getUserPointer());
    const auto* actor1 = static_cast<const CBulletActor*>(object1->getUserPointer());
    // Objects without an actor keep whatever friction and restitution the point already had.
    if (!actor0 || !actor1)
        return false;
    const CBulletShape* shape0 = actor0->ShapeForContact(object0, index0);
    const CBulletShape* shape1 = actor1->ShapeForContact(object1, index1);
    const CMaterialDesc& m0 = actor0->GetBulletScene().GetMaterialDesc(shape0->GetMaterial());
    const CMaterialDesc& m1 = actor1->GetBulletScene().GetMaterialDesc(shape1->GetMaterial());
    const btVector3 relative =
        VelocityAt(object0, point.getPositionWorldOnA()) - VelocityAt(object1, point.getPositionWorldOnB());
    // Only motion across the contact counts, so the part along the normal is removed. For example,
    // relative (0.05, 0, 0.2) with normal (0, 0, 1) slides at (0.05, 0, 0). Its squared length,
    // 0.0025, is below 0.1² = 0.01, so static frictions of 0.6 and 0.4 give 0.5. Squared lengths
    // spare a square root.
    const btVector3 sliding = relative - point.m_normalWorldOnB * relative.dot(point.m_normalWorldOnB);
    const bool sticking = sliding.length2() < STICKING_SPEED * STICKING_SPEED;
    point.m_combinedFriction = 0.5f * (sticking ? m0.m_StaticFriction + m1.m_StaticFriction
                                                : m0.m_DynamicFriction + m1.m_DynamicFriction);
    point.m_combinedRestitution = 0.5f * (m0.m_Restitution + m1.m_Restitution);
    return true;
}

// Calls each(entry, held) for every entry of `now` in turn, `held` telling
// whether `before` has an entry of its key; both lists in the order of their
// keys, so that one walk along each answers every entry.
template <class TEntry, class TEach>
void ForEachHeld(const std::vector<TEntry>& now, const std::vector<TEntry>& before, TEach each)
{
    // `other` only moves forward, so the walk takes one pass over each list. It stops on the first
    // key not below the current one. For example, now keys 1, 3, 5 against before keys 2, 3 answer
    // false, true, false. Equal keys in `now` get the same answer. Unsorted lists give wrong
    // answers, not an error.
    auto other = before.begin();
    for (const TEntry& entry : now) {
        while (other != before.end() && other->first < entry.first)
            ++other;
        each(entry, other != before.end() && other->first == entry.first);
    }
}

// Compares keys only, so entries with equal keys and different values count as equal when sorting
// or checking order.
template <class TKey, class TValue>
bool ByKey(const std::pair<TKey, TValue>& a, const std::pair<TKey, TValue>& b)
{
    return a.first < b.first;
}

// NaN and infinity fail, and zero passes for every value.
bool IsMaterialValid(const CMaterialDesc& desc)
{
    return IsFinite(desc.m_Restitution) && IsFinite(desc.m_StaticFriction) && IsFinite(desc.m_DynamicFriction) &&
           desc.m_Restitution >= 0.0f && desc.m_StaticFriction >= 0.0f && desc.m_DynamicFriction >= 0.0f;
}

bool IsNonNegative(float value) { return IsFinite(value) && value >= 0.0f; }

// Each failure sets reason and yields false through the comma operator. `dynamic` tells whether
// the actor has a body; only a static actor may carry a plane or a triangle mesh.
bool CheckShapeDesc(const CShapeDesc& shape, bool dynamic, std::string& reason)
{
    if (!IsFinite(shape.m_LocalPosition) || !IsUsableRotation(shape.m_LocalOrientation))
        return reason = "a shape's local pose is not finite", false;
    if (!IsNonNegative(shape.m_Density) || !IsNonNegative(shape.m_Mass))
        return reason = "a shape's density or mass is not a finite value of 0 or more", false;
    switch (shape.m_Type) {
    case SHAPE_BOX:
        if (!IsFinite(shape.m_Dimensions) || shape.m_Dimensions.x <= 0.0f || shape.m_Dimensions.y <= 0.0f ||
            shape.m_Dimensions.z <= 0.0f)
            return reason = "box half extents " + ToText(shape.m_Dimensions) + " are not positive", false;
        return true;
    case SHAPE_SPHERE:
    case SHAPE_CAPSULE:
        // Spheres share the capsule check, so a sphere's height must also be finite and not
        // negative.
        if (!IsFinite(shape.m_Radius) || shape.m_Radius <= 0.0f || !IsNonNegative(shape.m_Height))
            return reason = "a sphere or capsule has no positive radius", false;
        return true;
    case SHAPE_PLANE:
        if (dynamic)
            return reason = "a plane belongs to a static actor", false;
        // The normal only needs a length of at least 1e-6; it need not be of unit length.
        if (!IsFinite(shape.m_Normal) || shape.m_Normal.Length() < 1e-6f || !IsFinite(shape.m_Distance))
            return reason = "a plane has no usable normal", false;
        return true;
    case SHAPE_TRIANGLE_MESH:
        if (dynamic)
            return reason = "a triangle mesh belongs to a static actor", false;
        // Only presence is checked here; CheckActorDesc also requires the SDK to hold the mesh.
        if (!shape.m_TriangleMesh)
            return reason = "a triangle-mesh shape has no mesh", false;
        return true;
    case SHAPE_CONVEX:
        if (!shape.m_ConvexMesh)
            return reason = "a convex shape has no mesh", false;
        return true;
    }
    // Reached for a type value outside the listed kinds.
    return reason = "unknown shape kind", false;
}

} // namespace

CBulletScene::CBulletScene(CBulletSdk& sdk, const CSceneDesc& desc, float skinWidth)
    : m_Sdk(sdk),
      m_Gravity(IsFinite(desc.m_Gravity) ? desc.m_Gravity : sds::CVector::ZERO),
      m_ContactReport(desc.m_ContactReport),
      m_TriggerReport(desc.m_TriggerReport)
{
    // Non-finite gravity was already replaced by zero in the initializer; this line only reports
    // it.
    if (!IsFinite(desc.m_Gravity))
        SDK_REPORT(GetOutput(), ERR_INVALID_PARAMETER, "CreateScene: gravity " + ToText(desc.m_Gravity) + " dropped");
    // The engine objects are built in dependency order: configuration, dispatcher, broadphase with
    // the pair filter installed on its pair cache, solver, and then the world. The world gets raw
    // pointers to all of them, while these members own them.
    m_Configuration = std::make_unique<btDefaultCollisionConfiguration>();
    m_Dispatcher = std::make_unique<CCollisionDispatcher>(m_Configuration.get(), *this);
    m_Broadphase = std::make_unique<btDbvtBroadphase>();
    m_PairFilter = std::make_unique<CStaticPairFilter>();
    m_Broadphase->getOverlappingPairCache()->setOverlapFilterCallback(m_PairFilter.get());
    m_Solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    m_World = std::make_unique<CDynamicsWorld>(m_Dispatcher.get(), m_Broadphase.get(), m_Solver.get(),
                                               m_Configuration.get());
    m_World->setGravity(ToBt(m_Gravity));
    // A step boxes the moving bodies only: whatever places a static or a
    // sleeping one (SetActorTransform, a new mass frame or shape) boxes it then.
    m_World->setForceUpdateAllAabbs(false);
    btContactSolverInfo& solver = m_World->getSolverInfo();
    // An iteration count of zero or less becomes one.
    solver.m_numIterations = std::max(1, desc.m_MaxIterations);
    // Resting shapes sink this deep into each other, so that their contacts stay.
    solver.m_linearSlop = skinWidth;
    // Material 0 is a default descriptor. GetMaterialDesc falls back to it for unknown indices,
    // and CreateMaterial returns its index on failure.
    m_Materials.push_back(CMaterialDesc());
    // The callback is a single engine global, so every scene installs the same function and it
    // serves all worlds.
    gContactAddedCallback = &CombineMaterials;
}

CBulletScene::~CBulletScene()
{
    // Joints are destroyed before actors because they hold pointers to the actors they join.
    m_Joints.clear();
    m_Actors.clear();
}

IUserOutputStream* CBulletScene::GetOutput() const { return m_Sdk.GetOutput(); }

// Checks run in a fixed order: shapes present, pose, density, each shape, then the body. The first
// failure fills reason. A descriptor with m_Body makes a dynamic actor.
bool CBulletScene::CheckActorDesc(const CActorDesc& desc, std::string& reason) const
{
    if (desc.m_Shapes.empty())
        return reason = "an actor needs a shape", false;
    if (!IsFinite(desc.m_GlobalPosition) || !IsUsableRotation(desc.m_GlobalOrientation))
        return reason = "pose " + ToText(desc.m_GlobalPosition) + " " + ToText(desc.m_GlobalOrientation) +
                        " is not finite",
               false;
    if (!IsNonNegative(desc.m_Density))
        return reason = "density " + ToText(desc.m_Density) + " is not a finite value of 0 or more", false;
    // The first shape sets the rule. For example, shapes flagged trigger, trigger, none fail at
    // the third.
    const bool trigger = (desc.m_Shapes.front().m_Flags & SF_TRIGGER_ENABLE) != 0;
    for (const CShapeDesc& shape : desc.m_Shapes) {
        if (((shape.m_Flags & SF_TRIGGER_ENABLE) != 0) != trigger)
            return reason = "an actor's shapes are all triggers or none", false;
        if (!CheckShapeDesc(shape, desc.m_Body.has_value(), reason))
            return false;
        // CheckShapeDesc only saw a non-null mesh; here the SDK must also hold it.
        if (shape.m_Type == SHAPE_TRIANGLE_MESH && !m_Sdk.FindTriangleMesh(shape.m_TriangleMesh))
            return reason = "a triangle-mesh shape names a mesh the SDK does not hold", false;
        if (shape.m_Type == SHAPE_CONVEX && !m_Sdk.FindConvexMesh(shape.m_ConvexMesh))
            return reason = "a convex shape names a mesh the SDK does not hold", false;
    }
    if (desc.m_Body) {
        const CBodyDesc& body = *desc.m_Body;
        if (!IsNonNegative(body.m_Mass) || !IsNonNegative(body.m_LinearDamping) ||
            !IsNonNegative(body.m_AngularDamping))
            return reason = "body mass or damping is not a finite value of 0 or more", false;
        if (!IsFinite(body.m_LinearVelocity) || !IsFinite(body.m_AngularVelocity))
            return reason = "body velocity " + ToText(body.m_LinearVelocity) + " " + ToText(body.m_AngularVelocity) +
                            " is not finite",
                   false;
        // Sleep thresholds only need to be finite, so a negative value passes.
        if (!IsFinite(body.m_SleepLinearVelocity) || !IsFinite(body.m_SleepAngularVelocity))
            return reason = "sleep velocities are not finite", false;
    }
    return true;
}

IActor* CBulletScene::CreateActor(const CActorDesc& desc)
{
    std::string reason;
    if (!CheckActorDesc(desc, reason)) {
        SDK_REPORT(GetOutput(), ERR_INVALID_PARAMETER, "CreateActor: " + reason);
        return nullptr;
    }
    // Holds one entry per shape, in shape order. Both lookups run for every shape, whatever its
    // type.
    std::vector<CShapeMeshes> meshes;
    for (const CShapeDesc& shape : desc.m_Shapes)
        meshes.push_back({m_Sdk.FindTriangleMesh(shape.m_TriangleMesh), m_Sdk.FindConvexMesh(shape.m_ConvexMesh)});
    // The serial is taken before Init, so an actor that fails still uses up its number. Serials
    // only grow, which keeps pair keys unique within the scene.
    auto actor = std::make_unique<CBulletActor>(*this, m_NextSerial++, desc, meshes);
    // On failure the unique_ptr destroys the actor before it enters either list, and no report is
    // written here.
    if (!actor->Init(desc))
        return nullptr;
    // Both lists receive the same actor at their ends; ReleaseActor removes it from both.
    m_ActorList.push_back(actor.get());
    m_Actors.push_back(std::move(actor));
    CollisionRulesChanged();
    return m_ActorList.back();
}

// Searches by address, so an actor of another scene, or one already released, yields null instead
// of a bad cast.
CBulletActor* CBulletScene::FindActor(IActor& actor) const
{
    for (const auto& own : m_Actors)
        if (own.get() == &actor)
            return own.get();
    return nullptr;
}

void CBulletScene::ReleaseActor(IActor& actor)
{
    CBulletActor* released = FindActor(actor);
    if (!released) {
        SDK_REPORT(GetOutput(), ERR_INVALID_OPERATION, "ReleaseActor: the actor is not in this scene");
        return;
    }
    // Copied, so the loop does not rely on the actor's joint list staying unchanged while each
    // joint unbinds.
    const std::vector<CBulletJoint*> joints = released->GetJoints();
    for (CBulletJoint* joint : joints)
        joint->Unbind();

    CollisionRulesChanged();
    const std::uint64_t serial = released->GetSerial();
    // Drops the persistent per-pair state involving this serial. Otherwise the next step's
    // comparison with m_Touching and m_Overlaps would report an end of touch or a leave that names
    // the destroyed actor.
    auto involves = [serial](const CPairKey& key) { return key.first == serial || key.second == serial; };
    for (auto it = m_PairFlags.begin(); it != m_PairFlags.end();)
        it = involves(it->first) ? m_PairFlags.erase(it) : std::next(it);
    m_Touching.erase(std::remove_if(m_Touching.begin(), m_Touching.end(),
                                    [&](const auto& touch) { return involves(touch.first); }),
                     m_Touching.end());
    m_Overlaps.erase(std::remove_if(m_Overlaps.begin(), m_Overlaps.end(),
                                    [serial](const auto& overlap) {
                                        return overlap.first.first.first == serial ||
                                               overlap.first.second.first == serial;
                                    }),
                     m_Overlaps.end());
    // Queued reports are flagged rather than removed, and FetchResults skips them.
    for (CPendingContact& pending : m_PendingContacts)
        if (pending.m_Pair.m_Actors[0] == released || pending.m_Pair.m_Actors[1] == released)
            pending.m_Dead = true;
    // The shapes of a report marked dead before may be gone already.
    for (CPendingTrigger& pending : m_PendingTriggers)
        if (!pending.m_Dead && (&pending.m_Trigger->GetActor() == released || &pending.m_Other->GetActor() == released))
            pending.m_Dead = true;

    // The actor leaves the lists last, after every reference to it is cleared. Erasing it from
    // m_Actors destroys it.
    m_ActorList.erase(std::find(m_ActorList.begin(), m_ActorList.end(), released));
    m_Actors.erase(std::find_if(m_Actors.begin(), m_Actors.end(),
                                [released](const std::unique_ptr<CBulletActor>& a) { return a.get() == released; }));
}

// The type check relies on the enum running from JOINT_PRISMATIC to JOINT_FIXED. A null actor
// stands for the world.
bool CBulletScene::CheckJointDesc(const CJointDesc& desc, std::string& reason) const
{
    if (desc.m_Type < JOINT_PRISMATIC || desc.m_Type > JOINT_FIXED)
        return reason = "unknown joint kind", false;
    const CBulletActor* actors[2] = {nullptr, nullptr};
    for (int i = 0; i < 2; ++i) {
        // A non-null actor must belong to this scene; the assignment inside the condition records
        // it for the checks below.
        if (desc.m_Actors[i] && !(actors[i] = FindActor(*desc.m_Actors[i])))
            return reason = "an actor is not in this scene", false;
    }
    // At least one side must be dynamic. Two static actors, or a static actor and the world, fail
    // here.
    if (!(actors[0] && actors[0]->IsDynamic()) && !(actors[1] && actors[1]->IsDynamic()))
        return reason = "a joint needs a dynamic actor", false;
    // Catches the same actor on both sides; two nulls were already stopped by the dynamic check.
    if (actors[0] == actors[1])
        return reason = "a joint needs two different actors", false;
    for (int i = 0; i < 2; ++i) {
        if (!IsFinite(desc.m_LocalAnchor[i]) || !IsFinite(desc.m_LocalAxis[i]) || !IsFinite(desc.m_LocalNormal[i]))
            return reason = "anchor, axis or normal is not finite", false;
        // Fixed and distance joints are exempt. Every other kind needs a nonzero axis that is not
        // parallel to the normal, and their cross product is near zero when they are parallel.
        if (desc.m_Type != JOINT_FIXED && desc.m_Type != JOINT_DISTANCE &&
            (desc.m_LocalAxis[i].Length() < 1e-6f || desc.m_LocalAxis[i].Cross(desc.m_LocalNormal[i]).Length() < 1e-6f))
            return reason = "the axis is zero or along the normal", false;
    }
    // Infinity passes, while NaN and negatives fail.
    if (std::isnan(desc.m_MaxForce) || std::isnan(desc.m_MaxTorque) || desc.m_MaxForce < 0.0f || desc.m_MaxTorque < 0.0f)
        return reason = "break limits are not numbers of 0 or more", false;
    const CSpringDesc* springs[] = {&desc.m_Spring, &desc.m_SwingSpring, &desc.m_JointSpring};
    for (const CSpringDesc* spring : springs)
        if (!IsNonNegative(spring->m_Spring) || !IsNonNegative(spring->m_Damper) || !IsFinite(spring->m_TargetValue))
            return reason = "a spring is not finite", false;
    if (!IsFinite(desc.m_Limit.m_Low.m_Value) || !IsFinite(desc.m_Limit.m_High.m_Value) ||
        !IsFinite(desc.m_SwingLimit.m_Value) || !IsFinite(desc.m_Motor.m_VelTarget) || !IsFinite(desc.m_Motor.m_MaxForce))
        return reason = "a limit or the motor is not finite", false;
    if (!IsNonNegative(desc.m_MinDistance) || !IsNonNegative(desc.m_MaxDistance))
        return reason = "distances are not finite values of 0 or more", false;
    // The two distances are compared only when both limits are enabled. For example, min 2 and max
    // 1 with only the minimum enabled passes.
    if (desc.m_Type == JOINT_DISTANCE && (desc.m_Flags & DISTANCE_MIN_ENABLED) && (desc.m_Flags & DISTANCE_MAX_ENABLED) &&
        desc.m_MinDistance > desc.m_MaxDistance)
        return reason = "the minimum distance passes the maximum", false;
    return true;
}

IJoint* CBulletScene::CreateJoint(const CJointDesc& desc)
{
    std::string reason;
    if (!CheckJointDesc(desc, reason)) {
        SDK_REPORT(GetOutput(), ERR_INVALID_PARAMETER, "CreateJoint: " + reason);
        return nullptr;
    }
    // The check found the actors but did not return them, so they are looked up again. A null side
    // passes through as the world.
    CBulletActor* actor0 = desc.m_Actors[0] ? FindActor(*desc.m_Actors[0]) : nullptr;
    CBulletActor* actor1 = desc.m_Actors[1] ? FindActor(*desc.m_Actors[1]) : nullptr;
    // The scene owns the joint. The returned pointer lives until ReleaseJoint or the scene's
    // destruction.
    m_Joints.push_back(std::make_unique<CBulletJoint>(*this, desc, actor0, actor1));
    return m_Joints.back().get();
}

void CBulletScene::ReleaseJoint(IJoint& joint)
{
    auto found = std::find_if(m_Joints.begin(), m_Joints.end(),
                              [&joint](const std::unique_ptr<CBulletJoint>& own) { return own.get() == &joint; });
    if (found == m_Joints.end()) {
        SDK_REPORT(GetOutput(), ERR_INVALID_OPERATION, "ReleaseJoint: the joint is not in this scene");
        return;
    }
    // Erasing the unique_ptr destroys the joint.
    m_Joints.erase(found);
}

std::uint16_t CBulletScene::CreateMaterial(const CMaterialDesc& desc)
{
    if (!IsMaterialValid(desc)) {
        SDK_REPORT(GetOutput(), ERR_INVALID_PARAMETER, "CreateMaterial: values are not finite values of 0 or more");
        return 0;
    }
    // A size of 65536 means indices 0 to 65535 are all taken, so no 16-bit index is left. Every
    // failure returns 0, the default material's index.
    if (m_Materials.size() > 0xFFFF) {
        SDK_REPORT(GetOutput(), ERR_OUT_OF_MEMORY, "CreateMaterial: no material index is left");
        return 0;
    }
    m_Materials.push_back(desc);
    // The new index is the last one; for example, 1 for the first material after the default.
    return std::uint16_t(m_Materials.size() - 1);
}

void CBulletScene::SetMaterial(std::uint16_t index, const CMaterialDesc& desc)
{
    // Index 0, the default, may be overwritten as well.
    if (index >= m_Materials.size() || !IsMaterialValid(desc)) {
        SDK_REPORT(GetOutput(), ERR_INVALID_PARAMETER, "SetMaterial: no material " + std::to_string(index) +
                                                           " or values that are not finite values of 0 or more");
        return;
    }
    m_Materials[index] = desc;
}

CMaterialDesc CBulletScene::GetMaterial(std::uint16_t index) const { return GetMaterialDesc(index); }

const CMaterialDesc& CBulletScene::GetMaterialDesc(std::uint16_t index) const
{
    // An out-of-range index reads material 0 without a report. The reference points into the
    // vector, so it stays valid only until CreateMaterial makes the vector grow.
    return index < m_Materials.size() ? m_Materials[index] : m_Materials.front();
}

void CBulletScene::SetJointOrderShuffled(bool shuffled)
{
    int& mode = m_World->getSolverInfo().m_solverMode;
    // Sets or clears only the shuffle bit and keeps the rest of the solver mode.
    mode = shuffled ? mode | SOLVER_RANDMIZE_ORDER : mode & ~SOLVER_RANDMIZE_ORDER;
    // Each shuffled run starts its sequence anew: the same start steps the same way.
    if (shuffled)
        m_Solver->setRandSeed(0);
}

void CBulletScene::SetGravity(const sds::CVector& gravity)
{
    if (!IsFinite(gravity)) {
        SDK_REPORT(GetOutput(), ERR_INVALID_PARAMETER, "SetGravity: gravity " + ToText(gravity) + " dropped");
        return;
    }
    m_Gravity = gravity;
    // Each actor hears of the new gravity only after the world holds it.
    m_World->setGravity(ToBt(gravity));
    for (const auto& actor : m_Actors)
        actor->ApplyGravity();
}

CBulletScene::CPairKey CBulletScene::KeyOf(const CBulletActor& a, const CBulletActor& b)
{
    // The smaller serial goes first, so (a, b) and (b, a) share one key.
    return std::minmax(a.GetSerial(), b.GetSerial());
}

void CBulletScene::SetActorPairFlags(IActor& first, IActor& second, std::uint32_t flags)
{
    CBulletActor* a = FindActor(first);
    CBulletActor* b = FindActor(second);
    if (!a || !b) {
        SDK_REPORT(GetOutput(), ERR_INVALID_OPERATION, "SetActorPairFlags: an actor is not in this scene");
        return;
    }
    CollisionRulesChanged();
    // The old flags are read before the change, so pairs are refreshed only when the PAIR_IGNORE
    // bit flips. Zero erases the entry, so the map holds only non-zero flags.
    const std::uint32_t old = GetActorPairFlags(first, second);
    if (flags)
        m_PairFlags[KeyOf(*a, *b)] = flags;
    else
        m_PairFlags.erase(KeyOf(*a, *b));
    if ((old ^ flags) & PAIR_IGNORE) {
        a->RefreshPairs();
        b->RefreshPairs();
    }
}

std::uint32_t CBulletScene::GetActorPairFlags(IActor& first, IActor& second) const
{
    const CBulletActor* a = FindActor(first);
    const CBulletActor* b = FindActor(second);
    if (!a || !b)
        return 0;
    auto found = m_PairFlags.find(KeyOf(*a, *b));
    return found == m_PairFlags.end() ? 0 : found->second;
}

void CBulletScene::SetActorGroupPairFlags(std::uint16_t first, std::uint16_t second, std::uint32_t flags)
{
    CollisionRulesChanged();
    // Works like the actor-pair version, with the key ordered by group number. A change of
    // PAIR_IGNORE refreshes every actor in either group.
    const std::uint32_t old = GetActorGroupPairFlags(first, second);
    if (flags)
        m_GroupPairFlags[std::minmax(first, second)] = flags;
    else
        m_GroupPairFlags.erase(std::minmax(first, second));
    if ((old ^ flags) & PAIR_IGNORE)
        for (const auto& actor : m_Actors)
            if (actor->GetActorGroup() == first || actor->GetActorGroup() == second)
                actor->RefreshPairs();
}

std::uint32_t CBulletScene::GetActorGroupPairFlags(std::uint16_t first, std::uint16_t second) const
{
    auto found = m_GroupPairFlags.find(std::minmax(first, second));
    return found == m_GroupPairFlags.end() ? 0 : found->second;
}

std::uint32_t CBulletScene::PairFlags(const CBulletActor& a, const CBulletActor& b) const
{
    // Actor-pair and group-pair flags are combined with OR. For example, NOTIFY_ON_TOUCH on the
    // pair and PAIR_IGNORE on the groups give both. The empty check skips the lookup when no pair
    // flags exist.
    std::uint32_t flags = 0;
    if (!m_PairFlags.empty()) {
        auto found = m_PairFlags.find(KeyOf(a, b));
        if (found != m_PairFlags.end())
            flags = found->second;
    }
    auto group = m_GroupPairFlags.find(std::minmax(a.GetActorGroup(), b.GetActorGroup()));
    if (group != m_GroupPairFlags.end())
        flags |= group->second;
    return flags;
}

// Blocks are counted per pair. After two blocks and one unblock the pair is still blocked, and
// only the change from 0 to 1 refreshes the actors' pairs. Unblocking a pair with no block creates
// a zero entry, takes it to -1 and erases it.
void CBulletScene::BlockCollision(CBulletActor& a, CBulletActor& b, bool block)
{
    CollisionRulesChanged();
    const CPairKey key = KeyOf(a, b);
    if (block) {
        if (m_BlockedPairs[key]++ == 0) {
            a.RefreshPairs();
            b.RefreshPairs();
        }
    } else if (--m_BlockedPairs[key] <= 0)
        m_BlockedPairs.erase(key);
}

// Cheap tests come first and map lookups last. An actor paired with itself, a disabled actor, no
// moving side, two triggers, a block or PAIR_IGNORE each rule out collision.
bool CBulletScene::NeedsCollision(const CBulletActor& a, const CBulletActor& b) const
{
    if (&a == &b || a.ReadActorFlag(AF_DISABLE_COLLISION) || b.ReadActorFlag(AF_DISABLE_COLLISION))
        return false;
    const bool movingA = a.IsMovingDynamic();
    const bool movingB = b.IsMovingDynamic();
    if (!movingA && !movingB)
        return false;
    if (a.IsTrigger() && b.IsTrigger())
        return false;
    if (!m_BlockedPairs.empty() && m_BlockedPairs.count(KeyOf(a, b)))
        return false;
    if (PairFlags(a, b) & PAIR_IGNORE)
        return false;
    // A trigger notices moving bodies only.
    if (a.IsTrigger())
        return movingB;
    if (b.IsTrigger())
        return movingA;
    return true;
}

void CBulletScene::Simulate(float elapsed)
{
    // Zero, negative and non-finite steps are rejected.
    if (!IsFinite(elapsed) || elapsed <= 0.0f) {
        SDK_REPORT(GetOutput(), ERR_INVALID_PARAMETER, "Simulate: step " + ToText(elapsed) + " dropped");
        return;
    }
    for (const auto& joint : m_Joints)
        joint->ApplySprings();
    // With zero substeps, the engine advances exactly `elapsed` in one step, instead of cutting it
    // into fixed substeps.
    m_World->stepSimulation(elapsed, 0, elapsed);
    // Breaking is judged on this step's results, and projection follows it. Each pass walks all
    // joints in creation order.
    for (const auto& joint : m_Joints)
        joint->CheckBreak();
    for (const auto& joint : m_Joints)
        joint->Project();
    // Events are only queued here; FetchResults delivers them.
    CollectReports();
}

void CBulletScene::CollectReports()
{
    // Gathered in lists kept from step to step: a step makes no maps and, once
    // the lists have grown, allocates nothing.
    SortManifolds();
    // Touches are gathered even without a contact report, and the swap below keeps m_Touching
    // current regardless.
    GatherTouches();
    if (m_ContactReport)
        ReportContacts();
    if (m_TriggerReport)
        ReportTriggers();
    // After the swaps, this step's lists serve as the previous ones next step. The old buffers
    // come back as the new lists and are cleared before refilling.
    m_Touching.swap(m_NewTouching);
    m_Overlaps.swap(m_NewOverlaps);
}

void CBulletScene::SortManifolds()
{
    std::vector<std::pair<CTriggerKey, COverlap>>& overlaps = m_NewOverlaps;
    overlaps.clear();
    m_TouchingManifolds.clear();
    for (int i = 0, n = m_Dispatcher->getNumManifolds(); i < n; ++i) {
        const btPersistentManifold* manifold = m_Dispatcher->getManifoldByIndexInternal(i);
        // A manifold with no points means no touch this step.
        if (manifold->getNumContacts() == 0)
            continue;
        const btCollisionObject* objects[2] = {manifold->getBody0(), manifold->getBody1()};
        CBulletActor* actors[2] = {static_cast<CBulletActor*>(objects[0]->getUserPointer()),
                                   static_cast<CBulletActor*>(objects[1]->getUserPointer())};
        if (!actors[0] || !actors[1])
            continue;

        if (actors[0]->IsTrigger() || actors[1]->IsTrigger()) {
            // t is the trigger side and o the other.
            const int t = actors[0]->IsTrigger() ? 0 : 1;
            const int o = 1 - t;
            // Two triggers, or a trigger and an actor for which IsMovingDynamic is false, make no
            // overlap.
            if (actors[o]->IsTrigger() || !actors[o]->IsMovingDynamic())
                continue;
            for (int p = 0; p < manifold->getNumContacts(); ++p) {
                const btManifoldPoint& point = manifold->getContactPoint(p);
                const int indices[2] = {point.m_index0, point.m_index1};
                CBulletShape* trigger = actors[t]->ShapeForContact(objects[t], indices[t]);
                CBulletShape* other = actors[o]->ShapeForContact(objects[o], indices[o]);
                // Adds one entry per contact point, keyed by (trigger serial, shape index) then
                // (other serial, shape index). Repeats from several points of one shape pair are
                // removed below.
                overlaps.push_back(
                    {{{actors[t]->GetSerial(), trigger->GetIndex()}, {actors[o]->GetSerial(), other->GetIndex()}},
                     {trigger, other}});
            }
            continue;
        }
        // Only the manifold's index is kept; GatherTouches reads the manifold again from the
        // dispatcher within the same step.
        m_TouchingManifolds.push_back({KeyOf(*actors[0], *actors[1]), i});
    }

    // One entry a key, in the order of the keys; a pair's points in the order of its manifolds.
    std::stable_sort(m_TouchingManifolds.begin(), m_TouchingManifolds.end(),
                     [](const CTouchingManifold& a, const CTouchingManifold& b) { return a.m_Key < b.m_Key; });
    // The manifolds keep their order from step to step, and so mostly do the overlaps.
    if (!std::is_sorted(overlaps.begin(), overlaps.end(), ByKey<CTriggerKey, COverlap>))
        std::sort(overlaps.begin(), overlaps.end(), ByKey<CTriggerKey, COverlap>);
    // After sorting, unique keeps the first entry of each key, so each shape pair overlaps once.
    overlaps.erase(std::unique(overlaps.begin(), overlaps.end(),
                               [](const auto& a, const auto& b) { return a.first == b.first; }),
                   overlaps.end());
}

void CBulletScene::GatherTouches()
{
    std::vector<std::pair<CPairKey, CTouch>>& touching = m_NewTouching;
    touching.clear();
    m_Points.clear();
    for (const CTouchingManifold& entry : m_TouchingManifolds) {
        const btPersistentManifold* manifold = m_Dispatcher->getManifoldByIndexInternal(entry.m_Index);
        const btCollisionObject* objects[2] = {manifold->getBody0(), manifold->getBody1()};
        CBulletActor* actors[2] = {static_cast<CBulletActor*>(objects[0]->getUserPointer()),
                                   static_cast<CBulletActor*>(objects[1]->getUserPointer())};
        // `swap` puts the lower serial first, matching the key.
        const bool swap = actors[0]->GetSerial() > actors[1]->GetSerial();
        // Sorting by key makes a pair's manifolds consecutive, so they all add to one CTouch.
        // m_First is an offset rather than an iterator because push_back may move the points.
        if (touching.empty() || touching.back().first != entry.m_Key)
            touching.push_back({entry.m_Key, CTouch{{actors[swap ? 1 : 0], actors[swap ? 0 : 1]}, m_Points.size(), 0}});
        CTouch& touch = touching.back().second;
        for (int p = 0; p < manifold->getNumContacts(); ++p) {
            const btManifoldPoint& point = manifold->getContactPoint(p);
            CContactPoint contact;
            // The reported position is the midpoint of the two bodies' points.
            contact.m_Position = FromBt((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f);
            // The engine's normal points from the second body to the first.
            contact.m_Normal = FromBt(swap ? point.m_normalWorldOnB : -point.m_normalWorldOnB);
            // The engine's distance, negative when the shapes overlap.
            contact.m_Separation = point.getDistance();
            CBulletShape* shape0 = actors[0]->ShapeForContact(objects[0], point.m_index0);
            CBulletShape* shape1 = actors[1]->ShapeForContact(objects[1], point.m_index1);
            contact.m_Shapes[0] = swap ? shape1 : shape0;
            contact.m_Shapes[1] = swap ? shape0 : shape1;
            m_Points.push_back(contact);
            ++touch.m_Count;
        }
    }
}

void CBulletScene::ReportContacts()
{
    const std::vector<std::pair<CPairKey, CTouch>>& touching = m_NewTouching;
    // A pair touching now always gets NOTIFY_ON_TOUCH, plus NOTIFY_ON_START_TOUCH if it did not
    // touch last step. Only the events its pair flags ask for are queued. For example, with
    // previous {(1,2)} and current {(1,2),(2,5)}, pair (2,5) starts and both pairs touch.
    ForEachHeld(touching, m_Touching, [this](const std::pair<CPairKey, CTouch>& entry, bool held) {
        const CTouch& touch = entry.second;
        const std::uint32_t flags = PairFlags(*touch.m_Actors[0], *touch.m_Actors[1]);
        std::uint32_t events = NOTIFY_ON_TOUCH;
        if (!held)
            events |= NOTIFY_ON_START_TOUCH;
        events &= flags;
        if (events) {
            // The pair's points are the m_Count entries from offset m_First in m_Points.
            const auto first = m_Points.begin() + std::ptrdiff_t(touch.m_First);
            m_PendingContacts.push_back({CContactPair{{touch.m_Actors[0], touch.m_Actors[1]},
                                                      {first, first + std::ptrdiff_t(touch.m_Count)}},
                                         events, false});
        }
    });
    // Walks the lists the other way round: a pair from last step that no longer touches gets
    // NOTIFY_ON_END_TOUCH with no points, if its flags ask for it.
    ForEachHeld(m_Touching, touching, [this](const std::pair<CPairKey, CTouch>& entry, bool held) {
        const CTouch& touch = entry.second;
        if (!held && (PairFlags(*touch.m_Actors[0], *touch.m_Actors[1]) & NOTIFY_ON_END_TOUCH))
            m_PendingContacts.push_back(
                {CContactPair{{touch.m_Actors[0], touch.m_Actors[1]}, {}}, NOTIFY_ON_END_TOUCH, false});
    });
}

void CBulletScene::ReportTriggers()
{
    const std::vector<std::pair<CTriggerKey, COverlap>>& overlaps = m_NewOverlaps;
    ForEachHeld(overlaps, m_Overlaps, [this](const std::pair<CTriggerKey, COverlap>& entry, bool held) {
        const COverlap& overlap = entry.second;
        // A held overlap counts as a stay and a new one as an enter. The trigger shape's own flags
        // decide whether to report it.
        const std::uint32_t status = held ? TRIGGER_ON_STAY : TRIGGER_ON_ENTER;
        const std::uint32_t wanted = held ? SF_TRIGGER_ON_STAY : SF_TRIGGER_ON_ENTER;
        if (overlap.first->GetFlags() & wanted)
            m_PendingTriggers.push_back({overlap.first, overlap.second, status, false});
    });
    ForEachHeld(m_Overlaps, overlaps, [this](const std::pair<CTriggerKey, COverlap>& entry, bool held) {
        const COverlap& overlap = entry.second;
        // An overlap from last step that is missing now is a leave, reported if the trigger shape
        // asks for it.
        if (!held && (overlap.first->GetFlags() & SF_TRIGGER_ON_LEAVE))
            m_PendingTriggers.push_back({overlap.first, overlap.second, TRIGGER_ON_LEAVE, false});
    });
}

// The argument is ignored, and the result is true. Contacts are queued only when a contact report
// is set, and triggers only with a trigger report, so neither report is null here when its queue
// has entries. Reports go out in queued order, dead ones are skipped, and both queues are then
// emptied.
bool CBulletScene::FetchResults(bool)
{
    for (std::size_t i = 0; i < m_PendingContacts.size(); ++i)
        if (!m_PendingContacts[i].m_Dead)
            m_ContactReport->OnContactNotify(m_PendingContacts[i].m_Pair, m_PendingContacts[i].m_Events);
    for (std::size_t i = 0; i < m_PendingTriggers.size(); ++i)
        if (!m_PendingTriggers[i].m_Dead)
            m_TriggerReport->OnTrigger(*m_PendingTriggers[i].m_Trigger, *m_PendingTriggers[i].m_Other,
                                       m_PendingTriggers[i].m_Status);
    m_PendingContacts.clear();
    m_PendingTriggers.clear();
    return true;
}

} // namespace physics::sdk
