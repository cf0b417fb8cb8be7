// The frame listener on a real window under Xvfb: the pointer grab follows
// what the program asks, from the next frame on; the keys held are let go
// when the keyboard goes to another window.

#include <memory>
#include <string>
#include <vector>

#include <boost/signals2/connection.hpp>
#include <gtest/gtest.h>
#include <OGRE/Ogre.h>
#include <OGRE/Overlay/OgreOverlaySystem.h>

#include "program/ogre/FrameListener.h"
#include "support/CapturingLogMgr.h"
#include "support/DefaultConfig.h"
#include "support/FakeApplication.h"

// Last: its macros (None, Status) clash with the names of the headers above.
#include <X11/Xlib.h>

namespace {

// Another client of the display: it can take the pointer only while nobody holds it.
class COtherClient
{
public:
    COtherClient() : m_Display(XOpenDisplay(nullptr)) {}
    ~COtherClient() { XCloseDisplay(m_Display); }

    bool CanGrabPointer()
    {
        const int status = XGrabPointer(m_Display, DefaultRootWindow(m_Display), False, 0, GrabModeAsync,
                                        GrabModeAsync, None, None, CurrentTime);
        if (status == GrabSuccess)
            XUngrabPointer(m_Display, CurrentTime);
        XSync(m_Display, False);
        return status == GrabSuccess;
    }

private:
    Display* m_Display;
};

} // namespace

// A real window of its own under the shipped configuration.
class FrameListenerTest : public ::testing::Test
{
protected:
    FrameListenerTest() : m_Application(LoadDefaultConfig()), m_Root("", "", "frame-listener-test.log")
    {
        m_Root.loadPlugin(SDS_OGRE_PLUGIN_DIR "/RenderSystem_GL");
        m_Root.setRenderSystem(m_Root.getRenderSystemByName("OpenGL Rendering Subsystem"));
        m_Root.initialise(false);
        m_Overlays = std::make_unique<Ogre::OverlaySystem>();
        m_Window = m_Root.createRenderWindow("Frame listener test", 320, 240, false);
    }
    ~FrameListenerTest() override { m_Root.destroyRenderTarget(m_Window); }

    CCapturingLogMgr m_Log;
    CFakeApplication m_Application;
    Ogre::Root m_Root;
    std::unique_ptr<Ogre::OverlaySystem> m_Overlays;
    Ogre::RenderWindow* m_Window = nullptr;
};

TEST_F(FrameListenerTest, GrabsThePointerOnlyWhileAskedTo)
{
    COtherClient other;
    {
        wrappers::CFrameListener listener(m_Window, true);
        const Ogre::FrameEvent frame = {0.02f, 0.02f};
        ASSERT_TRUE(listener.frameStarted(frame));
        EXPECT_FALSE(listener.IsMouseGrabbed());
        EXPECT_TRUE(other.CanGrabPointer()) << "free at start, for the menus";

        listener.SetMouseGrab(true);
        EXPECT_TRUE(other.CanGrabPointer()) << "not before the next frame";
        ASSERT_TRUE(listener.frameStarted(frame));
        EXPECT_TRUE(listener.IsMouseGrabbed());
        EXPECT_FALSE(other.CanGrabPointer()) << "held in flight";

        listener.SetMouseGrab(false);
        ASSERT_TRUE(listener.frameStarted(frame));
        EXPECT_FALSE(listener.IsMouseGrabbed());
        EXPECT_TRUE(other.CanGrabPointer()) << "let go for a menu";

        listener.SetMouseGrab(true);
        listener.Stop();
        EXPECT_FALSE(listener.frameStarted(frame));
    }
    EXPECT_TRUE(other.CanGrabPointer()) << "a closing program lets go";
}

// A frame whose handlers end the program is not drawn: they have taken down
// what it would draw (a signal over a landed jump ended in the crash box).
TEST_F(FrameListenerTest, AFrameThatEndsTheProgramIsNotDrawn)
{
    wrappers::CFrameListener listener(m_Window, true);
    const Ogre::FrameEvent frame = {0.02f, 0.02f};
    bool ending = false;
    const boost::signals2::scoped_connection connection = listener.ConnectFrameEvent(
        sds::IEventMgr::EFrameSubscriber::Engine, [&](const sds::CFrameEvent&) {
            if (ending)
                listener.Stop();
        });
    EXPECT_TRUE(listener.frameStarted(frame));
    ending = true;
    EXPECT_FALSE(listener.frameStarted(frame));
}

// A key let go in another window never reaches this one: losing the keyboard
// lets go of what is held, once, as if the keys had come up.
TEST_F(FrameListenerTest, LosingTheKeyboardLetsGoOfTheKeysHeld)
{
    wrappers::CFrameListener listener(m_Window, true);
    std::vector<std::string> heard;
    const boost::signals2::scoped_connection connection =
        listener.ConnectDiscreteEvent([&heard](const sds::CDiscreteEvent& e) {
            heard.push_back((e.Type == sds::EVENT_KEY_PRESSED ? "press " : "release ") + std::to_string(e.Key));
        });
    listener.keyPressed(OIS::KeyEvent(nullptr, OIS::KC_A, 'a'));
    listener.keyPressed(OIS::KeyEvent(nullptr, OIS::KC_D, 'd'));
    listener.keyReleased(OIS::KeyEvent(nullptr, OIS::KC_D, 'd'));
    listener.windowFocusLost(m_Window);
    listener.windowFocusLost(m_Window);
    EXPECT_EQ((std::vector<std::string>{"press 30", "press 32", "release 32", "release 30"}), heard);
}
