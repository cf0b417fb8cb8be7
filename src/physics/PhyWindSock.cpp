/*
 * CPhyWindSock drives a windsock rag doll that it follows through weak pointers. It borrows the
 * tail's actor, so the wind regions' ApplyWind reaches this object and fills its drag. Watch,
 * called before each Update, stores the wind manager and whether a jumper is near. Update checks
 * that the doll still exists, tears the sock on a broken joint, and decides whether to rest or
 * wake. Otherwise it drives every dynamic bone with the collected wind plus one shared noise
 * vector.
 */
#include "physics/PhyWindSock.h"

#include <cfloat>
#include <stdexcept>

#include "core/Helpers.h"
#include "physics/IPhyRagDoll.h"
#include "physics/IWindMgr.h"
#include "physics/sdk/IActor.h"
#include "physics/sdk/IJoint.h"

namespace physics {

namespace {

// These flags freeze rotation about X and Z and movement along X and Z, and Tear clears the same
// flags.
constexpr std::uint32_t kMastFlags =
    sdk::BF_FROZEN_ROT_X | sdk::BF_FROZEN_ROT_Z | sdk::BF_FROZEN_POS_X | sdk::BF_FROZEN_POS_Z;

// A change of the wind at the sock below this (m/s) leaves it resting.
constexpr float kWindChange = 0.05f;

bool Differ(const sds::CVector& a, const sds::CVector& b)
{
    const sds::CVector d = a - b;
    // This compares squared lengths. A change of (0.03,0.04,0) has length 0.05, squared 0.0025,
    // which is not greater, so it does not differ.
    return d.Dot(d) > kWindChange * kWindChange;
}

std::shared_ptr<IPhyRagDoll> CheckBones(const std::shared_ptr<IPhyRagDoll>& ragDoll)
{
    if (!ragDoll || !ragDoll->HasBone("Tail"))
        throw std::runtime_error("Windsock ragdoll must have bone 'Tail'");
    if (!ragDoll->HasBone("Twist"))
        throw std::runtime_error("Windsock ragdoll must have bone 'Twist'");
    return ragDoll;
}

} // namespace

CPhyWindSock::CPhyWindSock(const xml::CNodePtr& config, const std::shared_ptr<IPhyRagDoll>& ragDoll)
    : CPhyMovingBody(config->GetChild("ForceGravity"), config->GetChild("ForceDrag")),
      m_NoiseMaximum(config->GetAttribute("NoiseMaximum")->GetValue<sds::CVector>())
{
    // The bones are checked before any member is set.
    CheckBones(ragDoll);
    m_RagDoll = ragDoll;
    const std::shared_ptr<CPhyObj> twist = ragDoll->GetBone("Twist");
    m_Twist = twist;
    // The wind regions report the tail to this windsock.
    BindActor(ragDoll->GetBone("Tail"));
    // The ring turns about the mast and nothing else.
    if (sdk::IActor* mast = twist->GetActor(); mast && mast->IsDynamic())
        mast->RaiseBodyFlag(kMastFlags);
    for (std::uint16_t i = 0, n = ragDoll->GetBoneCount(); i < n; ++i)
        m_Bones.push_back(ragDoll->GetBone(ragDoll->GetBoneName(i)));
    // The breakable joints are picked from the live joints once, at construction.
    for (std::uint16_t i = 0, n = ragDoll->GetJointCount(); i < n; ++i) {
        const sdk::IJoint* joint = ragDoll->GetJoint(i);
        // The FLT_MAX defaults stand if GetBreakable does not lower them. Only a finite force
        // limit makes a joint breakable; a torque limit alone does not.
        float maxForce = FLT_MAX;
        float maxTorque = FLT_MAX;
        joint->GetBreakable(maxForce, maxTorque);
        if (maxForce < FLT_MAX)
            m_Breakable.push_back(joint);
    }
}

std::shared_ptr<IPhyRagDoll> CPhyWindSock::LockRagDoll()
{
    std::shared_ptr<IPhyRagDoll> ragDoll = m_RagDoll.lock();
    // Both the rag doll and the borrowed tail actor are needed.
    if (ragDoll && GetActor())
        return ragDoll;
    ReleaseActor(); // a tail that is still there reports to its bone again
    return nullptr;
}

bool CPhyWindSock::HasBrokenJoint() const
{
    for (const sdk::IJoint* joint : m_Breakable)
        if (joint->GetState() == sdk::JS_BROKEN)
            return true;
    return false;
}

void CPhyWindSock::Tear()
{
    m_Torn = true;
    if (const std::shared_ptr<CPhyObj> twist = m_Twist.lock())
        if (sdk::IActor* mast = twist->GetActor(); mast && mast->IsDynamic())
            mast->ClearBodyFlag(kMastFlags);
}

void CPhyWindSock::Watch(const std::vector<sds::CVector>& jumpers, IWindMgr& wind)
{
    m_Wind = &wind;
    // With no ring, the jumper stays "near", so the sock cannot rest.
    m_JumperNear = true;
    const std::shared_ptr<CPhyObj> twist = m_Twist.lock();
    const sdk::IActor* ring = twist ? twist->GetActor() : nullptr;
    if (!ring)
        return;
    const sds::CVector at = ring->GetGlobalPosition();
    m_JumperNear = false;
    for (const sds::CVector& jumper : jumpers) {
        const sds::CVector d = jumper - at;
        // The test uses squared distance against 2500 for the 50 m reach. A jumper at (30,40,0)
        // from the ring is exactly 50 m away, so it is not near.
        if (d.Dot(d) < kReach * kReach)
            m_JumperNear = true;
    }
}

bool CPhyWindSock::Settled(const sds::CVector& wind, float elapsed)
{
    // A changed wind restarts the clock. Otherwise time accumulates: steps of 0.5 s reach the 20 s
    // limit after 40 unchanged steps.
    if (Differ(wind, m_SettleWind)) {
        m_SettleWind = wind;
        m_SettledFor = 0.0f;
    } else {
        m_SettledFor += elapsed;
    }
    return m_SettledFor >= kSettleSeconds && m_Wind && !m_JumperNear;
}

bool CPhyWindSock::MayRest() const
{
    if (!m_Wind || m_JumperNear)
        return false;
    for (const std::weak_ptr<CPhyObj>& kept : m_Bones) {
        const std::shared_ptr<CPhyObj> bone = kept.lock();
        const sdk::IActor* actor = bone ? bone->GetActor() : nullptr;
        // One awake dynamic bone is enough to forbid rest.
        if (actor && actor->IsDynamic() && !actor->IsSleeping())
            return false; // something has woken it
    }
    return true;
}

void CPhyWindSock::SetResting(bool resting)
{
    m_Resting = resting;
    for (const std::weak_ptr<CPhyObj>& kept : m_Bones) {
        const std::shared_ptr<CPhyObj> bone = kept.lock();
        sdk::IActor* actor = bone ? bone->GetActor() : nullptr;
        // Only dynamic bones are put to sleep or woken.
        if (!actor || !actor->IsDynamic())
            continue;
        if (resting)
            actor->PutToSleep();
        else
            actor->WakeUp();
    }
}

sds::CVector CPhyWindSock::WindAtSock() const
{
    const sdk::IActor* tail = GetActor();
    // This is zero without a wind manager or a tail.
    return m_Wind && tail ? m_Wind->GetWind(tail->GetGlobalPosition()) : sds::CVector::ZERO;
}

void CPhyWindSock::Update(const sds::CTiming& timing)
{
    const std::shared_ptr<IPhyRagDoll> ragDoll = LockRagDoll();
    if (!ragDoll || m_Torn)
        return;
    if (HasBrokenJoint()) {
        Tear();
        return;
    }

    // This is the wind that the regions' ApplyWind has added to the drag since the last update.
    sds::CVector wind = m_Drag.GetWind();
    if (m_Resting) {
        // A sleeping sock hears from no wind region: the wind is asked for where it is.
        wind = WindAtSock();
        // The sock stays asleep while rest is still allowed and the wind matches the one it
        // settled in. The collected wind is dropped, so nothing builds up. Otherwise the sock
        // wakes and its settle clock restarts.
        if (MayRest() && !Differ(wind, m_SettleWind)) {
            m_Drag.ResetWind();
            return;
        }
        SetResting(false);
        m_SettledFor = 0.0f;
    } else if (Settled(wind, timing.m_Elapsed)) {
        SetResting(true);
        m_Drag.ResetWind();
        return;
    }

    const sds::CVector random(sds::GetRandomUnit() - 0.5f, sds::GetRandomUnit() - 0.5f, sds::GetRandomUnit() - 0.5f);
    // One noise vector is drawn per update and shared by every bone. It scales with wind speed, so
    // still air gives no noise.
    const sds::CVector noise = m_NoiseMaximum * random * wind.Length();
    for (const std::weak_ptr<CPhyObj>& kept : m_Bones) {
        const std::shared_ptr<CPhyObj> bone = kept.lock();
        sdk::IActor* actor = bone ? bone->GetActor() : nullptr;
        if (!actor || !actor->IsDynamic())
            continue;
        // Applying the drag uses up its wind: every bone gets it anew.
        m_Drag.ResetWind();
        m_Drag.AddWind(wind + noise);
        ApplyForces(*actor);
    }
    // The drag is left empty, so the next update sees only the wind added after this one.
    m_Drag.ResetWind();
}

void CPhyWindSock::ApplyWind(IWindMgr& source)
{
    // Wind is taken only while the rag doll and the tail's actor exist.
    if (LockRagDoll())
        CPhyMovingBody::ApplyWind(source);
}

void CPhyWindSock::DrawForces()
{
    if (LockRagDoll())
        CPhyMovingBody::DrawForces();
}

} // namespace physics
