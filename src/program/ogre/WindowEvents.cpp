#include "program/ogre/WindowEvents.h"

#include <OGRE/OgreRenderWindow.h>

// Last: its macros (None, Status) clash with the names of the headers above.
#include <X11/Xlib.h>

namespace wrappers {

namespace {

void Handle(Ogre::RenderWindow& window, const XEvent& event, IWindowEventListener* listener)
{
    switch (event.type) {
    case ClientMessage: {
        // The window manager's close message, under the atom the render system names.
        Atom deleteWindow = 0;
        window.getCustomAttribute("ATOM", &deleteWindow);
        if (event.xclient.format != 32 || static_cast<Atom>(event.xclient.data.l[0]) != deleteWindow)
            return;
        if (listener)
            listener->windowClosed(&window);
        window.destroy();
        return;
    }
    case DestroyNotify:
        if (!window.isClosed() && listener)
            listener->windowClosed(&window);
        return;
    case ConfigureNotify: {
        const unsigned width = window.getWidth();
        const unsigned height = window.getHeight();
        window.windowMovedOrResized();
        if ((window.getWidth() != width || window.getHeight() != height) && listener)
            listener->windowResized(&window);
        return;
    }
    case MapNotify:
        window.setActive(true);
        return;
    case UnmapNotify:
        window.setActive(false);
        window.setVisible(false);
        return;
    case VisibilityNotify: {
        const bool shown = event.xvisibility.state != VisibilityFullyObscured;
        window.setActive(shown);
        window.setVisible(shown);
        return;
    }
    default:
        return;
    }
}

} // namespace

void PumpWindowEvents(Ogre::RenderWindow& window, IWindowEventListener* listener)
{
    if (window.isClosed())
        return;
    Display* display = nullptr;
    Window handle = 0;
    window.getCustomAttribute("XDISPLAY", &display);
    window.getCustomAttribute("WINDOW", &handle);
    if (!display || !handle)
        return;
    XEvent event;
    const long mask = StructureNotifyMask | VisibilityChangeMask | FocusChangeMask;
    while (!window.isClosed() && XCheckWindowEvent(display, handle, mask, &event))
        Handle(window, event, listener);
    // Client messages belong to no event mask.
    while (!window.isClosed() && XCheckTypedWindowEvent(display, handle, ClientMessage, &event))
        Handle(window, event, listener);
}

} // namespace wrappers
