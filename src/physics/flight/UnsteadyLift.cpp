#include "physics/flight/UnsteadyLift.h"

#include <algorithm>
#include <cmath>

namespace physics {

namespace {

// Jones' two terms of Wagner's function: their shares of a step in
// circulation and their rates per semichord of travel.
const float kWakeShare[2] = {0.165f, 0.335f};
const float kWakeRate[2] = {0.0455f, 0.3f};

} // namespace

float CUnsteadyLift::SeparatedShare(float steady, float attached) const
{
    // Kirchhoff: CL = attached * ((1 + sqrt(x)) / 2)^2; the x that gives the curve's.
    const float root = 2.0f * std::sqrt(std::min(1.0f, steady / attached)) - 1.0f;
    return root > 0.0f ? root * root : 0.0f;
}

float CUnsteadyLift::Step(float steady, float attached, float speed, float dt)
{
    if (!IsOn() || !(speed > 0.0f) || !(dt > 0.0f) || !std::isfinite(steady) || !std::isfinite(attached))
        return steady;

    // Stall of negative lift is not modelled: below zero lift the curve stands.
    const bool separates = steady > 0.0f && attached > 0.0f;
    const float share = separates ? SeparatedShare(steady, attached) : 1.0f;
    if (!m_Started || !(m_Desc.m_SeparationLag > 0.0f))
        m_Attachment = share;
    else
        m_Attachment += (share - m_Attachment) * (1.0f - std::exp(-dt * speed / (m_Desc.m_SeparationLag * m_Desc.m_Chord)));
    float coefficient = steady;
    if (separates) {
        const float half = 0.5f * (1.0f + std::sqrt(m_Attachment));
        coefficient = attached * half * half;
    }

    const float circulation = coefficient * speed;
    if (!m_Started) {
        m_Circulation = circulation;
        m_WakeLag[0] = m_WakeLag[1] = 0.0f;
        m_Started = true;
    }
    const float change = circulation - m_Circulation;
    m_Circulation = circulation;
    const float semichords = 2.0f * speed * dt / m_Desc.m_Chord;
    float lagged = circulation;
    for (int i = 0; i < 2; ++i) {
        m_WakeLag[i] = (m_WakeLag[i] + kWakeShare[i] * change) * std::exp(-kWakeRate[i] * semichords);
        lagged -= m_WakeLag[i];
    }
    return lagged / speed;
}

} // namespace physics
