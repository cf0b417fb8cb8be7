/*
 * Builds one surface object set from its zone element. Saturation and the three distances are read
 * first; the function returns null when nothing would be shown or when the placement file is
 * absent. Otherwise it makes the file's loader and a pager bounded by the file's corners, with
 * pages one tile wide and the context's shared batch and impostor geometry. It then adds one
 * detail level for each positive distance.
 */
#include "scene/ogre/SurfaceObjectSet.h"

#include <boost/filesystem.hpp>

#include "core/DataFile.h"
#include "core/ILogMgr.h"
#include "scene/ogre/PageWithEntitiesInfoTmpl.h"
#include "scene/ogre/StaticGeometryPage.h"
#include "scene/ogre/paging/BatchPage.h"
#include "scene/ogre/paging/ImpostorPage.h"

namespace wrappers {

std::shared_ptr<CSurfaceObjectSet> CreateSurfaceObjects(const xml::CNodePtr& object, const std::string& path,
                                                        const std::string& zoneName, float multiplier,
                                                        const CSurfaceObjectsContext& context)
{
    // Scaled by the multiplier. For example, 0.5 * 0.6 gives 0.3, the threshold the loader
    // compares each placement against.
    const float saturation = object->GetAttribute("SurfaceObjectSaturation")->GetValue<float>() * multiplier;
    float staticDist = object->GetAttribute("StaticDist", 0.0f);
    float batchDist = object->GetAttribute("BatchDist", 0.0f);
    float impostorsDist = object->GetAttribute("ImpostersDist", 0.0f);
    // Example: static 0 and batch 300 without shaders become static 300, with batched and
    // impostors at 0.
    if (!context.m_UseShaders) {
        // Without shaders only static pages, out to the batched range when no static one is given.
        if (staticDist < 0.0001f)
            staticDist = batchDist;
        batchDist = 0.0f;
        impostorsDist = 0.0f;
    }
    // A null result means the zone has no set for this element.
    if (saturation <= 0.0f || (staticDist <= 0.0f && batchDist <= 0.0f && impostorsDist <= 0.0f))
        return nullptr;

    const std::string name = object->GetAttribute("Name")->GetValue();
    // For example, path "data/", zone "Z" and name "N" give "data/Z.N.so".
    const std::string file = path + zoneName + "." + name + ".so";
    if (!boost::filesystem::exists(file)) {
        if (sds::ILogMgr* log = sds::ILogMgr::GetSingleton())
            log->LogWarning("Surface object file does not exist: '" + file + "'");
        return nullptr;
    }

    sds::SceneDataFile(*object, "Name", file);

    auto set = std::make_shared<CSurfaceObjectSet>();
    set->m_Name = name;
    set->m_GenerateCollisions = object->GetAttribute("GenerateCollisions", true);
    set->m_Loader = std::make_shared<CSurfaceObjectsLoader>(context.m_SceneMgr, file, saturation, 2,
                                                            object->GetAttribute("LogInfo", false), context.m_Entities);
    const sds::CVector first = set->m_Loader->GetFirstCorner();
    const sds::CVector second = set->m_Loader->GetSecondCorner();
    // Orders the corners by x, so the smaller x comes first.
    const Forests::TBounds bounds = second.x >= first.x ? Forests::TBounds(first.x, first.z, second.x, second.z)
                                                        : Forests::TBounds(second.x, second.z, first.x, first.z);
    // The page size equals the tile width, so page indexes match the tile keys that the loader
    // looks up.
    set->m_Pager = std::make_shared<Forests::PagedGeometry>(context.m_SceneMgr->getCamera("DefaultCamera"),
                                                            set->m_Loader->GetTileSize().x);
    set->m_Pager->setBounds(bounds);
    set->m_Pager->setPageLoader(set->m_Loader.get());
    set->m_Pager->setShared(context.m_BatchGeometry);
    set->m_Pager->setShared(context.m_Impostors);
    // Read here because GetSurfaceObjectsAround uses it as the set's collision search radius.
    set->m_CollisionMeshesDist = object->GetAttribute("CollisionMeshesDist")->GetValue<float>();
    if (staticDist > 0.0f)
        set->m_Static = set->m_Pager->addDetailLevel<CPageWithEntitiesInfoTmpl<CStaticGeometryPage>>(staticDist, 0);
    if (batchDist > 0.0f)
        set->m_Batched = set->m_Pager->addDetailLevel<CPageWithEntitiesInfoTmpl<Forests::BatchPage>>(batchDist, 0);
    if (impostorsDist > 0.0f)
        set->m_Impostors =
            set->m_Pager->addDetailLevel<CPageWithEntitiesInfoTmpl<Forests::ImpostorPage>>(impostorsDist, 0);
    return set;
}

} // namespace wrappers
