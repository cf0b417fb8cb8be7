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
        // The window manager's close message.
        Display* display = event.xclient.display;
        if (event.xclient.format != 32 || event.xclient.message_type != XInternAtom(display, "WM_PROTOCOLS", False) ||
            static_cast<Atom>(event.xclient.data.l[0]) != XInternAtom(display, "WM_DELETE_WINDOW", False))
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
    case FocusOut:
        // Focus moving into a window of our own keeps the keys here. Any other
        // loss lets go of them, the pointer's focus too (without a window
        // manager the keys follow the pointer).
        if (event.xfocus.detail != NotifyInferior && listener)
            listener->windowFocusLost(&window);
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

bool GetX(Ogre::RenderWindow& window, Display*& display, Window& handle)
{
    display = nullptr;
    handle = 0;
    window.getCustomAttribute("XDISPLAY", &display);
    window.getCustomAttribute("WINDOW", &handle);
    return display && handle;
}

} // namespace

void AcceptCloseMessages(Ogre::RenderWindow& window)
{
    Display* display;
    Window handle;
    if (window.isClosed() || !GetX(window, display, handle))
        return;
    Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, handle, &deleteWindow, 1);
    XFlush(display);
}

void PumpWindowEvents(Ogre::RenderWindow& window, IWindowEventListener* listener)
{
    Display* display;
    Window handle;
    if (window.isClosed() || !GetX(window, display, handle))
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
