/*
 * Checks the direction with ICamera::CheckDirection before touching the bitset, so a direction of
 * MOVING_MAX or more throws.
 */
#include "graphics/CameraBase.h"

namespace sds {

bool CCameraBase::IsMovingIn(unsigned direction) const
{
    CheckDirection(direction);
    return m_Moving.test(direction);
}

void CCameraBase::SetMovingIn(unsigned direction, bool moving)
{
    CheckDirection(direction);
    m_Moving.set(direction, moving);
}

} // namespace sds
