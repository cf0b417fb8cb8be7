#pragma once

#include <memory>
#include <vector>

#include "physics/PhyMovingBody.h"

namespace physics {

class IPhyRagDoll;
namespace sdk {
class IJoint;
}

// A windsock: a rag doll with the bones "Tail" (the sock) and "Twist" (the ring
// that turns on the mast) driven by the wind. Every step each bone gets the
// windsock's drag and gravity, with the wind at the tail plus a noise that
// grows with the wind. When a breakable joint of the rag doll breaks the sock
// is torn: it is no longer driven and the ring comes off the mast.
//
// The rag doll belongs to whoever shows it; the windsock only follows it and
// does nothing once it is gone. The tail's actor stays the rag doll's: the
// windsock receives the tail's wind while it lives.
//
// A windsock that has hung in the same wind for a while, with no jumper near
// enough to touch it, rests: its bones sleep where they are, filled and
// pointing downwind, and are not driven. It is driven again as soon as a
// jumper comes near, the wind at the sock changes or anything wakes a bone.
class CPhyWindSock : public CPhyMovingBody
{
public:
    // `config` is the physics configuration's "WindSock" element. Throws
    // std::runtime_error "Windsock ragdoll must have bone 'Tail'" (or 'Twist')
    // when the rag doll lacks one.
    CPhyWindSock(const xml::CNodePtr& config, const std::shared_ptr<IPhyRagDoll>& ragDoll);

    void Update(const sds::CTiming& timing) override;
    // Before each update the world tells the windsock where the jumpers are and
    // whose wind blows; without it the windsock never rests.
    void Watch(const std::vector<sds::CVector>& jumpers, IWindMgr& wind);
    void ApplyWind(IWindMgr& source) override;
    void DrawForces() override;

    bool IsTorn() const { return m_Torn; }
    bool IsResting() const { return m_Resting; }

    // How near a jumper wakes a resting windsock (m from its ring), and how long
    // it is driven in an unchanged wind before it may rest (s).
    static constexpr float kReach = 50.0f;
    static constexpr float kSettleSeconds = 20.0f;
    const sds::CVector& GetNoiseMaximum() const { return m_NoiseMaximum; }

private:
    // The rag doll while it and the tail's actor still exist; lets go of the
    // tail once they do not.
    std::shared_ptr<IPhyRagDoll> LockRagDoll();
    bool HasBrokenJoint() const;
    void Tear();
    // Whether the wind `wind` has lasted long enough with no jumper near.
    bool Settled(const sds::CVector& wind, float elapsed);
    bool MayRest() const;
    void SetResting(bool resting);
    sds::CVector WindAtSock() const;

    std::weak_ptr<IPhyRagDoll> m_RagDoll;
    std::weak_ptr<CPhyObj> m_Twist;
    // The rag doll's bones, found by name once: they are the rag doll's for its life.
    std::vector<std::weak_ptr<CPhyObj>> m_Bones;
    // Its joints that can break, kept at the start: they live as long as the
    // rag doll, and it is looked for before each of them is asked.
    std::vector<const sdk::IJoint*> m_Breakable;
    bool m_Torn = false;
    sds::CVector m_NoiseMaximum;
    // What Watch was told last; the wind the sock has been driven in since it
    // last changed, and for how long.
    IWindMgr* m_Wind = nullptr;
    bool m_JumperNear = true;
    sds::CVector m_SettleWind;
    float m_SettledFor = 0.0f;
    bool m_Resting = false;
};

} // namespace physics
