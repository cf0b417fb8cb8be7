/*
 * The camera keeps the free mode's chain and position; with a target, each update and each raise
 * turn it toward the target's world position, and without one the mouse turns it.
 */
#include "graphics/ogre/FixedCameraManipulator.h"

namespace wrappers {

CFixedCameraManipulator::CFixedCameraManipulator(COgreCamera& camera, const sds::CGfxObjPtr& target)
    : CFreeCameraManipulator(camera), m_Target(target)
{
}

void CFixedCameraManipulator::Update(const sds::CTiming& timing)
{
    if (m_Target)
        LookAt(m_Target->GetWorldPos());
    else
        RotationStep();
    RefreshChain();
}

void CFixedCameraManipulator::Raise(float height)
{
    CFreeCameraManipulator::Raise(height);
    if (m_Target)
        LookAt(m_Target->GetWorldPos());
}

void CFixedCameraManipulator::Release()
{
    m_Target.reset();
    CFreeCameraManipulator::Release();
}

} // namespace wrappers
