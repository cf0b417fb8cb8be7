#pragma once

#include "core/Node.h"
#include "physics/LocalForceAtLocalPos.h"
#include "physics/WindAffected.h"
#include "physics/flight/BezierFunc.h"
#include "physics/flight/UnsteadyLift.h"

namespace physics {

// The lift of one canopy cell: 0.5 x density x Sw x CL x V squared, with CL
// looked up by the angle of attack, across the air the cell meets, at most
// "MaxLift". The trim tilts the chord forward and so lowers the angle of
// attack; the camber (the toggle's tail pulled down) reads the curve further
// up. The cell sets the trim (risers) and the camber (toggle) between steps;
// the lift knows nothing of inputs. With "SpanEfficiency" the
// lift brings its induced drag, and with "SeparationLag" it follows quick
// changes as a real wing's does (CUnsteadyLift).
class CLiftForce : public CLocalForceAtLocalPos, public CWindAffected
{
public:
    // The "ForceLift" element: beside the keys of every force "Sw", "AspectRatio",
    // "SweepAngle", "Trim", "MaxLift", and optionally "Rho", "SpanEfficiency"
    // and "SeparationLag", and the child "LiftCoefficient" naming its curve in
    // the document `svg`.
    CLiftForce(const xml::CNodePtr& element, const xml::CNodePtr& svg);

    // Pushes the cell `actor` for the next step; `scale` is the cell's lift scale.
    void Apply(sdk::IActor& actor, float scale) override;

    float GetBaseSw() const { return m_BaseSw; }
    float GetSw() const { return m_Sw; }
    void SetSw(float sw) { m_Sw = sw; }
    float GetTrim() const { return m_Trim; }
    void SetTrim(float trim) { m_Trim = trim; }
    // Radians the curve is read above the angle of attack.
    float GetCamber() const { return m_Camber; }
    void SetCamber(float camber) { m_Camber = camber; }
    // The next step's lift starts from the steady state, as after a pause.
    void ResetUnsteady() { m_Unsteady.Reset(); }
    float GetMaxLift() const { return m_MaxLift; }
    float GetAspectRatio() const { return m_AspectRatio; }
    float GetSweepAngle() const { return m_SweepAngle; }
    float GetDensity() const { return m_Rho; }
    // In the actor's frame; set by the cell.
    const sds::CVector& GetUpDirection() const { return m_UpDirection; }
    void SetUpDirection(const sds::CVector& up) { m_UpDirection = up; }
    // Radians the canopy is rolled about its forward axis against the body,
    // + to the right, by risers of one side pulled more than the other's.
    float GetRoll() const { return m_Roll; }
    void SetRoll(float roll) { m_Roll = roll; }
    // The roll a riser's turn of the chord gives the canopy per radian: the
    // data's "RiserRoll" over the aspect ratio (0 without it).
    float GetRiserRollPerTrim() const { return m_RiserRollPerTrim; }

    // What the last step found: the angle of attack (radians, within -pi to pi),
    // the air velocity of the point (world), the cell's up axis (world), the
    // normal of its chord on the up side (world; the up turned forward by the
    // trim) and the world point the lift acted at.
    float GetAngleOfAttack() const { return m_AngleOfAttack; }
    const sds::CVector& GetAirVelocity() const { return m_AirVelocity; }
    const sds::CVector& GetWorldUp() const { return m_WorldUp; }
    const sds::CVector& GetChordNormal() const { return m_ChordNormal; }
    const sds::CVector& GetWorldPosition() const { return m_WorldPosition; }
    // The drag the lift brings with it (world), last step.
    const sds::CVector& GetInducedDrag() const { return m_InducedDrag; }
    sds::CBezierFunc& GetCoefficientCurve() { return m_Coefficient; }
    const sds::CBezierFunc& GetCoefficientCurve() const { return m_Coefficient; }

private:
    float m_Rho;
    float m_BaseSw;
    float m_Sw;
    float m_AspectRatio;
    float m_AngleOfAttack = 0.0f;
    float m_SweepAngle;
    float m_Trim;
    float m_Camber = 0.0f;
    float m_Roll = 0.0f;
    float m_RiserRollPerTrim = 0.0f;
    float m_MaxLift;
    float m_SpanEfficiency;
    // The line of attached flow: its zero-lift angle and its slope, from the curve.
    float m_ZeroLiftAngle = 0.0f;
    float m_AttachedSlope = 0.0f;
    CUnsteadyLift m_Unsteady;
    sds::CVector m_InducedDrag;
    sds::CVector m_UpDirection;
    sds::CVector m_WorldPosition;
    sds::CVector m_AirVelocity;
    sds::CVector m_WorldUp;
    sds::CVector m_ChordNormal;
    sds::CBezierFunc m_Coefficient;
    bool m_ReportedBadAir = false;
};

} // namespace physics
