/*
 * Sets an X11 window's icon from a PNG file by reading the file's bytes, decoding them with the
 * rendering engine and writing them to the window manager's icon property. Failures come back as a
 * message rather than a throw, and an empty string means the icon was set.
 */
#include "program/ogre/WindowIcon.h"

#include <cstdint>
#include <exception>
#include <vector>

#include <OGRE/OgreColourValue.h>
#include <OGRE/OgreDataStream.h>
#include <OGRE/OgreException.h>
#include <OGRE/OgreImage.h>
#include <OGRE/OgreRenderWindow.h>

#include "core/FileAccess.h"

// After the rendering engine's headers: Xlib defines macros they use as names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace wrappers {

std::string SetWindowIcon(Ogre::RenderWindow& window, const std::string& imageFile)
{
    Display* display = nullptr;
    ::Window handle = 0;
    window.getCustomAttribute("XDISPLAY", &display);
    window.getCustomAttribute("WINDOW", &handle);
    // Both X handles must be found before any file is read, so a window that is not an X11 window
    // costs no disk access.
    if (!display || !handle)
        return "the window is not an X11 window";

    std::vector<std::uint8_t> bytes;
    try {
        bytes = sds::ReadBoundedFile(imageFile);
    } catch (const std::exception& e) {
        return e.what();
    }
    Ogre::Image image;
    try {
        // The stream does not free the buffer, so the bytes vector keeps ownership and outlives
        // the load.
        image.load(Ogre::DataStreamPtr(OGRE_NEW Ogre::MemoryDataStream(bytes.data(), bytes.size(), false, true)),
                   "png");
    } catch (const Ogre::Exception& e) {
        return "cannot read " + imageFile + ": " + e.getDescription();
    }

    // The property holds the width, the height, then one ARGB pixel per
    // element, each element a C long whatever its size.
    const std::uint32_t width = image.getWidth();
    const std::uint32_t height = image.getHeight();
    std::vector<unsigned long> data;
    // For example, a 2×2 image gives six elements: 2, 2, then four pixels row by row.
    data.reserve(2 + width * height);
    data.push_back(width);
    data.push_back(height);
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x)
            data.push_back(image.getColourAt(x, y, 0).getAsARGB());

    const Atom icon = XInternAtom(display, "_NET_WM_ICON", False);
    XChangeProperty(display, handle, icon, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
    XFlush(display);
    // An empty message tells the caller that the icon was set.
    return std::string();
}

} // namespace wrappers
