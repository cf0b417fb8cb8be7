/*
 * Gives every camera the ICamera accessors that only read or write a CCameraSettings field, which
 * the class inherits, so a derived camera writes just its own modes. The protected constructor
 * that takes a CCameraSettings lets a camera start from values such as those ReadCameraSettings
 * builds. The mode offsets set through the setters are kept in m_Offsets, indexed by EOffset.
 */
#pragma once

#include "graphics/CameraSettings.h"
#include "graphics/ICamera.h"

namespace sds {

// A camera whose movement settings are a CCameraSettings: the accessors the
// camera scripts call, written once for every camera.
class CCameraBase : public ICamera, public CCameraSettings
{
public:
    // The offset of each mode that has one, from the configuration or a script.
    enum EOffset {
        OFFSET_PERSPECTIVE,
        OFFSET_BEHIND,
        OFFSET_SIDEWAYS,
        OFFSET_FIXED,
        OFFSET_AROUND,
        OFFSET_FREE,
        // Not a mode: the number of offsets, which sizes m_Offsets, so a new offset must go before
        // it.
        OFFSET_COUNT
    };

    // Each setter only stores the offset; ICamera states that it takes effect from the next
    // SetMode.
    void SetPerspectiveOffset(const CVector& offset) override { m_Offsets[OFFSET_PERSPECTIVE] = offset; }
    void SetBehindOffset(const CVector& offset) override { m_Offsets[OFFSET_BEHIND] = offset; }
    void SetSidewaysOffset(const CVector& offset) override { m_Offsets[OFFSET_SIDEWAYS] = offset; }
    void SetFixedOffset(const CVector& offset) override { m_Offsets[OFFSET_FIXED] = offset; }
    void SetAroundOffset(const CVector& offset) override { m_Offsets[OFFSET_AROUND] = offset; }
    void SetFreeOffset(const CVector& offset) override { m_Offsets[OFFSET_FREE] = offset; }
    bool IsSlowMovement() const override { return m_SlowMovement; }
    void SetSlowMovement(bool slow) override { m_SlowMovement = slow; }
    bool IsAcceleratedMovement() const override { return m_AcceleratedMovement; }
    void SetAcceleratedMovement(bool accelerated) override { m_AcceleratedMovement = accelerated; }
    // True if any of the eight direction flags is set, without any direction check.
    bool IsMoving() const override { return m_Moving.any(); }
    // Defined in CameraBase.cpp, where the direction is checked before the bit is read or written.
    bool IsMovingIn(unsigned direction) const override;
    void SetMovingIn(unsigned direction, bool moving) override;
    float GetAcceleration() const override { return m_Acceleration; }
    void SetAcceleration(float acceleration) override { m_Acceleration = acceleration; }
    float GetAccelerationInc() const override { return m_AccelerationIncrement; }
    void SetAccelerationInc(float increment) override { m_AccelerationIncrement = increment; }
    float GetMouseScale() const override { return m_MouseScale; }
    void SetMouseScale(float scale) override { m_MouseScale = scale; }
    float GetMoveScale() const override { return m_MoveScale; }
    void SetMoveScale(float scale) override { m_MoveScale = scale; }
    bool IsInvertFreeY() const override { return m_InvertFreeY; }
    void SetInvertFreeY(bool invert) override { m_InvertFreeY = invert; }
    float GetRotX() const override { return m_RotX; }
    // Stores the pending turn as given, in radians; the totals are separate fields and are not
    // updated here, so whoever applies a turn adds it to them.
    void SetRotX(float radians) override { m_RotX = radians; }
    float GetRotY() const override { return m_RotY; }
    void SetRotY(float radians) override { m_RotY = radians; }
    float GetTotalRotX() const override { return m_TotalRotX; }
    void SetTotalRotX(float radians) override { m_TotalRotX = radians; }
    float GetTotalRotY() const override { return m_TotalRotY; }
    void SetTotalRotY(float radians) override { m_TotalRotY = radians; }

protected:
    // Protected, so a CCameraBase exists only inside a concrete camera; the default keeps the
    // CCameraSettings defaults, for example an acceleration of 1 and a move scale of 1.
    CCameraBase() = default;
    explicit CCameraBase(const CCameraSettings& settings) : CCameraSettings(settings) {}

    // Holds whatever the setters last stored, one slot per EOffset value.
    CVector m_Offsets[OFFSET_COUNT];
};

} // namespace sds
