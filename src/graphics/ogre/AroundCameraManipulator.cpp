#include "graphics/ogre/AroundCameraManipulator.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <OGRE/OgreMath.h>

#include "graphics/ogre/OgreCamera.h"
#include "graphics/ogre/OgreConvert.h"

namespace wrappers {

namespace {

const sds::CGfxObjPtr& RequireTarget(const sds::CGfxObjPtr& target)
{
    if (!target)
        throw std::runtime_error("m_pController && \"Camera should be attached to an object\"");
    return target;
}

} // namespace

CAroundCameraManipulator::CAroundCameraManipulator(COgreCamera& camera, const sds::CGfxObjPtr& target)
    : CFreeCameraManipulator(camera), m_Target(RequireTarget(target))
{
    const xml::CNodePtr invert = m_Camera.GetConfig()->GetChild("Invert");
    m_InvertX = invert->GetAttribute("AroundX")->GetValue<bool>();
    m_InvertY = invert->GetAttribute("AroundY")->GetValue<bool>();
    const sds::CVector offset = m_Camera.GetCurrentOffset();
    m_pCameraNode->setPosition(0.0f, 0.0f, offset.Length());
    sds::CVector towardPivot = -offset;
    towardPivot.Normalize();
    LookAlong(towardPivot);
}

void CAroundCameraManipulator::Release()
{
    m_Target.reset();
    CFreeCameraManipulator::Release();
}

void CAroundCameraManipulator::OnEvent(const sds::CInternalEvent& event)
{
    const bool yaw = event.Code == sds::CameraEvents::camera_yaw;
    const bool pitch = event.Code == sds::CameraEvents::camera_pitch;
    if (!yaw && !pitch) {
        CFreeCameraManipulator::OnEvent(event);
        return;
    }
    if (!m_Camera.IsInputEnabled())
        return;
    const float turn = Ogre::Math::DegreesToRadians(event.Change * m_Camera.m_MouseScale);
    const bool invert = yaw ? m_InvertX : m_InvertY;
    const float rotation = event.On ? (invert ? turn : -turn) : 0.0f;
    (yaw ? m_Camera.m_RotX : m_Camera.m_RotY) = rotation;
}

Ogre::Vector3 CAroundCameraManipulator::ZoomStep(float distance) const
{
    using sds::ICamera;
    const Ogre::Vector3 position = m_pCameraNode->getPosition();
    const Ogre::Vector3 away = position.normalisedCopy();
    if (m_Camera.IsMovingIn(ICamera::MOVING_BACKWARDS))
        return away * distance;
    if (m_Camera.IsMovingIn(ICamera::MOVING_FORWARD)) {
        const Ogre::Vector3 step = away * -distance;
        return position.length() < step.length() ? Ogre::Vector3::ZERO : step;
    }
    return Ogre::Vector3::ZERO;
}

void CAroundCameraManipulator::OrbitByKeys(float mouseScale, float elapsed)
{
    using sds::ICamera;
    const float turn = Ogre::Math::DegreesToRadians(mouseScale) / 10.0f * elapsed;
    // Later keys on one axis win over earlier ones.
    if (m_Camera.IsMovingIn(ICamera::MOVING_LEFT))
        m_Camera.m_RotX = m_InvertX ? -turn : turn;
    if (m_Camera.IsMovingIn(ICamera::MOVING_RIGHT))
        m_Camera.m_RotX = m_InvertX ? turn : -turn;
    if (m_Camera.IsMovingIn(ICamera::MOVING_UP))
        m_Camera.m_RotY = m_InvertY ? turn : -turn;
    if (m_Camera.IsMovingIn(ICamera::MOVING_DOWN))
        m_Camera.m_RotY = m_InvertY ? -turn : turn;
}

void CAroundCameraManipulator::LimitElevation()
{
    // The pitch node only ever turns about its own x axis. Past straight up or
    // down the orbit would go over the top and the view turn upside down: the
    // turn stops there.
    const Ogre::Quaternion pitch = m_pPitchNode->getOrientation();
    const float now = 2.0f * std::atan2(pitch.x, pitch.w);
    const float current = std::atan2(std::sin(now), std::cos(now));
    const float wanted = std::clamp(current - m_Camera.m_RotY, -Ogre::Math::HALF_PI, Ogre::Math::HALF_PI);
    m_Camera.m_RotY = current - wanted;
}

void CAroundCameraManipulator::Raise(float height)
{
    const Ogre::Vector3 out = m_pCameraNode->_getDerivedPosition() - m_pYawNode->_getDerivedPosition();
    const float distance = out.length();
    const float wanted = out.y + height;
    float elevation = Ogre::Math::HALF_PI;
    if (distance > 0.0f && wanted < distance)
        elevation = std::asin(std::clamp(wanted / distance, -1.0f, 1.0f));
    // The pitch node turns about its x axis only; its turn is minus the elevation.
    m_pPitchNode->setOrientation(Ogre::Quaternion(Ogre::Radian(-elevation), Ogre::Vector3::UNIT_X));
    if (wanted > distance)
        m_pYawNode->translate(0.0f, wanted - distance, 0.0f, Ogre::Node::TS_PARENT);
    RefreshChain();
}

void CAroundCameraManipulator::Update(const sds::CTiming& timing)
{
    using sds::ICamera;
    const float slow = m_Camera.m_SlowMovement ? 0.1f : 1.0f;
    UpdateAcceleration();
    // The acceleration counts before the test against the pivot, so that no
    // accelerated step passes it either.
    const float acceleration = m_Camera.m_AcceleratedMovement ? m_Camera.m_Acceleration : 1.0f;
    const Ogre::Vector3 step = ZoomStep(m_Camera.m_MoveScale * slow * timing.m_Elapsed * acceleration);
    const Ogre::Vector3 unzoomed = m_pCameraNode->getPosition();
    const Ogre::Vector3 zoomed = unzoomed + step;
    // A step too long for the numbers (a huge move scale) stays untaken.
    if (step != Ogre::Vector3::ZERO && IsFinite(zoomed)) {
        m_pCameraNode->setPosition(zoomed);
        RefreshChain();
        // Judged where it leads: out to the level's bounds and no further, and
        // toward the pivot always, which is the way back from outside them.
        // Judged where it stood, a camera one step out could not zoom at all.
        if (zoomed.squaredLength() > unzoomed.squaredLength() && !m_Camera.IsInBounds(sds::CVector::ZERO))
            m_pCameraNode->setPosition(unzoomed);
    }
    OrbitByKeys(m_Camera.m_MouseScale * slow, timing.m_Elapsed);

    // The pivot follows the target wherever the camera stands: held back at
    // the bounds, the camera stood still for good and the jumper flew out of view.
    if (m_Target)
        m_pYawNode->setPosition(ToOgre(m_Target->GetWorldPos()));
    RefreshChain();

    DropEndlessTurns();
    LimitElevation();
    m_Camera.m_TotalRotX += m_Camera.m_RotX;
    m_Camera.m_TotalRotY += m_Camera.m_RotY;
    RotationStep();
    RefreshChain();
}

} // namespace wrappers
