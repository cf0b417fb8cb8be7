#pragma once

namespace physics {

// What the unsteady lift needs to know of its wing.
struct CUnsteadyLiftDesc
{
    float m_Chord = 0.0f;         // m
    float m_SeparationLag = 0.0f; // chord lengths of travel the flow takes to separate or reattach; 0: at once
};

// How a wing's lift follows quick changes of its angle of attack and speed,
// where a curve gives only the steady lift.
// - Dynamic stall: pulled quickly past the stall, the flow stays attached for
//   a few chord lengths of travel before it separates, so the lift overshoots
//   the curve; held there, it falls back to it. The share of the chord the
//   flow follows relaxes towards its steady share by a first-order lag, and
//   the lift is Kirchhoff's for that share (Goman and Khrabrov's model).
// - The wake: a change of circulation sheds vorticity that holds the new lift
//   back until it has drifted away, half at once and the rest over some ten
//   chord lengths (Wagner's function in Jones' approximation).
// Held steady, the coefficient is the curve's.
class CUnsteadyLift
{
public:
    explicit CUnsteadyLift(const CUnsteadyLiftDesc& desc) : m_Desc(desc) {}

    bool IsOn() const { return m_Desc.m_Chord > 0.0f; }
    // The next step starts from the steady state.
    void Reset() { m_Started = false; }

    // The coefficient after `dt` seconds at `speed` (m/s) through the air,
    // where the curve gives `steady` and attached flow would give `attached`,
    // both at this step's angle of attack.
    float Step(float steady, float attached, float speed, float dt);

private:
    float SeparatedShare(float steady, float attached) const;

    CUnsteadyLiftDesc m_Desc;
    bool m_Started = false;
    float m_Attachment = 1.0f; // the share of the chord the flow follows
    float m_Circulation = 0.0f; // the last step's coefficient times speed, before the wake's lag
    float m_WakeLag[2] = {0.0f, 0.0f};
};

} // namespace physics
