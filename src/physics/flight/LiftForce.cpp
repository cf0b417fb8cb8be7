#include "physics/flight/LiftForce.h"

#include <algorithm>
#include <cmath>

#include "physics/PhyMgr.h"
#include "physics/sdk/IActor.h"

namespace physics {

namespace {

const float PI = 3.14159265358979f;

sds::CVector Normalised(sds::CVector v)
{
    v.Normalize();
    return v;
}

bool IsFinite(const sds::CVector& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The same angle within (-pi, pi].
float Wrapped(float angle)
{
    if (angle > PI)
        return angle - 2.0f * PI;
    if (angle <= -PI)
        return angle + 2.0f * PI;
    return angle;
}

// Where the curve first reaches zero lift from below, and the steepest line
// from there to the curve: the lift of flow that stays attached, which the
// curve leaves where the flow begins to separate.
void AttachedFlowLine(const sds::CBezierFunc& curve, float& zeroLiftAngle, float& slope)
{
    const auto& table = curve.GetTable();
    zeroLiftAngle = 0.0f;
    slope = 0.0f;
    auto previous = table.end();
    for (auto it = table.begin(); it != table.end(); previous = it++)
        if (it->second >= 0.0f) {
            zeroLiftAngle = previous == table.end() || it->second == previous->second
                                ? it->first
                                : previous->first + (it->first - previous->first) * -previous->second /
                                                        (it->second - previous->second);
            break;
        }
    for (const auto& [angle, coefficient] : table)
        if (angle > zeroLiftAngle + 0.01f)
            slope = std::max(slope, coefficient / (angle - zeroLiftAngle));
}

// Where the toggles' camber reads the curve past its drawn angles, the share
// of the lift at its nearer end that a flat plate's post-stall lift keeps: the
// plate's goes as sin 2a of the chord's own angle to the air, to none where the
// air meets the chord square on, and none beyond, where air from behind enters
// no cell and meets no wing. `read` is where the curve is read.
float ShareBeyondCurve(const sds::CTable& table, float angle, float camber, float& read)
{
    read = angle + camber;
    if (table.empty() || (read >= table.front().first && read <= table.back().first))
        return 1.0f;
    read = read > table.back().first ? table.back().first : table.front().first;
    const float end = read - camber;
    if (std::abs(angle) >= 0.5f * PI || std::abs(end) >= 0.5f * PI || end * angle <= 0.0f)
        return 0.0f;
    return std::sin(2.0f * angle) / std::sin(2.0f * end);
}

float Attribute(const xml::CNodePtr& element, const char* name)
{
    const float value = element->GetAttribute<float>(name, 0.0f);
    return std::isfinite(value) && value > 0.0f ? value : 0.0f;
}

} // namespace

CLiftForce::CLiftForce(const xml::CNodePtr& element, const xml::CNodePtr& svg)
    : CLocalForceAtLocalPos(element),
      m_Rho(element->GetAttribute<float>("Rho", 0.0f)),
      m_BaseSw(element->GetAttribute("Sw")->GetValue<float>()),
      m_Sw(m_BaseSw),
      m_AspectRatio(element->GetAttribute("AspectRatio")->GetValue<float>()),
      m_SweepAngle(element->GetAttribute("SweepAngle")->GetValue<float>()),
      m_Trim(element->GetAttribute("Trim")->GetValue<float>()),
      m_MaxLift(element->GetAttribute("MaxLift")->GetValue<float>()),
      m_SpanEfficiency(Attribute(element, "SpanEfficiency")),
      m_Unsteady({m_AspectRatio > 0.0f && Attribute(element, "SeparationLag") > 0.0f
                      ? std::sqrt(m_BaseSw / m_AspectRatio)
                      : 0.0f,
                  Attribute(element, "SeparationLag")}),
      m_Coefficient(element->GetChild("LiftCoefficient"), svg, [](float) { return true; })
{
    AttachedFlowLine(m_Coefficient, m_ZeroLiftAngle, m_AttachedSlope);
    if (m_AspectRatio > 0.0f)
        m_RiserRollPerTrim = Attribute(element, "RiserRoll") / m_AspectRatio;
}

void CLiftForce::Apply(sdk::IActor& actor, float scale)
{
    const sds::CQuaternion orientation = actor.GetGlobalOrientation();
    const sds::CVector position = actor.GetGlobalPosition();
    m_AirVelocity = actor.GetLocalPointVelocity(m_Position) - GetWind();
    CPhyMgr* world = CPhyMgr::GetSingleton();
    if (world)
        m_Rho = world->GetAirDensity(position.y);
    ResetWind();
    m_WorldPosition = orientation * m_Position + position;

    if (!IsFinite(m_AirVelocity) || !std::isfinite(m_Rho)) {
        // A broken wind source or air table: no lift rather than a poisoned body.
        if (world && !m_ReportedBadAir)
            world->LogError("Lift force: the air velocity or density is not a number; no lift");
        m_ReportedBadAir = true;
        m_Force = sds::CVector::ZERO;
        m_InducedDrag = sds::CVector::ZERO;
        return;
    }

    const sds::CVector forward = Normalised(orientation * sds::CVector::UNIT_X);
    const float cosRoll = std::cos(m_Roll);
    const float sinRoll = std::sin(m_Roll);
    const sds::CVector rolledUp(m_UpDirection.x, m_UpDirection.y * cosRoll - m_UpDirection.z * sinRoll,
                                m_UpDirection.y * sinRoll + m_UpDirection.z * cosRoll);
    m_WorldUp = Normalised(orientation * rolledUp);
    const sds::CVector span = forward.Cross(m_WorldUp);
    const float cosTrim = std::cos(m_Trim);
    const float sinTrim = std::sin(m_Trim);
    const sds::CVector chord = Normalised(forward * cosTrim - m_WorldUp * sinTrim);
    m_ChordNormal = Normalised(m_WorldUp * cosTrim + forward * sinTrim);

    const float speed = m_AirVelocity.Length();
    const sds::CVector flow = speed != 0.0f ? m_AirVelocity / speed : m_AirVelocity;
    const sds::CVector projected = span.Cross(flow.Cross(span));
    const float angle = std::atan2(m_WorldUp.Dot(chord), forward.Dot(chord)) -
                        std::atan2(m_WorldUp.Dot(projected), forward.Dot(projected));
    m_AngleOfAttack = std::isnan(angle) ? 0.0f : Wrapped(angle);

    float cambered = 0.0f;
    const float share = ShareBeyondCurve(m_Coefficient.GetTable(), m_AngleOfAttack, m_Camber, cambered);
    const float steady = m_Coefficient.GetValue(cambered) * share;
    const float dt = world ? world->GetMaxTimeStep() : 0.0f;
    const float coefficient =
        m_Unsteady.Step(steady, m_AttachedSlope * (cambered - m_ZeroLiftAngle) * share, speed, dt);
    float lift = 0.5f * m_Rho * m_Sw * coefficient * speed * speed;
    if (lift > m_MaxLift)
        lift = m_MaxLift;
    // Lift stands across the air the cell meets (in the plane of its chord and
    // up, on the side of its chord's normal), so that the glide is set by lift
    // against drag and the canopy hangs from its lift as from a pendulum's
    // pivot. The trim only turns the chord: it sets the angle of attack, not
    // the lift's direction. Air from below between the up and the chord's
    // normal still meets the chord's underside: the side is the chord's.
    sds::CVector across = m_ChordNormal;
    if (const float along = projected.Length(); along > 1e-6f) {
        const sds::CVector flowInPlane = projected / along;
        across = Normalised(m_ChordNormal - flowInPlane * m_ChordNormal.Dot(flowInPlane));
    }
    m_Force = orientation.Inverse() * across * (lift * scale);
    actor.AddLocalForceAtLocalPos(m_Force, m_Position, true);

    // A wing of finite span pays for its lift with drag, CL² / (pi e AR) of
    // the dynamic pressure over its area, against the air it meets.
    m_InducedDrag = sds::CVector::ZERO;
    const float pressureArea = 0.5f * m_Rho * speed * speed * m_BaseSw;
    if (m_SpanEfficiency > 0.0f && m_AspectRatio > 0.0f && pressureArea > 0.0f) {
        const float lifting = lift / pressureArea;
        const float induced = pressureArea * lifting * lifting / (PI * m_SpanEfficiency * m_AspectRatio);
        m_InducedDrag = flow * (-induced * scale);
        actor.AddForceAtLocalPos(m_InducedDrag, m_Position, true);
    }
}

} // namespace physics
