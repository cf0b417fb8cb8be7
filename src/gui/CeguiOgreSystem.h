#pragma once

#include <memory>
#include <string>

namespace CEGUI {
class OgreRenderer;
}

namespace Ogre {
class RenderTarget;
}

namespace wrappers {

// The GUI library's system, drawn by its Ogre renderer on one render target
// (the application's window). CEGUI's Ogre renderer leaves the scissor test
// on with the last widget's clip rectangle, so that the next frame would be
// cleared and drawn only inside it: the test is switched off before every
// viewport of the target is drawn.
//
// The library's own logger formats a dated line for every event, the many
// below the logging level too (one per window made), before it looks at the
// level: the system's logger drops those first. GUI files are read once into
// the buffer the library keeps, not copied about.
class CCeguiOgreSystem
{
public:
    // `resourceGroup`: the Ogre resource group of the GUI files; `logFile`:
    // where the GUI library writes its log.
    CCeguiOgreSystem(Ogre::RenderTarget& target, const std::string& resourceGroup,
                     const std::string& logFile = "CEGUI.log");
    ~CCeguiOgreSystem();
    CCeguiOgreSystem(const CCeguiOgreSystem&) = delete;
    CCeguiOgreSystem& operator=(const CCeguiOgreSystem&) = delete;

    CEGUI::OgreRenderer& GetRenderer() const { return *m_Renderer; }

    // Gives the library the target's size when it has changed since. The
    // library does not follow a resized window by itself: it went on laying
    // out and drawing the screens for the first size, cut off in a smaller
    // window, with the pointer off the buttons.
    void FitToTarget();

private:
    class CScissorReset;
    class CLevelFirstLogger;
    class CResourceProvider;

    // Made before the library's system, which uses it then instead of its own, and gone after it.
    std::unique_ptr<CLevelFirstLogger> m_Logger;
    Ogre::RenderTarget& m_Target;
    std::unique_ptr<CScissorReset> m_ScissorReset;
    CEGUI::OgreRenderer* m_Renderer;
};

} // namespace wrappers
