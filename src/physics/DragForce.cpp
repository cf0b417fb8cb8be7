/*
 * Reads a drag force's coefficients from its element and pushes the actor against its air velocity
 * at a local point. The magnitude is ½·Rho·Cd·Area·speed². Each step it may move only by MaxChange
 * and never exceeds MaxMagnitude. Rho comes from the world at the actor's height when a world
 * exists, else from the element.
 */
#include "physics/DragForce.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "physics/PhyMgr.h"
#include "physics/sdk/IActor.h"

namespace physics {

CDragForce::CDragForce(const xml::CNodePtr& node)
    : CForceAtLocalPos(node),
      m_Rho(node->GetAttribute<float>("Rho", 0.0f)),
      m_Cd(node->GetAttribute("Cd")->GetValue<float>()),
      m_Area(node->GetAttribute("Area")->GetValue<float>()),
      m_MaxMagnitude(node->GetAttribute<float>("MaxMagnitude", FLT_MAX))
{
}

void CDragForce::Apply(sdk::IActor& actor, float scale)
{
    // The wind is subtracted here and cleared by ResetWind at the end, so it must be set again
    // before every Apply.
    const sds::CVector airVelocity = actor.GetLocalPointVelocity(m_Position) - GetWind();
    CPhyMgr* world = CPhyMgr::GetSingleton();
    if (world)
        m_Rho = world->GetAirDensity(actor.GetGlobalPosition().y);

    sds::CVector direction = -airVelocity;
    const float speed = direction.Length();
    // At zero speed the direction stays the zero vector, and the force is zero.
    if (speed != 0.0f)
        direction = direction / speed;
    float magnitude = speed * speed * m_Rho * 0.5f * m_Cd * m_Area;

    // On overflow the force and the remembered magnitude drop to zero, so the next step builds up
    // again from zero.
    if (!std::isfinite(magnitude) || !std::isfinite(speed)) {
        if (world)
            world->LogError("Drag force magnitude is too large");
        m_Magnitude = 0.0f;
        m_Force = sds::CVector::ZERO;
    } else {
        // The size may change by "MaxChange" a step, so a drag that starts
        // large (a canopy opening at free-fall speed) builds up over a few steps.
        const float change = m_MaxChange >= 0.0f ? m_MaxChange : FLT_MAX;
        // With a last magnitude of 100 and a change of 30, a computed 200 becomes 130 and a
        // computed 0 becomes 70.
        magnitude = std::clamp(magnitude, std::max(0.0f, m_Magnitude - change), m_Magnitude + change);
        m_Magnitude = std::min(magnitude, m_MaxMagnitude);
        m_Force = direction * (m_Magnitude * scale);
    }
    actor.AddForceAtLocalPos(m_Force, m_Position, true);
    ResetWind();
}

} // namespace physics
