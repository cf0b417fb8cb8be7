/*
 * Checks how a dot scene builds its terrain from a tiles document: which page holds which tile,
 * how badly named, damaged or distant tiles refuse the zone, where the plane under the terrain
 * lies, and how surface-object sets report progress. Each test writes a zone with m_Zone, builds a
 * wrappers::CDotScene through Make, and then inspects the loader, the pages, the ray tests or the
 * recorded steps. Most tests compare the CSceneCounts taken before the load with those taken after
 * the scene is gone or refused, so a load that fails or ends must leave the scene manager as it
 * found it.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

#include <OGRE/OgreEntity.h>
#include <OGRE/OgreSubEntity.h>

#include "scene/SceneCounts.h"
#include "scene/ZoneFixture.h"
#include "scene/ZoneWorld.h"
#include "scene/ogre/DotScene.h"
#include "scene/ogre/PageWithEntitiesInfoTmpl.h"
#include "scene/ogre/TerrainLoader.h"

namespace {

class TerrainTilesTest : public ::testing::Test
{
protected:
    std::unique_ptr<wrappers::CDotScene> Make(const xml::CNodePtr& scene)
    {
        // Cleared on each call, so m_Progress holds only the latest scene's steps; the callback
        // appends each reported text and fraction in order.
        m_Progress.clear();
        return std::make_unique<wrappers::CDotScene>(&m_World.Mgr(), scene, true, 0.2f, 0.6f,
                                                     [this](const std::string& text, float fraction) {
                                                         m_Progress.emplace_back(text, fraction);
                                                     });
    }
    Ogre::SceneManager* Level() { return m_World.Scene(); }

    // The node of the plane under the terrain.
    Ogre::SceneNode* UnderGroundPlane()
    {
        // The cast holds because only objects of the "Entity" type are listed. The first entity
        // whose first sub-entity uses "BlackUnderGround" is taken, and null means no such plane
        // exists.
        for (const auto& entry : Level()->getMovableObjects("Entity")) {
            auto* entity = static_cast<Ogre::Entity*>(entry.second);
            if (entity->getSubEntity(0)->getMaterialName() == "BlackUnderGround")
                return entity->getParentSceneNode();
        }
        return nullptr;
    }

    // Declared before m_Zone, so it is destroyed after it: m_Zone's destructor removes its meshes
    // from the mesh manager while the world still exists.
    CZoneWorld m_World;
    CZoneFixture m_Zone;
    CZoneWorld::CProgress m_Progress;
};

} // namespace

// Each page shows the tile of its own grid key: pages beyond the largest key,
// and keys no page has, stay empty.
TEST_F(TerrainTilesTest, PagesShowTheTilesOfTheirKeys)
{
    // Four keys lie inside the bounds 0..300 by 0..200, and "-1.0" lies outside them. With tiles
    // of 100, the bounds make 3 by 2 pages, x 0 to 2 and z 0 to 1.
    m_Zone.WriteTiles("dz",
                      {{"0.0", "0,0,0"}, {"0.1", "0,0,100"}, {"1.0", "100,0,0"}, {"1.1", "100,0,100"}, {"-1.0", "-100,0,0"}},
                      "0,0,0", "300,20,200", 100);
    const CSceneCounts before(Level());
    {
        auto scene = Make(m_Zone.Scene("TerrainLod0Distance='10000' DeepestPoint='-5' DistanceToTileForCollisionMultiplier='1'"));
        auto* loader = static_cast<wrappers::CTerrainLoader*>(scene->GetTerrainPager()->getPageLoader());
        EXPECT_EQ(1, loader->GetMaxX());
        EXPECT_EQ(1, loader->GetMaxZ());
        EXPECT_EQ("dz.-1.0.0.mesh", loader->GetTiles().at({-1, 0}).m_Mesh);
        scene->UpdatePagers();

        const auto& pages = scene->GetTerrainDetailLevel()->getLoadedPages();
        ASSERT_EQ(6u, pages.size());
        for (const auto& page : pages) {
            const auto& records = dynamic_cast<const wrappers::CPageEntities&>(*page.second).GetRecords();
            const int x = page.first.first, z = page.first.second;
            // Column x = 2 has no key, so its pages stay empty. Every other page holds exactly its
            // key's tile, placed at the key times the tile size: key 1.1, for example, sits at
            // (100, 0, 100).
            if (x > 1) {
                EXPECT_TRUE(records.empty()) << x << "," << z;
                continue;
            }
            ASSERT_EQ(1u, records.size()) << x << "," << z;
            EXPECT_EQ("dz." + sds::TileName({x, z}) + ".0.mesh.entity", records[0].m_Entity->getName());
            EXPECT_EQ(Ogre::Vector3(x * 100.0f, 0, z * 100.0f), records[0].m_Position);
        }
        // The loaded tiles answer ray tests with their ground; an empty page does not.
        const sds::CTerrainRayTestPtr rays = m_World.Mgr().GetTerrainRayTest();
        ASSERT_TRUE(rays);
        // The ray from (50, 10, 150) falls on page (0, 1), whose flat tile at y 0 lies 10 below
        // it. The ray from (250, 10, 50) falls on the empty page (2, 0) and meets nothing.
        EXPECT_FLOAT_EQ(10.0f, rays->RayTest(sds::CVector(50, 10, 150), sds::CVector::NEGATIVE_UNIT_Y)->m_Distance);
        EXPECT_FALSE(rays->RayTest(sds::CVector(250, 10, 50), sds::CVector::NEGATIVE_UNIT_Y));
    }
    // The scene was destroyed at the end of the block, so its ray test has been withdrawn from the
    // manager.
    EXPECT_FALSE(m_World.Mgr().GetTerrainRayTest());
    EXPECT_EQ(before, CSceneCounts(Level()));
}

TEST_F(TerrainTilesTest, TileNamesAreXDotZ)
{
    const CSceneCounts before(Level());
    for (const char* name : {"3", "3.4.5", "x.1"}) {
        // No meshes are written for these documents. Each of the three names is refused with the
        // same message, and the refused load leaves the scene counts unchanged.
        m_Zone.WriteTiles("dz", {{"0.0", "0,0,0"}, {name, "0,0,0"}}, "0,0,0", "100,0,100", 100, false);
        try {
            Make(m_Zone.Scene("TerrainLod0Distance='100' DeepestPoint='-5'"));
            ADD_FAILURE() << name;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ("xz.size() == 2 && \"name should have format X.Z\"", e.what());
        }
        EXPECT_EQ(before, CSceneCounts(Level())) << name;
    }
}

// A tile is paged in only as the jumper nears it: one whose mesh is damaged
// refuses the zone as it loads, not a hole in the ground during the jump.
TEST_F(TerrainTilesTest, ADamagedTileRefusesTheZoneByItsName)
{
    m_Zone.WriteTiles("dz", {{"0.0", "0,0,0"}, {"1.0", "100,0,0"}}, "0,0,0", "200,20,100", 100);
    // The path is relative to the working directory. The size check confirms that the shipped mesh
    // was read, so half of it is a truncated mesh and not an empty file.
    std::ifstream shipped("../data/gfx/meshes/cube.mesh", std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(shipped)), std::istreambuf_iterator<char>());
    ASSERT_GT(whole.size(), 100u);
    // The truncated copy takes the file name of tile 1.0 in the zone folder, and the scene's
    // FileSystem element adds that folder as a place to look.
    std::ofstream(m_Zone.Folder() + "dz.1.0.0.mesh", std::ios::binary) << whole.substr(0, whole.size() / 2);
    const CSceneCounts before(Level());
    try {
        Make(m_Zone.Scene("TerrainLod0Distance='10000' DeepestPoint='-5'", {},
                          "<FileSystem Path='" + m_Zone.Folder() + "'/>"));
        ADD_FAILURE() << "the zone was loaded";
    } catch (const std::runtime_error& e) {
        const std::string text = e.what();
        // A result of 0 means the message starts with this text: first the tiles file, then the
        // folder of the unreadable mesh, with the mesh name and the reason after it.
        EXPECT_EQ(0u, text.find("A terrain tile of " + m_Zone.Folder() + "tiles.xml cannot be used: Cannot open file: " +
                                m_Zone.Folder()))
            << text;
        EXPECT_NE(std::string::npos, text.find("dz.1.0.0.mesh (it is a damaged mesh")) << text;
    }
    EXPECT_EQ(before, CSceneCounts(Level()));
}

// A page's static geometry holds nothing beyond 512 km of the origin: a tile
// placed farther stopped the program with the engine's "Point out of bounds"
// as its page came into view. The zone is refused naming the tile.
TEST_F(TerrainTilesTest, ATilePlacedBeyondWhatAPageHoldsRefusesTheZone)
{
    bool meshes = true;
    for (const char* pos : {"600000,0,0", "0,-3e38,0", "0,0,1e30"}) {
        m_Zone.WriteTiles("dz", {{"0.0", "0,0,0"}, {"1.0", pos}}, "0,0,0", "200,20,100", 100, meshes);
        // Later passes reuse the same tile names, whose meshes already exist from the first pass,
        // so no meshes are built again.
        meshes = false;
        const CSceneCounts before(Level());
        try {
            auto scene = Make(m_Zone.Scene("TerrainLod0Distance='10000' DeepestPoint='-5'", {},
                                           "<FileSystem Path='" + m_Zone.Folder() + "'/>"));
            scene->GetTerrainPager()->update();
            ADD_FAILURE() << pos << " was taken";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ("The terrain tiles file " + m_Zone.Folder() + "tiles.xml has a \"Tile\" \"1.0\" whose \"Pos\" (" +
                          pos + ") lies more than 500000 m from the origin.",
                      e.what());
        }
        EXPECT_EQ(before, CSceneCounts(Level())) << pos;
    }
    // Just within, both ways, the tiles are placed.
    m_Zone.WriteTiles("dz", {{"0.0", "-500000,0,500000"}, {"1.0", "500000,-500000,0"}}, "0,0,0", "200,20,100", 100,
                      false);
    auto scene = Make(m_Zone.Scene("TerrainLod0Distance='10000' DeepestPoint='-5'", {},
                                   "<FileSystem Path='" + m_Zone.Folder() + "'/>"));
    std::size_t placed = 0;
    // The callback keeps the first argument of the last report; after one update, both tiles count
    // as placed.
    scene->GetTerrainLoader()->SetTilePlaced([&placed](std::size_t count, std::size_t) { placed = count; });
    scene->GetTerrainPager()->update();
    EXPECT_EQ(2u, placed);
}

TEST_F(TerrainTilesTest, ThePlaneUnderTheTerrainLiesUnderAllOfIt)
{
    m_Zone.WriteTiles("dz", {{"0.0", "0,0,0"}}, "200,0,-100", "1200,50,400", 100);
    auto scene = Make(m_Zone.Scene("TerrainLod0Distance='0' DeepestPoint='-7'"));
    Ogre::SceneNode* plane = UnderGroundPlane();
    ASSERT_NE(nullptr, plane);
    // The plane is scaled to the bounds' extent, 1000 by 500, and centred under them at x (200 +
    // 1200) / 2 = 700 and z (-100 + 400) / 2 = 150. It sits at DeepestPoint, -7.
    EXPECT_EQ(Ogre::Vector3(1000, 1, 500), plane->getScale());
    EXPECT_EQ(Ogre::Vector3(700, -7, 150), plane->getPosition());
    const Forests::TBounds& bounds = scene->GetTerrainPager()->getBounds();
    EXPECT_EQ(200, bounds.left);
    EXPECT_EQ(-100, bounds.top);
    EXPECT_EQ(1200, bounds.right);
    EXPECT_EQ(400, bounds.bottom);
    // No range for the terrain: no detail level, but the loader is there.
    EXPECT_EQ(nullptr, scene->GetTerrainDetailLevel());
    EXPECT_TRUE(scene->GetTerrainPager()->getDetailLevels().empty());
    EXPECT_NE(nullptr, scene->GetTerrainPager()->getPageLoader());
}

TEST_F(TerrainTilesTest, SurfaceObjectSetsEachReportTheirShare)
{
    m_Zone.WriteTiles("dz", {{"0.0", "0,0,0"}}, "0,0,0", "100,0,100", 100);
    const std::vector<std::string> objects = {"Name='A' SurfaceObjectSaturation='1' StaticDist='50' CollisionMeshesDist='5'",
                                              "Name='B' SurfaceObjectSaturation='1' StaticDist='50' CollisionMeshesDist='5'",
                                              "Name='C' SurfaceObjectSaturation='1' StaticDist='50' CollisionMeshesDist='5'"};
    auto scene = Make(m_Zone.Scene("TerrainLod0Distance='100' DeepestPoint='-5' Name='zone'", objects));
    std::vector<float> shares;
    for (const auto& step : m_Progress)
        if (step.first == "Loading surface objects")
            shares.push_back(step.second);
    ASSERT_EQ(3u, shares.size());
    EXPECT_FLOAT_EQ(0.38f, shares[0]);
    EXPECT_FLOAT_EQ(0.52f, shares[1]);
    EXPECT_FLOAT_EQ(0.66f, shares[2]);
    // The placement files are the terrain's folder, the zone's name, the set's name.
    EXPECT_TRUE(m_World.m_Log.Has("Warning: Surface object file does not exist: '" + m_Zone.Folder() + "zone.B.so'"));
    EXPECT_TRUE(scene->GetSurfaceObjects().empty());
}

TEST_F(TerrainTilesTest, NoSurfaceObjectsWhenTheSettingsWantNone)
{
    m_Zone.WriteTiles("dz", {{"0.0", "0,0,0"}}, "0,0,0", "100,0,100", 100);
    // With SurfaceObjects set to 0 in the application's Graphics settings, the sets are never
    // loaded.
    m_World.App().m_Settings->AddChild("Graphics")->AddAttribute("SurfaceObjects", "0");
    // "Name" is then not needed either.
    auto scene = Make(m_Zone.Scene("TerrainLod0Distance='100' DeepestPoint='-5'",
                                   {"Name='A' SurfaceObjectSaturation='1' StaticDist='50' CollisionMeshesDist='5'"}));
    for (const auto& step : m_Progress)
        EXPECT_NE("Loading surface objects", step.first);
    EXPECT_TRUE(scene->GetSurfaceObjects().empty());
}
