#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include <OGRE/OgreEntity.h>
#include <OGRE/OgreMaterialManager.h>
#include <OGRE/OgreMeshManager.h>
#include <OGRE/OgreMeshSerializer.h>
#include <OGRE/OgreParticleSystemManager.h>
#include <OGRE/OgreSkeleton.h>
#include <OGRE/OgreSubEntity.h>
#include <OGRE/OgreSubMesh.h>
#include <OGRE/OgreTechnique.h>
#include <OGRE/OgreTextureManager.h>

#include "meshgen/MeshBuilder.h"
#include "scene/ZoneWorld.h"
#include "support/SkinnedTriangle.h"
#include "support/TempDir.h"

namespace {

// What one version of a zone's files holds, under the same file and resource
// names in every version.
struct CZoneFiles
{
    float m_TileHeight;     // the tile "zone.0.0.0.mesh", a flat square
    bool m_SharedVertices;  // the entity's "Skin.mesh"
    std::uint16_t m_Bones;  // its "Rig.skeleton"
    unsigned m_PictureSize; // "Paint.png", square
    float m_Red;            // the ambient red of the material "Zone/Paint"
    unsigned m_Quota;       // of the particle template "Zone/Puffs"
};

const CZoneFiles kFirst{5.0f, true, 3, 4, 0.25f, 10};
const CZoneFiles kSecond{15.0f, false, 7, 8, 0.75f, 20};

// A flat square of `size` at height `y`, its corner at the origin, written by
// the engine from a mesh of a name of its own, not the file's.
void WriteFlatMesh(const std::string& file, float size, float y)
{
    meshgen::CMeshDesc desc("Writing.mesh");
    desc.Part("BaseWhite").AddQuad({0, y, 0}, {0, y, size}, {size, y, size}, {size, y, 0});
    const Ogre::MeshPtr mesh = meshgen::BuildMesh(desc, Ogre::RGN_DEFAULT);
    Ogre::MeshSerializer().exportMesh(mesh.get(), file);
    Ogre::MeshManager::getSingleton().remove(mesh);
}

void WritePicture(const std::string& file, unsigned size)
{
    Ogre::Image picture;
    picture.create(Ogre::PF_BYTE_RGBA, size, size);
    for (unsigned y = 0; y < size; ++y)
        for (unsigned x = 0; x < size; ++x)
            picture.setColourAt(Ogre::ColourValue::Green, x, y, 0);
    picture.save(file);
}

void WriteZone(const CTempDir& folder, const CZoneFiles& files)
{
    std::ofstream(folder.File("tiles.xml")) << "<Tiles Name='zone' MinCorner='0,0,0' MaxCorner='100,0,100' "
                                               "TileSize='100,0,100'><Tile Name='0.0' Pos='0,0,0'/></Tiles>";
    WriteFlatMesh(folder.File("zone.0.0.0.mesh"), 100.0f, files.m_TileHeight);
    WriteSkinnedTriangle(folder.Path(), files.m_Bones - 1, files.m_Bones, files.m_SharedVertices);
    WritePicture(folder.File("Paint.png"), files.m_PictureSize);
    std::ofstream(folder.File("Zone.material")) << "material Zone/Paint { technique { pass { ambient " << files.m_Red
                                                << " 0 0 1\n texture_unit { texture Paint.png } } } }\n";
    std::ofstream(folder.File("Zone.particle"))
        << "particle_system Zone/Puffs { quota " << files.m_Quota << "\n material BaseWhite }\n";
}

// The zone over its folder: a terrain of one tile and a node with the entity
// and the particle system.
xml::CNodePtr ZoneScene(const CTempDir& folder)
{
    const std::string path = "../data/" + boost::filesystem::path(folder.Path()).filename().string();
    const std::string nodes = "<nodes><node name='Shed'><entity name='Skin' meshFile='Skin.mesh'/>"
                              "<particlesystem name='Puffs' script='Zone/Puffs'/></node></nodes>";
    const std::string terrain = "<Terrain Path='" + path + "/' TerrainTiles='tiles.xml' Name='zone' "
                                "TerrainLod0Distance='1000' DeepestPoint='-5' "
                                "DistanceToTileForCollisionMultiplier='1'/>";
    return xml::LoadXmlFromMemory("<scene><FileSystem Path='" + path + "'/>" + nodes + terrain + "</scene>", "zone")
        ->GetChild("scene");
}

// What the scene shows: each entity's mesh with its vertices, bounds and
// first material, without the numbers of meshes made in memory or the
// entities' names, numbered afresh at each load.
std::multiset<std::string> Shown(Ogre::SceneManager* scene)
{
    std::multiset<std::string> shown;
    for (const auto& entry : scene->getMovableObjects("Entity")) {
        const auto* entity = static_cast<const Ogre::Entity*>(entry.second);
        const Ogre::MeshPtr& mesh = entity->getMesh();
        std::size_t vertices = mesh->sharedVertexData ? mesh->sharedVertexData->vertexCount : 0;
        for (const Ogre::SubMesh* sub : mesh->getSubMeshes())
            vertices += sub->useSharedVertices ? 0 : sub->vertexData->vertexCount;
        std::ostringstream text;
        text << std::regex_replace(mesh->getName(), std::regex("[0-9]+"), "#") << " loaded " << mesh->isLoaded() << ", "
             << vertices << " vertices, " << mesh->getBounds() << ", " << entity->getSubEntity(0)->getMaterialName();
        shown.insert(text.str());
    }
    return shown;
}

class ZoneResourcesTest : public ::testing::Test
{
protected:
    ZoneResourcesTest()
    {
        m_World.Ogre().ResetScene();
        m_World.LookFrom(Ogre::Vector3(50, 200, 60), Ogre::Vector3(50, 0, 50));
    }

    // What the loaded zone shows of each kind of file, against what its folder holds.
    void ExpectShows(const CZoneFiles& files, const std::string& when)
    {
        Ogre::SceneManager* scene = m_World.Scene();
        ASSERT_TRUE(scene->hasEntity("zone.0.0.0.mesh.entity")) << when;
        EXPECT_FLOAT_EQ(files.m_TileHeight,
                        scene->getEntity("zone.0.0.0.mesh.entity")->getMesh()->getBounds().getMaximum().y)
            << when << ": the tile";
        const Ogre::Entity* skin = scene->getEntity("Skin");
        EXPECT_EQ(files.m_SharedVertices, skin->getMesh()->sharedVertexData != nullptr) << when << ": the mesh";
        ASSERT_TRUE(skin->hasSkeleton()) << when;
        EXPECT_EQ(files.m_Bones, skin->getSkeleton()->getNumBones()) << when << ": the skeleton";

        const Ogre::MaterialPtr paint = Ogre::MaterialManager::getSingleton().getByName("Zone/Paint");
        ASSERT_TRUE(paint) << when;
        paint->load();
        const Ogre::Pass* pass = paint->getTechnique(0)->getPass(0);
        EXPECT_FLOAT_EQ(files.m_Red, pass->getAmbient().r) << when << ": the material";
        const Ogre::TexturePtr picture = pass->getTextureUnitState(0)->_getTexturePtr();
        ASSERT_TRUE(picture) << when;
        EXPECT_EQ(files.m_PictureSize, picture->getWidth()) << when << ": the picture";

        EXPECT_EQ(files.m_Quota, scene->getParticleSystem("Puffs")->getParticleQuota())
            << when << ": the particle template";
    }

    CZoneWorld m_World;
};

} // namespace

// A user's drop zones may share file names, and a zone's files may be edited
// between two loads: each load reads the files its folder holds now, none the
// engine kept from an earlier zone.
TEST_F(ZoneResourcesTest, AZoneShowsItsOwnFilesNotAnEarlierZonesOfTheSameNames)
{
    CTempDir first("../data");
    WriteZone(first, kFirst);
    {
        const auto zone = m_World.Load(ZoneScene(first));
        ExpectShows(kFirst, "the first zone");
    }

    CTempDir second("../data");
    WriteZone(second, kSecond);
    {
        const auto zone = m_World.Load(ZoneScene(second));
        ExpectShows(kSecond, "another zone");
    }

    WriteZone(first, kSecond);
    const auto zone = m_World.Load(ZoneScene(first));
    ExpectShows(kSecond, "the zone edited");
}

// The shipped zones one after another, each twice: the second load of each
// shows all the first showed, after the others' teardowns removed their
// files (the two home fields share one folder); the program's own meshes stay
// loaded throughout.
TEST_F(ZoneResourcesTest, ShippedZonesShowAllTheyShowedAfterOtherZones)
{
    m_World.LookFrom(CZoneWorld::HomeFieldCamera(), CZoneWorld::HomeFieldTarget());
    const Ogre::MeshPtr own = Ogre::MeshManager::getSingleton().load("Cube.mesh", Ogre::RGN_DEFAULT);
    const char* const zones[] = {"Skorvel/HomeField.dz",
                                 "Merrowick/HomeField.dz",
                                 "DovuvUvozeVozediza/Thermals.ForceFields",
                                 "Skorvel/HomeField.dz",
                                 "DovuvUvozeVozediza/Thermals.ForceFields",
                                 "Merrowick/HomeField.dz"};
    std::map<std::string, std::multiset<std::string>> first;
    for (const char* file : zones) {
        const auto zone = m_World.Load(xml::LoadXmlFile(std::string("../data/") + file)->GetChild("scene"));
        const std::multiset<std::string> shown = Shown(m_World.Scene());
        EXPECT_EQ(std::string::npos, testing::PrintToString(shown).find("loaded 0")) << file;
        const auto earlier = first.emplace(file, shown);
        if (!earlier.second)
            EXPECT_EQ(earlier.first->second, shown) << file;
    }
    EXPECT_GT(first["Skorvel/HomeField.dz"].size(), 10u);
    EXPECT_FALSE(first["DovuvUvozeVozediza/Thermals.ForceFields"].empty());
    EXPECT_EQ(own, Ogre::MeshManager::getSingleton().getByName("Cube.mesh", Ogre::RGN_DEFAULT));
    EXPECT_TRUE(own->isLoaded());
}
