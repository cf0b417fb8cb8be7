/*
 * Exercises the engine loader through the LevelTest fixture: each test may edit the TestField
 * scene, the app configuration or the settings, then calls LoadLevel and inspects Loader(),
 * Camera() and the fake graphics, sound and host the fixture holds. Scene edits go through
 * SetScene callbacks, which each test sets before LoadLevel. Tests that load more than once reset
 * m_Level between loads, so each case starts with no level alive. Restart and StartCountDown are
 * called on the loaded level to check what each new jump renews and what it keeps.
 */
#include <gtest/gtest.h>

#include <limits>

#include "LevelWorld.h"
#include "forcefields/ForceVisualization.h"
#include "forcefields/IEditorSimObj.h"
#include "app/EventNames.h"
#include "core/ConfigPath.h"
#include "graphics/script/ScriptCameraMotionController.h"
#include "jumper/Airplane.h"
#include "jumper/DigitalAltimeter.h"
#include "jumper/Jumper.h"
#include "jumper/ObjGround.h"
#include "jumper/RagDollObj.h"
#include "jumper/SimObj.h"
#include "physics/IPhyObj.h"
#include "physics/PhyMgr.h"
#include "support/VectorNear.h"

using namespace sds;

namespace {

// Removes the first child with this name again and again until none is left, so duplicates all go
// and a missing name does nothing.
void RemoveAll(const xml::CNodePtr& parent, const std::string& name)
{
    while (parent->HasChild(name))
        parent->RemoveChild(parent->GetChild(name));
}

} // namespace

// The constructor selects TestField, so a test that never calls SetScene still loads that scene
// unedited.
class EngineLoaderTest : public LevelTest
{
public:
    EngineLoaderTest() { SetScene(TestField); }

    // Dereferences the target without a check, so it is only called where the scene has a target.
    CVector TargetBody() const { return Loader().GetTarget()->GetSimObj()->GetPos(); }
    // at(0) throws when the level has no jumper, and the cast yields null if the first jumper is
    // not a CJumper.
    std::shared_ptr<CJumper> Jumper() const { return std::dynamic_pointer_cast<CJumper>(Jumpers().at(0)); }
};

TEST_F(EngineLoaderTest, SceneObjectsBecomeLevelObjects)
{
    LoadLevel();
    const CEngineLoader& loader = Loader();
    // The target and three simulated objects, each a file of one model.
    ASSERT_EQ(4u, loader.GetSimObjs().size());
    // The loader lists the target first among its simulated objects.
    EXPECT_EQ(loader.GetSimObjs().front(), loader.GetTarget());
    // Right after loading, each object's physics body and its graphic stand at the same position.
    for (const std::shared_ptr<CSimObj>& simObj : loader.GetSimObjs())
        EXPECT_EQ(simObj->GetSimObj()->GetPos(), simObj->GetGfxObj()->GetPos());
    // Each windsock's sock is a rag doll shown here; the world keeps the windsocks.
    EXPECT_EQ(2u, loader.GetRagDollObjs().size());
    EXPECT_EQ(2u, physics::CPhyMgr::GetSingleton()->GetWindSocks().size());

    // The last tree keeps its scene position (380, 2, 40) and uniform scale 2.
    ASSERT_EQ(2u, loader.GetTrees().size());
    const CGfxObjPtr tree = loader.GetTrees().back();
    EXPECT_EQ(CVector(380, 2, 40), tree->GetPos());
    EXPECT_EQ(CVector(2, 2, 2), tree->GetScale());
    EXPECT_EQ(2u, CObjGround::GetRegistry().size());

    // The scene's name reaches both the loader and the jumper's trajectory.
    EXPECT_EQ("Test Field", loader.GetFullName());
    EXPECT_EQ("Test Field", Jumper()->GetTrajectory().GetName());
    // The ground's collision is asked for around the target.
    ASSERT_EQ(1u, m_Gfx.m_SurfaceQueries.size());
    // The query is centred on the target's position, and the test expects its second value to be
    // 300.
    EXPECT_EQ(loader.GetTargetPos(), m_Gfx.m_SurfaceQueries[0].first);
    EXPECT_EQ(300.0f, m_Gfx.m_SurfaceQueries[0].second);
}

// With every SimObj and WindSock removed, each call to CreateObjects adds objects on top of those
// loaded from the scene.
TEST_F(EngineLoaderTest, AFileOfAModelAndARagDollAddsOneOfEach)
{
    SetScene(TestField, [](const xml::CNodePtr& scene) {
        RemoveAll(scene, "SimObj");
        RemoveAll(scene, "WindSock");
    });
    LoadLevel();
    // Counts are taken after loading, so only what the two CreateObjects calls add is compared.
    const std::size_t simObjs = Loader().GetSimObjs().size();
    const std::size_t ragDolls = Loader().GetRagDollObjs().size();
    // The target's file and the windsock's: one model, one skeleton.
    Loader().CreateObjects(Xml(R"(<SimObj File="../data/physics/Barrel.phs" Position="5, 0, 5"/>)"));
    Loader().CreateObjects(Xml(R"(<SimObj File="../data/physics/WindSock.phs" Position="9, 0, 9"/>)"));
    EXPECT_EQ(simObjs + 1, Loader().GetSimObjs().size());
    EXPECT_EQ(ragDolls + 1, Loader().GetRagDollObjs().size());
}

// The bodies of a zone's objects may all lie in one place, where the world
// keeps and solves every pair of them, and each tree it places by itself is
// drawn by itself: past their bounds the zone is refused with why.
TEST_F(EngineLoaderTest, AZonePlacingMoreThanAZoneMayIsRefused)
{
    // Builds a scene editor that strips every SimObj, WindSock and Tree and then clones the
    // element count times, so the scene holds exactly count of them.
    const auto pile = [](const char* element, std::size_t count) {
        return [element, count](const xml::CNodePtr& scene) {
            RemoveAll(scene, "SimObj");
            RemoveAll(scene, "WindSock");
            RemoveAll(scene, "Tree");
            const xml::CNodePtr one = Xml(element);
            for (std::size_t i = 0; i < count; ++i)
                xml::CNode::Clone(one, scene.get());
        };
    };
    const char* const barrel = R"(<SimObj File="../data/physics/Barrel.phs" Position="5, 0, 5"/>)";
    const char* const tree = R"(<Tree Pos="5, 0, 5" Scale="1, 1, 1"/>)";
    // Each pair of cases sits on a bound and one past it: 128 and 129 barrels, 4096 and 4097
    // trees; an empty reason means the load must succeed.
    const struct
    {
        const char* m_Name;
        std::function<void(const xml::CNodePtr&)> m_Edit;
        const char* m_Reason;
    } cases[] = {
        {"as many bodies as it may", pile(barrel, 128), ""},
        {"a body more", pile(barrel, 129),
         "Its simulated objects and windsocks have more than the 128 bodies a drop zone may place"},
        {"as many trees as it may", pile(tree, 4096), ""},
        {"a tree more", pile(tree, 4097), "It places more than the 4096 trees a drop zone may place one by one"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_Name);
        SetScene(TestField, c.m_Edit);
        // A load that succeeds passes only when the reason is empty, and one that throws must name
        // the scene and its file and then give the reason on a new line; for 129 barrels the
        // message is "Test Field (test.dz) cannot be loaded." followed by the body-count sentence.
        try {
            LoadLevel();
            EXPECT_STREQ("", c.m_Reason);
        } catch (const std::exception& e) {
            EXPECT_EQ("Test Field (test.dz) cannot be loaded.\n" + std::string(c.m_Reason), e.what());
        }
        // Dropping the level before the next case lets each case load into a fresh level.
        m_Level.reset();
    }
}

TEST_F(EngineLoaderTest, TheTargetBoundsTheCameraAndAnswersTargetPos)
{
    struct CCase
    {
        const char* limits;
        CVector min, max;
    };
    // Each expected bound is a case value shifted by the target's x and z, with y left unshifted.
    const float big = std::numeric_limits<float>::max();
    const std::vector<CCase> cases = {
        {R"(<Limits PaddingX="3000"/>)", {-3000, std::numeric_limits<float>::min(), -3000}, {3000, big, 3000}},
        {R"(<Limits PaddingX="100" PaddingZ="50" MinY="2" MaxY="900"/>)", {-100, 2, -50}, {100, 900, 50}},
        {nullptr, {-big / 2, std::numeric_limits<float>::min(), -big / 2}, {big / 2, big, big / 2}},
    };
    for (const CCase& test : cases) {
        SCOPED_TRACE(test.limits ? test.limits : "no limits");
        // Limits live in the app configuration rather than the scene, so this case's Limits must
        // first replace the ones left by the case before.
        const xml::CNodePtr camera = m_App.m_Config->GetChild("Camera");
        RemoveAll(camera, "Limits");
        if (test.limits)
            xml::CNode::Clone(Xml(test.limits), camera.get());
        LoadLevel();
        const CVector target = TargetBody();
        EXPECT_VECTOR_NEAR(test.min + CVector(target.x, 0, target.z), Camera().m_BoundsMin, 1e-3f);
        EXPECT_VECTOR_NEAR(test.max + CVector(target.x, 0, target.z), Camera().m_BoundsMax, 1e-3f);
        // The fixed and free camera offsets both start 10 units from the target's body on every
        // axis.
        EXPECT_EQ(target + CVector(10, 10, 10), Camera().m_Offsets[CMemCamera::OFFSET_FIXED]);
        EXPECT_EQ(target + CVector(10, 10, 10), Camera().m_Offsets[CMemCamera::OFFSET_FREE]);
        // The target position is the target graphic's position, and the target height is its y.
        EXPECT_EQ(Loader().GetTarget()->GetGfxObj()->GetPos(), Loader().GetTargetPos());
        EXPECT_EQ(Loader().GetTargetPos().y, Loader().GetTargetHeight());
        // The script cameras' "TargetPos".
        const std::vector<CLevelPositionsPtr> positions = m_Gfx.GetLevelPositions();
        ASSERT_EQ(1u, positions.size());
        EXPECT_EQ(Loader().GetTargetPos(), positions[0]->GetTargetPos());
        // Both the level and the camera are dropped so the next case builds its own.
        m_Level.reset();
        m_Gfx.DestroyCamera();
    }
    // Once the last level is gone, the graphics hold no level positions.
    EXPECT_TRUE(m_Gfx.GetLevelPositions().empty());
}

// Force-field scenes and the editor's template place the target by its position alone.
// The orbiting cameras follow the jumper, and the free camera flies, only
// inside the shipped limits: their floor lies below the default zone's lowest
// ground, where a jumper may come down.
TEST_F(EngineLoaderTest, TheShippedLimitsHoldTheDefaultZonesGround)
{
    // MinY of the Camera Limits in the shipped configuration.
    const float floor =
        Load("../conf/conf.xml", "sds")->GetChild("Camera")->GetChild("Limits")->GetAttribute("MinY")->GetValue<float>();
    // The lowest corner of the default zone's ground tiles.
    const CVector lowest =
        Load("../data/Skorvel/HomeField/HomeField.tiles", "Tiles")->GetAttribute("MinCorner")->GetValue<CVector>();
    // The camera floor must lie more than 5 units below that corner.
    EXPECT_LT(floor, lowest.y - 5.0f);
}

// A Target element with only a Position still yields a target, with its body and TargetPos both at
// that position.
TEST_F(EngineLoaderTest, ATargetGivenByItsPositionAloneIsTheStandardTarget)
{
    SetScene(TestField, [](const xml::CNodePtr& scene) {
        RemoveAll(scene, "Target");
        xml::CNode::Clone(Xml(R"(<Target Position="150,0,0"/>)"), scene.get());
    });
    LoadLevel();
    ASSERT_NE(nullptr, Loader().GetTarget());
    EXPECT_EQ(CVector(150, 0, 0), TargetBody());
    EXPECT_EQ(CVector(150, 0, 0), Loader().GetTargetPos());
}

// With no Target element the camera gets the widest bounds, TargetPos and height fall back to
// zero, and the ground query is centred on the origin.
TEST_F(EngineLoaderTest, WithoutATargetNothingIsBoundedAndTheTargetIsTheOrigin)
{
    SetScene(TestField, [](const xml::CNodePtr& scene) { RemoveAll(scene, "Target"); });
    LoadLevel();
    EXPECT_EQ(nullptr, Loader().GetTarget());
    EXPECT_EQ(CVector::MAX_NEGATIVE, Camera().m_BoundsMin);
    EXPECT_EQ(CVector::MAX_POSITIVE, Camera().m_BoundsMax);
    EXPECT_EQ(CVector::ZERO, Loader().GetTargetPos());
    EXPECT_EQ(0.0f, Loader().GetTargetHeight());
    EXPECT_EQ(CVector::ZERO, m_Gfx.m_SurfaceQueries.at(0).first);
    ASSERT_EQ(1u, m_Gfx.GetLevelPositions().size());
    // The script cameras' level positions then report no target position.
    EXPECT_FALSE(m_Gfx.GetLevelPositions()[0]->GetTargetPos());
}

// Of the scene's streams only BgMusic is loaded; it plays looped and is stopped exactly once when
// the level goes.
TEST_F(EngineLoaderTest, OnlyTheBgMusicStreamPlaysAndStopsWithTheLevel)
{
    LoadLevel();
    ASSERT_EQ(std::vector<std::string>{"../data/sounds/wind.ogg"}, m_Sound.m_Files);
    const std::shared_ptr<CFakeSound> music = m_Sound.m_Sounds.at(0);
    EXPECT_TRUE(music->m_Playing);
    EXPECT_TRUE(music->m_Looping);
    m_Level.reset();
    EXPECT_EQ(1, music->m_Stops);

    // Once the stream is renamed, loading opens no sound file, and the earlier sound is not
    // stopped again.
    SetScene(TestField, [](const xml::CNodePtr& scene) {
        scene->GetChildById("Stream", "BgMusic", "Name,Id")->GetAttribute("Name")->SetValue("Birds");
    });
    m_Sound.m_Files.clear();
    LoadLevel();
    m_Level.reset();
    EXPECT_TRUE(m_Sound.m_Files.empty());
    EXPECT_EQ(1, music->m_Stops);
}

// Restart records the finished jump, replaces the jumper and the four script camera controllers,
// and attaches the camera to the new jumper.
TEST_F(EngineLoaderTest, RestartRecordsTheJumpBeforeTheNextJumperAndRenewsTheCameras)
{
    LoadLevel();
    const std::shared_ptr<IJumper> first = Jumpers().at(0);
    const std::vector<std::shared_ptr<CScriptCameraMotionController>> firstCameras =
        Loader().GetCameraControllers();
    ASSERT_EQ(4u, firstCameras.size());
    // The camera follows the jumper's helper object, not its body.
    EXPECT_EQ(first->GetHelperObj(), Camera().m_Attached);

    m_Level->Restart();
    ASSERT_EQ(1u, m_Host.m_Recorded.size());
    EXPECT_EQ(first.get(), m_Host.m_Recorded[0]);
    // Recorded while the finished jumper was still the level's only one.
    EXPECT_EQ(std::vector<const IJumper*>{first.get()}, m_Host.m_JumpersAtRecord[0]);
    ASSERT_EQ(1u, Jumpers().size());
    EXPECT_NE(first, Jumpers()[0]);
    EXPECT_EQ(Jumpers()[0]->GetHelperObj(), Camera().m_Attached);
    // The script cameras follow the new jumper.
    EXPECT_EQ(Jumpers()[0]->GetPos(), m_Gfx.GetLevelPositions().at(0)->GetJumperPos());

    const auto& cameras = Loader().GetCameraControllers();
    ASSERT_EQ(4u, cameras.size());
    // Each new controller is the one the camera returns for 62 + i, and none of them is an object
    // from before the restart.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(cameras[i].get(), Camera().GetController(62 + i));
        EXPECT_NE(firstCameras[i], cameras[i]);
    }
    // The camera holds only four controllers after the restart, so the old ones are replaced
    // rather than kept beside the new.
    EXPECT_EQ(4u, Camera().m_Controllers.size());
}

TEST_F(EngineLoaderTest, EditingRecordsNoJump)
{
    // Editing mode is set before loading, and no jumper is created.
    m_Host.m_Editing = true;
    SetScene(TestField, [](const xml::CNodePtr& scene) {
        SetConfigBool(scene, "Preset->Jumper->>Create", false);
    });
    LoadLevel();
    m_Level->Restart();
    m_Level->Reset();
    // Neither Restart nor Reset records a jump while editing.
    EXPECT_TRUE(m_Host.m_Recorded.empty());
}

// Without a jumper the camera stays unattached, the jumper height is zero and the script cameras
// get no jumper position.
TEST_F(EngineLoaderTest, AJumperNotToBeCreatedLeavesTheCameraAlone)
{
    SetScene(TestField, [](const xml::CNodePtr& scene) {
        SetConfigBool(scene, "Preset->Jumper->>Create", false);
    });
    LoadLevel();
    EXPECT_TRUE(Jumpers().empty());
    EXPECT_EQ(nullptr, Camera().m_Attached);
    EXPECT_EQ(0.0f, Loader().GetJumperHeight());
    EXPECT_FALSE(m_Gfx.GetLevelPositions().at(0)->GetJumperPos());
}

// The shipped jumper wears one altimeter on the chest: the model the preset chooses.
TEST_F(EngineLoaderTest, TheJumperWearsTheAltimeterThePresetChooses)
{
    // Holds the app's own Jumper configuration, so the end of the test can check it is left as it
    // was.
    const xml::CNodePtr shipped = m_App.m_Config->GetChild("Jumper");
    for (const char* model : {"Neptune", "AltimasterIII (feet)"}) {
        SCOPED_TRACE(model);
        SetScene(TestField, [model](const xml::CNodePtr& scene) {
            // The preset's Altimeter row chooses the model by its value.
            scene->GetChild("Preset")->GetChildById("Info", "Altimeter", "Name,Id")->SetValue(model);
        });
        LoadLevel();
        std::vector<std::string> worn;
        // Gathers "model on attachment" for each Altimeter in the jumper configuration the loader
        // built.
        xml::ForEachChild(*Loader().GetJumperConfig(), "Altimeter", [&worn](const xml::CNodePtr& altimeter) {
            worn.push_back(altimeter->GetAttribute("Model")->GetValue() + " on " +
                           altimeter->GetAttribute("Attachment")->GetValue());
        });
        EXPECT_EQ(std::vector<std::string>{std::string(model) + " on Chest"}, worn);
        ASSERT_EQ(1u, Jumper()->GetAltimeters().size());
        const IAltimeter& altimeter = *Jumper()->GetAltimeters()[0];
        // Only the Neptune model is expected to be a digital altimeter.
        EXPECT_EQ(std::string(model) == "Neptune", dynamic_cast<const CDigitalAltimeter*>(&altimeter) != nullptr);
        // The head-up display shows the dial the altimeter renders.
        EXPECT_FALSE(Jumper()->GetAltimeterCaption().empty());
        EXPECT_EQ(altimeter.GetCaption(), Jumper()->GetAltimeterCaption());
        // Dropping the level lets the next model load into a fresh level.
        m_Level.reset();
    }

    // A preset without a choice: no altimeter; the configuration keeps its own for the next jump.
    SetScene(TestField, [](const xml::CNodePtr& scene) {
        const xml::CNodePtr preset = scene->GetChild("Preset");
        // With the Altimeter row removed, the preset names no model.
        preset->RemoveChild(preset->GetChildById("Info", "Altimeter", "Name,Id"));
    });
    LoadLevel();
    EXPECT_FALSE(Loader().GetJumperConfig()->HasChild("Altimeter"));
    EXPECT_TRUE(Jumper()->GetAltimeters().empty());
    EXPECT_EQ("", Jumper()->GetAltimeterCaption());
    // The app configuration still holds exactly one altimeter, an AltimasterIII (feet).
    EXPECT_EQ(1, std::distance(shipped->GetChildrenBegin("Altimeter"), shipped->GetChildrenEnd("Altimeter")));
    EXPECT_EQ("AltimasterIII (feet)", shipped->GetChild("Altimeter")->GetAttribute("Model")->GetValue());
}

// Each jump builds a new aircraft at the configured Altitude with a looping engine sound and the
// jumper's body parented to the aircraft's graphic.
TEST_F(EngineLoaderTest, EachJumpHasAFreshAircraftWithItsEngineAndTheJumperUnderIt)
{
    LoadLevel();
    const xml::CNodePtr config = m_App.m_Config->GetChild("Airplane");
    // Altitude is read as a full vector, the aircraft's starting position.
    const CVector start = config->GetAttribute("Altitude")->GetValue<CVector>();
    for (int jump = 0; jump < 2; ++jump) {
        SCOPED_TRACE(jump);
        const std::shared_ptr<CAirplane> airplane = Loader().GetAirplane();
        ASSERT_NE(nullptr, airplane);
        EXPECT_EQ(start, airplane->GetGfxObj()->GetPos());
        const std::shared_ptr<ISound> engine = airplane->GetEngineSound();
        EXPECT_TRUE(engine->IsPlaying());
        EXPECT_TRUE(std::static_pointer_cast<CFakeSound>(engine)->m_Looping);
        EXPECT_EQ(airplane->GetGfxObj()->GetName(), Jumper()->GetBodyObj()->GetParent()->GetName());

        // Half a second of flight moves the aircraft off its start.
        m_Level->Update({0.5f, 0.0f});
        EXPECT_NE(start, airplane->GetGfxObj()->GetPos());

        // Restart gives the next jump a different aircraft and stops the old engine sound.
        m_Level->Restart();
        EXPECT_NE(airplane, Loader().GetAirplane());
        EXPECT_FALSE(engine->IsPlaying());
    }

    // Without an Airplane element there is no aircraft, and the jumper's door hangs under the
    // graphics root at the preset's start point (180, 80, 0).
    SetScene(TestField, [](const xml::CNodePtr& scene) { RemoveAll(scene, "Airplane"); });
    LoadLevel();
    EXPECT_EQ(nullptr, Loader().GetAirplane());
    // Without an aircraft the jumper leaves from the preset's start point, not the scene's origin.
    const CGfxObjPtr door = Jumper()->GetBodyObj()->GetParent();
    ASSERT_NE(nullptr, door->GetParent());
    EXPECT_EQ(m_Gfx.GetRootObject()->GetName(), door->GetParent()->GetName());
    EXPECT_VECTOR_NEAR(CVector(180, 80, 0), door->GetPos(), 1e-4f);
    // The body sits above the door's height of 80.
    EXPECT_GT(Jumper()->GetBodyObj()->GetWorldPos().y, 80.0f);
}

TEST_F(EngineLoaderTest, NearestSimObjIsFoundAndNoneIsEmpty)
{
    LoadLevel();
    // The second simulated object; a point 0.5 units off it finds it as the nearest.
    const std::shared_ptr<CSimObj> cone = Loader().GetSimObjs().at(1);
    EXPECT_EQ(cone, Loader().GetNearestSimObj(cone->GetGfxObj()->GetPos() + CVector(0.5f, 0, 0)));
    EXPECT_EQ(cone, Loader().GetSimObjs().front());

    // The editor reaches the same object through the level mod and drags it.
    const CVector grabbed = cone->GetGfxObj()->GetPos() + CVector(0, 0, 0.5f);
    // The level returns the editor interface for the same object that the loader holds.
    const std::shared_ptr<DovuvUvozeVozediza::IEditorSimObj> dragged = m_Level->GetNearestSimObj(grabbed);
    ASSERT_NE(nullptr, dragged);
    EXPECT_EQ(cone->GetGfxObj(), dragged->GetGfxObj());
    // Once the object is driven by its graphic, moving the graphic and updating the object brings
    // the physics body to the new place.
    dragged->SetGfxDriven(true);
    dragged->GetGfxObj()->SetPos(grabbed);
    cone->Update(CTiming());
    EXPECT_VECTOR_NEAR(grabbed, cone->GetSimObj()->GetPos(), 1e-4f);
    m_Level.reset();

    // With no target and no simulated objects, both lookups return null.
    SetScene(TestField, [](const xml::CNodePtr& scene) {
        RemoveAll(scene, "Target");
        RemoveAll(scene, "SimObj");
    });
    LoadLevel();
    EXPECT_EQ(nullptr, Loader().GetNearestSimObj(CVector::ZERO));
    EXPECT_EQ(nullptr, m_Level->GetNearestSimObj(CVector::ZERO));
}

// UseShaders="0" selects Jumper_Simple, and empty settings select Jumper_Shaders, as the cases
// expect.
TEST_F(EngineLoaderTest, TheJumperMaterialFollowsTheShaderSettingAndIsNoReasonToStop)
{
    struct CCase
    {
        const char* settings;
        const char* source;
    };
    for (const CCase& test : std::vector<CCase>{{R"(<Settings><Graphics UseShaders="0"/></Settings>)", "Jumper_Simple"},
                                                {"<Settings/>", "Jumper_Shaders"}}) {
        SCOPED_TRACE(test.settings);
        m_App.m_Settings = Xml(test.settings);
        m_Gfx.DefineMaterial("Jumper_Simple", mem::CMaterial());
        m_Gfx.DefineMaterial("Jumper_Shaders", mem::CMaterial());
        // Only the expected source material is left defined, so a Jumper material appears only if
        // the loader picks that source.
        m_Gfx.RemoveMaterial(test.source == std::string("Jumper_Simple") ? "Jumper_Shaders" : "Jumper_Simple");
        LoadLevel();
        EXPECT_NE(nullptr, m_Gfx.GetMaterial("Jumper"));
        m_Level.reset();
    }
    // With both sources gone the load still goes on, leaves the Jumper material unset and logs
    // why.
    m_Gfx.RemoveMaterial("Jumper_Simple");
    m_Gfx.RemoveMaterial("Jumper_Shaders");
    LoadLevel();
    EXPECT_EQ(nullptr, m_Gfx.GetMaterial("Jumper"));
    EXPECT_TRUE(m_Log.HasContaining("The jumper material is not set"));
}

// A preset camera with a type puts the camera in that script mode at its position.
TEST_F(EngineLoaderTest, ThePresetCameraIsTheLandingCamera)
{
    LoadLevel();
    EXPECT_EQ(GetEventCode("camera_script1"), Camera().m_Mode);
    EXPECT_EQ(CVector(300, 60, 170), Camera().m_Pos);
}

// A preset camera without a type leaves the camera free but still moves it to the given position.
TEST_F(EngineLoaderTest, APresetCameraWithoutATypeOnlyMovesTheCamera)
{
    SetScene(TestField, [](const xml::CNodePtr& scene) {
        const xml::CNodePtr preset = scene->GetChild("Preset");
        RemoveAll(preset, "Camera");
        xml::CNode::Clone(Xml(R"(<Camera Pos="300, 60, 170"/>)"), preset.get());
    });
    LoadLevel();
    EXPECT_EQ(CameraEvents::camera_free, Camera().m_Mode);
    EXPECT_EQ(CVector(300, 60, 170), Camera().m_Pos);
}

// MaxParticles is 10: default settings show all 10, and ForceVisualization 0.45 shows 4, as 10 ×
// 0.45 = 4.5 becomes 4.
TEST_F(EngineLoaderTest, AForceFieldSceneShowsItsShareOfParticlesEachJump)
{
    SetConfigFloat(m_App.m_Config, "Scene->ForceFieldVisualization->>MaxParticles", 10.0f);
    // The scene's BoundingBox refers to BoundaryWall, so the mesh is defined before loading.
    m_Gfx.DefineMesh("BoundaryWall", mem::CMeshDesc());
    SetScene(TestField, [](const xml::CNodePtr& scene) {
        xml::CNode::Clone(Xml(R"(<BoundingBox Name="Boundaries" MinCorner="-200,-2,0" MaxCorner="200,260,0">
            <Mesh Mesh="BoundaryWall" Scale="1,2,2"/></BoundingBox>)"),
                          scene.get());
        xml::CNode::Clone(Xml(R"(<ForceFieldVisualization><Trail>
            <Chain Index="0" InitialColor="1 1 1 1" ColorChange="0 0 0 1" InitialWidth="1" WidthChange="0"/>
            </Trail></ForceFieldVisualization>)"),
                          scene.get());
    });
    struct CCase
    {
        const char* settings;
        std::size_t particles;
    };
    // A user who never opened the settings screen sees the whole cloud.
    for (const CCase& test : std::vector<CCase>{{"<Settings/>", 10},
                                                {R"(<Settings><ForceFields ForceVisualization="0.45"/></Settings>)", 4}}) {
        SCOPED_TRACE(test.settings);
        m_App.m_Settings = Xml(test.settings);
        LoadLevel();
        const std::shared_ptr<CForceVisualization> first = Loader().GetForceVisualization();
        ASSERT_NE(nullptr, first);
        EXPECT_EQ(test.particles, first->GetParticles().size());
        // Each restart builds a new force visualization.
        m_Level->Restart();
        EXPECT_NE(first, Loader().GetForceVisualization());
        m_Level.reset();
    }
}

TEST_F(EngineLoaderTest, EveryShippedForceFieldSceneLoadsWithItsTargetAndJumper)
{
    m_Gfx.DefineMesh("BoundaryWall", mem::CMeshDesc());
    // Loads each shipped force-field scene, plus the editor template with its only Region removed.
    const std::string folder = SDS_SOURCE_DIR "/data/DovuvUvozeVozediza/";
    std::vector<std::pair<std::string, xml::CNodePtr>> scenes;
    for (const char* file : {"Crosswind.ForceFields", "Rotor.ForceFields", "Thermals.ForceFields", "default"})
        scenes.push_back({file, xml::LoadXmlFile(folder + file)});
    // The editor's template with its only force field deleted, as the editor saves it.
    const xml::CNodePtr noField = xml::LoadXmlFile(folder + "default");
    const xml::CNodePtr wind = noField->GetChild("scene")->GetChild("Preset")->GetChild("Wind");
    wind->RemoveChild(wind->GetChild("Region"));
    scenes.push_back({"default without its force field", noField});

    for (const auto& [file, tree] : scenes) {
        SCOPED_TRACE(file);
        // The scene's own preset with the rows the force-fields screen adds for a jump.
        const xml::CNodePtr preset = tree->GetChild("scene")->GetChild("Preset");
        // Copies the fixture preset's Info rows into the scene's own preset.
        xml::ForEachChild(*Preset(), "Info", [&preset](const xml::CNodePtr& row) { xml::CNode::Clone(row, preset.get()); });
        // The host's drop zone becomes this scene under its file name, so LoadLevel loads it.
        m_Host.m_DZ = std::make_shared<CDropZoneLevel>(tree, file);
        // The camera position is read from the scene's preset before loading, to compare with the
        // camera afterwards.
        const CVector camera = preset->GetChild("Camera")->GetAttribute("Pos")->GetValue<CVector>();

        ASSERT_NO_THROW(LoadLevel());
        ASSERT_NE(nullptr, Loader().GetTarget());
        const CVector target = Scene()->GetChild("Target")->GetAttribute("Position")->GetValue<CVector>();
        EXPECT_VECTOR_NEAR(target, TargetBody(), 1e-3f);
        EXPECT_EQ(1u, Jumpers().size());
        EXPECT_EQ(camera, Camera().m_Pos) << "the scene's camera";
        // The editor's side view stays in the editor: the flight is watched from beside the jumper.
        EXPECT_EQ(GetEventCode("camera_script3"), Camera().m_Mode);
        m_Level.reset();
    }
}

namespace {

// The engine's state machine alone.
class CBareEngine : public CEngine
{
};

// A count-down that remembers what it was made from and whether it was entered.
class CFakeCountDown : public IEngineState
{
public:
    // Keeps the node it was made from, so the test can check which configuration the factory
    // received.
    explicit CFakeCountDown(const xml::CNodePtr& config) : IEngineState(CEngine::GetSingleton()), m_Config(config) {}
    void OnUpdate(const CTiming&) override {}
    // Counts entries, to show the same state object is entered again on each jump.
    void Enter() override { ++m_Entered; }
    void Exit() override {}
    void Pause() override {}
    void Resume() override {}

    xml::CNodePtr m_Config;
    int m_Entered = 0;
};

} // namespace

// The CountDown element goes into the app configuration, and the factory counts how many
// count-downs the loader asks for.
TEST_F(EngineLoaderTest, TheCountDownIsMadeOnceAndPushedOnTheEngineEachJump)
{
    xml::CNode::Clone(Xml(R"(<CountDown><SplashScreen Overlay="CountDown/Ready"/></CountDown>)"),
                      m_App.m_Config.get());
    CBareEngine engine;
    int made = 0;
    // The level pushes its count-down onto this local engine.
    m_Context.Engine = &engine;
    m_Context.MakeCountDown = [&made](const xml::CNodePtr& config) {
        ++made;
        return std::make_shared<CFakeCountDown>(config);
    };
    LoadLevel();
    auto* countDown = dynamic_cast<CFakeCountDown*>(Loader().GetCountDown().get());
    ASSERT_NE(nullptr, countDown);
    // The factory receives the CountDown node itself.
    EXPECT_EQ("CountDown", countDown->m_Config->GetName());

    // Starting the count-down makes it the engine's current state and enters it.
    m_Level->StartCountDown();
    EXPECT_EQ(countDown, engine.GetCurrentState());
    EXPECT_EQ(1, countDown->m_Entered);
    // Pops the count-down before the restart, so it is no longer the engine's current state when
    // the next start pushes it again.
    engine.PopState();
    m_Level->Restart();
    m_Level->StartCountDown();
    EXPECT_EQ(2, countDown->m_Entered);
    // Two jumps, two entries, yet the count-down was made only once.
    EXPECT_EQ(1, made);
    engine.PopState();
}
