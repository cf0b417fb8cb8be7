/*
 * Flies the camera's chain under the scene's root with the held keys and turns it with the mouse.
 * Velocity turns the held keys into a world velocity. Update scales that velocity by the frame
 * time and moves the yaw node, or creeps the node back toward the bounds' centre; it then
 * refreshes the chain, rotates and refreshes again. Release stores the camera node's world
 * position as the free offset before tearing down the chain, so the next mode can start from
 * there.
 */
#include "graphics/ogre/FreeCameraManipulator.h"

#include "graphics/ogre/OgreCamera.h"
#include "graphics/ogre/OgreConvert.h"

namespace wrappers {

namespace {

// How far a camera out of its bounds moves back each frame.
const float kCreepStep = 0.1f;

} // namespace

CFreeCameraManipulator::CFreeCameraManipulator(COgreCamera& camera) : CRotationCameraManipulator(camera)
{
    // The mouse turns start from zero, so no turn carries over from the previous mode.
    m_Camera.m_RotX = m_Camera.m_RotY = 0.0f;
    m_Camera.m_TotalRotX = m_Camera.m_TotalRotY = 0.0f;
    BuildChain(m_Camera.GetSceneManager()->getRootSceneNode());
    m_pYawNode->setPosition(ToOgre(m_Camera.GetCurrentOffset()));
    RefreshChain();
}

void CFreeCameraManipulator::Raise(float height)
{
    // The chain hangs under the root, so parent space is world space here and the lift is straight
    // up.
    m_pYawNode->translate(0.0f, height, 0.0f, Ogre::Node::TS_PARENT);
    RefreshChain();
}

void CFreeCameraManipulator::Release()
{
    // The position is read from the camera node, so it is only stored while the chain exists.
    if (HasChain())
        m_Camera.SetFreeOffset(FromOgre(m_pCameraNode->_getDerivedPosition()));
    TearDownChain();
}

Ogre::Vector3 CFreeCameraManipulator::Velocity()
{
    using sds::ICamera;
    const bool worldUpDown = m_Camera.IsWorldUpDown();
    Ogre::Vector3 local = Ogre::Vector3::ZERO;
    if (m_Camera.IsMovingIn(ICamera::MOVING_FORWARD))
        local.z -= 1.0f;
    if (m_Camera.IsMovingIn(ICamera::MOVING_BACKWARDS))
        local.z += 1.0f;
    if (m_Camera.IsMovingIn(ICamera::MOVING_LEFT))
        local.x -= 1.0f;
    if (m_Camera.IsMovingIn(ICamera::MOVING_RIGHT))
        local.x += 1.0f;
    if (!worldUpDown && m_Camera.IsMovingIn(ICamera::MOVING_UP))
        local.y += 1.0f;
    if (!worldUpDown && m_Camera.IsMovingIn(ICamera::MOVING_DOWN))
        local.y -= 1.0f;
    // Normalising keeps diagonals from being faster: forward plus right, (1, 0, -1), becomes unit
    // length. Opposite keys cancel each other and leave zero.
    local.normalise();

    UpdateAcceleration();
    const float speed = m_Camera.m_MoveScale * (m_Camera.m_SlowMovement ? 0.1f : 1.0f);
    // Rotated by the view's world orientation, so forward follows where the camera looks, pitch
    // included.
    Ogre::Vector3 velocity = m_Camera.GetRenderingCamera()->getDerivedOrientation() * (local * speed);

    // Level flight along the heading, whatever the pitch; back wins over forward.
    const Ogre::Quaternion heading = m_pYawNode->_getDerivedOrientation();
    // These are added after normalising, so together with a move key they give more than the plain
    // speed.
    if (m_Camera.IsMovingIn(ICamera::CAMERA_HORIZONTAL_BACK))
        velocity += heading * Ogre::Vector3(0.0f, 0.0f, speed);
    else if (m_Camera.IsMovingIn(ICamera::CAMERA_HORIZONTAL_FORWARD))
        velocity += heading * Ogre::Vector3(0.0f, 0.0f, -speed);
    // With world up and down, these keys move along world y whatever the view.
    if (worldUpDown && m_Camera.IsMovingIn(ICamera::MOVING_UP))
        velocity.y += speed;
    if (worldUpDown && m_Camera.IsMovingIn(ICamera::MOVING_DOWN))
        velocity.y -= speed;

    // Applied last, so the horizontal and world up and down parts are accelerated too.
    if (m_Camera.m_AcceleratedMovement)
        velocity *= m_Camera.m_Acceleration;
    return velocity;
}

void CFreeCameraManipulator::Update(const sds::CTiming& timing)
{
    Ogre::Vector3 step = Velocity() * timing.m_Elapsed;
    // A step too long for the numbers (a huge move scale or acceleration)
    // would take the camera to no place, for good: it is not taken.
    if (!IsFinite(m_pYawNode->getPosition() + step))
        step = Ogre::Vector3::ZERO;
    // The bounds are judged where the camera stands before this step.
    if (m_Camera.IsInBounds(sds::CVector::ZERO)) {
        m_pYawNode->translate(step, Ogre::Node::TS_PARENT);
    } else {
        // The step only sets the direction; the move is always kCreepStep per frame, whatever the
        // elapsed time or the distance to the centre.
        Ogre::Vector3 back = ToOgre(m_Camera.GetBoundsCenter()) - (m_pYawNode->getPosition() + step);
        back.normalise();
        m_pYawNode->translate(back * kCreepStep, Ogre::Node::TS_PARENT);
    }
    // The chain is refreshed before turning so that the turn works from the new position, and
    // again afterwards so that the derived pose is current.
    RefreshChain();
    RotationStep();
    RefreshChain();
}

} // namespace wrappers
