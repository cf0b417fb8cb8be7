/*
 * Runs a script camera mode on the free camera's node chain: construction puts the yaw node at the
 * origin with no turn, each update hands the camera to the motion controller while the chain
 * exists, and the last point looked at is kept so that a raise can face it again.
 */
#include "graphics/ogre/ScriptCameraManipulator.h"

#include "graphics/ogre/OgreCamera.h"

namespace wrappers {

CScriptCameraManipulator::CScriptCameraManipulator(COgreCamera& camera, sds::ICameraMotionController* controller,
                                                   const sds::CGfxObjPtr& target)
    : CFreeCameraManipulator(camera), m_pController(controller), m_Target(target)
{
    m_pYawNode->setPosition(Ogre::Vector3::ZERO);
    m_pPitchNode->resetOrientation();
    m_pYawNode->resetOrientation();
    // Recomputes the world transforms at once, so the controller's first calls see the origin and
    // not the old pose.
    RefreshChain();
}

void CScriptCameraManipulator::Update(const sds::CTiming& timing)
{
    // Once released (the script switched modes) there is nothing left to drive.
    if (HasChain())
        m_pController->Update(&m_Camera, timing);
}

void CScriptCameraManipulator::LookAt(const sds::CVector& point)
{
    m_LookedAt = point;
    CFreeCameraManipulator::LookAt(point);
}

void CScriptCameraManipulator::Raise(float height)
{
    CFreeCameraManipulator::Raise(height);
    // LookAt aims from the yaw node's derived position, so the view turns back onto the kept point
    // from wherever the raise left the camera; before any LookAt nothing is kept and the view
    // stays.
    if (m_LookedAt)
        CFreeCameraManipulator::LookAt(*m_LookedAt);
}

void CScriptCameraManipulator::Release()
{
    m_Target.reset();
    CFreeCameraManipulator::Release();
}

} // namespace wrappers
