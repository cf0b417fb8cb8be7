/*
 * Tests the dot-scene loader CDotScene against the live scene manager that CZoneWorld holds. Each
 * test builds a scene from XML text through the fixture's Make. It then checks the nodes, lights,
 * billboards, planes, sky, fog and progress reports that the scene produced. Most tests then
 * destroy the scene, or let its construction throw, and compare CSceneCounts with a snapshot taken
 * first, so any object the scene leaves behind fails the test. Tests that load resource folders
 * write temporary zones under ../data, and the sky tests render frames and sample the window's
 * pixels.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <future>
#include <regex>
#include <sstream>

#include <gtest/gtest.h>

#include <OGRE/OgreBillboard.h>
#include <OGRE/OgreEntity.h>
#include <OGRE/OgreMaterialManager.h>
#include <OGRE/OgreMeshManager.h>
#include <OGRE/OgreParticleSystemManager.h>
#include <OGRE/OgreStaticGeometry.h>
#include <OGRE/OgreSubEntity.h>
#include <OGRE/OgreSubMesh.h>

#include "core/Exception.h"
#include "core/XmlException.h"
#include "scene/SceneCounts.h"
#include "scene/ZoneWorld.h"
#include "scene/ogre/DotScene.h"
#include "scene/ogre/SurfaceObjectsLoader.h"
#include "support/Pictures.h"
#include "support/SkinnedTriangle.h"
#include "support/TempDir.h"

namespace {

// Counts the vertices of the first submesh only, taking the mesh's shared vertex data when that
// submesh uses it. This is enough for the single-submesh plane meshes checked below.
std::size_t VertexCount(const Ogre::MeshPtr& mesh)
{
    // The mesh must have at least one submesh.
    const Ogre::SubMesh* sub = mesh->getSubMesh(0);
    return (sub->useSharedVertices ? mesh->sharedVertexData : sub->vertexData)->vertexCount;
}

// The mean colour of the rows from `first` up to `last`.
Ogre::ColourValue MeanOfRows(const CWindowPicture& picture, unsigned first, unsigned last)
{
    // Alpha starts at 0 too, so it is averaged along with the colour.
    Ogre::ColourValue sum(0, 0, 0, 0);
    for (unsigned y = first; y < last; ++y)
        for (unsigned x = 0; x < picture.Width; ++x)
            sum += picture.At(x, y);
    // Divides by the number of pixels summed. For example, rows 0 to 60 of a 640-wide picture give
    // 60 * 640 pixels. The caller must pass first < last.
    return sum / static_cast<float>((last - first) * picture.Width);
}

// Parses the text in memory and returns its <scene> element, which is the node CDotScene reads.
xml::CNodePtr Scene(const std::string& text)
{
    return xml::LoadXmlFromMemory(text, "scene")->GetChild("scene");
}

// gtest builds a fresh fixture for each test. Scenes made in a test are locals, so they are
// destroyed before m_World.
class DotSceneTest : public ::testing::Test
{
protected:
    // The two fractions and the callback feed the progress reports. An empty scene reports 0.2,
    // 0.26 and 0.32, which are 0.2 plus steps of 0.06, a tenth of 0.6. Any exception thrown while
    // the scene is built reaches the test unchanged, and the refusal tests rely on that.
    std::unique_ptr<wrappers::CDotScene> Make(const std::string& text, bool useSceneSky = true)
    {
        // Cleared first, so m_Progress holds only this build's reports and the tests can compare
        // exact sizes.
        m_Progress.clear();
        return std::make_unique<wrappers::CDotScene>(
            &m_World.Mgr(), Scene(text), useSceneSky, 0.2f, 0.6f,
            [this](const std::string& message, float fraction) { m_Progress.emplace_back(message, fraction); });
    }
    Ogre::SceneManager* Level() { return m_World.Scene(); }

    CZoneWorld m_World;
    // Filled by the callback in Make as (message, fraction) pairs, in the order they are reported.
    CZoneWorld::CProgress m_Progress;
};

// Node A has a full transform, a spot light with only a range, a bare light, particles and two
// entities. Empty uses every default. Board has two billboard sets, and a second <nodes> element
// follows. The test below expects SecondLight and InSecondNodes not to be made, and only one
// billboard set to be added.
const char* const kNodes = R"(
<scene AmbientColor="0.2,0.3,0.4">
  <nodes>
    <node name="A">
      <position x="1" y="2" z="3"/>
      <rotation qw="0" qx="0" qy="1" qz="0"/>
      <scale x="2" y="2" z="2"/>
      <light name="LightA" type="spot">
        <colourDiffuse r="1" g="0.5" b="0"/>
        <lightAttenuation range="50"/>
        <direction x="0" y="-2" z="0"/>
      </light>
      <light name="SecondLight"/>
      <particlesystem name="PuffsA" script="Test/Puffs"/>
      <entity name="CubeA" meshFile="Cube.mesh"/>
      <entity name="BallA" meshFile="SimpleSphere.mesh"/>
    </node>
    <node name="Empty"/>
    <node name="Board">
      <position x="5" y="0" z="5"/>
      <billboardSet type="orientedSelf" name="BaseWhite" width="3" height="2">
        <billboard><position x="1" y="2" z="3"/></billboard>
        <billboard><colourDiffuse r="1" g="0" b="0"/></billboard>
      </billboardSet>
      <billboardSet type="topLeft" name="BaseWhite" width="1" height="1"/>
    </node>
  </nodes>
  <nodes><node name="InSecondNodes"/></nodes>
</scene>)";

} // namespace

// Shows that an empty scene adds no objects, sets ambient to 0.5 grey, and resets the fog when it
// is destroyed.
TEST_F(DotSceneTest, AnEmptySceneMakesNothingAndStillResetsTheFog)
{
    const CSceneCounts before(Level());
    // Fog is set before the scene exists, so the reset seen after scene.reset() can only come from
    // the scene's teardown.
    Level()->setFog(Ogre::FOG_LINEAR, Ogre::ColourValue::Red, 0.5f, 10, 20);
    auto scene = Make("<scene/>");
    EXPECT_EQ(before, CSceneCounts(Level()));
    EXPECT_EQ(Ogre::ColourValue(0.5f, 0.5f, 0.5f, 1.0f), Level()->getAmbientLight());
    // The three steps an empty scene still reports, at 0.2 + 0.06 * k for k = 0, 1 and 2.
    const CZoneWorld::CProgress progress{
        {"Setting parameters", 0.2f}, {"Loading nodes", 0.26f}, {"Building static geometry", 0.32f}};
    ASSERT_EQ(progress.size(), m_Progress.size());
    for (std::size_t i = 0; i < progress.size(); ++i) {
        EXPECT_EQ(progress[i].first, m_Progress[i].first);
        EXPECT_FLOAT_EQ(progress[i].second, m_Progress[i].second);
    }
    // Destroying the scene is what puts the fog back to none, white and density 0.001.
    scene.reset();
    EXPECT_EQ(Ogre::FOG_NONE, Level()->getFogMode());
    EXPECT_EQ(Ogre::ColourValue::White, Level()->getFogColour());
    EXPECT_FLOAT_EQ(0.001f, Level()->getFogDensity());
    EXPECT_EQ(before, CSceneCounts(Level()));
}

TEST_F(DotSceneTest, NodesWithTheirLightsParticlesEntitiesAndBillboards)
{
    // The particle system names this script, so the template must exist before the scene is built.
    // It is removed at the end so that no later test sees it.
    Ogre::ParticleSystemManager::getSingleton().createTemplate("Test/Puffs", "General");
    const CSceneCounts before(Level());
    {
        auto scene = Make(kNodes);
        EXPECT_EQ(Ogre::ColourValue(0.2f, 0.3f, 0.4f, 1.0f), Level()->getAmbientLight());

        Ogre::SceneNode* a = Level()->getSceneNode("A");
        EXPECT_EQ(Level()->getRootSceneNode(), a->getParent());
        EXPECT_EQ(Ogre::Vector3(1, 2, 3), a->getPosition());
        EXPECT_EQ(Ogre::Quaternion(0, 0, 1, 0), a->getOrientation());
        EXPECT_EQ(Ogre::Vector3(2, 2, 2), a->getScale());
        Ogre::Light* light = Level()->getLight("LightA");
        EXPECT_EQ(a, light->getParentSceneNode());
        EXPECT_EQ(Ogre::Light::LT_SPOTLIGHT, light->getType());
        EXPECT_EQ(Ogre::ColourValue(1, 0.5f, 0), light->getDiffuseColour());
        // Only "range" was given: the engine's own factors stay.
        EXPECT_FLOAT_EQ(50, light->getAttenuationRange());
        EXPECT_FLOAT_EQ(1, light->getAttenuationConstant());
        EXPECT_FLOAT_EQ(0, light->getAttenuationLinear());
        // Node A is turned 180 degrees about y, and the given direction (0,-2,0) comes back
        // normalised. Flipping x and z undoes the turn, leaving (0,-1,0).
        EXPECT_EQ(Ogre::Vector3(0, -1, 0), light->getDerivedDirection() * Ogre::Vector3(-1, 1, -1));
        EXPECT_TRUE(light->getCastShadows());
        EXPECT_FALSE(Level()->hasLight("SecondLight"));
        EXPECT_EQ(a, Level()->getParticleSystem("PuffsA")->getParentSceneNode());
        for (const char* name : {"CubeA", "BallA"}) {
            EXPECT_EQ(a, Level()->getEntity(name)->getParentSceneNode()) << name;
            // Entities from nodes carry query flag 2, while the unnamed plane's entity below
            // carries 1.
            EXPECT_EQ(2u, Level()->getEntity(name)->getQueryFlags()) << name;
        }
        EXPECT_EQ(Ogre::Vector3::ZERO, Level()->getSceneNode("Empty")->getPosition());
        // Only the first <nodes> element is read.
        EXPECT_FALSE(Level()->hasSceneNode("InSecondNodes"));

        // The billboards stand where they say; their node stays where it was put.
        Ogre::BillboardSet* set = Level()->getBillboardSet("Board");
        EXPECT_EQ(Ogre::Vector3(5, 0, 5), Level()->getSceneNode("Board")->getPosition());
        EXPECT_EQ(Ogre::BBT_ORIENTED_SELF, set->getBillboardType());
        // orientedSelf gives a centre origin, as in the type table further down.
        EXPECT_EQ(Ogre::BBO_CENTER, set->getBillboardOrigin());
        EXPECT_FLOAT_EQ(3, set->getDefaultWidth());
        EXPECT_FLOAT_EQ(2, set->getDefaultHeight());
        ASSERT_EQ(2, set->getNumBillboards());
        EXPECT_EQ(Ogre::Vector3(1, 2, 3), set->getBillboard(0)->getPosition());
        EXPECT_EQ(Ogre::ColourValue::White, set->getBillboard(0)->getColour());
        EXPECT_EQ(Ogre::Vector3::ZERO, set->getBillboard(1)->getPosition());
        EXPECT_EQ(Ogre::ColourValue::Red, set->getBillboard(1)->getColour());
        // Two billboardSet elements are listed, yet only one set is added, and it is found under
        // the node's name.
        EXPECT_EQ(before.m_BillboardSets + 1, CSceneCounts(Level()).m_BillboardSets);
    }
    EXPECT_EQ(before, CSceneCounts(Level()));
    Ogre::ParticleSystemManager::getSingleton().removeTemplate("Test/Puffs");
}

// Each type text is pinned exactly as spelt. The underscore and camel-case forms of the same word
// can map to different origins.
TEST_F(DotSceneTest, OneBillboardTypeTextGivesTypeAndOrigin)
{
    const struct
    {
        const char* m_Text;
        Ogre::BillboardType m_Type;
        Ogre::BillboardOrigin m_Origin;
    } cases[] = {
        {"orientedCommon", Ogre::BBT_ORIENTED_COMMON, Ogre::BBO_CENTER},
        {"orientedSelf", Ogre::BBT_ORIENTED_SELF, Ogre::BBO_CENTER},
        {"topLeft", Ogre::BBT_POINT, Ogre::BBO_TOP_LEFT},
        {"topCenter", Ogre::BBT_POINT, Ogre::BBO_TOP_CENTER},
        {"topRight", Ogre::BBT_POINT, Ogre::BBO_TOP_RIGHT},
        {"left", Ogre::BBT_POINT, Ogre::BBO_CENTER_LEFT},
        {"right", Ogre::BBT_POINT, Ogre::BBO_CENTER_RIGHT},
        {"bottom_left", Ogre::BBT_POINT, Ogre::BBO_BOTTOM_LEFT},
        {"bottom_center", Ogre::BBT_POINT, Ogre::BBO_BOTTOM_CENTER},
        {"bottomRight", Ogre::BBT_POINT, Ogre::BBO_BOTTOM_RIGHT},
        {"bottomCenter", Ogre::BBT_POINT, Ogre::BBO_CENTER},
    };
    for (const auto& c : cases) {
        // The scene is a loop local, so the last one is destroyed before the next Make reuses the
        // names N and BaseWhite.
        auto scene = Make(std::string("<scene><nodes><node name='N'><billboardSet type='") + c.m_Text +
                          "' name='BaseWhite' width='1' height='1'/></node></nodes></scene>");
        EXPECT_EQ(c.m_Type, Level()->getBillboardSet("N")->getBillboardType()) << c.m_Text;
        EXPECT_EQ(c.m_Origin, Level()->getBillboardSet("N")->getBillboardOrigin()) << c.m_Text;
    }
}

// No type, radPoint and area all give a point light. The values '0' and 'false' both read as false
// for the two flags.
TEST_F(DotSceneTest, LightTypes)
{
    const struct
    {
        const char* m_Attribute;
        Ogre::Light::LightTypes m_Type;
    } cases[] = {{"", Ogre::Light::LT_POINT},
                 {"type='point'", Ogre::Light::LT_POINT},
                 {"type='directional'", Ogre::Light::LT_DIRECTIONAL},
                 {"type='spot'", Ogre::Light::LT_SPOTLIGHT},
                 {"type='radPoint'", Ogre::Light::LT_POINT},
                 {"type='area'", Ogre::Light::LT_POINT}};
    for (const auto& c : cases) {
        auto scene = Make(std::string("<scene><nodes><node name='N'><light name='L' castShadows='0' visible='false' ") +
                          c.m_Attribute + "/></node></nodes></scene>");
        Ogre::Light* light = Level()->getLight("L");
        EXPECT_EQ(c.m_Type, light->getType()) << c.m_Attribute;
        EXPECT_FALSE(light->getCastShadows());
        EXPECT_FALSE(light->isVisible());
    }
}

// Nodes marked static go into one batch named after the first of them; they
// leave the scene graph and get no billboards.
TEST_F(DotSceneTest, StaticNodesMergeIntoOneBatch)
{
    const CSceneCounts before(Level());
    {
        auto scene = Make(R"(<scene><nodes>
            <node name="Shed" static="true"><entity name="ShedBox" meshFile="Cube.mesh"/>
              <billboardSet type="left" name="BaseWhite" width="1" height="1"/></node>
            <node name="Barn" static="1"><position x="10" y="0" z="0"/><entity name="BarnBox" meshFile="Cube.mesh"/></node>
            <node name="Loose" static="false"/>
          </nodes></scene>)");
        // The batch is named after the first static node with "_st" appended. Barn joins Shed's
        // batch rather than getting its own.
        EXPECT_TRUE(Level()->hasStaticGeometry("Shed_st"));
        EXPECT_FALSE(Level()->hasStaticGeometry("Barn_st"));
        EXPECT_TRUE(Level()->getStaticGeometry("Shed_st")->getCastShadows());
        EXPECT_FALSE(Level()->hasSceneNode("Shed"));
        EXPECT_FALSE(Level()->hasSceneNode("Barn"));
        EXPECT_TRUE(Level()->hasSceneNode("Loose"));
        EXPECT_FALSE(Level()->hasBillboardSet("Shed"));
        // Barn's node is gone, but its entity still exists under its own name.
        EXPECT_TRUE(Level()->hasEntity("BarnBox"));
        EXPECT_FALSE(Level()->getStaticGeometry("Shed_st")->getRegions().empty());
    }
    // The batch is destroyed along with the scene.
    EXPECT_FALSE(Level()->hasStaticGeometry("Shed_st"));
    EXPECT_EQ(before, CSceneCounts(Level()));
}

TEST_F(DotSceneTest, PlanesTakeTheirDefaultsAndGoWithTheScene)
{
    // This snapshot of the mesh count checks below that the generated plane meshes are unloaded
    // with the scene.
    const CResourceCounts meshes;
    const CSceneCounts before(Level());
    {
        auto scene = Make(R"(<scene>
            <Plane Width="10" Height="20"/>
            <Plane Width="4" Height="4" XSegments="2.9" MeshName="TestPond" EntityName="Pond" Material="BaseWhite"
                   CastShadows="true" Position="1, 2, 3" Normal="0, 0, 1" UpVector="0, 1, 0"/>
          </scene>)");
        Ogre::Entity* plain = nullptr;
        // An unnamed plane gets an entity name starting "EntityForPlane_", so the loop finds it by
        // prefix.
        for (const auto& entry : Level()->getMovableObjects("Entity"))
            if (entry.first.rfind("EntityForPlane_", 0) == 0)
                plain = static_cast<Ogre::Entity*>(entry.second);
        ASSERT_NE(nullptr, plain);
        // rfind(prefix, 0) == 0 is a starts-with test, here on the generated "PlaneMesh_" name.
        EXPECT_EQ(0u, plain->getMesh()->getName().rfind("PlaneMesh_", 0));
        // The first plane gives no Material, so it takes "1 - Default", and it does not cast
        // shadows.
        EXPECT_EQ("1 - Default", plain->getSubEntity(0)->getMaterialName());
        EXPECT_EQ(1u, plain->getQueryFlags());
        EXPECT_FALSE(plain->getCastShadows());
        EXPECT_EQ(Ogre::Vector3::ZERO, plain->getParentSceneNode()->getPosition());
        // Facing +y, 10 along x and 20 along z (with the engine's padding), one segment each way.
        const Ogre::Vector3 size = plain->getMesh()->getBounds().getSize();
        // The tolerance covers the engine's padding of the bounds. Height 20 runs along z, which
        // is why z is twice x.
        EXPECT_NEAR(10.0f, size.x, 0.3f);
        EXPECT_EQ(0.0f, size.y);
        EXPECT_FLOAT_EQ(2 * size.x, size.z);
        // One segment each way gives a 2 x 2 grid, which is 4 vertices.
        EXPECT_EQ(4u, VertexCount(plain->getMesh()));

        Ogre::Entity* pond = Level()->getEntity("Pond");
        EXPECT_EQ("TestPond", pond->getMesh()->getName());
        // XSegments "2.9" is taken as 2 segments. With YSegments at its default of 1, that gives
        // (2+1) * (1+1) = 6 vertices.
        EXPECT_EQ((2u + 1) * (1 + 1), VertexCount(pond->getMesh()));
        EXPECT_TRUE(pond->getCastShadows());
        EXPECT_EQ(Ogre::Vector3(1, 2, 3), pond->getParentSceneNode()->getPosition());
    }
    EXPECT_EQ(before, CSceneCounts(Level()));
    // The named mesh is removed too, not just the generated ones.
    EXPECT_FALSE(Ogre::MeshManager::getSingleton().resourceExists("TestPond"));
    EXPECT_EQ(meshes.m_Meshes, CResourceCounts().m_Meshes);
}

// A zone is the user's file: a plane's mesh is made at once, and a count of
// segments the engine cannot make fails the zone with the value named.
TEST_F(DotSceneTest, APlaneOfSegmentsTheEngineCannotMakeIsRefused)
{
    const CSceneCounts before(Level());
    // Covers zero, a negative count, one past the accepted range, a value beyond a 32-bit int, and
    // text that is no number.
    for (const char* segments : {"0", "-2", "1001", "3e9", "many"}) {
        try {
            // The returned scene is discarded. Had it been accepted, the temporary would be
            // destroyed at once, and ADD_FAILURE would report it.
            Make(std::string(R"(<scene><Plane Width="4" Height="4" YSegments=")") + segments + R"("/></scene>)");
            ADD_FAILURE() << segments << " was taken";
        } catch (const xml::CBadValueException& e) {
            // The message names the attribute and quotes its text as written.
            EXPECT_NE(std::string::npos, std::string(e.what()).find("\"YSegments\" is '" + std::string(segments) + "'"))
                << e.what();
        }
        // A refused plane must leave the counts unchanged, just as a destroyed scene does.
        EXPECT_EQ(before, CSceneCounts(Level())) << segments;
    }
}

// A plane's place and directions are numbers a scene may hold: one far past
// them made the plane's bounds overflow and the engine abort.
TEST_F(DotSceneTest, APlaneOfAPlaceOrDirectionBeyondTheSceneIsRefused)
{
    const CSceneCounts before(Level());
    const struct
    {
        const char* m_Attribute;
        const char* m_Text;
    } cases[] = {
        {R"(Point="3e38")", R"(scene->Plane "Point" is '3e38'; it must be a number of at most 1000000 in size)"},
        {R"(Position="3e38, 0, 0")",
         R"(scene->Plane "Position" is '3e38, 0, 0'; it must be three numbers of at most 1000000 in size)"},
        {R"(Normal="0, 1e39, 0")",
         R"(scene->Plane "Normal" is '0, 1e39, 0'; it must be three numbers of at most 1000000 in size)"},
        {R"(UpVector="nan, 0, 1")",
         R"(scene->Plane "UpVector" is 'nan, 0, 1'; it must be three numbers of at most 1000000 in size)"},
    };
    for (const auto& c : cases) {
        try {
            Make(std::string(R"(<scene><Plane Width="4" Height="4" )") + c.m_Attribute + "/></scene>");
            // Rendering a frame makes any value that was accepted reach drawing before the test
            // can report the failure.
            COgreTestEnvironment::Get().RenderFrame();
            ADD_FAILURE() << c.m_Attribute << " was taken";
        } catch (const xml::CBadValueException& e) {
            EXPECT_EQ(std::string(c.m_Text), e.what());
        }
        EXPECT_EQ(before, CSceneCounts(Level())) << c.m_Attribute;
    }
}

// A node's rotation of no length, or one too short for the engine to divide
// by, made its boxes nans and the engine abort as it drew, or as it built the
// static geometry; the zone is refused naming the node's rotation.
TEST_F(DotSceneTest, ANodeRotationOfNoLengthIsRefused)
{
    const CSceneCounts before(Level());
    const struct
    {
        const char* m_Static;
        const char* m_Rotation;
        const char* m_Text;
    } cases[] = {
        {"false", R"(qw="0" qx="0" qy="0" qz="0")", "'0, 0, 0, 0'"},
        {"false", R"(qw="1e-30" qx="0" qy="0" qz="0")", "'1e-30, 0, 0, 0'"},
        {"true", R"(qw="0" qx="0" qy="0" qz="0")", "'0, 0, 0, 0'"},
    };
    for (const auto& c : cases) {
        try {
            Make(std::string(R"(<scene><nodes><node name="A" static=")") + c.m_Static + R"("><rotation )" +
                 c.m_Rotation + R"(/><entity name="CubeA" meshFile="Cube.mesh"/></node></nodes></scene>)");
            // Rendering makes a node that was accepted reach drawing as well as loading.
            COgreTestEnvironment::Get().RenderFrame();
            ADD_FAILURE() << c.m_Rotation << " was taken";
        } catch (const xml::CBadValueException& e) {
            EXPECT_EQ(std::string("scene->nodes->node->rotation is ") + c.m_Text +
                          "; \"qw\", \"qx\", \"qy\" and \"qz\" must not all be 0",
                      e.what());
        }
        EXPECT_EQ(before, CSceneCounts(Level())) << c.m_Rotation;
    }
    // A rotation of any length the engine can divide by turns the node.
    auto scene = Make(R"(<scene><nodes><node name="A"><rotation qw="0" qx="0" qy="1e6" qz="0"/>
        <entity name="CubeA" meshFile="Cube.mesh"/></node></nodes></scene>)");
    COgreTestEnvironment::Get().RenderFrame();
    EXPECT_TRUE(Level()->getSceneNode("A")->getOrientation().equals(Ogre::Quaternion(0, 0, 1, 0), Ogre::Degree(0.01f)));
}

// The static geometry holds nothing beyond 512 km of the origin: the engine
// refused a static node there with its own "Point out of bounds".
TEST_F(DotSceneTest, AStaticNodeBeyondWhatThePagesHoldIsRefused)
{
    const CSceneCounts before(Level());
    const auto node = [](const std::string& x, const std::string& y) {
        return R"(<scene><nodes><node name="A" static="true"><position x=")" + x + R"(" y=")" + y +
               R"(" z="0"/><entity name="CubeA" meshFile="Cube.mesh"/></node></nodes></scene>)";
    };
    // 600000 on x and -1000000 on y are both past the limit of 500000 named in the message.
    for (const auto& place : {std::make_pair("600000", "0"), std::make_pair("0", "-1000000")}) {
        try {
            Make(node(place.first, place.second));
            ADD_FAILURE() << place.first << ", " << place.second << " was taken";
        } catch (const xml::CBadValueException& e) {
            EXPECT_EQ(std::string("scene->nodes->node->position is '") + place.first + ", " + place.second +
                          ", 0'; a static node must stand within 500000 m of the origin",
                      e.what());
        }
        EXPECT_EQ(before, CSceneCounts(Level()));
    }
    // This corner is accepted even though its distance from the origin is sqrt(2) * 500000, about
    // 707107 m. The limit therefore holds for each coordinate separately.
    auto scene = Make(node("-500000", "500000"));
    EXPECT_NE(nullptr, Level()->getStaticGeometry("A_st"));
}

// The zone checks its surface objects' file first; whatever stands under the
// name when the loader opens it is refused by name, never waited on.
TEST_F(DotSceneTest, ASurfaceObjectsFileThatIsNoFileIsRefusedWithoutWaiting)
{
    CTempDir folder;
    const std::string pipe = folder.File("Zone.Trees.so");
    // Reading a FIFO blocks in open() until a writer appears, so a loader that simply opened the
    // name would hang.
    ASSERT_EQ(0, ::mkfifo(pipe.c_str(), 0644));
    // The load runs on another thread, so this thread can give up after a timeout instead of
    // hanging.
    std::future<std::string> done = std::async(std::launch::async, [&] {
        try {
            wrappers::CSurfaceObjectsLoader(Level(), pipe, 1.0f, 2, false, nullptr);
            return std::string("opened");
        } catch (const sds::CException& e) {
            return std::string(e.what());
        }
    });
    // On timeout, the blocked loader thread must be released first. The future's destructor waits
    // for that thread, so without releasing it the test could not end.
    if (done.wait_for(std::chrono::seconds(10)) == std::future_status::timeout) {
        // Let the waiting open go, so that the test can end.
        const int writer = ::open(pipe.c_str(), O_WRONLY);
        ::close(writer);
        FAIL() << "the loader waited on the pipe";
    }
    // The message names the path and says the file is a pipe.
    EXPECT_EQ("Could not open file: " + pipe + " (it is a pipe, not a file)", done.get());
}

TEST_F(DotSceneTest, TheSceneSkyOnlyWhenTheZoneHasNoneOfItsOwn)
{
    const std::string sky = R"(<scene>
        <SkyDome Distance="3000" Tiling="4" Curvature="8" Material="BaseWhite"/>
        <SkyBox Distance="3000" Material="NoSuchSkyBox"/>
        <SunLight name="Sun"><light name="SunLight" type="directional"/></SunLight>
      </scene>)";
    {
        // With useSceneSky false, the scene's dome, box and SunLight are all skipped.
        auto scene = Make(sky, false);
        EXPECT_FALSE(Level()->isSkyDomeEnabled());
        EXPECT_FALSE(Level()->hasSceneNode("Sun"));
    }
    {
        auto scene = Make(sky, true);
        EXPECT_TRUE(Level()->isSkyDomeEnabled());
        // The light inside SunLight is made with its given type.
        EXPECT_EQ(Ogre::Light::LT_DIRECTIONAL, Level()->getLight("SunLight")->getType());
        // With a dome the box is not even looked at.
        EXPECT_FALSE(m_World.m_Log.HasContaining("NoSuchSkyBox"));
    }
    // The dome goes when the scene does.
    EXPECT_FALSE(Level()->isSkyDomeEnabled());
}

// A scene whose only sky is the shipped sky box: sky all around, none of it
// black, blue overhead and land under the horizon; the box goes with the scene.
// The view towards the horizon is kept as scene/scene-sky-box.png.
TEST_F(DotSceneTest, ASkyBoxIsTheWholeSkyOfASceneWithoutOne)
{
    const CSceneCounts before(Level());
    const char* const kSkyBoxScene = "<scene><SkyBox Distance='4000' Material='Sky/SkyBox'/></scene>";
    const auto noBlack = [](const CWindowPicture& picture) {
        // Samples a grid of about 12 rows by 16 columns. A sample whose r+g+b falls below 0.3
        // counts as black.
        for (unsigned y = 0; y < picture.Height; y += picture.Height / 12)
            for (unsigned x = 0; x < picture.Width; x += picture.Width / 16) {
                const Ogre::ColourValue c = picture.At(x, y);
                if (c.r + c.g + c.b < 0.3f)
                    return false;
            }
        return true;
    };
    {
        auto scene = Make(kSkyBoxScene);
        EXPECT_TRUE(Level()->hasSceneNode("CustomSkyBoxNode"));
        // The six images load one by one, each moving the bar within the first tenth.
        std::vector<float> shares;
        for (const auto& step : m_Progress)
            if (step.first == "Setting parameters")
                shares.push_back(step.second);
        // Seven reports come from one at the start plus one per image. They run 0.2, 0.21 and so
        // on up to 0.26.
        ASSERT_EQ(7u, shares.size());
        for (std::size_t i = 0; i < shares.size(); ++i)
            EXPECT_FLOAT_EQ(0.2f + 0.06f * static_cast<float>(i) / 6, shares[i]) << i;
        const struct
        {
            const char* m_Towards;
            Ogre::Vector3 m_At;
        } views[] = {{"north", {0, 0, -1}}, {"east", {1, 0, 0}},   {"south", {0, 0, 1}},
                     {"west", {-1, 0, 0}},  {"up", {0.01f, 1, 0}}, {"down", {0.01f, -1, 0}}};
        for (const auto& view : views) {
            m_World.LookFrom(Ogre::Vector3::ZERO, view.m_At);
            COgreTestEnvironment::Get().RenderFrame();
            const CWindowPicture picture = CWindowPicture::Capture(*COgreTestEnvironment::Get().m_Window);
            EXPECT_TRUE(noBlack(picture)) << view.m_Towards;
            const Ogre::ColourValue top = MeanOfRows(picture, 0, picture.Height / 8);
            const Ogre::ColourValue bottom = MeanOfRows(picture, picture.Height * 7 / 8, picture.Height);
            // In a horizontal view, the top band must be at least 0.2 bluer than red, and the
            // bottom band must be less blue than green. Up is checked only at the top, and down
            // only for black.
            if (view.m_At.y == 0) {
                EXPECT_GT(top.b, top.r + 0.2f) << view.m_Towards << ": sky above the horizon";
                EXPECT_LT(bottom.b, bottom.g) << view.m_Towards << ": land under it";
            } else if (view.m_At.y > 0) {
                EXPECT_GT(top.b, top.r + 0.2f) << "blue overhead";
            }
        }
        m_World.LookFrom(Ogre::Vector3::ZERO, Ogre::Vector3(0, 0.2f, -1));
        COgreTestEnvironment::Get().RenderFrame();
        // Keeps a picture taken slightly above the horizon as an artifact.
        CWindowPicture::Capture(*COgreTestEnvironment::Get().m_Window)
            .Keep(CZoneWorld::ArtifactFolder() + "/scene-sky-box.png");
    }
    EXPECT_FALSE(Level()->hasSceneNode("CustomSkyBoxNode"));
    EXPECT_EQ(before, CSceneCounts(Level()));

    // The next scene's sky box meets nothing of this one's.
    auto again = Make(kSkyBoxScene);
    again.reset();
    try {
        Make("<scene><SkyBox Distance='4000' Material='NoSuchSkyBox'/></scene>");
        ADD_FAILURE() << "a sky box without its material was made";
    } catch (const std::runtime_error& e) {
        // A missing material throws a plain runtime_error, and the counts must still match.
        EXPECT_STREQ("Sky box material not found: NoSuchSkyBox", e.what());
    }
    EXPECT_EQ(before, CSceneCounts(Level()));
    // Puts the camera back at the home field view for later tests.
    m_World.LookFrom(CZoneWorld::HomeFieldCamera(), CZoneWorld::HomeFieldTarget());
}

// A scene that fails part-way leaves nothing behind, its resource locations
// included.
TEST_F(DotSceneTest, AFailedSceneTakesDownWhatItMade)
{
    const CSceneCounts before(Level());
    try {
        // The folder and the plane are made before the Fog fails for lacking Density. They must
        // all be undone when it throws.
        Make(R"(<scene>
            <FileSystem Path="../data/gfx/general"/>
            <Plane Width="1" Height="1"/>
            <Fog Color="1, 1, 1" LinearStart="1" LinearEnd="100"/>
          </scene>)");
        ADD_FAILURE() << "a fog without Density was accepted";
    } catch (const xml::CNoNodeException& e) {
        EXPECT_NE(std::string::npos, std::string(e.what()).find("'Density'")) << e.what();
    }
    EXPECT_EQ(before, CSceneCounts(Level()));
    EXPECT_EQ(Ogre::FOG_NONE, Level()->getFogMode());

    auto scene = Make(R"(<scene><FileSystem Path="../data/gfx/general"/><FileSystem Path="../data/gfx/meshes"/>
        <Fog Color="0.5, 0.6, 0.7" LinearStart="1" LinearEnd="100" Density="0.002"/></scene>)");
    // Two FileSystem locations add two terrain locations.
    EXPECT_EQ(before.m_TerrainLocations + 2, CSceneCounts(Level()).m_TerrainLocations);
    // When Density is given, the fog is exponential squared even though linear bounds are present.
    EXPECT_EQ(Ogre::FOG_EXP2, Level()->getFogMode());
    EXPECT_EQ(Ogre::ColourValue(0.5f, 0.6f, 0.7f), Level()->getFogColour());
    EXPECT_FLOAT_EQ(0.002f, Level()->getFogDensity());
    scene.reset();
    EXPECT_EQ(before, CSceneCounts(Level()));
}

// A zone's script that the engine's compiler must not take refuses the zone,
// named with why, and leaves nothing of it: the next zone loads as ever.
TEST_F(DotSceneTest, AZoneWhoseScriptImportsItselfIsRefusedByItsName)
{
    const CSceneCounts before(Level());
    CTempDir zone("../data");
    // A material script that imports itself.
    std::ofstream(zone.File("Zone.material")) << "import * from \"Zone.material\"\nmaterial Zone { }\n";
    // The path is built relative to ../data from the temporary folder's own name, just as a zone
    // would write it.
    const std::string folder = "../data/" + boost::filesystem::path(zone.Path()).filename().string();
    try {
        Make("<scene><FileSystem Path=\"" + folder + "\"/></scene>");
        ADD_FAILURE() << "the zone was loaded";
    } catch (const Ogre::Exception& e) {
        EXPECT_EQ("The script " + folder + "/Zone.material cannot be used: it imports itself", e.getDescription());
    }
    EXPECT_EQ(before, CSceneCounts(Level()));
    // Nothing from the refused script is left in the Terrain group.
    EXPECT_FALSE(Ogre::MaterialManager::getSingleton().getByName("Zone", "Terrain"));
    // The next zone must load as usual after the refusal.
    const auto next = Make(R"(<scene><FileSystem Path="../data/Skorvel/HomeField"/></scene>)");
    EXPECT_TRUE(Ogre::MaterialManager::getSingleton().getByName("Terrain/Grass", "Terrain"));
}

// A zone's entity whose mesh is moved by a bone its skeleton lacks would be
// drawn by bone matrices read past the skeleton's: the zone is refused,
// naming the mesh, and leaves nothing. One moved by its skeleton's bones is drawn.
TEST_F(DotSceneTest, AZoneWhoseMeshIsMovedByABoneItsSkeletonLacksIsRefusedByItsName)
{
    const CSceneCounts before(Level());
    CTempDir zone("../data");
    const std::string folder = "../data/" + boost::filesystem::path(zone.Path()).filename().string();
    const std::string scene = "<scene><FileSystem Path=\"" + folder +
                              "\"/><nodes><node name=\"Rigged\"><entity name=\"Skin\" meshFile=\"Skin.mesh\"/>"
                              "</node></nodes></scene>";
    // The arguments match the message below: bone 200 is used, and the skeleton has 10 bones.
    WriteSkinnedTriangle(zone.Path(), 200, 10, false);
    try {
        Make(scene);
        ADD_FAILURE() << "the zone was loaded";
    } catch (const Ogre::Exception& e) {
        EXPECT_EQ("The mesh " + folder +
                      "/Skin.mesh cannot be used: its vertices are moved by bone 200, but its skeleton Rig.skeleton "
                      "has 10 bones",
                  e.getDescription());
    }
    EXPECT_EQ(before, CSceneCounts(Level()));

    // Bone 9 with 10 bones is accepted, and the entity gets its skeleton.
    WriteSkinnedTriangle(zone.Path(), 9, 10, false);
    const auto rigged = Make(scene);
    const Ogre::Entity* entity = Level()->getEntity("Skin");
    ASSERT_TRUE(entity->hasSkeleton());
    EXPECT_EQ(10, entity->getSkeleton()->getNumBones());
}

TEST_F(DotSceneTest, EveryShippedDropZoneCompilesItsScripts)
{
    // Drop zones and tutorials name their folders as "FileSystem" "Path".
    const std::regex location("<FileSystem\\s+Path=\"([^\"]+)\"");
    int folders = 0;
    // Walks every .dz and .Tutorial file under ../data and builds a scene from each FileSystem
    // Path found in it.
    for (const auto& entry : boost::filesystem::recursive_directory_iterator("../data")) {
        const std::string kind = entry.path().extension().string();
        if (kind != ".dz" && kind != ".Tutorial")
            continue;
        std::stringstream text;
        text << std::ifstream(entry.path().string()).rdbuf();
        const std::string zone = text.str();
        // folders counts every path matched across all files, whether or not its scene loads.
        for (std::sregex_iterator found(zone.begin(), zone.end(), location), end; found != end; ++found, ++folders) {
            // Declared inside the loop, so each zone's scene is destroyed before the next one is
            // built. If Make throws, it stays null.
            std::unique_ptr<wrappers::CDotScene> scene;
            EXPECT_NO_THROW(scene = Make("<scene><FileSystem Path=\"" + (*found)[1].str() + "\"/></scene>"))
                << entry.path();
            // The shared home-field material and smoke template must still be found after each
            // zone loads.
            EXPECT_TRUE(Ogre::MaterialManager::getSingleton().getByName("Terrain/Grass", "Terrain")) << entry.path();
            EXPECT_TRUE(Ogre::ParticleSystemManager::getSingleton().getTemplate("HomeField/Smoke")) << entry.path();
        }
    }
    // Requires at least four matched paths, so an empty or moved data folder cannot pass the test
    // unnoticed.
    EXPECT_GE(folders, 4);
}
