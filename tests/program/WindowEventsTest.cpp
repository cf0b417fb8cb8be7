// The render window's events on a real window under Xvfb, sent by another
// client as a window manager would: a new size, hiding and showing, the
// keyboard given elsewhere, closing.

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <OGRE/Ogre.h>

#include "program/ogre/WindowEvents.h"

// Last: its macros (None, Status) clash with the names of the headers above.
#include <X11/Xlib.h>

namespace {

class CRecordingListener : public wrappers::IWindowEventListener
{
public:
    void windowResized(Ogre::RenderWindow* window) override
    {
        m_Calls.push_back("resized to " + std::to_string(window->getWidth()) + "x" +
                          std::to_string(window->getHeight()));
    }
    void windowClosed(Ogre::RenderWindow*) override { m_Calls.push_back("closed"); }
    void windowFocusLost(Ogre::RenderWindow*) override { m_Calls.push_back("focus lost"); }

    std::vector<std::string> m_Calls;
};

class WindowEvents : public ::testing::Test
{
protected:
    WindowEvents() : m_Root("", "", "window-events-test.log"), m_Other(XOpenDisplay(nullptr))
    {
        m_Root.loadPlugin(SDS_OGRE_PLUGIN_DIR "/RenderSystem_GL");
        m_Root.setRenderSystem(m_Root.getRenderSystemByName("OpenGL Rendering Subsystem"));
        m_Root.initialise(false);
        m_Window = m_Root.createRenderWindow("Window events test", 320, 240, false);
        m_Window->getCustomAttribute("WINDOW", &m_Handle);
        // The window is mapped before the test starts.
        Pump();
    }
    ~WindowEvents() override
    {
        XCloseDisplay(m_Other);
        m_Root.destroyRenderTarget(m_Window);
    }

    // The program's frames: pumps until the condition holds, at most a few
    // seconds, since the events come through the X server.
    template <class Condition>
    bool PumpUntil(Condition condition)
    {
        XSync(m_Other, False);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
    void Pump() { wrappers::PumpWindowEvents(*m_Window, &m_Listener); }

    Ogre::Root m_Root;
    Ogre::RenderWindow* m_Window = nullptr;
    Display* m_Other;
    Window m_Handle = 0;
    CRecordingListener m_Listener;
};

TEST_F(WindowEvents, ANewSizeReachesTheWindowAndTheListener)
{
    XResizeWindow(m_Other, m_Handle, 400, 300);
    ASSERT_TRUE(PumpUntil([this] { return !m_Listener.m_Calls.empty(); }));
    EXPECT_EQ(std::vector<std::string>{"resized to 400x300"}, m_Listener.m_Calls);
    EXPECT_EQ(400u, m_Window->getWidth());
    EXPECT_EQ(300u, m_Window->getHeight());
}

TEST_F(WindowEvents, AHiddenWindowIsNotDrawnUntilShownAgain)
{
    ASSERT_TRUE(m_Window->isActive());
    XUnmapWindow(m_Other, m_Handle);
    ASSERT_TRUE(PumpUntil([this] { return !m_Window->isActive(); }));
    EXPECT_FALSE(m_Window->isVisible());
    XMapWindow(m_Other, m_Handle);
    EXPECT_TRUE(PumpUntil([this] { return m_Window->isActive(); }));
    EXPECT_TRUE(m_Listener.m_Calls.empty());
}

// Another window taking the keyboard, as a click on it or the desktop's
// switching does: the keys let go from then on are not this window's.
TEST_F(WindowEvents, TheKeyboardGoingElsewhereTellsTheListener)
{
    // Taken from the pointer (the keys followed it), the keyboard may pass
    // through a loss first.
    XSetInputFocus(m_Other, m_Handle, RevertToParent, CurrentTime);
    XSync(m_Other, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Pump();
    m_Listener.m_Calls.clear();
    XSetInputFocus(m_Other, DefaultRootWindow(m_Other), RevertToParent, CurrentTime);
    ASSERT_TRUE(PumpUntil([this] { return !m_Listener.m_Calls.empty(); }));
    EXPECT_EQ(std::vector<std::string>{"focus lost"}, m_Listener.m_Calls);
}

// The close button: the window asks for the close message, and the message
// closes it through the listener, so the program ends as from its menu.
TEST_F(WindowEvents, TheWindowManagersCloseMessageClosesTheWindow)
{
    wrappers::AcceptCloseMessages(*m_Window);
    const Atom deleteWindow = XInternAtom(m_Other, "WM_DELETE_WINDOW", False);
    // The window's own connection sets the property: another client sees it
    // once the server has taken that request, which a busy machine delays.
    bool asked = false;
    for (int tries = 0; !asked && tries < 500; ++tries) {
        XSync(m_Other, False);
        Atom* protocols = nullptr;
        int count = 0;
        if (XGetWMProtocols(m_Other, m_Handle, &protocols, &count)) {
            asked = std::find(protocols, protocols + count, deleteWindow) != protocols + count;
            XFree(protocols);
        }
        if (!asked)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(asked);

    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = m_Handle;
    close.xclient.message_type = XInternAtom(m_Other, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(deleteWindow);
    close.xclient.data.l[1] = CurrentTime;
    XSendEvent(m_Other, m_Handle, False, NoEventMask, &close);
    ASSERT_TRUE(PumpUntil([this] { return !m_Listener.m_Calls.empty(); }));
    EXPECT_EQ(std::vector<std::string>{"closed"}, m_Listener.m_Calls);
    EXPECT_TRUE(m_Window->isClosed());
}

} // namespace
