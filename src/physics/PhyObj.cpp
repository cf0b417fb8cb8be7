/*
 * CPhyObj holds one physics actor and keeps the world's registry and the actor's user data
 * pointing back at itself. It either owns an actor it creates from a description or borrows an
 * actor from another object through a weak link. It records the world's serial, so ReleaseActor
 * touches the scene only while that same world is still live. The pose accessors require an actor.
 * Collision events go to an optional callback.
 */
#include "physics/PhyObj.h"

#include "core/Exception.h"
#include "physics/PhyException.h"
#include "physics/PhyMgr.h"
#include "physics/sdk/ActorDesc.h"
#include "physics/sdk/IActor.h"
#include "physics/sdk/IScene.h"
#include "physics/sdk/SdkConstants.h"

namespace physics {

CPhyObj::CPhyObj()
{
    Register();
}

void CPhyObj::Register()
{
    // This is called by the constructor and again before each actor is created or bound. An id the
    // world still finds is kept, so the repeated calls register the object only once.
    CPhyMgr* world = CPhyMgr::GetSingleton();
    if (world && !world->FindObject(m_Id))
        m_Id = world->RegisterObject(*this);
}

// Delegating to the default constructor registers the object before its actor is created.
CPhyObj::CPhyObj(const sdk::CActorDesc& desc) : CPhyObj()
{
    CreateActor(desc);
}

CPhyObj::~CPhyObj()
{
    ReleaseActor();
    if (CPhyMgr* world = CPhyMgr::GetSingleton())
        world->UnregisterObject(m_Id);
    m_CollisionCallback = nullptr;
}

// The description is taken by value because its user data is overwritten to point at this object.
void CPhyObj::CreateActor(sdk::CActorDesc desc)
{
    CPhyMgr* world = CPhyMgr::GetSingleton();
    SDS_ASSERT(world && "The physics world does not exist");
    // Any earlier actor is released first, so the object never holds two actors.
    ReleaseActor();
    Register();
    desc.m_UserData = this;
    // The serial lets a later ReleaseActor check that the world that made the actor still exists.
    m_World = world->GetSerial();
    m_Actor = world->GetScene().CreateActor(desc);
    if (!m_Actor)
        throw CPhyException("Could not create an actor");
    m_OwnsActor = true;
}

void CPhyObj::BindActor(const std::shared_ptr<CPhyObj>& owner)
{
    ReleaseActor();
    Register();
    // A null owner, or an owner with no actor, leaves this object with no actor after the release
    // above.
    m_Actor = owner ? owner->GetActor() : nullptr;
    if (!m_Actor)
        return;
    // The actor is borrowed: it is not released by this object, and its user data now points here
    // so scene events reach this object.
    m_World = owner->m_World;
    m_OwnsActor = false;
    m_ActorOwner = owner;
    m_Actor->SetUserData(this);
}

sdk::IActor* CPhyObj::GetBoundActor() const
{
    // The owner releases the actor when it goes or makes another.
    const std::shared_ptr<CPhyObj> owner = m_ActorOwner.lock();
    // The borrowed actor is returned only while the owner lives and still holds that very actor.
    return owner && owner->GetActor() == m_Actor ? m_Actor : nullptr;
}

void CPhyObj::ReleaseActor()
{
    sdk::IActor* actor = GetActor();
    CPhyMgr* world = CPhyMgr::GetLiveWorld(m_World);
    // When the world is gone, the scene is not touched and only the fields below are cleared.
    if (actor && world) {
        if (m_OwnsActor)
            world->GetScene().ReleaseActor(*actor);
        else if (actor->GetUserData() == this)
            actor->SetUserData(m_ActorOwner.lock().get());
    }
    m_Actor = nullptr;
    m_World = 0;
    m_ActorOwner.reset();
    // Ownership returns to its default, so the next CreateActor starts from the same state.
    m_OwnsActor = true;
}

sds::CVector CPhyObj::GetPos() const
{
    const sdk::IActor* actor = GetActor();
    SDS_ASSERT(actor && "The physical object has no actor");
    return actor->GetGlobalPosition();
}

sds::CQuaternion CPhyObj::GetOrientation() const
{
    const sdk::IActor* actor = GetActor();
    SDS_ASSERT(actor && "The physical object has no actor");
    return actor->GetGlobalOrientation();
}

void CPhyObj::SetOrientation(const sds::CQuaternion& orientation)
{
    sdk::IActor* actor = GetActor();
    SDS_ASSERT(actor && "The physical object has no actor");
    actor->SetGlobalOrientation(orientation);
}

void CPhyObj::SetPos(const sds::CVector& position)
{
    sdk::IActor* actor = GetActor();
    SDS_ASSERT(actor && "The physical object has no actor");
    actor->SetGlobalPosition(position);
}

// This does nothing without an actor. Both the response flag and the collision flag change
// together.
void CPhyObj::EnableCollision(bool enable)
{
    sdk::IActor* actor = GetActor();
    if (!actor)
        return;
    if (enable) {
        actor->ClearActorFlag(sdk::AF_DISABLE_RESPONSE);
        actor->ClearActorFlag(sdk::AF_DISABLE_COLLISION);
    } else {
        actor->RaiseActorFlag(sdk::AF_DISABLE_RESPONSE);
        actor->RaiseActorFlag(sdk::AF_DISABLE_COLLISION);
    }
}

void CPhyObj::ApplyWind(IWindMgr&) {}

void CPhyObj::OnTrigger(sdk::IShape&, sdk::IShape&, std::uint32_t) {}

void CPhyObj::OnCollision(const IPhyCollisionEvent& event)
{
    if (m_CollisionCallback)
        m_CollisionCallback(event);
}

} // namespace physics
