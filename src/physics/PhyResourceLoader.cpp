#include "physics/PhyResourceLoader.h"

#include "physics/PhyException.h"
#include "physics/PhyMgr.h"
#include "physics/WindMgr.h"

namespace physics {

CPhyResourceLoader::CPhyResourceLoader(const xml::CNodePtr& physics, CWindMgr& windMgr, CPhyMgr& world)
    : sds::ILevelResourceLoader("Physics"),
      m_World(world.GetSerial()),
      m_WindMgr(&windMgr),
      m_Wind(physics->GetChild("Wind"))
{
    world.SetDropZoneElevation(
        physics->GetChildById("Info", "Drop zone elevation", "Name,Id")->GetValue<float>());
    // Each region is a box of the world and may lie where all the others do,
    // where the world keeps and tests every pair of them: a scene of 5,000
    // force fields took 550 MB and its frames half a second each. The shipped
    // scenes have three at most.
    const std::size_t maxRegions = 64;
    std::size_t regions = 0;
    xml::ForEachChild(*m_Wind, "Region", [&regions](const xml::CNodePtr&) { ++regions; });
    if (regions > maxRegions)
        throw CPhyException("its wind has more than the " + std::to_string(maxRegions) +
                            " regions, or force fields, a level may have");
    m_WindMgr->LoadRegions(m_Wind);
}

CPhyResourceLoader::~CPhyResourceLoader()
{
    // A loader that a newer one has replaced leaves the newer one's regions alone.
    const CPhyMgr* world = CPhyMgr::GetLiveWorld(m_World);
    const CPhyResourceLoader* current = world ? world->GetResourceLoader() : nullptr;
    if (world && (!current || current == this))
        m_WindMgr->GetRegions().clear();
}

CWindMgr* CPhyResourceLoader::GetWindMgr() const
{
    return CPhyMgr::GetLiveWorld(m_World) ? m_WindMgr : nullptr;
}

void CPhyResourceLoader::Update(const sds::CTiming& timing)
{
    if (CWindMgr* windMgr = GetWindMgr())
        windMgr->Update(timing);
}

void CPhyResourceLoader::Restart()
{
    if (CWindMgr* windMgr = GetWindMgr())
        windMgr->LoadRegions(m_Wind);
}

} // namespace physics
