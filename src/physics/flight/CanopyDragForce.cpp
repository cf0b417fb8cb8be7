/*
 * Holds a canopy cell's drag: the toggle-down area and the base area, which is copied from
 * CDragForce's area at construction. ScaleAreas scales both, and ToggleDragShare maps toggle
 * effect to area share.
 */
#include "physics/flight/CanopyDragForce.h"

#include <cmath>

namespace physics {

CCanopyDragForce::CCanopyDragForce(const xml::CNodePtr& node)
    : CDragForce(node), m_ToggleDownArea(node->GetAttribute("ToggleDownArea")->GetValue<float>()), m_BaseArea(GetArea())
{
    const float turn = node->GetAttribute<float>("ToggleDownTurn", 0.0f);
    // Only a turn in (0, π/2] is kept; otherwise 0 makes the share the effect squared.
    if (std::isfinite(turn) && turn > 0.0f && turn <= 1.5707964f)
        m_ToggleDownTurn = turn;
}

float CCanopyDragForce::ToggleDragShare(float effect) const
{
    if (!(m_ToggleDownTurn > 0.0f))
        return effect * effect;
    const float full = std::sin(m_ToggleDownTurn);
    const float now = std::sin(effect * m_ToggleDownTurn);
    return now * now / (full * full);
}

void CCanopyDragForce::ScaleAreas(float scale)
{
    m_ToggleDownArea *= scale;
    m_BaseArea *= scale;
    SetArea(GetArea() * scale);
}

} // namespace physics
