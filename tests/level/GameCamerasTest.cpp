#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "JumpWorld.h"
#include "graphics/script/ScriptCameraMotionController.h"
#include "support/FakeConsole.h"
#include "support/TempDir.h"

// The level's script cameras see the mouse of the program's event manager:
// the shipped camera 4 goes round the jumper as the pointer goes across the
// window, and nearer as the wheel turns.
TEST(GameCameras, TheOrbitCameraFollowsTheMouse)
{
    CJumpWorld world;
    world.Start();
    world.Jump();
    ASSERT_NE(nullptr, world.Jumper());
    sds::CMemCamera& camera = *world.m_Gfx.GetMemCamera();
    sds::ICameraMotionController* orbit = camera.GetController(sds::CameraEvents::camera_script4);
    ASSERT_NE(nullptr, orbit);
    const sds::CVector jumper = world.Jumper()->GetPos();
    const auto seenFrom = [&](const sds::CVector& mouse) {
        world.m_Events->m_MousePosition = mouse;
        orbit->Update(&camera, sds::CTiming{0.02f, 0.0f});
        return camera.GetPos() - jumper;
    };
    orbit->Initialize(&camera);
    const sds::CVector middle = seenFrom(sds::CVector(0.5f, 0.5f, 0.0f));
    const sds::CVector quarter = seenFrom(sds::CVector(0.75f, 0.5f, 0.0f));
    const sds::CVector wheeled = seenFrom(sds::CVector(0.75f, 0.5f, 500.0f));
    // A quarter of the window across is a quarter turn round him.
    EXPECT_NEAR(0.0f, middle.x * quarter.x + middle.z * quarter.z, 0.01f);
    EXPECT_GT(std::hypot(quarter.x, quarter.z), 1.0f);
    EXPECT_LT(wheeled.Length(), quarter.Length() - 1.0f);
    EXPECT_FALSE(world.m_Log.HasContaining("Could not run script"));
}

// A camera script of the user's that holds its frame, in the shipped
// configuration in place of camera 1: the level's controller stops it with a
// line naming the file and why, in the log and on the console; the camera
// stays where it was, the jump goes on, and the shipped camera 2 still
// drives the view.
TEST(GameCameras, AStoppedCameraScriptLeavesTheJumpGoingOn)
{
    CTempDir dir;
    const std::string file = dir.File("Endless.lua");
    std::ofstream(file) << "function Initialize() end\nfunction Update() while true do end end\n";
    const xml::CNodePtr config = LoadDefaultConfig();
    config->GetChild("Camera")->GetChild("Scripts")->GetChildById("Camera", "1", "Name,Id")->GetAttribute("Script")
        ->SetValue(file);
    CJumpWorld world(CJumpWorld::CSoundFactory(), config);
    CFakeConsole console;
    world.Start();
    world.Jump();
    ASSERT_NE(nullptr, world.Jumper());
    sds::CMemCamera& camera = *world.m_Gfx.GetMemCamera();
    sds::ICameraMotionController* endless = camera.GetController(sds::CameraEvents::camera_script1);
    ASSERT_NE(nullptr, endless);

    camera.SetPos(sds::CVector(1, 2, 3));
    endless->Initialize(&camera);
    const sds::CVector before = world.Jumper()->GetPos();
    for (int frame = 0; frame < 10; ++frame) {
        endless->Update(&camera, sds::CTiming{world.FrameSeconds, 0.0f});
        world.Frame();
    }
    const std::string reason = "script stopped: it ran for more than 20 ms in one frame, the most a camera script may take";
    EXPECT_TRUE(world.m_Log.Has("Error: Could not run script: " + file + ". Error: " + reason));
    EXPECT_EQ(1u, std::count(console.m_Calls.begin(), console.m_Calls.end(),
                             "Print Camera script " + file + " is stopped: " + reason + " !"));
    EXPECT_EQ(sds::CVector(1, 2, 3), camera.GetPos());
    EXPECT_GT((world.Jumper()->GetPos() - before).Length(), 1.0f) << "the jump goes on";

    sds::ICameraMotionController* landing = camera.GetController(sds::CameraEvents::camera_script2);
    landing->Initialize(&camera);
    landing->Update(&camera, sds::CTiming{world.FrameSeconds, 0.0f});
    EXPECT_GT((camera.GetPos() - sds::CVector(1, 2, 3)).Length(), 1.0f) << "camera 2 stands at the target";
    EXPECT_FALSE(world.m_Log.HasContaining("Camera2.lua"));
}
