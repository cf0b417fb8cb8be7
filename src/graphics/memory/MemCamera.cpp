/*
 * Answers the in-memory camera's queries from the fields it keeps or that a test set, with no
 * projection or motion of its own: only range checks, copies and map lookups.
 */
#include "graphics/memory/MemCamera.h"

namespace sds {

CVector CMemCamera::GetWorldSpaceCorner(unsigned corner) const
{
    CheckCorner(corner);
    // Every corner collapses to the camera's own position.
    return m_Pos;
}

void CMemCamera::SetMode(int mode)
{
    if (mode < CameraEvents::camera_3dperspective || mode > CameraEvents::camera_none)
        return;
    // Saved before the switch, so that GetPrevModeLastPos gives where the camera stood in the mode
    // being left.
    m_PrevModeLastPos = m_Pos;
    m_Mode = mode;
    m_Modes.push_back(mode);
}

bool CMemCamera::IsAttached() const
{
    using namespace CameraEvents;
    return m_Mode == camera_3dperspective || m_Mode == camera_behind || m_Mode == camera_around ||
           m_Mode == camera_sideways;
}

bool CMemCamera::IsInBounds(const CVector&) const
{
    // Tests the camera's own position against the stored bounds; the argument is not used.
    return IsWellInside(m_Pos, m_BoundsMin, m_BoundsMax);
}

void CMemCamera::SetBounds(const CVector& minimum, const CVector& maximum)
{
    m_BoundsMin = minimum;
    m_BoundsMax = maximum;
}

bool CMemCamera::FindObjUnderCursor(float, float, int)
{
    // Each pick copies the test's hits, which GetPickResults then answers until the next pick.
    m_PickResults = m_Hits;
    return !m_PickResults.empty();
}

ICameraMotionController* CMemCamera::GetController(int mode) const
{
    const auto found = m_Controllers.find(mode);
    return found == m_Controllers.end() ? nullptr : found->second;
}

} // namespace sds
