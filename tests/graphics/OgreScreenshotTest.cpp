#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <OGRE/OgreDataStream.h>
#include <OGRE/OgreImage.h>
#include <OGRE/Overlay/OgreOverlayManager.h>

#include "OgreWorld.h"
#include "graphics/ogre/LoadingProgressBar.h"
#include "graphics/ogre/OgreConsole.h"
#include "graphics/ogre/OgreFader.h"
#include "support/FakeEventMgr.h"
#include "support/Pictures.h"
#include "support/TempDir.h"

namespace {

const char* const kShotDirVariable = "SDS_SCREENSHOT_DIR";

} // namespace

// One run of the picture: meshes placed, a fade out and in with its callback
// between, the console's lines, then the loading bar at a half. It runs when
// the test below starts it in a process of its own.
TEST(OgreScreenshot, Scene)
{
    const char* folder = std::getenv(kShotDirVariable);
    if (!folder)
        GTEST_SKIP() << "started by TwoRunsGiveIdenticalPictures";
    COgreTestEnvironment& env = COgreTestEnvironment::Get();
    CFakeEventMgr events;
    {
        COgreWorld world;
        sds::IGfxMgr& mgr = world.Mgr();
        Ogre::SceneNode* eye = env.m_Camera->getParentSceneNode();
        eye->setPosition(0, 1.5f, 6);
        eye->lookAt(Ogre::Vector3::ZERO, Ogre::Node::TS_WORLD);
        Ogre::Light* sun = env.m_Level->createLight("Sun");
        sun->setType(Ogre::Light::LT_DIRECTIONAL);
        Ogre::SceneNode* sunNode = env.m_Level->getRootSceneNode()->createChildSceneNode();
        sunNode->setDirection(Ogre::Vector3(-0.4f, -1.0f, -0.6f).normalisedCopy(), Ogre::Node::TS_WORLD);
        sunNode->attachObject(sun);

        const sds::CGfxObjPtr cube = mgr.CreateObject("Cube", nullptr);
        cube->SetYawPitchRoll(sds::CVector(20, 30, 0));
        const sds::CGfxObjPtr sphere = mgr.CreateSphere(0.6f);
        sphere->SetPos(sds::CVector(1.9f, 0, 0));
        const sds::CGfxObjPtr arrow = mgr.CreateObject("UnitArrow", nullptr);
        arrow->SetPos(sds::CVector(-1.9f, -0.6f, 0));
        arrow->SetScale(sds::CVector(3, 1.4f, 3));

        wrappers::COgreConsole console("ConsoleWnd", "ConsoleWnd/Console", 31, 5);
        console.Clear();
        console.SetFixedLine(0, "Altitude 1000 m");
        console.Print("Canopy open\nFlare at 3 m");

        int calls = 0;
        {
            wrappers::COgreFader fader;
            fader.StartFade(0.15f, 0.15f, [&] {
                ++calls;
                console.Print("Faded out and back");
            });
            for (int frame = 0; frame < 2000 && fader.IsFading(); ++frame) {
                env.RenderFrame();
                events.FireFrame(0.016f);
            }
            EXPECT_FALSE(fader.IsFading());
            EXPECT_FALSE(fader.IsVisible());
        }
        EXPECT_EQ(1, calls);
        env.RenderFrame();
        CaptureWindow(mgr, folder, "scene");

        auto bar = mgr.CreateLoadingProgressBar("LevelLoadingProgressBar");
        bar->SetProgress("Creating graphical scene", 1.0f);
        // The bar draws at most 30 pictures a second: past that, the half is
        // drawn whatever the machine's speed.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        bar->SetStepProgress("Terrain", 0.5f);
        const auto& drawn = dynamic_cast<const wrappers::CLoadingProgressBar&>(*bar);
        EXPECT_FLOAT_EQ(drawn.GetFullWidth() * 0.5f, drawn.GetFilledWidth());
        CaptureWindow(mgr, folder, "loading");
        // The picture shows the half: the bar's first quarter filled, its last not.
        std::ifstream file(std::string(folder) + "/loading.png", std::ios::binary);
        Ogre::DataStreamPtr stream(new Ogre::FileStreamDataStream(&file, false));
        Ogre::Image picture;
        picture.load(stream, "png");
        Ogre::OverlayElement& full =
            *Ogre::OverlayManager::getSingleton().getOverlayElement("LevelLoadingProgressBar/LoadPanel/Bar");
        const auto pixel = [&](float share) {
            const float x = full._getDerivedLeft() + full._getWidth() * share;
            const float y = full._getDerivedTop() + full._getHeight() / 2;
            return picture.getColourAt(static_cast<std::size_t>(x * picture.getWidth()),
                                       static_cast<std::size_t>(y * picture.getHeight()), 0);
        };
        EXPECT_NE(pixel(0.25f), pixel(0.75f));
    }
}

TEST(OgreScreenshot, TwoRunsGiveIdenticalPictures)
{
    if (std::getenv(kShotDirVariable))
        GTEST_SKIP();
    CTempDir first;
    CTempDir second;
    ASSERT_EQ(0, RunPictureTestInNewProcess("OgreScreenshot.Scene", kShotDirVariable, first.Path())) << "see " << first.File("run.log");
    ASSERT_EQ(0, RunPictureTestInNewProcess("OgreScreenshot.Scene", kShotDirVariable, second.Path())) << "see " << second.File("run.log");
    // Each run started and shut the engine down cleanly.
    for (const CTempDir* run : {&first, &second}) {
        std::ifstream log(run->File("Ogre.log"));
        std::string line;
        bool shutDown = false;
        while (std::getline(log, line)) {
            EXPECT_EQ(std::string::npos, line.find("Exception")) << line;
            EXPECT_EQ(std::string::npos, line.find("Error")) << line;
            shutDown = shutDown || line.find("OGRE Shutdown") != std::string::npos;
        }
        EXPECT_TRUE(shutDown);
    }
    for (const char* picture : {"scene.png", "loading.png"}) {
        EXPECT_EQ("0", DifferentPixels(first.File(picture), second.File(picture))) << picture;
        // Kept beside the test's work folder for a look.
        boost::filesystem::copy_file(first.File(picture), picture, boost::filesystem::copy_options::overwrite_existing);
    }
}

// The program's picture of a full-screen window is what the window shows: the
// same as a window's, not the black of a buffer that is not drawn into.
TEST(OgreScreenshot, FullScreenWindowGivesTheSamePictures)
{
    if (std::getenv(kShotDirVariable))
        GTEST_SKIP();
    CTempDir windowed;
    CTempDir fullScreen;
    ASSERT_EQ(0, RunPictureTestInNewProcess("OgreScreenshot.Scene", kShotDirVariable, windowed.Path()))
        << "see " << windowed.File("run.log");
    setenv("SDS_OGRE_FULL_SCREEN", "1", 1);
    const int code = RunPictureTestInNewProcess("OgreScreenshot.Scene", kShotDirVariable, fullScreen.Path());
    unsetenv("SDS_OGRE_FULL_SCREEN");
    ASSERT_EQ(0, code) << "see " << fullScreen.File("run.log");
    for (const char* picture : {"scene.png", "loading.png"})
        EXPECT_EQ("0", DifferentPixels(windowed.File(picture), fullScreen.File(picture))) << picture;
    const std::string folder = std::string(SDS_TEST_ARTIFACT_DIR) + "/graphics";
    boost::filesystem::create_directories(folder);
    boost::filesystem::copy_file(fullScreen.File("scene.png"), folder + "/screenshot-full-screen.png",
                                 boost::filesystem::copy_options::overwrite_existing);
}

// Writing a picture holds its frame up; the frame after it is given none of
// that time, or a jump would fly it unseen (a read-out mark near the ground
// never showed). The frame after that is timed again.
TEST(OgreScreenshot, TheFrameAfterAPictureFliesNoneOfItsWriting)
{
    if (std::getenv(kShotDirVariable))
        GTEST_SKIP();
    struct CFrameTimes : Ogre::FrameListener
    {
        std::vector<float> m_Seconds;
        bool frameStarted(const Ogre::FrameEvent& event) override
        {
            m_Seconds.push_back(event.timeSinceLastFrame);
            return true;
        }
    } times;
    COgreTestEnvironment& env = COgreTestEnvironment::Get();
    COgreWorld world;
    CTempDir folder;
    Ogre::Root& root = Ogre::Root::getSingleton();
    root.addFrameListener(&times);
    const auto pause = [] { std::this_thread::sleep_for(std::chrono::milliseconds(60)); };
    env.RenderFrame();
    pause();
    env.RenderFrame();
    CaptureWindow(world.Mgr(), folder.Path(), "frame");
    pause();
    env.RenderFrame();
    pause();
    env.RenderFrame();
    root.removeFrameListener(&times);
    ASSERT_EQ(4u, times.m_Seconds.size());
    EXPECT_GT(times.m_Seconds[1], 0.05f);
    EXPECT_EQ(0.0f, times.m_Seconds[2]);
    EXPECT_GT(times.m_Seconds[3], 0.05f);
}
