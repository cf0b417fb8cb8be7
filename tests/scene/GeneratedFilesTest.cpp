/*
 * Checks the files generated for one zone against the rules that produced them: the zone
 * description read through CZoneWorld::HomeField, the tile list and tile meshes, the placement
 * files, and the physics files of the windsock and the simulated objects. The fixture adds the
 * zone's folder as a resource group of its own once per suite, so tile meshes and materials load
 * by name from kGroup. Tests that load tile meshes remove each one after reading it. Free helpers
 * read a file's bytes, a level's triangle indices, and the material-to-surface and collision-sound
 * tables of conf/materials.conf. The tests compare what they read with CHomeField's height field,
 * pond and landing-area rules.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include <boost/filesystem.hpp>
#include <OGRE/OgreBone.h>
#include <OGRE/OgreMaterialManager.h>
#include <OGRE/OgreMeshManager.h>
#include <OGRE/OgreMovableObject.h>
#include <OGRE/OgreParticleSystemManager.h>
#include <OGRE/OgreSkeletonManager.h>
#include <OGRE/OgreSubMesh.h>
#include <OGRE/OgreTechnique.h>

#include "core/Helpers.h"
#include "graphics/ogre/MeshGeometry.h"
#include "physics/zavuvi/PhysicsEntity.h"
#include "dzgen/TerrainTiles.h"
#include "scene/PlacementFile.h"
#include "scene/ZoneWorld.h"

namespace {

using dzgen::CHomeField;

// The zone file that the first test compares byte for byte with its copy under another folder.
const char* const kZone = "../data/Skorvel/HomeField.dz";
const char* const kGroup = "GeneratedFilesTest";

std::string Text(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    // The extra parentheses around the first iterator stop this line from being parsed as a
    // function declaration; the file is read in binary so its bytes are kept as they are.
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

bool Exists(const std::string& path)
{
    return boost::filesystem::exists(path);
}

// The indices of a level of detail's triangles.
std::vector<std::uint32_t> Indices(const Ogre::IndexData& data)
{
    // The guard keeps the buffer locked for reading while it lives, and pData points at the
    // buffer's first index; indexStart and indexCount pick out this level's range. For example,
    // indexStart 6 and indexCount 3 on a 16-bit buffer copy the seventh to ninth values, widened
    // to 32 bits so callers get one type.
    Ogre::HardwareBufferLockGuard lock(data.indexBuffer, Ogre::HardwareBuffer::HBL_READ_ONLY);
    // A 32-bit buffer is read as it is; any other index type takes the 16-bit path below.
    if (data.indexBuffer->getType() == Ogre::HardwareIndexBuffer::IT_32BIT) {
        const auto* values = static_cast<const std::uint32_t*>(lock.pData) + data.indexStart;
        return std::vector<std::uint32_t>(values, values + data.indexCount);
    }
    const auto* values = static_cast<const std::uint16_t*>(lock.pData) + data.indexStart;
    return std::vector<std::uint32_t>(values, values + data.indexCount);
}

// Every attribute of the list on the element.
void ExpectKeys(const xml::CNodePtr& element, std::initializer_list<const char*> keys)
{
    // EXPECT rather than ASSERT, so every missing key in the list is reported with the element's
    // path instead of stopping at the first one.
    for (const char* key : keys)
        EXPECT_TRUE(element->HasAttribute(key)) << element->GetPath() << " has no " << key;
}

// The physical surface conf/materials.conf gives each render material it maps.
std::map<std::string, std::string> Surfaces()
{
    std::map<std::string, std::string> surfaces;
    const xml::CNodePtr conf = xml::LoadXmlFile("../conf/materials.conf")->GetChild("Materials");
    // Each Surface element lists render materials split at commas in Materials, and every one of
    // them is mapped to that element's Type. A material listed under two Surface elements keeps
    // the later type, because the map entry is overwritten.
    xml::ForEachChild(*conf, "Surface", [&](const xml::CNodePtr& surface) {
        for (const std::string& name : sds::SplitAtAnyOf(surface->GetAttribute("Materials")->GetValue(), ","))
            surfaces[name] = surface->GetAttribute("Type")->GetValue();
    });
    return surfaces;
}

// The render materials conf/materials.conf maps onto physical surfaces.
std::set<std::string> MappedMaterials()
{
    std::set<std::string> materials;
    // Only the map's keys are kept, so each material appears once whatever its surface.
    for (const auto& surface : Surfaces())
        materials.insert(surface.first);
    return materials;
}

// The surfaces conf/materials.conf plays a sound on when the material touches them.
std::set<std::string> SoundingSurfaces(const std::string& material)
{
    std::set<std::string> surfaces;
    const xml::CNodePtr conf = xml::LoadXmlFile("../conf/materials.conf")->GetChild("Materials");
    // Each Collision element pairs the lists MaterialOne and MaterialTwo, which are split at
    // commas and spaces. If the material is in one list, every name in the other list is
    // collected. For example, MaterialOne "JumperBody, Canopy" with MaterialTwo "Grass" adds Grass
    // for either material. A material named in both lists collects both.
    xml::ForEachChild(*conf, "Collision", [&](const xml::CNodePtr& collision) {
        const auto ones = sds::SplitAtAnyOf(collision->GetAttribute("MaterialOne")->GetValue(), ", ");
        const auto twos = sds::SplitAtAnyOf(collision->GetAttribute("MaterialTwo")->GetValue(), ", ");
        if (std::find(ones.begin(), ones.end(), material) != ones.end())
            surfaces.insert(twos.begin(), twos.end());
        if (std::find(twos.begin(), twos.end(), material) != twos.end())
            surfaces.insert(ones.begin(), ones.end());
    });
    return surfaces;
}

// The zone's folder as a resource group of its own, for the tests that load its files.
class GeneratedFilesTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Called first, so the test environment is set up before the resource group manager's
        // singleton is used.
        COgreTestEnvironment::Get();
        Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
        groups.addResourceLocation("../data/Skorvel/HomeField", "FileSystem", kGroup);
        // Initialising the group parses its scripts, so the tile materials can be found by name in
        // kGroup and the tile meshes can be loaded from it.
        groups.initialiseResourceGroup(kGroup);
    }
    static void TearDownTestSuite()
    {
        Ogre::ResourceGroupManager::getSingleton().destroyResourceGroup(kGroup);
        // Particle templates parsed from the group's scripts are removed by the group's name, so a
        // later suite does not find them.
        Ogre::ParticleSystemManager::getSingleton().removeTemplatesByResourceGroup(kGroup);
    }

    // gtest builds a fixture for each test, so each test reads its own copy of the zone
    // description.
    xml::CNodePtr m_Scene = CZoneWorld::HomeField();
};

} // namespace

TEST_F(GeneratedFilesTest, TheDropZoneFileHasEveryKey)
{
    // Each test here reads names and values from the zone description and checks that the files it
    // names exist on disk.
    EXPECT_EQ("Home Field", m_Scene->GetAttribute("FullName")->GetValue());
    EXPECT_FLOAT_EQ(30, m_Scene->GetChild("GroundLevel")->GetAttribute("Value")->GetValue<float>());
    EXPECT_FALSE(m_Scene->HasChild("Preset"));
    // The zone file must be byte-identical to its copy under the other folder.
    EXPECT_EQ(Text(kZone), Text("../data/Merrowick/HomeField.dz"));
    EXPECT_TRUE(boost::filesystem::is_directory(m_Scene->GetChild("FileSystem")->GetAttribute("Path")->GetValue()));

    const xml::CNodePtr terrain = m_Scene->GetChild("Terrain");
    ExpectKeys(terrain, {"Path", "TerrainTiles", "TerrainLod0Distance", "DeepestPoint", "Name",
                         "DistanceToTileForCollisionMultiplier"});
    const std::string path = terrain->GetAttribute("Path")->GetValue();
    // TerrainTiles is joined to Path by plain concatenation, so Path has to end with a separator
    // for the file to be found.
    EXPECT_TRUE(Exists(path + terrain->GetAttribute("TerrainTiles")->GetValue()));
    EXPECT_LT(terrain->GetAttribute("DeepestPoint")->GetValue<float>(), -11.0f);
    int objects = 0;
    xml::ForEachChild(*terrain, "Object", [&](const xml::CNodePtr& object) {
        ++objects;
        ExpectKeys(object, {"SurfaceObjectSaturation", "StaticDist", "BatchDist", "ImpostersDist", "Name",
                            "GenerateCollisions", "LogInfo", "CollisionMeshesDist"});
        // Each Object's placement file is named terrain Path plus terrain Name, a dot, the
        // object's Name and ".so", the same pattern the placement tests open.
        EXPECT_TRUE(Exists(path + terrain->GetAttribute("Name")->GetValue() + "." +
                           object->GetAttribute("Name")->GetValue() + ".so"));
    });
    // Exactly three Object children: one more or one fewer fails here even if every one of them is
    // valid.
    EXPECT_EQ(3, objects);

    ExpectKeys(m_Scene->GetChild("Fog"), {"Color", "LinearStart", "LinearEnd", "Density"});
    const xml::CNodePtr caelum = m_Scene->GetChild("Caelum");
    ExpectKeys(caelum, {"Enabled", "ManageSceneFog", "SceneFogDensityMultiplier", "ManageAmbientLight", "GroundFogEnabled",
                        "HazeEnabled", "TimeScale", "UpdateRate"});
    for (const char* component :
         {"CAELUM_COMPONENT_SKY_COLOUR_MODEL", "CAELUM_COMPONENT_SUN", "CAELUM_COMPONENT_SOLAR_SYSTEM_MODEL",
          "CAELUM_COMPONENT_SKY_DOME", "CAELUM_COMPONENT_STARFIELD", "CAELUM_COMPONENT_CLOUDS"})
        EXPECT_TRUE(caelum->HasChild(component)) << component;
    ExpectKeys(caelum->GetChild("Sun"),
               {"AmbientMultiplier", "DiffuseMultiplier", "SpecularMultiplier", "AutoDisable", "AutoDisableThreshold"});
    ExpectKeys(caelum->GetChild("Moon"), {"AutoDisable", "AutoDisableThreshold"});
    ExpectKeys(caelum->GetChild("Clouds"), {"Speed", "BlendTime", "Cover"});
    ExpectKeys(caelum->GetChild("Time"), {"Seconds", "Minutes", "Hour", "TimeZone", "Day", "Month", "Year"});
    ExpectKeys(caelum->GetChild("SolarSystem"), {"ObserverLongitude", "ObserverLatitude", "StarfieldInclination"});

    // Without shaders the sky box, as in every scene: no dome hides it.
    EXPECT_FALSE(m_Scene->HasChild("SkyDome"));
    ExpectKeys(m_Scene->GetChild("SkyBox"), {"Distance", "Material"});
    EXPECT_EQ("directional", m_Scene->GetChild("SunLight")->GetChild("light")->GetAttribute("type")->GetValue());

    // A light, a billboard set and a particle system.
    std::set<std::string> kinds;
    xml::ForEachChild(*m_Scene->GetChild("nodes"), "node", [&](const xml::CNodePtr& node) {
        // A node marked static adds "static" to the set, so the equality below fails if any node
        // is static.
        if (node->GetAttribute("static", false))
            kinds.insert("static");
        for (const char* kind : {"light", "billboardSet", "particlesystem"})
            if (node->HasChild(kind))
                kinds.insert(kind);
    });
    EXPECT_EQ((std::set<std::string>{"billboardSet", "light", "particlesystem"}), kinds);

    // What the level loader reads, with the files it names.
    for (const char* element : {"Target", "SimObj", "WindSock"})
        xml::ForEachChild(*m_Scene, element, [&](const xml::CNodePtr& object) {
            EXPECT_TRUE(Exists(object->GetAttribute("File")->GetValue())) << object->GetAttribute("File")->GetValue();
            ExpectKeys(object, {"Position", "Orientation"});
        });
    // GetChildren is keyed by element name, so count gives the number of SimObj elements.
    EXPECT_EQ(2u, m_Scene->GetChildren().count("SimObj"));
    EXPECT_EQ(2u, m_Scene->GetChildren().count("WindSock"));
    EXPECT_TRUE(m_Scene->HasChild("Tree"));
    xml::ForEachChild(*m_Scene, "Tree", [](const xml::CNodePtr& tree) { ExpectKeys(tree, {"Pos", "Scale"}); });
    EXPECT_TRUE(m_Scene->HasChild("Airplane"));
    const xml::CNodePtr music = m_Scene->GetChildById("Stream", "BgMusic", "Name,Id");
    EXPECT_TRUE(Exists(music->GetAttribute("File")->GetValue()));
    ExpectKeys(music, {"Loop"});
}

// The camera stands above the ground and looks at the target over the
// landing area, which is flat.
TEST_F(GeneratedFilesTest, TheCameraFacesTheLandingArea)
{
    const sds::CVector camera = m_Scene->GetChild("Camera")->GetAttribute("Pos")->GetValue<sds::CVector>();
    const sds::CVector target = m_Scene->GetChild("Target")->GetAttribute("Position")->GetValue<sds::CVector>();
    // Height above the ground directly under the camera, not above zero: the camera must be more
    // than 30 m over the terrain at its x and z.
    EXPECT_GT(camera.y - CHomeField::Height(camera.x, camera.z), 30.0);
    // Only the horizontal distance counts; the camera's and target's heights are left out.
    EXPECT_LT(std::hypot(camera.x - target.x, camera.z - target.z), 500.0);
    // Compared as float because that is the precision of the target's position, so the target must
    // sit exactly on the height field.
    EXPECT_FLOAT_EQ(static_cast<float>(CHomeField::Height(target.x, target.z)), target.y);
    // Samples along x across the landing diameter in 20 m steps: a radius of 50 samples -50, -30,
    // up to 50, while a radius of 45 stops at 35. Every sample must be at height zero, so the area
    // is both flat and at the target's level.
    for (double dx = -CHomeField::kLandingRadius; dx <= CHomeField::kLandingRadius; dx += 20)
        EXPECT_NEAR(0.0, CHomeField::Height(target.x + dx, target.z), 1e-9) << dx;
}

TEST_F(GeneratedFilesTest, TilesCoverTheZoneWithoutSeams)
{
    const xml::CNodePtr tiles = xml::LoadXmlFile("../data/Skorvel/HomeField/HomeField.tiles")->GetChild("Tiles");
    EXPECT_EQ("HomeField", tiles->GetAttribute("Name")->GetValue());
    const sds::CVector min = xml::ParseVector(tiles->GetAttribute("MinCorner")->GetValue());
    const sds::CVector max = xml::ParseVector(tiles->GetAttribute("MaxCorner")->GetValue());
    // Only min.x, max.z and the tile size's x are checked here; the grid below relies on min.z as
    // well.
    EXPECT_EQ(-1000, min.x);
    EXPECT_EQ(1000, max.z);
    EXPECT_EQ(250, xml::ParseVector(tiles->GetAttribute("TileSize")->GetValue()).x);

    const std::set<std::string> mapped = MappedMaterials();
    std::set<sds::CTileKey> keys;
    int waters = 0;
    xml::ForEachChild(*tiles, "Tile", [&](const xml::CNodePtr& tile) {
        const sds::CTileKey key = sds::ParseTileName(tile->GetAttribute("Name")->GetValue());
        keys.insert(key);
        const sds::CVector pos = xml::ParseVector(tile->GetAttribute("Pos")->GetValue());
        // With a min corner at (-1000, _, -1000), key {2, 5} must sit at (-500, 0, 250), which is
        // 250 m for each step of the key.
        EXPECT_EQ(sds::CVector(min.x + 250 * key.x, 0, min.z + 250 * key.z), pos);
        const Ogre::MeshPtr mesh =
            Ogre::MeshManager::getSingleton().load("HomeField." + sds::TileName(key) + ".0.mesh", kGroup);
        // Every point of the ground is the height field's at its place, the
        // same seen from either tile of a seam; the pond's water lies at the
        // water's level, its edge under the shore.
        const wrappers::CMeshGeometry geometry = wrappers::ReadMeshGeometry(*mesh);
        // Every submesh material has to be mapped in conf/materials.conf, or the physics world
        // would have no surface for it.
        for (const wrappers::CMeshGeometry::CSubMesh& sub : geometry.m_SubMeshes) {
            EXPECT_TRUE(mapped.count(sub.m_Material)) << sub.m_Material;
            const bool water = sub.m_Material == dzgen::kWaterMaterial;
            // The bool adds one for each water submesh across all tiles; the pond must come out as
            // a single submesh.
            waters += water;
            for (const Ogre::Vector3& p : geometry.m_Sources[sub.m_Source].m_Positions) {
                // Vertex positions are local to the tile, so the tile's position is added to find
                // the height field's place.
                const double x = pos.x + p.x, z = pos.z + p.z;
                if (!water) {
                    // The comparison is exact, with no tolerance, so a seam matches only if both
                    // tiles write the same float. An ASSERT inside the lambda returns from the
                    // lambda only, so the remaining tiles are still checked.
                    ASSERT_EQ(static_cast<float>(CHomeField::Height(x, z)), p.y);
                    continue;
                }
                ASSERT_EQ(static_cast<float>(CHomeField::kWaterLevel), p.y);
                const double fromMiddle = std::hypot(x - CHomeField::kPond.x, z - CHomeField::kPond.z);
                // The 1e-3 allows for float rounding on the pond's rim.
                ASSERT_LE(fromMiddle, CHomeField::kPondRadius + 1e-3);
                // Any water vertex more than 1 m from the pond's middle must lie where the ground
                // rises more than 1 m above the water, which keeps the water's edge hidden under
                // the shore.
                if (fromMiddle > 1.0) {
                    ASSERT_GT(CHomeField::Height(x, z), CHomeField::kWaterLevel + 1.0) << x << ", " << z;
                }
            }
        }
        Ogre::MeshManager::getSingleton().remove(mesh);
    });
    // Duplicate tile names collapse in the set, so 64 also rules out repeats. With keys running
    // from {0,0} to {7,7}, this is an 8 by 8 grid of 250 m tiles across the 2000 m span.
    EXPECT_EQ(64u, keys.size());
    EXPECT_EQ(1, waters);
    EXPECT_EQ((sds::CTileKey{0, 0}), *keys.begin());
    EXPECT_EQ((sds::CTileKey{7, 7}), *keys.rbegin());
}

// The grass and the field take their lighter and darker patches from the
// tiles' vertex colours, so that each of their pixels samples one picture:
// the colours vary over the zone, lighter and darker, and the other surfaces
// carry none.
TEST_F(GeneratedFilesTest, GrassAndFieldCarryThePatchesInTheirVertices)
{
    const std::set<std::string> patched{"Terrain/Grass", "Terrain/Field"};
    for (const std::string& name : patched) {
        const Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().getByName(name, kGroup);
        ASSERT_TRUE(material) << name;
        const Ogre::Pass& pass = *material->getTechnique(0)->getPass(0);
        // Tracking both ambient and diffuse makes the vertex colour tint the one texture under
        // every kind of light.
        EXPECT_EQ(Ogre::TVC_AMBIENT | Ogre::TVC_DIFFUSE, pass.getVertexColourTracking()) << name;
        EXPECT_EQ(1u, pass.getNumTextureUnitStates()) << name;
    }
    std::map<std::string, std::pair<float, float>> range; // darkest and lightest red
    // Walks every tile of the grid by key rather than by the tiles file, so a missing tile file
    // fails the load.
    for (int x = 0; x < CHomeField::kTiles; ++x) {
        for (int z = 0; z < CHomeField::kTiles; ++z) {
            const Ogre::MeshPtr mesh =
                Ogre::MeshManager::getSingleton().load("HomeField." + sds::TileName({x, z}) + ".0.mesh", kGroup);
            for (const Ogre::SubMesh* sub : mesh->getSubMeshes()) {
                // Null when the submesh has no colour element; surfaces other than the two patched
                // ones must have none.
                const Ogre::VertexElement* colour =
                    sub->vertexData->vertexDeclaration->findElementBySemantic(Ogre::VES_DIFFUSE);
                if (!patched.count(sub->getMaterialName())) {
                    EXPECT_EQ(nullptr, colour) << sub->getMaterialName();
                    continue;
                }
                ASSERT_NE(nullptr, colour) << sub->getMaterialName();
                // Four normalised bytes per colour, so each channel reads as a byte from 0 to 255.
                ASSERT_EQ(Ogre::VET_UBYTE4_NORM, colour->getType());
                const Ogre::HardwareVertexBufferSharedPtr buffer =
                    sub->vertexData->vertexBufferBinding->getBuffer(colour->getSource());
                Ogre::HardwareBufferLockGuard lock(buffer, Ogre::HardwareBuffer::HBL_READ_ONLY);
                // emplace keeps an existing entry, so each material's range builds up across all
                // tiles. The structured binding refers into the map, and the starting pair of 1
                // and 0 lets the first vertex set both ends.
                auto& [darkest, lightest] = range.emplace(sub->getMaterialName(), std::make_pair(1.0f, 0.0f)).first->second;
                for (std::size_t i = 0; i < sub->vertexData->vertexCount; ++i) {
                    // Each vertex's colour sits at i times the vertex size plus the element's
                    // offset. For example, a vertex size of 36 and an offset of 24 put vertex 2's
                    // colour at byte 96.
                    const auto* rgba = static_cast<const unsigned char*>(lock.pData) + i * buffer->getVertexSize() +
                                       colour->getOffset();
                    // Only red is tracked for the range, while alpha must be fully opaque for
                    // every vertex.
                    darkest = std::min(darkest, rgba[0] / 255.0f);
                    lightest = std::max(lightest, rgba[0] / 255.0f);
                    ASSERT_EQ(255, rgba[3]);
                }
            }
            Ogre::MeshManager::getSingleton().remove(mesh);
        }
    }
    // Both patched materials must appear in at least one tile.
    ASSERT_EQ(2u, range.size());
    for (const auto& [name, shades] : range) {
        EXPECT_GT(shades.first, 0.2f) << name;
        // The lightest red must exceed the darkest by more than 15 percent. For example, a darkest
        // value of 0.6 needs a lightest value above 0.69.
        EXPECT_GT(shades.second, shades.first * 1.15f) << name;
    }
}

// Far tiles are drawn from levels of fewer triangles, each from further away
// and no heavier than the one before, that leave no gap in the ground: each
// of a level's edges inside the tile is shared by two triangles, whatever
// surfaces they are of. The full level stays the mesh's own, the one the
// collision is baked from, and the ground near the jumper is drawn from it.
TEST_F(GeneratedFilesTest, FarTilesHaveLighterLevelsWithoutGaps)
{
    // Cells along one side of a tile. For example, a 250 m tile with 5 m cells has 50 cells, so
    // its full level has 50 * 50 * 2 = 5000 triangles, two per cell.
    const int cells = static_cast<int>(CHomeField::kTileSize / CHomeField::kCell);
    const unsigned short levels = 3;
    std::vector<std::size_t> lightAll(levels, 0);
    for (int x = 0; x < CHomeField::kTiles; ++x) {
        for (int z = 0; z < CHomeField::kTiles; ++z) {
            const Ogre::MeshPtr mesh =
                Ogre::MeshManager::getSingleton().load("HomeField." + sds::TileName({x, z}) + ".0.mesh", kGroup);
            ASSERT_EQ(levels, mesh->getNumLodLevels());
            // The value level 1 is used from must be at least 150.
            EXPECT_GE(mesh->getLodLevel(1).userValue, 150.0f);
            const wrappers::CMeshGeometry geometry = wrappers::ReadMeshGeometry(*mesh);
            std::size_t full = 0;
            for (const wrappers::CMeshGeometry::CSubMesh& sub : geometry.m_SubMeshes)
                if (sub.m_Material != dzgen::kWaterMaterial)
                    full += sub.m_Indices.size() / 3;
            EXPECT_EQ(static_cast<std::size_t>(cells * cells * 2), full);
            std::size_t previous = full;
            for (unsigned short level = 1; level < levels; ++level) {
                if (level > 1) {
                    EXPECT_GT(mesh->getLodLevel(level).userValue, mesh->getLodLevel(level - 1).userValue) << level;
                }
                std::size_t light = 0;
                using CPoint = std::pair<long, long>;
                std::map<std::pair<CPoint, CPoint>, int> edges;
                for (std::size_t i = 0; i < geometry.m_SubMeshes.size(); ++i) {
                    const wrappers::CMeshGeometry::CSubMesh& sub = geometry.m_SubMeshes[i];
                    if (sub.m_Material == dzgen::kWaterMaterial)
                        continue;
                    const Ogre::IndexData& lod =
                        *mesh->getSubMesh(static_cast<unsigned short>(i))->mLodFaceList.at(level - 1);
                    const std::vector<std::uint32_t> indices = Indices(lod);
                    light += indices.size() / 3;
                    const std::vector<Ogre::Vector3>& positions = geometry.m_Sources[sub.m_Source].m_Positions;
                    auto point = [&](std::uint32_t index) {
                        return CPoint(std::lround(positions[index].x * 10), std::lround(positions[index].z * 10));
                    };
                    for (std::size_t t = 0; t < indices.size(); t += 3) {
                        for (int k = 0; k < 3; ++k) {
                            const CPoint a = point(indices[t + k]), b = point(indices[t + (k + 1) % 3]);
                            // minmax gives an edge the same key whichever way a triangle runs
                            // along it, so two neighbouring triangles count on one entry.
                            ++edges[std::minmax(a, b)];
                        }
                    }
                }
                // A tile of many surfaces may keep the level before.
                if (level == 1) {
                    // Level 1 must have fewer than half the full level's triangles, while later
                    // levels need only be no heavier than the one before.
                    EXPECT_LT(light * 2, previous);
                } else {
                    EXPECT_LE(light, previous) << "level " << level;
                }
                previous = light;
                lightAll[level] += light;
                const long side = std::lround(CHomeField::kTileSize * 10);
                for (const auto& [edge, uses] : edges) {
                    const auto [a, b] = edge;
                    // Tile-local edges lying along x or z equal to 0 or to the side are on the
                    // tile's border and have a single triangle. Any other edge with one use is a
                    // gap, and one with three uses is an overlap.
                    const bool border = (a.first == b.first && (a.first == 0 || a.first == side)) ||
                                        (a.second == b.second && (a.second == 0 || a.second == side));
                    ASSERT_EQ(border ? 1 : 2, uses) << "tile " << x << "." << z << " level " << level << ": "
                                                    << a.first << "," << a.second << " to " << b.first << ","
                                                    << b.second;
                }
            }
            Ogre::MeshManager::getSingleton().remove(mesh);
        }
    }
    // Most blocks are of one surface.
    const std::size_t fullAll = static_cast<std::size_t>(CHomeField::kTiles * CHomeField::kTiles * cells * cells * 2);
    // Over the whole zone, level 1 must have fewer than a third and level 2 fewer than a fifth of
    // the full levels' triangles.
    EXPECT_LT(lightAll[1] * 3, fullAll);
    EXPECT_LT(lightAll[2] * 5, fullAll);
}

// Placements stand on the ground, off the runway, the landing area and the
// pond, in the tiles of the pager's grid.
TEST_F(GeneratedFilesTest, PlacementFilesPutTreesOnTheGround)
{
    for (const char* set : {"Trees", "Woods"}) {
        const std::string name = std::string("../data/Skorvel/HomeField/HomeField.") + set + ".so";
        std::ifstream in(name, std::ios::binary);
        std::vector<std::string> warnings;
        // Warnings are collected through the callback, and none may be raised for either set.
        sds::CPlacementFile file(in, name, [&](const std::string& w) { warnings.push_back(w); });
        EXPECT_EQ(sds::CVector(-1000, 0, -1000), file.GetFirstCorner());
        EXPECT_EQ(sds::CVector(1000, 0, 1000), file.GetSecondCorner());
        // Placement tiles are 125 m, half the 250 m terrain tiles, over the same 2000 m square.
        EXPECT_EQ(125, file.GetTileSize().x);
        std::size_t placements = 0;
        for (const sds::CPlacementTile& tile : file.GetTiles()) {
            // Each tile's origin is the corner plus 125 m for each step of its key; for example,
            // key x 3 gives an origin x of -625.
            EXPECT_EQ(-1000 + 125 * tile.m_Key.x, tile.m_Origin.x);
            EXPECT_EQ(-1000 + 125 * tile.m_Key.z, tile.m_Origin.z);
            for (const sds::CPlacementGroup& group : file.ReadTile(tile)) {
                EXPECT_TRUE(group.m_Mesh == "Tree.mesh" || group.m_Mesh == "Pine.mesh") << group.m_Mesh;
                for (const sds::CPlacement& p : group.m_Placements) {
                    const double x = tile.m_Origin.x + p.x, z = tile.m_Origin.z + p.z;
                    // Each tree stands 0.2 m below the ground at its place, within 1e-3.
                    ASSERT_NEAR(CHomeField::Height(x, z) - 0.2, p.y, 1e-3);
                    ASSERT_TRUE(CHomeField::IsFreeForTrees(x, z)) << x << ", " << z;
                    // Placement offsets are local to their tile; only x is checked to fall within
                    // [0, 125).
                    ASSERT_GE(p.x, 0);
                    ASSERT_LT(p.x, 125);
                    ++placements;
                }
            }
        }
        EXPECT_GT(placements, 300u) << set;
        EXPECT_TRUE(warnings.empty()) << set;
    }
}

// Everything of the zone that is baked into the physics world, the ground,
// the pond's water, the trees and the buildings, has a physical surface of its
// own, and the jumper's body and canopy make a sound touching it.
TEST_F(GeneratedFilesTest, WhatTheJumperComesDownOnHasASurfaceThatSounds)
{
    std::set<std::string> materials{dzgen::kWaterMaterial};
    // Surface indices run from 0 through ESurface::Field as an int, each mapped to its material.
    for (int surface = 0; surface <= static_cast<int>(dzgen::ESurface::Field); ++surface)
        materials.insert(dzgen::SurfaceMaterial(surface));
    const xml::CNodePtr terrain = m_Scene->GetChild("Terrain");
    const std::string prefix = terrain->GetAttribute("Path")->GetValue() + terrain->GetAttribute("Name")->GetValue();
    std::set<std::string> meshes;
    xml::ForEachChild(*terrain, "Object", [&](const xml::CNodePtr& object) {
        const std::string name = prefix + "." + object->GetAttribute("Name")->GetValue() + ".so";
        std::ifstream in(name, std::ios::binary);
        // Warnings are ignored here; only the mesh names matter.
        sds::CPlacementFile file(in, name, [](const std::string&) {});
        for (const sds::CPlacementTile& tile : file.GetTiles())
            for (const sds::CPlacementGroup& group : file.ReadTile(tile))
                meshes.insert(group.m_Mesh);
    });
    EXPECT_TRUE(meshes.count("Tree.mesh") && meshes.count("Pine.mesh") && meshes.count("Hangar.mesh") &&
                meshes.count("ClubHouse.mesh"));
    for (const std::string& name : meshes) {
        // The meshes may live outside kGroup, so each is loaded from whichever group holds it.
        const std::string group = Ogre::ResourceGroupManager::getSingleton().findGroupContainingResource(name);
        const Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().load(name, group);
        for (const Ogre::SubMesh* sub : mesh->getSubMeshes())
            materials.insert(sub->getMaterialName());
    }

    const std::map<std::string, std::string> surfaces = Surfaces();
    // Surfaces that a collision entry pairs with the body, and with the canopy.
    const std::set<std::string> body = SoundingSurfaces("JumperBody"), canopy = SoundingSurfaces("Canopy");
    for (const std::string& material : materials) {
        const auto surface = surfaces.find(material);
        // ASSERT, because dereferencing a missing entry below is not possible.
        ASSERT_NE(surfaces.end(), surface) << material << " has no physical surface";
        EXPECT_TRUE(body.count(surface->second)) << "the body touches " << material << " (" << surface->second << ") silently";
        EXPECT_TRUE(canopy.count(surface->second)) << "the canopy touches " << material << " (" << surface->second << ") silently";
    }
    EXPECT_EQ("Water", surfaces.at(dzgen::kWaterMaterial));
    EXPECT_EQ("Tree", surfaces.at("Pine/Needles"));
    EXPECT_EQ("Building", surfaces.at("HomeField/HangarRoof"));
}

// The windsock's visible bones are the ones its physics file drives.
TEST_F(GeneratedFilesTest, TheWindSocksBonesAreItsPhysicsFilesBones)
{
    Zavuvi::PhysicsEntity phs;
    phs.Load("../data/physics/WindSock.phs");
    ASSERT_EQ(1u, phs.m_SkeletonModels.size());
    const Ogre::MeshPtr mesh =
        Ogre::MeshManager::getSingleton().load(phs.m_SkeletonModels[0].m_Name + ".mesh", "General");
    const Ogre::SkeletonPtr skeleton = mesh->getSkeleton();
    ASSERT_TRUE(skeleton);
    std::set<std::string> driven;
    for (const Zavuvi::PhysicsActor& actor : phs.m_Actors) {
        // Actors with a negative skeleton index are not bound to a bone, so they are left out of
        // the match.
        if (actor.m_SkeletonIndex < 0)
            continue;
        driven.insert(actor.m_BoneName);
        ASSERT_TRUE(skeleton->hasBone(actor.m_BoneName)) << actor.m_BoneName;
        Ogre::Bone* bone = skeleton->getBone(actor.m_BoneName);
        // Brings the bone's derived transform up to date before it is read, so the position
        // includes its parents.
        bone->_update(true, false);
        const Ogre::Vector3 at = bone->_getDerivedPosition();
        EXPECT_NEAR(actor.m_Position.x, at.x, 1e-4) << actor.m_BoneName;
        EXPECT_NEAR(actor.m_Position.y, at.y, 1e-4) << actor.m_BoneName;
        EXPECT_NEAR(actor.m_Position.z, at.z, 1e-4) << actor.m_BoneName;
    }
    // Exactly the bones Tail and Twist must be driven, neither more nor fewer.
    EXPECT_EQ((std::set<std::string>{"Tail", "Twist"}), driven);
    // The simulated objects show meshes that exist.
    for (const char* file : {"Target", "ForceFieldTarget", "TrafficCone", "Barrel"}) {
        Zavuvi::PhysicsEntity object;
        object.Load(std::string("../data/physics/") + file + ".phs");
        // at(0) throws if the file has no actor; the first actor must carry exactly one model.
        ASSERT_EQ(1u, object.m_Actors.at(0).m_Models.size()) << file;
        EXPECT_TRUE(Ogre::ResourceGroupManager::getSingleton().resourceExistsInAnyGroup(
            object.m_Actors[0].m_Models[0].m_Name))
            << file;
    }
}
