/*
 * CPhyProbe samples its own wind at most once per world frame and caches it. Each update it adds
 * the cached wind to its drag and applies forces to its actor.
 */
#include "physics/PhyProbe.h"

#include "physics/IWindMgr.h"
#include "physics/PhyMgr.h"
#include "physics/sdk/IActor.h"

namespace physics {

CPhyProbe::CPhyProbe(const xml::CNodePtr& gravity, const xml::CNodePtr& drag, IWindMgr& windMgr)
    : CPhyMovingBody(gravity, drag), m_WindMgr(windMgr)
{
}

void CPhyProbe::Update(const sds::CTiming&)
{
    if (!GetActor())
        return;
    const std::uint64_t frame = CPhyMgr::GetFrameCount();
    // A new world frame number triggers a fresh sample, and later steps in the same frame reuse
    // m_Wind.
    if (frame != m_WindFrame) {
        m_WindFrame = frame;
        m_Wind = m_WindMgr.GetWind(GetActor()->GetGlobalPosition());
    }
    m_Drag.AddWind(m_Wind);
    ApplyForces(*GetActor());
}

} // namespace physics
