#include "graphics/ogre/ProgressBar.h"

#include <OGRE/OgreException.h>
#include <OGRE/Overlay/OgreOverlayManager.h>

#include <cmath>

#include "core/WallClock.h"
#include "graphics/ogre/OgreText.h"

namespace wrappers {

namespace {

// The shortest time between two pictures: about 30 a second.
const std::uint64_t kDrawIntervalMs = 33;

// The scene manager draws the overlays alone, or everything.
void DrawOverlaysOnly(Ogre::SceneManager& scene, bool only)
{
    scene.clearSpecialCaseRenderQueues();
    if (only)
        scene.addSpecialCaseRenderQueue(Ogre::RENDER_QUEUE_OVERLAY);
    scene.setSpecialCaseRenderQueueMode(only ? Ogre::SceneManager::SCRQM_INCLUDE
                                             : Ogre::SceneManager::SCRQM_EXCLUDE);
}

void SetCaption(Ogre::OverlayElement& element, const std::string& text, bool& changed)
{
    const Ogre::DisplayString caption = ToDisplayString(text);
    if (caption == element.getCaption())
        return;
    element.setCaption(caption);
    changed = true;
}

} // namespace

CProgressBar::CProgressBar(Ogre::SceneManager* sceneManager, Ogre::RenderWindow* window, const std::string& overlayName)
    : m_pWindow(window), m_pSceneManager(sceneManager)
{
    Ogre::OverlayManager& overlays = Ogre::OverlayManager::getSingleton();
    m_pOverlay = overlays.getByName(overlayName);
    if (!m_pOverlay)
        OGRE_EXCEPT(Ogre::Exception::ERR_ITEM_NOT_FOUND, "Cannot find loading overlay", "CProgressBar::CProgressBar");
    m_pOverlay->show();
    const std::string panel = overlayName + "/LoadPanel";
    m_FullWidth = overlays.getOverlayElement(panel + "/Bar")->getWidth();
    m_pProgress = overlays.getOverlayElement(panel + "/Bar/Progress");
    m_pDescription = overlays.getOverlayElement(panel + "/Description");
    m_pComment = overlays.getOverlayElement(panel + "/Comment");
    m_pProgress->setWidth(0.0f);

    DrawOverlaysOnly(*m_pSceneManager, true);
}

CProgressBar::~CProgressBar()
{
    m_pOverlay->hide();
    DrawOverlaysOnly(*m_pSceneManager, false);
    // While the frame loop is blocked the screen is shown without the bar at
    // once. A bar that drew the scene unseen ends in the frame loop, whose
    // next picture follows: one drawn here would only hold the fade up.
    if (!m_SceneDrawn)
        m_pWindow->update();
}

void CProgressBar::SetFilled(float fraction)
{
    m_pProgress->setWidth(m_FullWidth * fraction);
    DrawIfDue();
}

void CProgressBar::SetDescription(const std::string& text)
{
    SetCaption(*m_pDescription, text, m_TextChanged);
}

void CProgressBar::SetComment(const std::string& text)
{
    SetCaption(*m_pComment, text, m_TextChanged);
}

void CProgressBar::DrawSceneUnseen()
{
    if (m_SceneDrawn)
        return;
    m_SceneDrawn = true;
    DrawOverlaysOnly(*m_pSceneManager, false);
    m_pWindow->update(false);
    DrawOverlaysOnly(*m_pSceneManager, true);
}

void CProgressBar::DrawIfDue()
{
    // The filled part in whole pixels: a change within one is not seen.
    const long columns = std::lround(m_pProgress->_getWidth() * m_pWindow->getWidth());
    if (columns == m_DrawnColumns && !m_TextChanged)
        return;
    const std::uint64_t now = sds::GetWallClockMs();
    if (m_Drawn && now - m_DrawnMs < kDrawIntervalMs)
        return;
    m_pWindow->update();
    m_Drawn = true;
    m_DrawnMs = now;
    m_DrawnColumns = columns;
    m_TextChanged = false;
}

} // namespace wrappers
