/*
 * Builds a drop zone's graphics in the constructor and keeps them running per frame. Load makes
 * the camera, an optional Caelum sky, the scene, a first terrain placement and a first update of
 * each surface object pager, moving the progress report from 0.0 to 1.0. Any failure during
 * loading runs TearDown and then rethrows. Update spends one shared paging budget per frame and
 * then moves the sky. GetSurfaceObjectsAround searches the terrain level and one level of each
 * colliding surface set, drawing every search from a single time budget. UseOgreZoneLoader
 * registers the class as the graphics manager's zone factory.
 */
#include "scene/ogre/OgreZoneLoader.h"

#include <chrono>
#include <exception>
#include <stdexcept>

#include "core/Exception.h"
#include "core/ILogMgr.h"
#include "core/services/IApplication.h"
#include "scene/GraphicsSettings.h"
#include "scene/ogre/Caelum.h"
#include <OGRE/OgreException.h>
#include <OGRE/OgreMaterialManager.h>
#include <OGRE/OgreTechnique.h>
#include "scene/ogre/PageWithEntitiesInfoTmpl.h"
#include "scene/ogre/TerrainLoader.h"
#include "scene/ogre/paging/GeometryPage.h"

namespace wrappers {

namespace {

// A page's build step or two a frame, well within a frame of 60 per second.
const double kPagingBudgetMs = 1.0;

} // namespace

COgreZoneLoader::COgreZoneLoader(const xml::CNodePtr& zone, const sds::LoadingProgressCallback& progress)
    : sds::IZoneGraphics("DZGfx"), m_GfxMgr(&COgreGfxMgr::Get()), m_PagingBudget(kPagingBudgetMs)
{
    // The check comes before anything is built, so this throw needs no TearDown.
    if (!zone)
        throw std::runtime_error("Conf && \"Should not be given an empty config\"");
    try {
        Load(zone, progress);
    } catch (const Ogre::Exception& e) {
        // A constructor that throws never runs its destructor, so the partial load has to be
        // undone here before the exception leaves.
        TearDown();
        // What went wrong, without the rendering engine's function and source file.
        throw std::runtime_error(e.getDescription());
    } catch (...) {
        TearDown();
        throw;
    }
}

// Runs the same teardown as a failed constructor.
COgreZoneLoader::~COgreZoneLoader()
{
    TearDown();
}

// The progress milestones are: sky at 0.0, scene from 0.2 (CDotScene reports within 0.2 to 0.6),
// terrain from 0.8 to 0.9, and surface objects from 0.9 to 1.0.
void COgreZoneLoader::Load(const xml::CNodePtr& zone, const sds::LoadingProgressCallback& progress)
{
    // A jump over no ground never ends: the jumper falls on for good.
    if (!zone->HasChild("Terrain") && !zone->HasChildById("BoundingBox", "Boundaries", "Name,Id"))
        throw std::runtime_error("It has no \"Terrain\", so there is no ground to land on.");
    m_GfxMgr->CreateCamera();
    progress("Initializing Sky", 0.0f);
    sds::IApplication* application = sds::IApplication::GetSingleton();
    // With no application singleton, shaders count as available.
    const bool useShaders =
        application ? sds::UseShaders(application->GetConfig(), application->GetSettings()) : true;
    // m_HasSky stays false without shaders or without a Caelum element, and also when MakeSky
    // finds the system disabled. CDotScene is then given true, so it supplies its own sky.
    if (zone->HasChild("Caelum") && useShaders)
        m_HasSky = MakeSky(zone->GetChild("Caelum"));
    progress("Loading Scene", 0.2f);
    m_Scene = std::make_shared<CDotScene>(m_GfxMgr, zone, !m_HasSky, 0.2f, 0.6f, progress);
    // A Terrain element must carry this attribute.
    if (zone->HasChild("Terrain"))
        m_GfxMgr->SetTerrainCollisionMultiplier(
            zone->GetChild("Terrain")->GetAttribute("DistanceToTileForCollisionMultiplier")->GetValue<float>());

    progress("Updating terrain", 0.8f);
    if (m_Scene->GetTerrainPager())
        PlaceTerrain(progress);
    const auto& sets = m_Scene->GetSurfaceObjects();
    float fraction = 0.9f;
    // Each set's pager is updated once so its pages near the camera load before the first frame.
    // With 4 sets, the reports read 0.9, 0.925, 0.95 and 0.975.
    for (const auto& set : sets) {
        progress("Updating surface objects", fraction);
        set->m_Pager->update();
        fraction += 0.1f / static_cast<float>(sets.size());
    }
}

// Each placed tile moves the bar across 0.8 to 0.9. For example, tile 10 of 40 reports 0.8 + 0.1 *
// 10 / 40 = 0.825.
void COgreZoneLoader::PlaceTerrain(const sds::LoadingProgressCallback& progress)
{
    // The first update places every tile in reach, for most of a second: the
    // bar moves tile by tile. A request to end, thrown by the report, waits
    // until the pager has finished, so that it is not left half way.
    const std::shared_ptr<CTerrainLoader> tiles = m_Scene->GetTerrainLoader();
    std::exception_ptr stopped;
    if (tiles)
        tiles->SetTilePlaced([&progress, &stopped](std::size_t placed, std::size_t count) {
            // Once a report has thrown, later tiles send no more reports.
            if (stopped)
                return;
            try {
                progress("Updating terrain", 0.8f + 0.1f * static_cast<float>(placed) / static_cast<float>(count));
            } catch (...) {
                stopped = std::current_exception();
            }
        });
    // The callback captures locals by reference, so it is cleared on both the throwing path and
    // the normal path before they go out of scope.
    try {
        m_Scene->GetTerrainPager()->update();
    } catch (...) {
        if (tiles)
            tiles->SetTilePlaced(nullptr);
        throw;
    }
    if (tiles)
        tiles->SetTilePlaced(nullptr);
    // The request to stop surfaces only now, after the pager's update has returned.
    if (stopped)
        std::rethrow_exception(stopped);
}

// Works whether or not loading finished. The sky and the scene are released before the camera is
// destroyed and the scene manager is reset. The ambient light is then restored from the
// application's Scene AmbientColor.
void COgreZoneLoader::TearDown()
{
    m_HasSky = false;
    m_Sky.reset();
    m_Scene.reset();
    m_GfxMgr->DestroyCamera();
    m_GfxMgr->ResetScene();
    if (sds::IApplication* application = sds::IApplication::GetSingleton()) {
        const sds::CVector ambient =
            xml::ParseVector(application->GetConfig()->GetChild("Scene")->GetAttribute("AmbientColor")->GetValue());
        m_GfxMgr->GetSceneManager()->setAmbientLight(Ogre::ColourValue(ambient.x, ambient.y, ambient.z, 1.0f));
    }
}

bool COgreZoneLoader::MakeSky(const xml::CNodePtr& caelum)
{
    // Returns false when the Caelum system is null, which leaves m_HasSky false.
    m_Sky = std::make_shared<CCaelum>(caelum, m_GfxMgr);
    // A disabled sky leaves the scene's own sky and sun in use.
    return m_Sky->GetSystem() != nullptr;
}

void COgreZoneLoader::UpdateSky(const sds::CTiming& timing)
{
    // Called only while m_HasSky is true, so both m_Sky and its system are non-null here.
    caelum::CaelumSystem& system = *m_Sky->GetSystem();
    system.updateSubcomponents(timing.m_Elapsed);
    // The haze's sun direction is only meaningful when the dome has haze enabled and a sun exists.
    if (!system.getSkyDome() || !system.getSkyDome()->getHazeEnabled() || !system.getSun())
        return;
    // Only this named terrain material receives the sun direction; if it is missing, the step is
    // skipped.
    const Ogre::MaterialPtr terrain = Ogre::MaterialManager::getSingleton().getByName("CaelumDemoTerrain1");
    if (!terrain || !terrain->getTechnique(0))
        return;
    Ogre::Pass* haze = terrain->getTechnique(0)->getPass("CaelumHaze");
    if (haze && haze->hasVertexProgram())
        haze->getVertexProgramParameters()->setNamedConstant("sunDirection", system.getSun()->getLightDirection());
}

void COgreZoneLoader::Update(const sds::CTiming& timing)
{
    // Resets the per-frame allowance before the pagers draw on it.
    m_PagingBudget.startFrame();
    m_Scene->UpdatePagers(&m_PagingBudget);
    if (m_HasSky)
        UpdateSky(timing);
}

// budget is passed by value, but SearchLevel takes it by reference, so time spent on terrain pages
// reduces what the surface sets get. The terrain radius is the page size times multiplier, e.g.
// 500 * 1.5 = 750.
void COgreZoneLoader::GetSurfaceObjectsAround(sds::IGfxMgr::CObjectQueue& output, const sds::CVector& point,
                                              float reach, float multiplier, float budget, const sds::CIsBaked& isBaked)
{
    if (m_Scene->GetTerrainPager() && m_Scene->GetTerrainDetailLevel())
        SearchLevel(m_Scene->GetTerrainDetailLevel(), output, point, reach,
                    m_Scene->GetTerrainPager()->getPageSize() * multiplier, budget, isBaked);
    for (const auto& set : m_Scene->GetSurfaceObjects()) {
        if (!set->m_GenerateCollisions)
            continue;
        // Only the first present level is searched, in the order static, batched, impostors.
        Forests::GeometryPageManager* level =
            set->m_Static ? set->m_Static : set->m_Batched ? set->m_Batched : set->m_Impostors;
        if (!level) {
            if (sds::ILogMgr* log = sds::ILogMgr::GetSingleton())
                log->LogError("At least one manager must be active, check configuration file for the drop zone "
                              "surface object: " + set->m_Name);
            throw std::runtime_error(
                "!\"At least one manager must be active, check configuration file for the drop zone surface object\"");
        }
        // Surface sets use their own CollisionMeshesDist as the radius, not the multiplier.
        SearchLevel(level, output, point, reach, set->m_CollisionMeshesDist, budget, isBaked);
    }
}

// budget is in seconds. It is checked before each page, so the last page searched can overrun it.
// For example, 0.002 left minus a 0.0015 page leaves 0.0005, so one more page is still searched.
void COgreZoneLoader::SearchLevel(Forests::GeometryPageManager* level, sds::IGfxMgr::CObjectQueue& output,
                                  const sds::CVector& point, float reach, float radius, float& budget,
                                  const sds::CIsBaked& isBaked)
{
    const Ogre::Vector3 at(point.x, point.y, point.z);
    for (const auto& entry : level->getLoadedPages()) {
        // Written as !(budget > 0) so that a NaN budget stops the search as well.
        if (!(budget > 0))
            return;
        Forests::GeometryPage* page = entry.second;
        // Pages that do not record entities, or that are hidden or still loading, contribute
        // nothing.
        auto* records = dynamic_cast<CPageEntities*>(page);
        if (!records || !page->isVisible() || !page->isLoaded())
            continue;
        // Timed finer than the budget: a whole page's conversion often takes
        // less than a millisecond, and a clock of whole milliseconds would
        // count most of them as nothing, and convert page after page.
        const auto start = std::chrono::steady_clock::now();
        records->Collect(at, reach, radius, output, isBaked);
        budget -= std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count();
    }
}

void UseOgreZoneLoader(COgreGfxMgr& gfxMgr)
{
    gfxMgr.SetZoneGraphicsFactory([](const xml::CNodePtr& zone, const sds::LoadingProgressCallback& progress) {
        return std::make_shared<COgreZoneLoader>(zone, progress);
    });
}

} // namespace wrappers
