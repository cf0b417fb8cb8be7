/*
 * Tests the graphics manager against the rendering engine's scene manager, window and overlays,
 * which a shared test environment holds for every case, and runs the typed suites from the shared
 * headers. OgreGfxTest gives each case a fresh COgreWorld whose manager makes objects, batches,
 * overlays and bars. OgreGfxConfigTest builds a manager straight from a "Scene" XML fragment and
 * restores the shared scene manager's shadow and ambient settings in its destructor. All cases
 * share one scene manager and one window, so a case that changes the viewport, an overlay or the
 * scene puts it back. CDrawCounter counts window updates, and CEngineCounts snapshots resource,
 * entity and node counts so leak cases can compare before and after.
 */
#include <malloc.h>

#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <OGRE/OgreException.h>
#include <OGRE/OgreMaterialManager.h>
#include <OGRE/OgreMeshManager.h>
#include <OGRE/OgreRenderTargetListener.h>
#include <OGRE/OgreSkeletonManager.h>
#include <OGRE/OgreTechnique.h>
#include <OGRE/Overlay/OgreOverlayContainer.h>
#include <OGRE/Overlay/OgreOverlayManager.h>

#include "GeneratedObjectTests.h"
#include "GfxObjectModelTests.h"
#include "MemWorld.h"
#include "OgreWorld.h"
#include "SkeletonAnimationTests.h"
#include "TerrainRayTests.h"
#include "graphics/TrajectoryDisplay.h"
#include "graphics/ogre/InitProgressBar.h"
#include "graphics/ogre/LoadingProgressBar.h"
#include "graphics/ogre/OgreConsole.h"
#include "graphics/ogre/OgreFader.h"
#include "graphics/ogre/OgreGfxObjBase.h"
#include "support/CapturingLogMgr.h"
#include "support/FakeEventMgr.h"

// The same behaviour from the rendering engine and from the in-memory stand-in.
typedef ::testing::Types<COgreWorld, CMemWorld> CWorlds;
// Skeleton animation runs on both worlds; the other three suites are instantiated only for the
// engine world.
INSTANTIATE_TYPED_TEST_SUITE_P(Both, SkeletonAnimationTest, CWorlds);
INSTANTIATE_TYPED_TEST_SUITE_P(Ogre, GfxObjectModelTest, COgreWorld);
INSTANTIATE_TYPED_TEST_SUITE_P(Ogre, TerrainRayTest, COgreWorld);
INSTANTIATE_TYPED_TEST_SUITE_P(Ogre, GeneratedObjectTest, COgreWorld);

namespace {

// Fixture for cases that go through a COgreWorld; gtest builds a new fixture object for every
// TEST_F, so m_World is fresh per case while Env() is not.
class OgreGfxTest : public ::testing::Test
{
protected:
    // The environment is a process-wide singleton, so its level, window and camera carry state
    // from one case to the next.
    COgreTestEnvironment& Env() { return COgreTestEnvironment::Get(); }
    Ogre::Overlay* Overlay(const std::string& name) { return Ogre::OverlayManager::getSingleton().getByName(name); }

    COgreWorld m_World;
};

// A manager made from a "Scene" element, for the configuration cases.
class OgreGfxConfigTest : public ::testing::Test
{
protected:
    // Make applies the Scene settings to the shared level, so the destructor clears shadows and
    // ambient light before resetting the scene; otherwise the next case would start with the last
    // fragment's lighting.
    ~OgreGfxConfigTest() override
    {
        Ogre::SceneManager* level = COgreTestEnvironment::Get().m_Level;
        level->setShadowTechnique(Ogre::SHADOWTYPE_NONE);
        level->setAmbientLight(Ogre::ColourValue::Black);
        COgreTestEnvironment::Get().ResetLevelScene();
    }

    COgreTestEnvironment& Env() { return COgreTestEnvironment::Get(); }

    // Builds a new "sds" config root on every call, dropping the previous one. An empty string
    // leaves the root without a Scene child, which the construction rejects. Otherwise the
    // fragment is parsed, and a clone of its "Scene" child is added under the root. The caller
    // owns the returned manager and so decides when it is destroyed.
    std::unique_ptr<wrappers::COgreGfxMgr> Make(const std::string& sceneXml)
    {
        m_App.m_Config = xml::CNodePtr(new xml::CNode("sds", false));
        if (!sceneXml.empty())
            m_App.m_Config->AddChild(xml::CNode::Clone(
                xml::LoadXmlFromMemory(sceneXml, "scene")->GetChild("Scene"), m_App.m_Config.get()));
        COgreTestEnvironment& env = COgreTestEnvironment::Get();
        // The manager gets a pointer to m_App, which is a fixture member and outlives any manager
        // a test body holds.
        return std::unique_ptr<wrappers::COgreGfxMgr>(new wrappers::COgreGfxMgr(env.m_Window, env.m_Level, &m_App));
    }

    CFakeApplication m_App;
};

} // namespace

TEST_F(OgreGfxConfigTest, SceneSetsAmbientLightAndShadows)
{
    // Each case pairs a Scene fragment with the shadow technique the level must report after
    // construction.
    struct Case
    {
        const char* xml;
        Ogre::ShadowTechnique technique;
    };
    // The last case spells its type in lower case and expects no shadow technique, so that
    // spelling does not select texture shadows.
    const Case cases[] = {
        {"<Scene AmbientColor='0.25, 0.5, 0.75'/>", Ogre::SHADOWTYPE_NONE},
        {"<Scene AmbientColor='0.25, 0.5, 0.75'><Shadows Type='None'/></Scene>", Ogre::SHADOWTYPE_NONE},
        {"<Scene AmbientColor='0.25, 0.5, 0.75'><Shadows Type='StencilModulative' ShadowColor='0.9, 0.9, 0.9' "
         "ShadowDistance='1000' Debug='false'/></Scene>",
         Ogre::SHADOWTYPE_STENCIL_MODULATIVE},
        {"<Scene AmbientColor='0.25, 0.5, 0.75'><Shadows Type='textureadditive' ShadowColor='0.9, 0.9, 0.9' "
         "ShadowDistance='500' Debug='true'/></Scene>",
         Ogre::SHADOWTYPE_NONE},
    };
    for (const Case& c : cases) {
        auto mgr = Make(c.xml);
        Ogre::SceneManager* level = Env().m_Level;
        EXPECT_EQ(c.technique, level->getShadowTechnique()) << c.xml;
        // Every fragment sets the same AmbientColor; the level reports it with an alpha of 1.
        EXPECT_EQ(Ogre::ColourValue(0.25f, 0.5f, 0.75f, 1.0f), level->getAmbientLight()) << c.xml;
        // The manager is destroyed before the next case builds another. The technique is cleared
        // because the manager sets it on the shared level: after the third case sets
        // STENCIL_MODULATIVE, the fourth case, which expects NONE, would otherwise read the old
        // value.
        mgr.reset();
        level->setShadowTechnique(Ogre::SHADOWTYPE_NONE);
    }
    // An unknown type still applies the other keys.
    auto mgr = Make("<Scene AmbientColor='1,1,1'><Shadows Type='Unknown' ShadowColor='0.1, 0.2, 0.3' "
                    "ShadowDistance='250' Debug='false'/></Scene>");
    // The colour and distance come from the fragment's ShadowColor and ShadowDistance even though
    // the Type was not recognised.
    EXPECT_EQ(Ogre::ColourValue(0.1f, 0.2f, 0.3f, 1.0f), Env().m_Level->getShadowColour());
    EXPECT_FLOAT_EQ(250.0f, Env().m_Level->getShadowFarDistance());
}

// Objects of a mesh the shadows' "NoShadow" names cast none; others still do.
TEST_F(OgreGfxConfigTest, NoShadowMeshesCastNoShadows)
{
    struct Case
    {
        const char* noShadow;
        bool casts;
    };
    // With no NoShadow entry the cube casts shadows. Naming Cube turns them off, and naming
    // another mesh leaves the cube casting.
    const Case cases[] = {{"", true}, {"<NoShadow Mesh='Cube'/>", false}, {"<NoShadow Mesh='Other'/>", true}};
    for (const Case& c : cases) {
        auto mgr = Make(std::string("<Scene AmbientColor='1,1,1'><Shadows Type='StencilModulative' "
                                    "ShadowColor='0.9, 0.9, 0.9' ShadowDistance='1000' Debug='false'>") +
                        c.noShadow + "</Shadows></Scene>");
        // Both spellings are checked, so the NoShadow match holds whether or not the caller adds
        // the ".mesh" extension.
        for (const char* mesh : {"Cube", "Cube.mesh"}) {
            const sds::CGfxObjPtr object = mgr->CreateObject(mesh, nullptr);
            // The reference dynamic_cast throws std::bad_cast if the manager returned something
            // other than an engine-backed object.
            const Ogre::Entity* entity = dynamic_cast<wrappers::COgreGfxObjBase&>(*object).GetEntity();
            ASSERT_NE(nullptr, entity) << mesh;
            EXPECT_EQ(c.casts, entity->getCastShadows()) << c.noShadow << " " << mesh;
        }
    }
}

TEST_F(OgreGfxConfigTest, MissingKeysFailTheConstruction)
{
    // Three missing-key failures: no Scene element at all, a Scene without AmbientColor, and
    // Shadows with a Type but without ShadowColor and ShadowDistance.
    EXPECT_THROW(Make(""), xml::CNoNodeException);
    EXPECT_THROW(Make("<Scene/>"), xml::CNoNodeException);
    EXPECT_THROW(Make("<Scene AmbientColor='1,1,1'><Shadows Type='StencilAdditive'/></Scene>"), xml::CNoNodeException);
    // The singleton is free again after a failed construction.
    EXPECT_EQ(nullptr, sds::IGfxMgr::GetSingleton());
}

TEST_F(OgreGfxConfigTest, DestructionLogsOneLine)
{
    // The capturing log is created before the manager so that everything the manager logs lands in
    // m_Lines.
    CCapturingLogMgr log;
    Make("<Scene AmbientColor='1,1,1'/>").reset();
    // The whole life of the manager, construction included, adds exactly this one line.
    EXPECT_EQ(std::vector<std::string>{"GfxMgr is destroyed"}, log.m_Lines);
}

// A fresh world has no zone loaded: there is no camera yet, camera updates and surface queries
// return without throwing, the object queue is empty, and loading an empty "Zone" node throws.
TEST_F(OgreGfxTest, PartsNotYetBuiltSaySo)
{
    sds::IGfxMgr& mgr = m_World.Mgr();
    EXPECT_EQ(nullptr, mgr.GetCamera());
    mgr.UpdateCamera(sds::CTiming());
    mgr.GetSurfaceObjectsAround(sds::CVector(), 10.0f, 1.0f);
    EXPECT_TRUE(mgr.GetObjectQueue().empty());
    const xml::CNodePtr node(new xml::CNode("Zone", false));
    EXPECT_THROW(mgr.LoadZone(node, sds::LoadingProgressCallback()), sds::CException);
}

TEST_F(OgreGfxTest, TakenEntityNameGetsAUniqueOne)
{
    // An entity named "Clash.Entity" already exists in the level. The object still keeps the node
    // name "Clash", but its entity gets a different name.
    Env().m_Level->createEntity("Clash.Entity", "Cube.mesh");
    const sds::CGfxObjPtr object = m_World.Mgr().GetRootObject()->CreateChild("Clash", "Cube");
    EXPECT_EQ("Clash", object->GetName());
    EXPECT_NE("Clash.Entity", object->GetEntityName());
    // A mesh that does not exist is the rendering engine's error.
    EXPECT_THROW(m_World.Mgr().CreateObject("NoSuchMesh", nullptr), Ogre::Exception);
}

TEST_F(OgreGfxTest, EntityQueryFlagsAndMaterialCopies)
{
    const sds::CGfxObjPtr cube = m_World.Mgr().CreateObject("Cube", nullptr);
    Ogre::Entity* entity = Env().m_Level->getEntity(cube->GetEntityName());
    // Objects from CreateObject carry this query flag value on their entity.
    EXPECT_EQ(4u, entity->getQueryFlags());

    sds::CFourFloats red;
    red.ParseQuaternion("1,0,0,1");
    // After the colour change, the sub-entity's material is a different material from the shared
    // one. It turns red, and the shared material's diffuse stays as it was, so other users of that
    // material are untouched.
    cube->SetMaterial("Dravonkel/Default", true);
    cube->SetSubEntityColour(0, red);
    const Ogre::MaterialPtr own = Ogre::MaterialManager::getSingleton().getByName(cube->GetSubEntityMaterialName(0));
    const Ogre::MaterialPtr shared = Ogre::MaterialManager::getSingleton().getByName("Dravonkel/Default");
    EXPECT_EQ(Ogre::ColourValue(1, 0, 0, 1), own->getTechnique(0)->getPass(0)->getDiffuse());
    EXPECT_NE(Ogre::ColourValue(1, 0, 0, 1), shared->getTechnique(0)->getPass(0)->getDiffuse());

    // The material has no texture unit, so setting a texture throws; only part of the message is
    // matched.
    try {
        cube->SetSubEntityTexture("White.dds", 0);
        FAIL() << "no exception";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string::npos, std::string(e.what()).find("Material must have a texture unit"));
    }
}

TEST_F(OgreGfxTest, ScenesResetLeaveOldObjectsHarmless)
{
    // The object and batch are made before the reset, so their handles point into the old scene.
    sds::CGfxObjPtr survivor = m_World.Mgr().CreateObject("Cube", nullptr);
    auto oldBatch = m_World.Mgr().CreateStaticGeometry("Batch");
    m_World.Ogre().ResetScene();
    // Only the window's camera hangs in the new scene, on a node of its own.
    ASSERT_EQ(1, m_World.Mgr().GetRootObject()->GetNumChildren());
    EXPECT_EQ(Env().m_Camera->getParentSceneNode(), Env().m_Level->getRootSceneNode()->getChildren().front());
    // Releasing a handle from the old scene must not disturb the new one, and creating objects
    // still works afterwards.
    survivor.reset();
    EXPECT_TRUE(m_World.Mgr().CreateObject("Cube", nullptr));

    // The reset destroyed the old batch: letting it go leaves the new scene's own alone.
    EXPECT_FALSE(Env().m_Level->hasStaticGeometry("Batch"));
    // The new batch reuses the old name. Resetting the old handle afterwards must not remove the
    // new scene's batch of that name.
    auto newBatch = m_World.Mgr().CreateStaticGeometry("Batch");
    oldBatch.reset();
    EXPECT_TRUE(Env().m_Level->hasStaticGeometry("Batch"));
}

TEST_F(OgreGfxTest, ClearedNodesAreLetGoByTheirObjects)
{
    sds::IGfxMgr& mgr = m_World.Mgr();
    // The branch uses the ">novis" mesh name and gets the leaf, a cube, as its child.
    sds::CGfxObjPtr branch = mgr.GetRootObject()->CreateChild("Branch", ">novis");
    sds::CGfxObjPtr leaf = branch->CreateChild("Leaf", "Cube");
    const std::string leafEntity = leaf->GetEntityName();
    // Clearing from "Branch" destroys that node and everything under it, and the manager can no
    // longer find the leaf.
    mgr.ClearScene("Branch");
    EXPECT_FALSE(Env().m_Level->hasSceneNode("Branch"));
    EXPECT_FALSE(Env().m_Level->hasSceneNode("Leaf"));
    EXPECT_FALSE(mgr.FindObject("Leaf"));
    // The objects live on without the destroyed nodes; the leaf's entity goes with it.
    EXPECT_EQ("", branch->GetName());
    EXPECT_EQ(leafEntity, leaf->GetName());
    leaf.reset();
    branch.reset();
    // The leaf's entity leaves the level only once both handles are released.
    EXPECT_FALSE(Env().m_Level->hasEntity(leafEntity));
    // The name "Branch" can be used again, and clearing a node that does not exist throws the
    // engine's exception.
    EXPECT_TRUE(mgr.GetRootObject()->CreateChild("Branch", "Cube"));
    EXPECT_THROW(mgr.ClearScene("NoSuchNode"), Ogre::Exception);
}

TEST_F(OgreGfxTest, TrajectoryMeshIsBuilt)
{
    sds::CTrajectoryDisplay display;
    display.m_NamePrefix = "Trajectory";
    display.m_MeshName = "UnitArrow";
    display.m_Colour = "0.2,0.6,1";
    // Four points descending in y; the built batch must exist and be visible.
    display.m_Points = {{0, 10, 0}, {1, 8, 0}, {2, 5, 0}, {2, 0, 0}};
    display.BuildTrajectoryMesh();
    ASSERT_TRUE(display.m_StaticGeometry);
    EXPECT_TRUE(display.m_StaticGeometry->IsVisible());
    EXPECT_EQ(sds::CVector(0, 5, 0), display.m_BoundingBox.m_Min);
    // Drawing a frame makes the engine process the built batch.
    Env().RenderFrame();
}

// The trajectory reader takes places as far as a batch reaches; the rendering
// engine's batch must hold a path between its farthest corners.
TEST_F(OgreGfxTest, ATrajectoryAsFarAsABatchReachesIsBuilt)
{
    // Points at opposite corners of the ±reach cube, with arrows scaled by 2, test that building
    // does not throw at the batch's limits.
    const float reach = sds::IStaticGeometry::kFarthestPlace;
    sds::CTrajectoryDisplay display;
    display.m_NamePrefix = "Trajectory";
    display.m_MeshName = "UnitArrow";
    display.m_Colour = "0.2,0.6,1";
    display.m_MeshScale = 2.0f;
    display.m_Points = {{reach, reach, reach}, {-reach, -reach, -reach}, {reach, -reach, reach}, {0, 0, 0}};
    EXPECT_NO_THROW(display.BuildTrajectoryMesh());
    // The bounding box's minimum is the all-negative corner.
    EXPECT_EQ(sds::CVector(-reach, -reach, -reach), display.m_BoundingBox.m_Min);
    Env().RenderFrame();
}

TEST_F(OgreGfxTest, OverlaysShowWhileTheirObjectLives)
{
    sds::IGfxMgr& mgr = m_World.Mgr();
    // An unknown overlay name throws, with the name quoted in the message.
    try {
        mgr.CreateOverlayed("NoSuchOverlay");
        FAIL() << "no exception";
    } catch (const std::exception& e) {
        EXPECT_STREQ("Overlay 'NoSuchOverlay' was not found", e.what());
    }

    // The overlay is shown by hand first, so that hiding it later can only come from the object's
    // destruction.
    Overlay("FPSOverlay")->show();
    {
        const sds::COverlayedPtr fps = mgr.CreateOverlayed("FPSOverlay");
        EXPECT_TRUE(fps->IsVisible());
        sds::IOverlayElement* text = fps->GetElement("FPSOverlay/Text");
        // Asking twice for the same element name yields the same pointer.
        EXPECT_EQ(text, fps->GetElement("FPSOverlay/Text"));
        text->SetCaption("FPS: 60");
        EXPECT_EQ("FPS: 60", text->GetCaption());
        EXPECT_FLOAT_EQ(200.0f, text->GetWidth());
        // An element name the overlay lacks throws.
        EXPECT_ANY_THROW(fps->GetElement("FPSOverlay/NoSuchElement"));
    }
    // Once the object leaves scope the overlay is hidden again, even though it had been shown
    // before the object existed.
    EXPECT_FALSE(Overlay("FPSOverlay")->isVisible());

    // ShowOverlay changes the overlay's visibility with no overlay object alive.
    mgr.ShowOverlay(true);
    EXPECT_TRUE(Overlay("FPSOverlay")->isVisible());
    mgr.ShowOverlay(false);
    EXPECT_FALSE(Overlay("FPSOverlay")->isVisible());
}

TEST_F(OgreGfxTest, LoadingBarFillsItsStagesAndShowsOnlyOverlays)
{
    Ogre::SceneManager* level = Env().m_Level;
    {
        // While the bar lives, the level renders in include mode with only the overlay queue, so
        // just the bar draws over an empty scene.
        auto bar = m_World.Mgr().CreateLoadingProgressBar("LevelLoadingProgressBar");
        auto& drawn = dynamic_cast<wrappers::CLoadingProgressBar&>(*bar);
        EXPECT_EQ(Ogre::SceneManager::SCRQM_INCLUDE, level->getSpecialCaseRenderQueueMode());
        EXPECT_TRUE(level->isRenderQueueToBeProcessed(Ogre::RENDER_QUEUE_OVERLAY));
        EXPECT_FALSE(level->isRenderQueueToBeProcessed(Ogre::RENDER_QUEUE_MAIN));
        const float full = drawn.GetFullWidth();
        ASSERT_GT(full, 0.0f);
        // Stages advance the bar as stage start plus step fraction times stage share. The first
        // stage spans 0 to 0.5, so with no step yet the fill is 0; step 0.5 gives 0 + 0.5 × 0.5 =
        // 0.25 of full. The next SetProgress moves the start to 0.5.
        bar->SetProgress("Creating graphical scene", 0.5f);
        EXPECT_FLOAT_EQ(0.0f, drawn.GetFilledWidth());
        bar->SetStepProgress("Terrain", 0.5f);
        EXPECT_FLOAT_EQ(full * 0.25f, drawn.GetFilledWidth());
        bar->SetProgress("Creating physical scene", 0.5f);
        EXPECT_FLOAT_EQ(full * 0.5f, drawn.GetFilledWidth());
        // The description element shows the stage text from SetProgress, not the step text.
        EXPECT_EQ("Creating physical scene",
                  Ogre::OverlayManager::getSingleton()
                      .getOverlayElement("LevelLoadingProgressBar/LoadPanel/Description")
                      ->getCaption()
                      .asUTF8());
    }
    // Destroying the bar brings the main render queue back and hides its overlay.
    EXPECT_TRUE(level->isRenderQueueToBeProcessed(Ogre::RENDER_QUEUE_MAIN));
    EXPECT_FALSE(Overlay("LevelLoadingProgressBar")->isVisible());

    // An unknown overlay name throws the engine's exception with this description.
    try {
        m_World.Mgr().CreateLoadingProgressBar("NoSuchOverlay");
        FAIL() << "no exception";
    } catch (const Ogre::Exception& e) {
        EXPECT_EQ("Cannot find loading overlay", e.getDescription());
    }
}

TEST_F(OgreGfxTest, ConsoleDrawsItsLinesIntoTheElement)
{
    CCapturingLogMgr log;
    // The path is relative, so this case depends on the directory the tests run from.
    xml::CNodePtr config =
        xml::LoadXmlFile("../conf/conf.xml")->GetChild("sds")->GetChild("Application")->GetChild("Console");
    {
        wrappers::COgreConsole console(config);
        // Both counts come from the Console node of the loaded configuration.
        EXPECT_EQ(31u, console.GetMaxLines());
        EXPECT_EQ(5u, console.GetFixedLines());
        EXPECT_TRUE(Overlay("ConsoleWnd")->isVisible());
        console.Clear();
        console.SetFixedLine(0, "Altitude 1000 m");
        console.Print("Canopy open");
        const std::string caption =
            Ogre::OverlayManager::getSingleton().getOverlayElement("ConsoleWnd/Console")->getCaption().asUTF8();
        EXPECT_EQ(console.GetText(), caption);
        EXPECT_EQ(0u, caption.find("Altitude 1000 m\n"));
        // While alive, the console is the registered singleton; afterwards the registration is
        // cleared and its overlay hidden.
        EXPECT_EQ(&console, sds::IConsole::GetSingleton());
    }
    EXPECT_FALSE(Overlay("ConsoleWnd")->isVisible());
    EXPECT_TRUE(log.Has("Console is created"));
    EXPECT_TRUE(log.Has("Console is destroyed"));
    EXPECT_EQ(nullptr, sds::IConsole::GetSingleton());

    // A missing overlay or element makes the constructor throw, with the failed condition as the
    // message.
    try {
        wrappers::COgreConsole missing("NoSuchOverlay", "ConsoleWnd/Console", 31, 5);
        FAIL() << "no exception";
    } catch (const std::exception& e) {
        EXPECT_STREQ("m_pConsoleWnd && \"Overlay names must exist\"", e.what());
    }
    try {
        wrappers::COgreConsole missing("ConsoleWnd", "NoSuchElement", 31, 5);
        FAIL() << "no exception";
    } catch (const std::exception& e) {
        EXPECT_STREQ("m_pConsole && \"Overlay names must exist\"", e.what());
    }
}

TEST_F(OgreGfxTest, FaderCoversTheWindowInBlackByItsAlpha)
{
    CFakeEventMgr events;
    // An overlay script without the panel is a clear error, not a crash.
    Ogre::OverlayContainer* panel = Overlay("Fader")->getChild("Fader/Panel");
    Overlay("Fader")->remove2D(panel);
    // ADD_FAILURE rather than FAIL is used because FAIL returns from the test, which would skip
    // add2D and leave the overlay without its panel for the rest of the run.
    try {
        wrappers::COgreFader broken;
        ADD_FAILURE() << "no exception";
    } catch (const std::exception& e) {
        EXPECT_STREQ("panel && \"The fader overlay must have the panel Fader/Panel\"", e.what());
    }
    Overlay("Fader")->add2D(panel);

    wrappers::COgreFader fader;
    EXPECT_FALSE(fader.IsVisible());
    Ogre::Viewport* viewport = Env().m_Window->getViewport(0);
    const Ogre::ColourValue background = viewport->getBackgroundColour();
    // A white background makes the expected pixel easy to state: alpha 0.25 over 255 gives about
    // 191, and alpha 1 gives 0.
    viewport->setBackgroundColour(Ogre::ColourValue::White);
    fader.SetVisible(true);
    EXPECT_TRUE(Overlay("Fader")->isVisible());
    // A white window under the cover: what shows is white times (1 - alpha).
    for (float alpha : {0.0f, 0.25f, 0.75f, 1.0f}) {
        fader.SetAlpha(alpha);
        Env().RenderFrame();
        std::uint8_t pixel[4] = {};
        // One pixel from the middle column, ten rows down, read back after each frame, with a
        // tolerance of 3 for blending rounding.
        const unsigned x = COgreTestEnvironment::kWidth / 2, y = 10;
        Env().m_Window->copyContentsToMemory(Ogre::Box(x, y, x + 1, y + 1),
                                             Ogre::PixelBox(1, 1, 1, Ogre::PF_BYTE_RGBA, pixel));
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_NEAR(255.0f * (1.0f - alpha), pixel[channel], 3.0f) << "alpha " << alpha;
    }
    // Hides the fader and restores the shared viewport's background for later cases.
    fader.SetVisible(false);
    viewport->setBackgroundColour(background);
}

TEST_F(OgreGfxTest, StartupBarAdvancesWithinEachStep)
{
    // Makes sure the shared environment exists before its members are read.
    Env();
    // With these arguments the expectations give each of the three script groups a fifth of the
    // bar (0.6 / 3 = 0.2), and the one load group the next tenth, ending at 0.7.
    wrappers::CInitProgressBar bar(Env().m_Level, Env().m_Window, "InitialLoadOverlay", 3, 1, 0.6f, 0.1f);
    const float full = bar.GetFullWidth();
    float last = -1.0f;
    // Checks that the fill never shrinks and stays within the current group's window, with 1e-6
    // slack for float rounding.
    auto grows = [&](float low, float high) {
        const float filled = bar.GetFilledWidth() / full;
        EXPECT_GE(filled, last - 1e-6f);
        EXPECT_GE(filled, low - 1e-6f);
        EXPECT_LE(filled, high + 1e-6f);
        last = filled;
    };
    // scriptParseStarted takes its skip flag by reference, as the engine's listener does, so a
    // variable must be passed.
    bool skip = false;
    for (int group = 0; group < 3; ++group) {
        bar.resourceGroupScriptingStarted("Group", 4);
        const float start = 0.2f * group;
        for (int script = 0; script < 4; ++script) {
            bar.scriptParseStarted("Script.material", skip);
            grows(start, start + 0.2f);
            bar.scriptParseEnded("Script.material", false);
            grows(start, start + 0.2f);
        }
        // After four scripts, group g ends exactly at 0.2 × (g + 1).
        EXPECT_NEAR(start + 0.2f, bar.GetFilledWidth() / full, 1e-5f);
    }
    bar.resourceGroupLoadStarted("General", 2);
    for (int resource = 0; resource < 2; ++resource) {
        // An empty resource pointer is enough here; only the count of load events moves the bar.
        bar.resourceLoadStarted(Ogre::ResourcePtr());
        bar.resourceLoadEnded();
        grows(0.6f, 0.7f);
    }
    EXPECT_NEAR(0.7f, bar.GetFilledWidth() / full, 1e-5f);
}

// The start-up as the program runs it, over however many groups are left to
// parse: the bar ends full at "Done", never past its end.
TEST_F(OgreGfxTest, StartupBarEndsFullWhateverTheGroupsLeftToParse)
{
    Env();
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    int made = 0;
    for (int count : {1, 2, 5}) {
        // Groups stay registered across iterations, so the running counter keeps their names
        // unique, and later iterations see more groups.
        for (int group = 0; group < count; ++group)
            groups.createResourceGroup("StartupBarTest" + std::to_string(made++));
        const std::shared_ptr<sds::ILoadingProgressBar> started =
            wrappers::InitialiseResources(Env().m_Level, Env().m_Window);
        auto* bar = dynamic_cast<wrappers::CInitProgressBar*>(started.get());
        ASSERT_TRUE(bar);
        // Whatever the group count, initialisation leaves the bar at 0.7 of full.
        EXPECT_NEAR(0.7f, bar->GetFilledWidth() / bar->GetFullWidth(), 1e-5f) << count << " groups";
        bar->SetProgress("Initializing managers...", 0.3f);
        // The final stage starts at 0.7 with a 0.3 share, so "Done" at 1.0 gives 0.7 + 0.3 × 1.0 =
        // 1.0, exactly full.
        bar->SetStepProgress("Done", 1.0f);
        EXPECT_NEAR(1.0f, bar->GetFilledWidth() / bar->GetFullWidth(), 1e-5f) << count << " groups";
    }
}

// Counts the pictures the window draws.
class CDrawCounter : public Ogre::RenderTargetListener
{
public:
    // The listener is added on construction and removed on destruction, so the window never keeps
    // a pointer to a dead counter.
    explicit CDrawCounter(Ogre::RenderTarget& target) : m_Target(target) { m_Target.addListener(this); }
    ~CDrawCounter() override { m_Target.removeListener(this); }
    // Called after each update of the window, so m_Count is the number of pictures drawn.
    void postRenderTargetUpdate(const Ogre::RenderTargetEvent&) override { ++m_Count; }

    Ogre::RenderTarget& m_Target;
    unsigned m_Count = 0;
};

TEST_F(OgreGfxTest, LoadingBarDrawsChangedPicturesAtMostAboutThirtyTimesASecond)
{
    auto bar = m_World.Mgr().CreateLoadingProgressBar("LevelLoadingProgressBar");
    CDrawCounter drawn(*Env().m_Window);
    const auto start = std::chrono::steady_clock::now();
    bar->SetProgress("Creating graphical scene", 1.0f);
    // The first change is drawn immediately, with no interval to wait for.
    EXPECT_EQ(1u, drawn.m_Count) << "the first change is drawn at once";
    for (int item = 1; item <= 1000; ++item)
        bar->SetStepProgress("Tile " + std::to_string(item), item / 1000.0f);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // At about thirty a second, the allowed count is one draw per 1/31 s elapsed, plus the first
    // draw and one of slack.
    EXPECT_LE(drawn.m_Count, 2u + static_cast<unsigned>(seconds * 31.0)) << "over " << seconds << " s";

    // The last change, held back above, is drawn with the next report.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    bar->SetStepProgress("Tile 1000", 1.0f);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const unsigned before = drawn.m_Count;
    bar->SetStepProgress("Tile 1000", 1.0f);
    // The same text and fill are not drawn again, even after the interval.
    EXPECT_EQ(before, drawn.m_Count) << "an unchanged picture is not drawn again";
    bar->SetStepProgress("Sky", 1.0f);
    EXPECT_EQ(before + 1, drawn.m_Count) << "a new text is drawn once the interval has passed";
}

TEST_F(OgreGfxTest, ReleasedObjectTakesItsEntityAlong)
{
    Ogre::SceneManager* level = Env().m_Level;
    sds::CGfxObjPtr cube = m_World.Mgr().CreateObject("Cube", nullptr);
    const std::string entity = cube->GetEntityName();
    ASSERT_TRUE(level->hasEntity(entity));
    // Releasing the only handle removes the entity from the level.
    cube.reset();
    EXPECT_FALSE(level->hasEntity(entity));

    // Moved into a static batch, the object lets go of its node, which the batch destroyed.
    sds::CGfxObjPtr moved = m_World.Mgr().CreateObject("Cube", nullptr);
    const std::string node = moved->GetName();
    auto batch = m_World.Mgr().CreateStaticGeometry("Batch");
    // A second batch with a name already in use throws.
    EXPECT_THROW(m_World.Mgr().CreateStaticGeometry("Batch"), sds::CException);
    batch->AddObjectAndDetach(moved, sds::CVector(), sds::CQuaternion(), sds::CVector(1, 1, 1));
    batch->Build();
    // Building the batch destroyed the moved object's node, and the manager no longer finds it.
    EXPECT_FALSE(level->hasSceneNode(node));
    EXPECT_FALSE(m_World.Mgr().FindObject(node));
    // Releasing the object afterwards must not touch the destroyed node; the frame then draws the
    // batch.
    moved.reset();
    Env().RenderFrame();
}

namespace {

// How many resources, entities and scene nodes exist: what objects made and
// released again must leave as they found it.
struct CEngineCounts
{
    // Takes the snapshot at construction; compare two snapshots with operator== to find leaks.
    explicit CEngineCounts(Ogre::SceneManager* scene)
    {
        m_Materials = CountResources(Ogre::MaterialManager::getSingleton());
        m_Meshes = CountResources(Ogre::MeshManager::getSingleton());
        m_Skeletons = CountResources(Ogre::SkeletonManager::getSingleton());
        m_Entities = scene->getMovableObjects("Entity").size();
        m_Nodes = CountNodes(scene->getRootSceneNode());
    }
    static std::size_t CountResources(Ogre::ResourceManager& manager)
    {
        std::size_t count = 0;
        for (auto it = manager.getResourceIterator(); it.hasMoreElements(); it.moveNext())
            ++count;
        return count;
    }
    // Counts the node itself plus all descendants: a root with two children, each with one child,
    // gives 5.
    static std::size_t CountNodes(const Ogre::Node* node)
    {
        std::size_t count = 1;
        for (const Ogre::Node* child : node->getChildren())
            count += CountNodes(child);
        return count;
    }
    bool operator==(const CEngineCounts& other) const
    {
        // Equal only when all five counts match, so any leaked resource, entity or node fails the
        // comparison.
        return m_Materials == other.m_Materials && m_Meshes == other.m_Meshes && m_Skeletons == other.m_Skeletons &&
               m_Entities == other.m_Entities && m_Nodes == other.m_Nodes;
    }

    std::size_t m_Materials, m_Meshes, m_Skeletons, m_Entities, m_Nodes;
};

std::ostream& operator<<(std::ostream& out, const CEngineCounts& c)
{
    return out << c.m_Materials << " materials, " << c.m_Meshes << " meshes, " << c.m_Skeletons << " skeletons, "
               << c.m_Entities << " entities, " << c.m_Nodes << " nodes";
}

} // namespace

TEST_F(OgreGfxTest, ThousandObjectsReleasedLeaveTheEngineAsTheyFoundIt)
{
    sds::IGfxMgr& mgr = m_World.Mgr();
    // The mesh files stay loaded once used.
    mgr.CreateObject("SkeletonTest", nullptr);
    mgr.CreateObject("Cube", nullptr);
    const CEngineCounts before(Env().m_Level);
    // Everything made in an iteration is released when the iteration ends, and the results of
    // CreateRope and CreateTriangle are dropped immediately. A leak of one item per iteration
    // would show up as a difference of 1000.
    for (int i = 0; i < 1000; ++i) {
        sds::CGfxObjPtr cube = mgr.CreateObject("Cube", nullptr);
        cube->SetMaterial("Dravonkel/Default", true);
        cube->SetSubEntityMaterial(0, "Dravonkel/Default", true);
        sds::CGfxObjPtr plane = mgr.CreatePlane(2, 2, 1.0f, 1.0f);
        sds::CGfxObjPtr quad = mgr.CreateMeshObject(">plane");
        sds::CGfxObjPtr marker = cube->CreateChild("Marker", ">plane");
        auto batch = mgr.CreateStaticGeometry("Batch");
        batch->AddMesh("Cube", sds::CVector(), sds::CQuaternion(), sds::CVector(1, 1, 1));
        batch->Build();
        mgr.CreateRope(1.0f, 0.02f, 3, cube);
        mgr.CreateTriangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, sds::CFourFloats());
        sds::CGfxObjPtr tool = mgr.CreateObject("Cube", nullptr);
        sds::CGfxObjPtr rig = mgr.CreateObject("SkeletonTest", nullptr);
        // Hangs the tool on bone 1 of the rig, so releasing must undo the bone attachment too.
        rig->AttachToBone(tool, 1, sds::CVector(), sds::CQuaternion(), false, false);
    }
    EXPECT_EQ(before, CEngineCounts(Env().m_Level));
}

// A joint moved by hand gives the animation states of its object blend
// masks; a released object takes them along (the rendering engine leaves them
// behind when it destroys the states), or a jumper's body leaks a few
// kilobytes every jump.
TEST_F(OgreGfxTest, ReleasedObjectsTakeTheirBlendMasksAlong)
{
    sds::IGfxMgr& mgr = m_World.Mgr();
    auto cycle = [&mgr] {
        sds::CGfxObjPtr rig = mgr.CreateObject("SkeletonTest", nullptr);
        rig->GetSkeleton()->GetJoint("Arm")->SetManuallyControlled(true);
    };
    // Fifty warm-up cycles do the one-time allocations before the baseline is read.
    for (int i = 0; i < 50; ++i)
        cycle();
    // uordblks is the heap's total of allocated bytes in use, as glibc's mallinfo2 reports it.
    const std::size_t before = mallinfo2().uordblks;
    for (int i = 0; i < 1000; ++i)
        cycle();
    const long grown = static_cast<long>(mallinfo2().uordblks) - static_cast<long>(before);
    // The limit allows under 10 bytes per cycle on average over the 1000 cycles.
    EXPECT_LT(grown, 10000) << "bytes the heap grew by over a thousand objects";
}

TEST_F(OgreGfxTest, ReleasedObjectUnhooksOnlyWhatItHung)
{
    Ogre::SceneManager* level = Env().m_Level;
    sds::CGfxObjPtr body = m_World.Mgr().CreateObject("Cube", nullptr);
    const sds::CGfxObjPtr kid = body->CreateChild("Kid", ">novis");
    const std::string name = body->GetName();
    // Other code hangs a camera chain and a light on the object's node.
    Ogre::SceneNode* node = level->getSceneNode(name);
    // The chain node and the light are added directly through the engine, not through the object.
    Ogre::SceneNode* chain = node->createChildSceneNode("ChaseCameraNode");
    Ogre::Light* light = level->createLight("BodyLight");
    node->attachObject(light);
    body.reset();

    // Those stay where they were, and so does the node that carries them.
    ASSERT_TRUE(level->hasSceneNode(name));
    EXPECT_EQ(node, chain->getParent());
    EXPECT_EQ(node, light->getParentSceneNode());
    // Only the light and the chain node remain on the node: the object's own entity and the kid's
    // node are gone.
    EXPECT_EQ(2u, node->getAttachedObjects().size() + node->getChildren().size());
    // The kid survives its parent's release but has no parent any more.
    EXPECT_FALSE(kid->GetParent());
    EXPECT_FALSE(m_World.Mgr().FindObject(name));
}

TEST_F(OgreGfxTest, OverlayTextsTakeBytesThatAreNotUtf8)
{
    const sds::COverlayedPtr fps = m_World.Mgr().CreateOverlayed("FPSOverlay");
    sds::IOverlayElement* text = fps->GetElement("FPSOverlay/Text");
    // The caption holds bytes that are not valid UTF-8. The expectation shows each of them widened
    // into a two-byte UTF-8 sequence, neither dropped nor rejected.
    text->SetCaption("Ren\xE9 \xE2\x82");
    EXPECT_EQ("Ren\xC3\xA9 \xC3\xA2\xC2\x82", text->GetCaption());

    wrappers::COgreConsole console("ConsoleWnd", "ConsoleWnd/Console", 31, 5);
    console.Print("Sprung von M\xFCnchen");
    // The fixed line's byte must come out at the start of the caption as a two-byte sequence
    // followed by the line's newline.
    console.SetFixedLine(0, "\xB0", true);
    EXPECT_EQ(0u, Ogre::OverlayManager::getSingleton().getOverlayElement("ConsoleWnd/Console")->getCaption().asUTF8().find(
                      "\xC2\xB0\n"));

    auto bar = m_World.Mgr().CreateLoadingProgressBar("LevelLoadingProgressBar");
    bar->SetProgress("Z\xFCrich", 0.5f);
    bar->SetStepProgress("\xFF", 0.5f);
    // The description shows the converted stage text; the step text from the line above does not
    // replace it.
    EXPECT_EQ("Z\xC3\xBCrich", Ogre::OverlayManager::getSingleton()
                                   .getOverlayElement("LevelLoadingProgressBar/LoadPanel/Description")
                                   ->getCaption()
                                   .asUTF8());
    // Drawing a frame makes the engine render the converted captions.
    Env().RenderFrame();
}
