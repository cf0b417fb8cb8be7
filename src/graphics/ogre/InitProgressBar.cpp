#include "graphics/ogre/InitProgressBar.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include <memory>
#include <OGRE/OgreResource.h>
#include <OGRE/Overlay/OgreFontManager.h>
#include <OGRE/Overlay/OgreOverlay.h>
#include <OGRE/Overlay/OgreOverlayContainer.h>
#include <OGRE/Overlay/OgreOverlayManager.h>
#include <OGRE/Overlay/OgreTextAreaOverlayElement.h>

namespace wrappers {

CInitProgressBar::CInitProgressBar(Ogre::SceneManager* sceneManager, Ogre::RenderWindow* window,
                                   const std::string& overlayName, std::uint16_t groupsParsed,
                                   std::uint16_t groupsLoaded, float parseShare, float loadShare)
    : CLoadingProgressBar(sceneManager, window, overlayName),
      m_ParseShare(parseShare),
      m_LoadShare(loadShare),
      m_GroupsParsed(std::max<std::uint16_t>(groupsParsed, 1)),
      m_GroupsLoaded(std::max<std::uint16_t>(groupsLoaded, 1))
{
    Ogre::ResourceGroupManager::getSingleton().addResourceGroupListener(this);
}

CInitProgressBar::~CInitProgressBar()
{
    Ogre::ResourceGroupManager::getSingleton().removeResourceGroupListener(this);
}

void CInitProgressBar::resourceGroupScriptingStarted(const Ogre::String&, size_t scriptCount)
{
    SetProgress("Parsing scripts...", m_ParseShare / m_GroupsParsed);
    m_StepProgress = 0.0f;
    m_ItemIncrement = scriptCount > 0 ? 1.0f / static_cast<float>(scriptCount) : 0.0f;
}

void CInitProgressBar::scriptParseStarted(const Ogre::String& scriptName, bool&)
{
    m_CurrentItem = scriptName;
    SetStepProgress(m_CurrentItem, m_StepProgress);
}

void CInitProgressBar::scriptParseEnded(const Ogre::String&, bool)
{
    AdvanceItem();
}

void CInitProgressBar::resourceGroupLoadStarted(const Ogre::String&, size_t resourceCount)
{
    SetProgress("Loading resources...", m_LoadShare / m_GroupsLoaded);
    m_StepProgress = 0.0f;
    m_ItemIncrement = resourceCount > 0 ? 1.0f / static_cast<float>(resourceCount) : 0.0f;
}

void CInitProgressBar::resourceLoadStarted(const Ogre::ResourcePtr& resource)
{
    m_CurrentItem = resource ? resource->getName() : std::string();
    SetStepProgress(m_CurrentItem, m_StepProgress);
}

void CInitProgressBar::resourceLoadEnded()
{
    AdvanceItem();
}

void CInitProgressBar::AdvanceItem()
{
    // Within the step: it only grows and never passes the step's end.
    m_StepProgress = std::min(1.0f, m_StepProgress + m_ItemIncrement);
    SetStepProgress(m_CurrentItem, m_StepProgress);
}

namespace {

// Loads the fonts of the text elements in and under `element`.
void LoadFonts(const Ogre::OverlayElement& element)
{
    if (const auto* text = dynamic_cast<const Ogre::TextAreaOverlayElement*>(&element))
        if (const Ogre::FontPtr& font = text->getFont())
            font->load();
    if (const auto* container = dynamic_cast<const Ogre::OverlayContainer*>(&element))
        for (const auto& child : container->getChildren())
            LoadFonts(*child.second);
}

} // namespace

void InitialiseStartScreenResources()
{
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    groups.initialiseResourceGroup("Init");
    // A text element lays itself out once, from its font's glyphs, which exist
    // only once the font is loaded: a fixed caption of a font not loaded yet
    // would stay blank. The fonts of the group's own overlays are ready here,
    // the others before the other groups' overlays (ResourceGroupSteps).
    for (auto overlay = Ogre::OverlayManager::getSingleton().getOverlayIterator(); overlay.hasMoreElements();)
        for (const Ogre::OverlayContainer* element : overlay.getNext()->get2DElements())
            LoadFonts(*element);
}

std::vector<std::function<void()>> ResourceGroupSteps()
{
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    std::vector<std::function<void()>> steps;
    steps.push_back([] {
        Ogre::FontManager& fonts = Ogre::FontManager::getSingleton();
        for (auto font = fonts.getResourceIterator(); font.hasMoreElements();)
            font.getNext()->load();
    });
    for (const std::string& group : groups.getResourceGroups())
        if (!groups.isResourceGroupInitialised(group))
            steps.push_back([&groups, group] { groups.initialiseResourceGroup(group); });
    steps.push_back([&groups] { groups.loadResourceGroup("General"); });
    return steps;
}

std::shared_ptr<sds::ILoadingProgressBar> InitialiseResources(Ogre::SceneManager* sceneManager,
                                                                Ogre::RenderWindow* window)
{
    InitialiseStartScreenResources();
    const std::vector<std::function<void()>> steps = ResourceGroupSteps();
    // The fonts, then the groups with the bar following. The parse share is
    // split among the groups still to parse: a count fixed beforehand ran the
    // bar past its end (to 140 % with five groups).
    steps.front()();
    const auto groupsToParse = static_cast<std::uint16_t>(steps.size() - 2);
    auto bar = std::make_shared<CInitProgressBar>(sceneManager, window, "InitialLoadOverlay", groupsToParse, 1, 0.6f,
                                                  0.1f);
    std::for_each(std::next(steps.begin()), steps.end(), [](const std::function<void()>& step) { step(); });
    return bar;
}

} // namespace wrappers
