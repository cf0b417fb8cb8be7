/*
 * Implements IActor over a Bullet world: a static actor becomes one btCollisionObject per shape,
 * and a dynamic actor becomes one btRigidBody whose collision shape is either its single shape or
 * a compound laid out about the centre of mass. The body's transform is that of the centre of
 * mass, so every read or write of the actor pose goes through m_MassLocalPose or its inverse, with
 * the actor pose and orientation cached until the body moves. Creation takes two steps: the
 * constructor builds the shapes, and Init builds the Bullet objects, adds them to the world and
 * applies mass, damping, sleep thresholds and flags. Flag setters record the new bits, then
 * re-derive Bullet's collision flags, factors, mass and pair caches from them.
 */
#include "physics/sdk/bullet/BulletActor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include "physics/sdk/bullet/BulletJoint.h"
#include "physics/sdk/bullet/BulletMath.h"
#include "physics/sdk/bullet/BulletScene.h"
#include "physics/sdk/bullet/BulletShape.h"
#include "physics/sdk/bullet/Report.h"
#include "physics/sdk/bullet/ShapeMass.h"

namespace physics::sdk {

namespace {

// Resting bodies fall asleep below these speeds (m/s, rad/s).
const float DEFAULT_SLEEP_LINEAR_VELOCITY = 0.15f;
const float DEFAULT_SLEEP_ANGULAR_VELOCITY = 0.14f;

// The quaternion is normalized here, so callers may pass one that is not unit length.
btTransform MakePose(const sds::CVector& position, const sds::CQuaternion& orientation)
{
    return btTransform(ToBt(orientation).normalized(), ToBt(position));
}

// The engine damps by a fraction lost per second; ours is a rate per second.
float ToLossPerSecond(float rate) { return 1.0f - std::exp(-rate); }

} // namespace

// Builds the owned shapes and the raw pointer list GetShapes returns; `meshes` must hold an entry
// for each shape of the descriptor at the same index. The Bullet objects are not made until Init.
CBulletActor::CBulletActor(CBulletScene& scene, std::uint64_t serial, const CActorDesc& desc,
                           const std::vector<CShapeMeshes>& meshes)
    : m_Scene(scene),
      m_Serial(serial),
      m_StaticPose(MakePose(desc.m_GlobalPosition, desc.m_GlobalOrientation)),
      m_MassLocalPose(btTransform::getIdentity()),
      m_MassLocalPoseInverse(btTransform::getIdentity()),
      m_Inertia(0, 0, 0),
      m_ActorFlags(desc.m_Flags),
      m_ActorGroup(desc.m_ActorGroup),
      m_UserData(desc.m_UserData)
{
    for (unsigned i = 0; i < desc.m_Shapes.size(); ++i) {
        m_Shapes.push_back(std::make_unique<CBulletShape>(*this, i, desc.m_Shapes[i], meshes[i].m_TriangleMesh,
                                                          meshes[i].m_ConvexMesh));
        m_ShapeList.push_back(m_Shapes.back().get());
    }
    // Whether the actor is a trigger is taken from its first shape only, so the descriptor must
    // have at least one shape.
    m_Trigger = m_Shapes.front()->IsTrigger();
}

// Objects are taken out of the world before the owning members destroy them, so the world keeps no
// pointer to freed objects.
CBulletActor::~CBulletActor()
{
    btDiscreteDynamicsWorld& world = m_Scene.GetWorld();
    if (m_Body)
        world.removeRigidBody(m_Body.get());
    for (const auto& object : m_StaticObjects)
        world.removeCollisionObject(object.get());
}

bool CBulletActor::Init(const CActorDesc& desc)
{
    btDiscreteDynamicsWorld& world = m_Scene.GetWorld();
    // Triggers and actors with AF_DISABLE_RESPONSE still have their contacts found, but get no
    // push from them.
    const int responseFlag =
        (m_Trigger || (m_ActorFlags & AF_DISABLE_RESPONSE)) ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
    // Without a body, each shape becomes its own static object, placed at the actor pose times the
    // shape's local transform.
    if (!desc.m_Body) {
        for (const auto& shape : m_Shapes) {
            auto object = std::make_unique<btCollisionObject>();
            object->setCollisionShape(&shape->GetCollisionShape());
            object->setWorldTransform(m_StaticPose * shape->GetCollisionTransform());
            object->setUserPointer(this);
            // The shape's index lets ShapeForContact map a contact back to the shape.
            object->setUserIndex(int(shape->GetIndex()));
            object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                      btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK | responseFlag);
            // Static shapes count as resting: a pair with a resting body is not tested again.
            object->setActivationState(ISLAND_SLEEPING);
            // Static objects go in the static filter group and collide with every group but their
            // own, so static pairs are never tested.
            world.addCollisionObject(object.get(), btBroadphaseProxy::StaticFilter,
                                     btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
            m_StaticObjects.push_back(std::move(object));
        }
        return true;
    }

    const CBodyDesc& body = *desc.m_Body;
    m_BodyFlags = body.m_Flags;
    m_SolverIterationCount = body.m_SolverIterationCount;
    // This creates m_Body, so ApplyDamping and every body call below must come after it; a refusal
    // leaves the actor without a body, and Init returns false.
    if (!SetMassFromShapes(desc.m_Density, body.m_Mass))
        return false;
    m_LinearDamping = body.m_LinearDamping;
    m_AngularDamping = body.m_AngularDamping;
    ApplyDamping();
    m_Body->setUserPointer(this);
    // A compound body stores -1 so that ShapeForContact uses the contact's child index; a
    // single-shape body is shape 0.
    m_Body->setUserIndex(m_Compound ? -1 : 0);
    m_Body->setCollisionFlags(m_Body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK |
                              responseFlag);
    // A negative threshold in the descriptor selects the defaults above.
    m_Body->setSleepingThresholds(
        body.m_SleepLinearVelocity >= 0.0f ? body.m_SleepLinearVelocity : DEFAULT_SLEEP_LINEAR_VELOCITY,
        body.m_SleepAngularVelocity >= 0.0f ? body.m_SleepAngularVelocity : DEFAULT_SLEEP_ANGULAR_VELOCITY);
    world.addRigidBody(m_Body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    m_Body->setLinearVelocity(ToBt(body.m_LinearVelocity));
    m_Body->setAngularVelocity(ToBt(body.m_AngularVelocity));
    // Passing 0 as the old flags makes every set bit count as changed, so a body created kinematic
    // goes through the kinematic switch, and mass, factors and sweeps are applied for the first
    // time.
    ApplyBodyFlags(0);
    return true;
}

IScene& CBulletActor::GetScene() const { return m_Scene; }

btTransform CBulletActor::GetActorTransform() const
{
    return m_Body ? KeptActorPose() : m_StaticPose;
}

// Derives the actor pose from the centre-of-mass transform and caches it. The bytes of the body
// transform are compared with those the cache was made from, so any change, by the engine or a
// setter, recomputes the pose and also drops the cached orientation.
const btTransform& CBulletActor::KeptActorPose() const
{
    const btTransform& centre = m_Body->getWorldTransform();
    if (!m_ActorPoseKnown || std::memcmp(&centre, &m_ActorPoseOf, sizeof(btTransform)) != 0) {
        m_ActorPoseOf = centre;
        m_ActorPose = centre * m_MassLocalPoseInverse;
        m_ActorPoseKnown = true;
        m_OrientationKnown = false;
    }
    return m_ActorPose;
}

sds::CVector CBulletActor::GetGlobalPosition() const
{
    // The origin of GetActorTransform(), without the turn it would work out as well.
    return FromBt(m_Body ? m_Body->getWorldTransform()(m_MassLocalPoseInverse.getOrigin()) : m_StaticPose.getOrigin());
}

sds::CQuaternion CBulletActor::GetGlobalOrientation() const
{
    if (!m_Body)
        return FromBt(m_StaticPose.getRotation());
    const btTransform& pose = KeptActorPose();
    // The quaternion is taken from the basis only once per cached pose.
    if (!m_OrientationKnown) {
        m_Orientation = FromBt(pose.getRotation());
        m_OrientationKnown = true;
    }
    return m_Orientation;
}

void CBulletActor::SetGlobalPosition(const sds::CVector& position)
{
    if (!IsFinite(position)) {
        SDK_REPORT(m_Scene.GetOutput(), ERR_INVALID_PARAMETER, "SetGlobalPosition: position " + ToText(position) + " dropped");
        return;
    }
    btTransform pose = GetActorTransform();
    pose.setOrigin(ToBt(position));
    SetActorTransform(pose);
}

void CBulletActor::SetGlobalOrientation(const sds::CQuaternion& orientation)
{
    if (!IsUsableRotation(orientation)) {
        SDK_REPORT(m_Scene.GetOutput(), ERR_INVALID_PARAMETER,
                   "SetGlobalOrientation: orientation " + ToText(orientation) + " dropped");
        return;
    }
    btTransform pose = GetActorTransform();
    pose.setRotation(ToBt(orientation).normalized());
    SetActorTransform(pose);
}

void CBulletActor::SetGlobalPose(const sds::CVector& position, const sds::CQuaternion& orientation)
{
    if (!IsFinite(position) || !IsUsableRotation(orientation)) {
        SDK_REPORT(m_Scene.GetOutput(), ERR_INVALID_PARAMETER,
                   "SetGlobalPose: pose " + ToText(position) + " " + ToText(orientation) + " dropped");
        return;
    }
    SetActorTransform(MakePose(position, orientation));
}

// Places the actor at once. Setting the interpolation transform as well keeps the engine from
// blending from the old pose, and updateSingleAabb lets the broadphase see the new place before
// the next step. Kinematic bodies are not woken, since DISABLE_DEACTIVATION keeps them active.
void CBulletActor::SetActorTransform(const btTransform& actorPose)
{
    btDiscreteDynamicsWorld& world = m_Scene.GetWorld();
    if (m_Body) {
        const btTransform centre = actorPose * m_MassLocalPose;
        m_Body->setWorldTransform(centre);
        m_Body->setInterpolationWorldTransform(centre);
        if (!IsKinematic())
            m_Body->activate(true);
        world.updateSingleAabb(m_Body.get());
        return;
    }
    // A static actor moves each of its objects; m_StaticObjects and m_Shapes share indices because
    // Init made one object per shape, in order.
    m_StaticPose = actorPose;
    for (std::size_t i = 0; i < m_StaticObjects.size(); ++i) {
        m_StaticObjects[i]->setWorldTransform(actorPose * m_Shapes[i]->GetCollisionTransform());
        world.updateSingleAabb(m_StaticObjects[i].get());
    }
}

// Unlike SetActorTransform, this neither wakes the body nor updates its broadphase bounds.
void CBulletActor::Follow(const btTransform& actorPose, const btVector3& linear, const btVector3& angular)
{
    const btTransform centre = actorPose * m_MassLocalPose;
    m_Body->setWorldTransform(centre);
    m_Body->setInterpolationWorldTransform(centre);
    m_Body->setLinearVelocity(linear);
    m_Body->setAngularVelocity(angular);
}

void CBulletActor::MoveGlobalPosition(const sds::CVector& position)
{
    if (!IsKinematic()) {
        SDK_REPORT(m_Scene.GetOutput(), ERR_INVALID_OPERATION, "MoveGlobalPosition: the actor is not kinematic");
        return;
    }
    if (!IsFinite(position)) {
        SDK_REPORT(m_Scene.GetOutput(), ERR_INVALID_PARAMETER, "MoveGlobalPosition: position " + ToText(position) + " dropped");
        return;
    }
    // The engine takes the kinematic body's velocity from its last pose to this one.
    btTransform target = GetActorTransform();
    target.setOrigin(ToBt(position));
    // Only the world transform is set; the interpolation transform is left at the previous pose
    // for the engine to measure the move from.
    m_Body->setWorldTransform(target * m_MassLocalPose);
}

void CBulletActor::MoveGlobalOrientation(const sds::CQuaternion& orientation)
{
    if (!IsKinematic()) {
        SDK_REPORT(m_Scene.GetOutput(), ERR_INVALID_OPERATION, "MoveGlobalOrientation: the actor is not kinematic");
        return;
    }
    if (!IsUsableRotation(orientation)) {
        SDK_REPORT(m_Scene.GetOutput(), ERR_INVALID_PARAMETER,
                   "MoveGlobalOrientation: orientation " + ToText(orientation) + " dropped");
        return;
    }
    btTransform target = GetActorTransform();
    target.setRotation(ToBt(orientation).normalized());
    m_Body->setWorldTransform(target * m_MassLocalPose);
}

// Breadth-first: the list grows while it is walked, so each added actor is expanded in turn. Only
// simulating joints link, and static actors are never added, so they end the search without being
// crossed; each actor appears once.
std::vector<CBulletActor*> CBulletActor::GetGroup()
{
    std::vector<CBulletActor*> group = {this};
    for (std::size_t i = 0; i < group.size(); ++i)
        for (const CBulletJoint* joint : group[i]->m_Joints) {
            if (joint->GetState() != JS_SIMULATING)
                continue;
            for (int side = 0; side < 2; ++side) {
                CBulletActor* other = joint->GetBulletActor(side);
                if (other && other->IsDynamic() && std::find(group.begin(), group.end(), other) == group.end())
                    group.push_back(other);
            }
        }
    return group;
}

void CBulletActor::SetGroupPose(const sds::CVector& position, const sds::CQuaternion& orientation)
{
    if (!CheckDynamic("SetGroupPose"))
        return;
    if (!IsFinite(position) || !IsUsableRotation(orientation)) {
        SDK_REPORT(m_Scene.GetOutput(), ERR_INVALID_PARAMETER,
                   "SetGroupPose: pose " + ToText(position) + " " + ToText(orientation) + " dropped");
        return;
    }
    // `move` takes this actor's current pose to the target, and applying it to every member keeps
    // their relative poses. Without rotation, moving this actor from x=0 to x=5 moves a member at
    // x=2 to x=7.
    const btTransform move = MakePose(position, orientation) * GetActorTransform().inverse();
    for (CBulletActor* member : GetGroup())
        member->SetActorTransform(move * member->GetActorTransform());
}

void CBulletActor::SetGroupVelocity(const sds::CVector& linear, const sds::CVector& angular)
{
    if (!CheckDynamic("SetGroupVelocity"))
        return;
    if (!IsFinite(linear) || !IsFinite(angular)) {
        SDK_REPORT(m_Scene.GetOutput(), ERR_INVALID_PARAMETER,
                   "SetGroupVelocity: velocity " + ToText(linear) + " " + ToText(angular) + " dropped");
        return;
    }
    // Each member gets the rigid-body velocity of its own centre, v + w x r, with r measured from
    // this actor's centre. With w=(0,0,1) and r=(1,0,0), a member gains (0,1,0) m/s. Frozen axes
    // are masked by each body's factors, and kinematic members keep their velocity.
    const btVector3 centre = m_Body->getCenterOfMassPosition();
    for (CBulletActor* member : GetGroup()) {
        if (member->IsKinematic())
            continue;
        btRigidBody& body = *member->m_Body;
        const btVector3 arm = body.getCenterOfMassPosition() - centre;
        body.setLinearVelocity((ToBt(linear) + ToBt(angular).cross(arm)) * body.getLinearFactor());
        body.setAngularVelocity(ToBt(angular) * body.getAngularFactor());
        body.activate(true);
    }
}

bool CBulletActor::CheckDynamic(const char* operation) const
{
    if (m_Body)
        return true;
    SDK_REPORT(m_Scene.GetOutput(), ERR_INVALID_OPERATION, std::string(operation) + ": the actor is static");
    return false;
}

sds::CVector CBulletActor::GetLinearVelocity() const
{
    return m_Body ? FromBt(m_Body->getLinearVelocity()) : sds::CVector::ZERO;
}

void CBulletActor::SetLinearVelocity(const sds::CVector& velocity) { SetVelocity(velocity, false); }

sds::CVector CBulletActor::GetAngularVelocity() const
{
    return m_Body ? FromBt(m_Body->getAngularVelocity()) : sds::CVector::ZERO;
}

void CBulletActor::SetAngularVelocity(const sds::CVector& velocity) { SetVelocity(velocity, true); }

void CBulletActor::SetVelocity(const sds::CVector& velocity, bool angular)
{
    const char* operation = angular ? "SetAngularVelocity" : "SetLinearVelocity";
    if (!CheckDynamic(operation))
        return;
    if (!IsFinite(velocity)) {
        SDK_REPORT(m_Scene.GetOutput(), ERR_INVALID_PARAMETER,
                   std::string(operation) + ": velocity " + ToText(velocity) + " dropped");
        return;
    }
    // Multiplying by the factor keeps frozen axes at zero.
    if (angular)
        m_Body->setAngularVelocity(ToBt(velocity) * m_Body->getAngularFactor());
    else
        m_Body->setLinearVelocity(ToBt(velocity) * m_Body->getLinearFactor());
    // Setting a zero velocity does not wake a sleeping body.
    if (!IsKinematic() && !velocity.IsZero())
        m_Body->activate(true);
}

sds::CVector CBulletActor::GetLocalPointVelocity(const sds::CVector& localPoint) const
{
    if (!m_Body)
        return sds::CVector::ZERO;
    if (!IsFinite(localPoint)) {
        SDK_REPORT(m_Scene.GetOutput(), ERR_INVALID_PARAMETER, "GetLocalPointVelocity: point " + ToText(localPoint) + " ignored");
        return sds::CVector::ZERO;
    }
    // The engine takes the point relative to the centre of mass in world axes, so the local point
    // goes to world space first and the centre is then subtracted.
    const btVector3 world = GetActorTransform() * ToBt(localPoint);
    return FromBt(m_Body->getVelocityInLocalPoint(world - m_Body->getWorldTransform().getOrigin()));
}

void CBulletActor::AddForceAtLocalPos(const sds::CVector& force, const sds::CVector& localPoint, bool wakeUp)
{
    AddForce(force, localPoint, wakeUp, false);
}

void CBulletActor::AddLocalForceAtLocalPos(const sds::CVector& force, const sds::CVector& localPoint, bool wakeUp)
{
    AddForce(force, localPoint, wakeUp, true);
}

void CBulletActor::AddForce(const sds::CVector& force, const sds::CVector& localPoint, bool wakeUp, bool localForce)
{
    const char* operation = localForce ? "AddLocalForceAtLocalPos" : "AddForceAtLocalPos";
    // Kinematic actors ignore forces without a report.
    if (!CheckDynamic(operation) || IsKinematic())
        return;
    if (!IsFinite(force) || !IsFinite(localPoint)) {
        SDK_REPORT(m_Scene.GetOutput(), ERR_INVALID_PARAMETER,
                   std::string(operation) + ": force " + ToText(force) + " at " + ToText(localPoint) + " dropped");
        return;
    }
    const btTransform pose = GetActorTransform();
    const btVector3 world = pose * ToBt(localPoint);
    // A local force is turned into world axes by the actor's rotation; the point is passed
    // relative to the centre of mass.
    m_Body->applyForce(localForce ? pose.getBasis() * ToBt(force) : ToBt(force),
                       world - m_Body->getWorldTransform().getOrigin());
    if (wakeUp)
        m_Body->activate(true);
}

bool CBulletActor::UpdateMassFromShapes(float density, float totalMass)
{
    return CheckDynamic("UpdateMassFromShapes") && SetMassFromShapes(density, totalMass);
}

bool CBulletActor::SetMassFromShapes(float density, float totalMass)
{
    // Negative or non-finite input is refused before any state changes; whether zeros still give a
    // mass is left to ComputeShapeMass.
    if (!IsFinite(density) || !IsFinite(totalMass) || density < 0.0f || totalMass < 0.0f) {
        SDK_REPORT(m_Scene.GetOutput(), ERR_INVALID_PARAMETER,
                   "UpdateMassFromShapes: density " + ToText(density) + " and mass " + ToText(totalMass) + " refused");
        return false;
    }

    std::vector<CMassShape> shapes;
    for (const auto& shape : m_Shapes)
        shapes.push_back({&shape->GetCollisionShape(), shape->GetCollisionTransform(), shape->GetMassWeight(density)});
    const std::optional<CShapeMass> mass = ComputeShapeMass(shapes, totalMass);
    if (!mass) {
        SDK_REPORT(m_Scene.GetOutput(), ERR_INVALID_PARAMETER, "UpdateMassFromShapes: the shapes give no mass");
        return false;
    }
    // More than one shape needs a compound whose children are placed about the new centre of mass.
    if (m_Shapes.size() > 1)
        LayOutAboutCentre(m_Compound, shapes, mass->m_CentreFrame);

    // A new body starts at the descriptor's pose; an existing one keeps the actor's pose and motion.
    const bool creating = !m_Body;
    // When creating, m_StaticPose still holds the descriptor's pose, so it serves as the start.
    const btTransform actorPose = creating ? m_StaticPose : GetActorTransform();
    if (creating) {
        btCollisionShape* shape = m_Compound ? static_cast<btCollisionShape*>(m_Compound.get())
                                             : &m_Shapes.front()->GetCollisionShape();
        m_Body = std::make_unique<btRigidBody>(
            btRigidBody::btRigidBodyConstructionInfo(mass->m_Mass, nullptr, shape, mass->m_Inertia));
    }
    // Read before the new centre frame is set, to find how far the centre moves.
    const btVector3 oldCentre = m_Body->getWorldTransform().getOrigin();
    m_Mass = mass->m_Mass;
    m_Inertia = mass->m_Inertia;
    m_MotionDisc = -1;
    m_MassLocalPose = mass->m_CentreFrame;
    m_MassLocalPoseInverse = m_MassLocalPose.inverse();
    // The cached actor pose was made with the old mass frame and must be rebuilt.
    m_ActorPoseKnown = false;
    const btTransform centre = actorPose * m_MassLocalPose;
    m_Body->setWorldTransform(centre);
    m_Body->setInterpolationWorldTransform(centre);
    if (creating)
        return true; // Init applies the flags once the body is in the world
    // The new centre keeps the velocity it had as a point of the old motion: v + w x d, where d is
    // how far the centre moved. With w=(0,0,2) and d=(0.5,0,0), the linear velocity gains (0,1,0).
    m_Body->setLinearVelocity(m_Body->getLinearVelocity() +
                              m_Body->getAngularVelocity().cross(centre.getOrigin() - oldCentre));
    // A body not yet in the world has no broadphase handle to update.
    if (m_Body->getBroadphaseHandle())
        m_Scene.GetWorld().updateSingleAabb(m_Body.get());
    ApplyMassProperties();
    // Joint frames depend on the centre of mass, so they are rebuilt to follow it.
    for (CBulletJoint* joint : m_Joints)
        joint->RefreshFrames();
    return true;
}

void CBulletActor::ApplyMassProperties()
{
    // Kinematic bodies get zero mass and inertia so that no force or contact moves them; the
    // dynamic mass stays in m_Mass for when the flag is cleared.
    if (IsKinematic())
        m_Body->setMassProps(0, btVector3(0, 0, 0));
    else
        m_Body->setMassProps(m_Mass, m_Inertia);
    m_Body->updateInertiaTensor();
    // Gravity is applied after the mass, because the engine keeps gravity as a force scaled by the
    // mass.
    ApplyGravity();
}

void CBulletActor::ApplyGravity()
{
    if (!m_Body)
        return;
    // The disable flag stops the world from overwriting this body's gravity when the world gravity
    // is set; without it, the scene's gravity is copied in.
    if (m_BodyFlags & BF_DISABLE_GRAVITY) {
        m_Body->setFlags(m_Body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        m_Body->setGravity(btVector3(0, 0, 0));
    } else {
        m_Body->setFlags(m_Body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        m_Body->setGravity(ToBt(m_Scene.GetGravity()));
    }
}

sds::CVector CBulletActor::GetCMassLocalPosition() const { return FromBt(m_MassLocalPose.getOrigin()); }

void CBulletActor::SetLinearDamping(float perSecond) { SetDamping("SetLinearDamping", perSecond, m_LinearDamping); }

void CBulletActor::SetAngularDamping(float perSecond) { SetDamping("SetAngularDamping", perSecond, m_AngularDamping); }

void CBulletActor::SetDamping(const char* operation, float perSecond, float& rate)
{
    if (!CheckDynamic(operation))
        return;
    if (!IsFinite(perSecond) || perSecond < 0.0f) {
        SDK_REPORT(m_Scene.GetOutput(), ERR_INVALID_PARAMETER,
                   std::string(operation) + ": " + ToText(perSecond) + " dropped");
        return;
    }
    rate = perSecond;
    ApplyDamping();
}

void CBulletActor::ApplyDamping()
{
    // Rates are converted on each apply: 0.05 per second becomes a loss of 1 - exp(-0.05), about
    // 0.049, and 0 stays 0.
    m_Body->setDamping(ToLossPerSecond(m_LinearDamping), ToLossPerSecond(m_AngularDamping));
}

void CBulletActor::RaiseBodyFlag(std::uint32_t flags) { SetBodyFlags("RaiseBodyFlag", m_BodyFlags | flags); }

void CBulletActor::ClearBodyFlag(std::uint32_t flags) { SetBodyFlags("ClearBodyFlag", m_BodyFlags & ~flags); }

void CBulletActor::SetBodyFlags(const char* operation, std::uint32_t flags)
{
    if (!CheckDynamic(operation))
        return;
    // The old bits are kept so ApplyBodyFlags can tell which ones changed.
    const std::uint32_t old = m_BodyFlags;
    m_BodyFlags = flags;
    ApplyBodyFlags(old);
}

void CBulletActor::ApplyBodyFlags(std::uint32_t oldFlags)
{
    const std::uint32_t changed = oldFlags ^ m_BodyFlags;
    // Switching kinematic changes the collision rules and stops the body.
    if (changed & BF_KINEMATIC) {
        m_Scene.CollisionRulesChanged();
        m_Body->setLinearVelocity(btVector3(0, 0, 0));
        m_Body->setAngularVelocity(btVector3(0, 0, 0));
        if (m_BodyFlags & BF_KINEMATIC) {
            m_Body->setCollisionFlags(m_Body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            // A kinematic body never deactivates, and its interpolation pose is synced so that the
            // first Move starts from where it is.
            m_Body->forceActivationState(DISABLE_DEACTIVATION);
            m_Body->setInterpolationWorldTransform(m_Body->getWorldTransform());
        } else {
            m_Body->setCollisionFlags(m_Body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
            m_Body->forceActivationState(ACTIVE_TAG);
            // Restarts the sleep timer so the body does not fall asleep at once.
            m_Body->setDeactivationTime(0);
        }
    }
    ApplyMassProperties();

    const std::uint32_t f = m_BodyFlags;
    // Each frozen axis gets a factor of 0, so BF_FROZEN_POS_Y gives a linear factor of (1,0,1);
    // current velocities are masked the same way.
    const btVector3 linear(f & BF_FROZEN_POS_X ? 0 : 1, f & BF_FROZEN_POS_Y ? 0 : 1, f & BF_FROZEN_POS_Z ? 0 : 1);
    const btVector3 angular(f & BF_FROZEN_ROT_X ? 0 : 1, f & BF_FROZEN_ROT_Y ? 0 : 1, f & BF_FROZEN_ROT_Z ? 0 : 1);
    m_Body->setLinearFactor(linear);
    m_Body->setAngularFactor(angular);
    m_Body->setLinearVelocity(m_Body->getLinearVelocity() * linear);
    m_Body->setAngularVelocity(m_Body->getAngularVelocity() * angular);
    ApplyContinuousCollision();

    // After a kinematic switch, cached pairs are dropped so that they are rebuilt under the new
    // collision flags.
    if (changed & BF_KINEMATIC)
        RefreshPairs();
}

void CBulletActor::ApplyContinuousCollision()
{
    // A body that collides with nothing has nothing to sweep for: its sweeps
    // would cost two searches of the world each fast step and find nothing.
    if (!(m_BodyFlags & BF_CONTINUOUS_COLLISION) || (m_ActorFlags & AF_DISABLE_COLLISION)) {
        m_Body->setCcdMotionThreshold(0);
        return;
    }
    // The engine sweeps a sphere inside the body along the step's motion; the
    // thinnest half of the body bounds both the sphere and the motion that is
    // swept at all.
    btVector3 low, high;
    m_Body->getCollisionShape()->getAabb(btTransform::getIdentity(), low, high);
    // Half the smallest extent of the local bounds: a 2 x 0.2 x 4 box gives 0.1 as the threshold
    // and 0.08 as the swept radius.
    const btScalar half = (high - low).absolute()[(high - low).minAxis()] * btScalar(0.5);
    m_Body->setCcdMotionThreshold(half);
    m_Body->setCcdSweptSphereRadius(half * btScalar(0.8));
}

void CBulletActor::RaiseActorFlag(std::uint32_t flags) { SetActorFlags(m_ActorFlags | flags); }

void CBulletActor::ClearActorFlag(std::uint32_t flags) { SetActorFlags(m_ActorFlags & ~flags); }

void CBulletActor::SetActorFlags(std::uint32_t flags)
{
    // Group and flag changes affect which pairs collide, so the scene is told before anything else
    // changes.
    m_Scene.CollisionRulesChanged();
    const std::uint32_t old = m_ActorFlags;
    m_ActorFlags = flags;
    if ((old ^ m_ActorFlags) & AF_DISABLE_RESPONSE)
        ApplyResponseFlags();
    if ((old ^ m_ActorFlags) & AF_DISABLE_COLLISION)
        OnCollisionSwitched();
}

void CBulletActor::OnCollisionSwitched()
{
    if (m_Body)
        ApplyContinuousCollision();
    RefreshPairs();
}

void CBulletActor::ApplyResponseFlags()
{
    // A trigger never responds, whatever its flags.
    const bool respond = !m_Trigger && !(m_ActorFlags & AF_DISABLE_RESPONSE);
    for (btCollisionObject* object : GetCollisionObjects()) {
        const int flags = object->getCollisionFlags();
        object->setCollisionFlags(respond ? flags & ~btCollisionObject::CF_NO_CONTACT_RESPONSE
                                          : flags | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    }
}

bool CBulletActor::IsSleeping() const
{
    // A static actor always counts as asleep.
    return !m_Body || m_Body->getActivationState() == ISLAND_SLEEPING;
}

void CBulletActor::WakeUp()
{
    if (m_Body && !IsKinematic())
        m_Body->activate(true);
}

void CBulletActor::PutToSleep()
{
    if (!m_Body || IsKinematic())
        return;
    m_Body->setLinearVelocity(btVector3(0, 0, 0));
    m_Body->setAngularVelocity(btVector3(0, 0, 0));
    m_Body->clearForces();
    // Velocities and pending forces are cleared first, so nothing is left to move the body once it
    // sleeps.
    m_Body->setActivationState(ISLAND_SLEEPING);
}

// Maps a contact object to one of this actor's shapes. Static objects and single-shape bodies
// carry the index themselves; a compound body carries -1, so the contact's child index is used. An
// index out of range falls back to the first shape.
CBulletShape* CBulletActor::ShapeForContact(const btCollisionObject* object, int index) const
{
    const int own = object->getUserIndex();
    if (own >= 0)
        return own < int(m_Shapes.size()) ? m_Shapes[own].get() : m_Shapes.front().get();
    return index >= 0 && index < int(m_Shapes.size()) ? m_Shapes[index].get() : m_Shapes.front().get();
}

void CBulletActor::OnShapeReplaced(CBulletShape& shape)
{
    btDiscreteDynamicsWorld& world = m_Scene.GetWorld();
    if (!m_Body) {
        btCollisionObject& object = *m_StaticObjects[shape.GetIndex()];
        object.setCollisionShape(&shape.GetCollisionShape());
        world.updateSingleAabb(&object);
    } else if (!m_Compound) {
        m_Body->setCollisionShape(&shape.GetCollisionShape());
        world.updateSingleAabb(m_Body.get());
    } else {
        // Rebuilt with the old child transforms and the current shape pointers; the body switches
        // to the new compound before the move frees the old one.
        auto compound = std::make_unique<btCompoundShape>(true, int(m_Shapes.size()));
        for (std::size_t i = 0; i < m_Shapes.size(); ++i)
            compound->addChildShape(m_Compound->getChildTransform(int(i)), &m_Shapes[i]->GetCollisionShape());
        m_Body->setCollisionShape(compound.get());
        m_Compound = std::move(compound);
        world.updateSingleAabb(m_Body.get());
    }
    // The shape changed, so the cached motion disc and the sweep sizes are recomputed and cached
    // pairs are dropped.
    m_MotionDisc = -1;
    if (m_Body)
        ApplyContinuousCollision();
    RefreshPairs();
}

btScalar CBulletActor::GetMotionDisc() const
{
    // Negative means unknown; the value is recomputed lazily after a shape or mass change.
    if (m_MotionDisc < 0)
        m_MotionDisc = m_Body->getCollisionShape()->getAngularMotionDisc();
    return m_MotionDisc;
}

std::vector<btCollisionObject*> CBulletActor::GetCollisionObjects() const
{
    std::vector<btCollisionObject*> objects;
    if (m_Body)
        objects.push_back(m_Body.get());
    for (const auto& object : m_StaticObjects)
        objects.push_back(object.get());
    return objects;
}

void CBulletActor::SetActorGroup(std::uint16_t group)
{
    m_ActorGroup = group;
    m_Scene.CollisionRulesChanged();
}

void CBulletActor::RefreshPairs()
{
    btDiscreteDynamicsWorld& world = m_Scene.GetWorld();
    // Cleaning this object's pairs frees their collision algorithms and contact state, so the
    // dispatcher makes new ones under the current rules. Objects not in the world are skipped.
    for (btCollisionObject* object : GetCollisionObjects())
        if (object->getBroadphaseHandle())
            world.getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(object->getBroadphaseHandle(),
                                                                                 world.getDispatcher());
}

void CBulletActor::RemoveJoint(CBulletJoint* joint)
{
    // Erase-remove drops every entry for this joint, so a duplicate does not linger.
    m_Joints.erase(std::remove(m_Joints.begin(), m_Joints.end(), joint), m_Joints.end());
}

} // namespace physics::sdk
