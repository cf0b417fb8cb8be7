#pragma once

#include <bitset>

#include "core/Node.h"

namespace sds {

// The user's movement state that the camera keeps for its manipulators and
// the camera scripts: which ways it moves, how fast, and this frame's pending
// turns.
struct CCameraSettings
{
    std::bitset<8> m_Moving; // by ICamera::EDirection
    bool m_SlowMovement = false;
    bool m_AcceleratedMovement = false;
    float m_Acceleration = 1.0f;
    float m_AccelerationIncrement = 0.0f;
    float m_MoveScale = 1.0f; // world units per second
    bool m_InvertFreeY = false;
    float m_MouseScale = 1.0f; // degrees per unit of mouse movement
    // Radians: this frame's pending turns about the vertical (X) and the
    // horizontal (Y) axis, and the sums of those applied.
    float m_RotX = 0.0f;
    float m_RotY = 0.0f;
    float m_TotalRotX = 0.0f;
    float m_TotalRotY = 0.0f;
};

// Reads "Manipulation" of the camera configuration; the mouse scale is its
// multiplier times the user's look sensitivity.
CCameraSettings ReadCameraSettings(const xml::CNodePtr& cameraConfig, bool invertY, float lookSensitivity);

} // namespace sds
