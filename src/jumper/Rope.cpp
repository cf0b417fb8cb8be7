#include "jumper/Rope.h"

#include <cmath>
#include <memory>

#include "jumper/CopyAttached.h"

namespace sds {

namespace {

// GetRotationTo(NEGATIVE_UNIT_Y, to) to the bit: that axis is a unit vector
// already and is not normalised again, which spares a square root and three
// divisions for each of the line set's ninety ropes a frame. `length` is
// to.Length(), which the rope needs for its stretch anyway.
CQuaternion TurnFromDown(const CVector& to, float length)
{
    const CVector& down = CVector::NEGATIVE_UNIT_Y;
    // As CVector::Normalize() would, without working the length out again.
    const CVector direction = length == 0.0f ? to : CVector(to.x / length, to.y / length, to.z / length);
    const float d = down.Dot(direction);
    if (d >= 1.0f || d < 1e-6f - 1.0f)
        return GetRotationTo(down, to); // no turn, or the half turn
    const float s = std::sqrt((1.0f + d) * 2.0f);
    const CVector c = down.Cross(direction);
    CQuaternion result(s * 0.5f, c.x / s, c.y / s, c.z / s);
    result.NormaliseQuaternion();
    return result;
}

} // namespace

CRope::CRope(const CGfxObjPtr& object, const CAttachmentPointPtr& first, const CAttachmentPointPtr& second)
    : m_First(first), m_Second(second), m_Object(object), m_OwnEnds(false)
{
}

CRope::CRope(const CGfxObjPtr& object, const CGfxObjPtr& first, const CGfxObjPtr& second)
    : m_First(std::make_shared<CCopyAttached>(first)),
      m_Second(std::make_shared<CCopyAttached>(second)),
      m_Object(object),
      m_OwnEnds(true)
{
}

void CRope::Update(const CTiming& timing)
{
    if (m_OwnEnds) {
        m_First->Update(timing);
        m_Second->Update(timing);
    }
    const CVector a = m_First->m_Pos;
    const CVector b = m_Second->m_Pos;
    m_Object->SetPos((a + b) * 0.5f);
    const CVector span = a - b;
    const float length = span.Length();
    m_Object->SetOrientation(TurnFromDown(span, length));
    CVector scale = m_Object->GetScale();
    scale.y = length;
    m_Object->SetScale(scale);
}

} // namespace sds
