#pragma once

namespace Ogre {
class RenderWindow;
} // namespace Ogre

namespace wrappers {

// What the program does when the window system resizes or closes its window,
// or gives the keyboard to another.
class IWindowEventListener
{
public:
    virtual ~IWindowEventListener() = default;
    virtual void windowResized(Ogre::RenderWindow* window) = 0;
    virtual void windowClosed(Ogre::RenderWindow* window) = 0;
    // The keys let go from now on go to another window.
    virtual void windowFocusLost(Ogre::RenderWindow* window) = 0;
};

// Takes the render window's pending events from the X server, once a frame:
// a size change is passed on to the window and then to the listener; the
// window manager's close message tells the listener and destroys the window;
// a window unmapped or fully covered is neither drawn nor counted visible
// until it shows again; the keyboard's going to another window tells the
// listener.
// A window already closed has no events. The listener may be null.
void PumpWindowEvents(Ogre::RenderWindow& window, IWindowEventListener* listener);

// Has the window manager send its close message when the window's close
// button is pressed: the render system announces another protocol, and a
// window manager then ends the program's connection, before the settings and
// the session are written.
void AcceptCloseMessages(Ogre::RenderWindow& window);

} // namespace wrappers
