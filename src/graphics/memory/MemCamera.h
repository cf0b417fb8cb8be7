#pragma once

#include <functional>

#include <map>
#include <vector>

#include "graphics/CameraBase.h"

namespace sds {

// A camera that keeps what it is told, for headless tests of the code that
// drives the camera: the mode (and every mode set), offsets, bounds, position,
// look-at point, attached object, controllers and the events handed to it. It
// does not move by itself: GetPos answers the last SetPos.
class CMemCamera : public CCameraBase
{
public:
    void Update(const CTiming& timing) override { m_Updates.push_back(timing); }
    // The position, whatever the corner (0 to 7).
    CVector GetWorldSpaceCorner(unsigned corner) const override;
    void SetMotionController(int mode, ICameraMotionController* controller) override
    {
        m_Controllers[mode] = controller;
    }
    void ResetMotionController(int mode) override { m_Controllers.erase(mode); }
    int GetMode() const override { return m_Mode; }
    // Records the mode; a mode outside 57 to 67 is refused as the real camera refuses it.
    void SetMode(int mode) override;
    void SetProjection(const std::string& name) override { m_Projection = name; }
    void SetNearClipDistance(float distance) override { m_NearClipDistance = distance; }
    float GetNearClipDistance() const override { return m_NearClipDistance; }
    void SetWorldUpDown(bool worldUpDown) override { m_WorldUpDown = worldUpDown; }
    bool IsWorldUpDown() const override { return m_WorldUpDown; }
    // True in the modes that ride on an object (3D perspective, behind, around, sideways).
    bool IsAttached() const override;
    void Attach(const CGfxObjPtr& object) override { m_Attached = object; }
    CGfxObjPtr GetAttached() const override { return m_Attached; }
    void EnableInput() override { m_InputEnabled = true; }
    void DisableInput() override { m_InputEnabled = false; }
    void SetPos(const CVector& pos) override { m_Pos = pos; }
    bool IsInBounds(const CVector& point) const override;
    void SetBounds(const CVector& minimum, const CVector& maximum) override;
    CVector GetPos() const override { return m_Pos; }
    CVector GetRot() const override { return CVector::ZERO; }
    CVector GetDir() const override { return CVector::NEGATIVE_UNIT_Z; }
    CQuaternion GetOrientation() const override { return CQuaternion::IDENTITY; }
    CQuaternion GetHorizontalOrientation() const override { return CQuaternion::IDENTITY; }
    void LookAt(const CVector& point) override { m_LookAt.push_back(point); }
    void OnEvent(const CInternalEvent& event) override { m_Events.push_back(event); }
    // Records m_Hits, nearest first as the test lists them.
    bool FindObjUnderCursor(float x, float y, int kind) override;
    // m_ViewportToPlane of the viewport position, the plane aside; without it
    // the ray meets no plane.
    CVector ViewportPosToWorldPos(float x, float y, const CVector&, const CVector&) override
    {
        return m_ViewportToPlane ? m_ViewportToPlane(x, y) : CVector::MAX_NEGATIVE;
    }
    void Shake() override {}
    CVector GetPrevModeLastPos() const override { return m_PrevModeLastPos; }
    CQuaternion GetPrevModeLastOrientation() const override { return CQuaternion::IDENTITY; }
    const std::vector<CPickResult>& GetPickResults() const override { return m_PickResults; }

    // The controller installed for the mode, or null.
    ICameraMotionController* GetController(int mode) const;

    // What the camera was told.
    int m_Mode = CameraEvents::camera_free;
    std::vector<int> m_Modes;
    using CCameraBase::m_Offsets;
    CVector m_BoundsMin = CVector::MAX_NEGATIVE;
    CVector m_BoundsMax = CVector::MAX_POSITIVE;
    CVector m_Pos;
    CVector m_PrevModeLastPos;
    std::vector<CVector> m_LookAt;
    CGfxObjPtr m_Attached;
    std::map<int, ICameraMotionController*> m_Controllers;
    std::vector<CInternalEvent> m_Events;
    std::vector<CTiming> m_Updates;
    std::string m_Projection;
    bool m_InputEnabled = true;
    // What the picks and the plane queries answer; a test sets them.
    std::vector<CPickResult> m_Hits;
    std::function<CVector(float, float)> m_ViewportToPlane;

private:
    std::vector<CPickResult> m_PickResults;
    float m_NearClipDistance = 0.1f;
    bool m_WorldUpDown = true;
};

} // namespace sds
