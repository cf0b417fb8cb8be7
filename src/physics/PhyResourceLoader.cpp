/*
 * CPhyResourceLoader loads a level's physics section. It sets the drop zone elevation, refuses too
 * many wind regions, and loads the regions into the wind manager. It stores the world's serial, so
 * its update, restart and destructor touch the wind manager only while that world lives. Restart
 * reloads the regions from the stored "Wind" node.
 */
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
    // The regions are counted before any are loaded, so a rejected level loads none.
    std::size_t regions = 0;
    xml::ForEachChild(*m_Wind, "Region", [&regions](const xml::CNodePtr&) { ++regions; });
    if (regions > kMaxWindRegions)
        throw CPhyException("its wind has more than the " + std::to_string(kMaxWindRegions) +
                            " regions, or force fields, a level may have");
    m_WindMgr->LoadRegions(m_Wind);
}

CPhyResourceLoader::~CPhyResourceLoader()
{
    // A loader that a newer one has replaced leaves the newer one's regions alone.
    const CPhyMgr* world = CPhyMgr::GetLiveWorld(m_World);
    const CPhyResourceLoader* current = world ? world->GetResourceLoader() : nullptr;
    // Regions are also cleared when the world reports no current loader.
    if (world && (!current || current == this))
        m_WindMgr->GetRegions().clear();
}

CWindMgr* CPhyResourceLoader::GetWindMgr() const
{
    // A null result once the world is gone makes Update and Restart do nothing.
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
