/*
 * Keeps a grid of geometry pages around the camera and builds them through a page factory and a
 * PageLoader, with a FrameBudget limiting the work in each frame. Each update finds the cells
 * whose centres lie in the band between the near and far ranges, or just outside it within the
 * prepare distance. Pages in the band are finished and shown at once. Pages near the band are
 * built ahead, one step at a time and nearest first. Pages out of reach are hidden and parked in
 * m_Releasing until the budget lets them be freed, and m_Pages and m_Releasing together hold every
 * page made here.
 */
#include "scene/ogre/paging/GeometryPageManager.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "scene/ogre/paging/FrameBudget.h"
#include "scene/ogre/paging/GeometryPage.h"
#include "scene/ogre/paging/PageLoader.h"
#include "scene/ogre/paging/PagedGeometry.h"

namespace Forests {

GeometryPageManager::GeometryPageManager(PagedGeometry* geom, TPageFactory factory, const Ogre::Any& data)
    : m_Geom(geom), m_Factory(std::move(factory)), m_Data(data)
{
}

GeometryPageManager::~GeometryPageManager()
{
    // With a null loader, the pages are freed without any unloadPage call.
    unloadAll(nullptr);
}

// With no positive near range the band has no inner hole, so any distance up to m_FarRange counts.
bool GeometryPageManager::InBand(Ogre::Real distance) const
{
    if (distance > m_FarRange)
        return false;
    return m_NearRange <= 0 ? true : distance > m_NearRange;
}

// How far a distance lies past the band's edge, and 0 inside it. With near 20 and far 100, a
// distance of 120 gives 20, 10 gives 10, and 50 gives 0.
Ogre::Real GeometryPageManager::OutsideBand(Ogre::Real distance) const
{
    if (distance > m_FarRange)
        return distance - m_FarRange;
    return m_NearRange > 0 && distance <= m_NearRange ? m_NearRange - distance : 0;
}

PageInfo GeometryPageManager::MakeInfo(int x, int z) const
{
    const TBounds& bounds = m_Geom->getBounds();
    const Ogre::Real size = m_Geom->getPageSize();
    PageInfo info;
    info.xIndex = x;
    info.zIndex = z;
    // With left -500, size 100 and x 2, the page spans -300 to -200 and its centre x is -250.
    info.bounds = TBounds(bounds.left + x * size, bounds.top + z * size, bounds.left + (x + 1) * size,
                          bounds.top + (z + 1) * size);
    info.centerPoint = Ogre::Vector3((info.bounds.left + info.bounds.right) / 2, 0,
                                     (info.bounds.top + info.bounds.bottom) / 2);
    return info;
}

void GeometryPageManager::update(const Ogre::Vector3& camera, PageLoader* loader, FrameBudget* budget)
{
    const TBounds& bounds = m_Geom->getBounds();
    const Ogre::Real size = m_Geom->getPageSize();
    // The pages within reach, by how far outside the band they are.
    std::map<std::pair<int, int>, Ogre::Real> reach;
    // A camera at no place has no page within reach: std::clamp passes a NaN
    // through, and its cast to a cell is undefined (a page was built off the grid).
    const bool placed = std::isfinite(camera.x) && std::isfinite(camera.z);
    // With no far range, or none beyond the near range, reach stays empty and every page is parked
    // below.
    if (placed && m_FarRange > 0 && m_FarRange > m_NearRange) {
        const Ogre::Real far = m_FarRange + m_PrepareDistance;
        // The grid cells within reach, clamped in floating point first.
        auto cell = [&](double offset, int count) {
            return static_cast<int>(std::clamp(std::floor(offset / size), 0.0, count - 1.0));
        };
        // With left 0, size 100, camera x 130 and far 150, x0 is floor(-0.2) = -1, clamped to 0,
        // and x1 is floor(2.8) = 2. The clamp is done before the cast, so the int cannot overflow.
        const int x0 = cell(camera.x - far - bounds.left, m_Geom->getPageCountX());
        const int x1 = cell(camera.x + far - bounds.left, m_Geom->getPageCountX());
        const int z0 = cell(camera.z - far - bounds.top, m_Geom->getPageCountZ());
        const int z1 = cell(camera.z + far - bounds.top, m_Geom->getPageCountZ());
        for (int x = x0; x <= x1; ++x) {
            for (int z = z0; z <= z1; ++z) {
                const Ogre::Vector3 centre = MakeInfo(x, z).centerPoint;
                const Ogre::Real distance =
                    Ogre::Math::Sqrt(Ogre::Math::Sqr(camera.x - centre.x) + Ogre::Math::Sqr(camera.z - centre.z));
                const Ogre::Real outside = OutsideBand(distance);
                // Distance is taken in x and z only, to the page centre. A page in the band is
                // stored with 0; a page outside it by no more than the prepare distance is stored
                // with how far outside it is.
                if (InBand(distance) || (outside > 0 && outside <= m_PrepareDistance))
                    reach[{x, z}] = InBand(distance) ? 0 : outside;
            }
        }
    }

    // Pages out of reach are hidden at once and released later; those that
    // come back before are taken back as they are.
    for (auto page = m_Pages.begin(); page != m_Pages.end();) {
        if (reach.count(page->first)) {
            ++page;
            continue;
        }
        // The page keeps its build state while parked, so it can come back unchanged.
        Show(page->second, false);
        m_Releasing.insert(*page);
        page = m_Pages.erase(page);
    }
    // The pages to build ahead, nearest the band first, those begun among them.
    std::vector<std::pair<Ogre::Real, std::pair<int, int>>> toPrepare;
    for (const auto& entry : reach) {
        const auto releasing = m_Releasing.find(entry.first);
        if (releasing != m_Releasing.end()) {
            // A parked page back in reach returns to m_Pages with whatever it had already built.
            m_Pages.insert(*releasing);
            m_Releasing.erase(releasing);
        }
        const auto page = m_Pages.find(entry.first);
        const bool inBand = entry.second == 0;
        if (!inBand) {
            // Near the band, an unfinished page waits for building, and a finished one stays built
            // but hidden.
            if (page == m_Pages.end() || !page->second->m_Loaded)
                toPrepare.push_back({entry.second, entry.first});
            else
                Show(page->second, false);
            continue;
        }
        // A page due now is finished now, whatever the budget: the camera
        // outran the pages built ahead, or came from afar.
        GeometryPage* due = page != m_Pages.end() ? page->second : Start(entry.first, loader);
        if (!due->m_Loaded) {
            // The whole build runs now and counts as one step against the budget, however many
            // steps it took.
            while (!Step(due)) {
            }
            if (budget)
                budget->countStep();
        }
        Show(due, true);
    }
    // Sorting by distance outside the band, then by cell, gives the budget to the nearest pages
    // first.
    std::sort(toPrepare.begin(), toPrepare.end());
    std::size_t prepared = 0;
    // Each pass takes one build step on the nearest unfinished page, starting it first if needed,
    // and moves on only when that page is done. With no budget, every page is finished this frame.
    while (prepared < toPrepare.size() && (!budget || budget->hasRoom())) {
        const auto page = m_Pages.find(toPrepare[prepared].second);
        if (Step(page != m_Pages.end() ? page->second : Start(toPrepare[prepared].second, loader)))
            ++prepared;
        if (budget)
            budget->countStep();
    }
    m_ToPrepare = toPrepare.size() - prepared;
    // Releases get only the budget left after building, so parked pages may wait several frames.
    while (!m_Releasing.empty() && (!budget || budget->hasRoom())) {
        Release(m_Releasing.begin(), m_Releasing, loader);
        if (budget)
            budget->countStep();
    }

    for (const auto& page : m_Pages) {
        if (page.second->isVisible())
            page.second->update();
    }
}

// loader->m_Page points at the new page while loadPage fills it. If loadPage throws, the
// half-filled page is emptied and deleted and the exception passes on, so no entry is made.
GeometryPage* GeometryPageManager::Start(const std::pair<int, int>& key, PageLoader* loader)
{
    PageInfo info = MakeInfo(key.first, key.second);
    GeometryPage* page = m_Factory();
    page->m_XIndex = key.first;
    page->m_ZIndex = key.second;
    page->m_CenterPoint = info.centerPoint;
    page->init(m_Geom, m_Data);
    page->setRegion(info.bounds.left, info.bounds.top, info.bounds.right, info.bounds.bottom);
    loader->m_Page = page;
    try {
        loader->loadPage(info);
    } catch (...) {
        loader->m_Page = nullptr;
        page->removeEntities();
        delete page;
        throw;
    }
    loader->m_Page = nullptr;
    m_Pages[key] = page;
    return page;
}

bool GeometryPageManager::Step(GeometryPage* page)
{
    // buildStep returns true once the page is complete; the page is then marked loaded and hidden
    // until Show is called.
    if (!page->buildStep())
        return false;
    page->m_Loaded = true;
    page->setVisible(false);
    page->m_Visible = false;
    return true;
}

void GeometryPageManager::Show(GeometryPage* page, bool visible)
{
    // m_Visible mirrors the page's visibility, so calls that would change nothing are skipped.
    if (page->m_Visible == visible)
        return;
    page->setVisible(visible);
    page->m_Visible = visible;
}

// Frees one page from whichever of the two maps holds it; the iterator must belong to from.
void GeometryPageManager::Release(TPageMap::iterator page, TPageMap& from, PageLoader* loader)
{
    GeometryPage* geometry = page->second;
    // Built or begun, the page holds what its loader placed.
    geometry->removeEntities();
    if (loader) {
        PageInfo info = MakeInfo(page->first.first, page->first.second);
        loader->unloadPage(info);
    }
    geometry->setVisible(false);
    from.erase(page);
    delete geometry;
}

void GeometryPageManager::unloadAll(PageLoader* loader)
{
    while (!m_Pages.empty())
        Release(m_Pages.begin(), m_Pages, loader);
    while (!m_Releasing.empty())
        Release(m_Releasing.begin(), m_Releasing, loader);
    // Both maps are now empty, so nothing is left to prepare.
    m_ToPrepare = 0;
}

} // namespace Forests
