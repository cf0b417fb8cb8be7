#pragma once

#include <cstdint>
#include <string>

#include <OGRE/OgreRenderWindow.h>
#include <OGRE/OgreSceneManager.h>
#include <OGRE/Overlay/OgreOverlay.h>
#include <OGRE/Overlay/OgreOverlayElement.h>

#include "core/SingletonTmpl.h"

namespace wrappers {

// A loading overlay drawn by rendering the window itself, since the frame loop
// is blocked while something loads. Only overlays are rendered while the bar
// exists. A change is drawn when it changes the picture, at most about 30
// times a second: loading reports its items far faster than that, and each
// picture costs a whole frame. The overlay N has the elements
// "N/LoadPanel/Bar" (full width), "N/LoadPanel/Bar/Progress",
// "N/LoadPanel/Description" and "N/LoadPanel/Comment".
class CProgressBar : public CSingletonTmpl<CProgressBar>
{
public:
    CProgressBar(Ogre::SceneManager* sceneManager, Ogre::RenderWindow* window, const std::string& overlayName);
    ~CProgressBar() override;

    // The filled part as a fraction of the bar, drawn as told above.
    void SetFilled(float fraction);
    void SetDescription(const std::string& text);
    void SetComment(const std::string& text);
    void ShowOverlay() { m_pOverlay->show(); }
    // The whole scene drawn once, the picture not shown: the software
    // renderer builds a drawing state's code the first time it meets it,
    // which made the scene's first picture 0.2-0.3 s slower than the next.
    // Once a bar.
    void DrawSceneUnseen();
    float GetFullWidth() const { return m_FullWidth; }
    float GetFilledWidth() const { return m_pProgress->getWidth(); }

private:
    void DrawIfDue();

    Ogre::RenderWindow* m_pWindow;
    float m_FullWidth = 0.0f;
    Ogre::OverlayElement* m_pProgress = nullptr;
    Ogre::OverlayElement* m_pDescription = nullptr;
    Ogre::OverlayElement* m_pComment = nullptr;
    Ogre::SceneManager* m_pSceneManager;
    Ogre::Overlay* m_pOverlay = nullptr;
    // What the last picture showed, and when it was drawn.
    long m_DrawnColumns = -1;
    bool m_TextChanged = false;
    bool m_Drawn = false;
    bool m_SceneDrawn = false;
    std::uint64_t m_DrawnMs = 0;
};

} // namespace wrappers
