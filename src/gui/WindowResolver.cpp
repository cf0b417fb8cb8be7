/*
 * A path is split on slashes. Its first step picks a screen among the root's children, and each
 * later step is searched recursively below the window the step before it found. Detached windows
 * are checked first by their exact path and, when the tree search fails, serve as new starting
 * points for the rest of the path. GetPath builds the short form of a path, which Find resolves
 * back.
 */
#include "gui/WindowResolver.h"

#include <algorithm>
#include <vector>

#include <CEGUI/Exceptions.h>
#include <CEGUI/Window.h>

#include "gui/CeguiText.h"

namespace wrappers {

namespace {

std::vector<std::string> Steps(const std::string& path)
{
    std::vector<std::string> steps;
    std::string::size_type begin = 0;
    // Empty steps are kept: "a//b" gives "a", "", "b", and "a/" ends with "", which FindBelow
    // turns into no window.
    while (begin <= path.size()) {
        std::string::size_type end = path.find('/', begin);
        if (end == std::string::npos)
            end = path.size();
        steps.push_back(path.substr(begin, end - begin));
        begin = end + 1;
    }
    return steps;
}

// Each step searched anywhere below the window the previous one found.
CEGUI::Window* FindBelow(CEGUI::Window* window, std::vector<std::string>::const_iterator step,
                         std::vector<std::string>::const_iterator end)
{
    for (; window && step != end; ++step)
        window = step->empty() ? nullptr : window->getChildRecursive(ToCegui(*step));
    return window;
}

} // namespace

CEGUI::Window* CWindowResolver::Find(const std::string& path) const
{
    const auto detached = m_Detached.find(path);
    if (detached != m_Detached.end())
        return detached->second;
    if (!m_Root || path.empty())
        return nullptr;

    const std::vector<std::string> steps = Steps(path);
    // The screen must be a direct child of the root.
    const CEGUI::String screenName = ToCegui(steps.front());
    if (screenName.empty())
        return nullptr;
    // A screen loaded now is searched as one loaded before: its edits may
    // have detached windows.
    if (!m_Root->isChild(screenName))
        return m_LoadScreen && m_LoadScreen(steps.front()) ? Find(path) : nullptr;
    CEGUI::Window* screen = m_Root->getChild(screenName);
    if (CEGUI::Window* window = FindBelow(screen, steps.begin() + 1, steps.end()))
        return window;

    // A window inside a detached one keeps its path: the steps that led to the
    // detached window are already taken.
    for (const auto& entry : m_Detached) {
        const std::vector<std::string> taken = Steps(entry.first);
        if (taken.front() != steps.front())
            continue;
        // The steps shared with the detached path are skipped: with "wndSettings/tabVideo"
        // detached, both "wndSettings/tabVideo/sbGamma" and "wndSettings/sbGamma" search "sbGamma"
        // below the page.
        const auto rest = std::mismatch(steps.begin() + 1, steps.end(), taken.begin() + 1, taken.end()).first;
        // When the path is a prefix of the detached path, the search stops at the detached window
        // itself, which is then not taken.
        if (CEGUI::Window* window = FindBelow(entry.second, rest, steps.end()))
            if (window != entry.second)
                return window;
    }
    return nullptr;
}

CEGUI::Window& CWindowResolver::Get(const std::string& path) const
{
    CEGUI::Window* window = Find(path);
    if (!window)
        CEGUI_THROW(CEGUI::UnknownObjectException("Window not found: " + ToCegui(path)));
    return *window;
}

std::string CWindowResolver::GetPath(const CEGUI::Window& window) const
{
    const CEGUI::Window* top = &window;
    // This climbs to the screen, which is the root's child, or to the top of a detached subtree,
    // which has no parent.
    while (top->getParent() && top->getParent() != m_Root)
        top = top->getParent();
    std::string screen = FromCegui(top->getName());
    if (!top->getParent()) {
        for (const auto& entry : m_Detached)
            if (entry.second == top) {
                if (top == &window)
                    return entry.first;
                // A window inside a detached subtree gets that path's screen plus its own name,
                // e.g. "wndSettings/sbGamma", which Find resolves through the detached fallback.
                screen = entry.first.substr(0, entry.first.find('/'));
            }
    }
    if (top == &window)
        return screen;
    return screen + "/" + FromCegui(window.getName());
}

void CWindowResolver::RememberDetached(const std::string& path, CEGUI::Window& window)
{
    // A second window detached under the same path replaces the first.
    m_Detached[path] = &window;
}

} // namespace wrappers
