/*
 * Turns camera input events into COgreCamera's turn rates, speed flags and movement directions,
 * and grows or resets its acceleration. Events are ignored while the camera's input is disabled.
 */
#include "graphics/ogre/MoveCameraManipulator.h"

#include <OGRE/OgreMath.h>

#include "graphics/ogre/OgreCamera.h"

namespace wrappers {

namespace {

// The movement setting that each of the move keys holds while pressed.
bool* MoveSetting(COgreCamera& camera, int code)
{
    switch (code) {
    case sds::CameraEvents::camera_slow_movement: return &camera.m_SlowMovement;
    case sds::CameraEvents::camera_accelerated_movement: return &camera.m_AcceleratedMovement;
    default: return nullptr;
    }
}

int MoveDirection(int code)
{
    switch (code) {
    case sds::CameraEvents::camera_forward: return sds::ICamera::MOVING_FORWARD;
    case sds::CameraEvents::camera_back: return sds::ICamera::MOVING_BACKWARDS;
    case sds::CameraEvents::camera_right: return sds::ICamera::MOVING_RIGHT;
    case sds::CameraEvents::camera_left: return sds::ICamera::MOVING_LEFT;
    case sds::CameraEvents::camera_up: return sds::ICamera::MOVING_UP;
    case sds::CameraEvents::camera_down: return sds::ICamera::MOVING_DOWN;
    case sds::CameraEvents::camera_horizontal_forward: return sds::ICamera::CAMERA_HORIZONTAL_FORWARD;
    case sds::CameraEvents::camera_horizontal_back: return sds::ICamera::CAMERA_HORIZONTAL_BACK;
    default: return -1;
    }
}

} // namespace

void CMoveCameraManipulator::OnEvent(const sds::CInternalEvent& event)
{
    if (!m_Camera.IsInputEnabled())
        return;
    // A release (On == 0) zeroes the turn rate or clears the flag or direction, so nothing keeps
    // going after the key or mouse stops.
    const bool on = event.On != 0;
    // The mouse's movement turns the camera by that many times the mouse scale in degrees.
    const float turn = Ogre::Math::DegreesToRadians(event.Change * m_Camera.m_MouseScale);
    if (event.Code == sds::CameraEvents::camera_yaw) {
        // Yaw takes the negated turn. For example, a change of 2 with a mouse scale of 0.5 gives 1
        // degree, about 0.0175 rad, so m_RotX becomes -0.0175.
        m_Camera.m_RotX = on ? -turn : 0.0f;
    } else if (event.Code == sds::CameraEvents::camera_pitch) {
        m_Camera.m_RotY = on ? (m_Camera.m_InvertFreeY ? -turn : turn) : 0.0f;
    } else if (bool* setting = MoveSetting(m_Camera, event.Code)) {
        *setting = on;
    } else if (MoveDirection(event.Code) >= 0) {
        // Reached only when MoveDirection returned 0 or more, so the cast to unsigned never wraps
        // a -1.
        m_Camera.SetMovingIn(static_cast<unsigned>(MoveDirection(event.Code)), on);
    }
}

void CMoveCameraManipulator::UpdateAcceleration()
{
    // While the camera is still, acceleration goes back to 1. While it moves with accelerated
    // movement held, it grows by the increment on each call, with no cap here: an increment of 0.1
    // over three calls gives 1.3. Moving without acceleration keeps the current value.
    if (!m_Camera.IsMoving())
        m_Camera.m_Acceleration = 1.0f;
    else if (m_Camera.m_AcceleratedMovement)
        m_Camera.m_Acceleration += m_Camera.m_AccelerationIncrement;
}

} // namespace wrappers
