#include "graphics/script/CameraBinding.h"

#include <cmath>
#include <cstdio>

extern "C" {
#include <lua.h>
}

#include <luabind/luabind.hpp>

#include "core/Helpers.h"
#include "core/ScenePosition.h"
#include "graphics/ICamera.h"
#include "graphics/ICameraMotionController.h"

namespace sds {

namespace {

// The registry's key of the state's sink.
const char kSinkKey = 0;

const char* const kNotFinite = "its numbers must be finite";

// True when `valid`; otherwise tells the state's sink that the call was refused and why.
bool Take(lua_State* state, bool valid, const std::string& call, const char* why)
{
    if (valid)
        return true;
    lua_rawgetp(state, LUA_REGISTRYINDEX, &kSinkKey);
    const auto* sink = static_cast<const CRefusalSink*>(lua_touserdata(state, -1));
    lua_pop(state, 1);
    if (sink && *sink)
        (*sink)("Camera:" + call + " is refused: " + why);
    return false;
}

std::string Call(const char* name, const std::string& arguments)
{
    return std::string(name) + "(" + arguments + ")";
}

// As ToString writes a float, for a number of Lua's that no float holds.
std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// A mode as the binding of an int takes it, whole; no number (NaN, or beyond
// an int) is none of the modes.
bool IsMode(double mode)
{
    const double whole = std::trunc(mode);
    return whole >= CameraEvents::camera_3dperspective && whole <= CameraEvents::camera_none;
}

const char* const kNoMode = "the camera's modes are 57 to 67";

// Setters of one number: a NaN or an infinity would reach the camera's nodes
// and put it at no place, or turn it to none, for good.
void SetFinite(ICamera& camera, void (ICamera::*set)(float), const char* name, float value, lua_State* state)
{
    if (Take(state, std::isfinite(value), Call(name, ToString(value)), "the number must be finite"))
        (camera.*set)(value);
}

void SetAcceleration(ICamera& camera, float value, lua_State* state)
{
    SetFinite(camera, &ICamera::SetAcceleration, "SetAcceleration", value, state);
}

void SetAccelerationInc(ICamera& camera, float value, lua_State* state)
{
    SetFinite(camera, &ICamera::SetAccelerationInc, "SetAccelerationInc", value, state);
}

void SetMouseScale(ICamera& camera, float value, lua_State* state)
{
    SetFinite(camera, &ICamera::SetMouseScale, "SetMouseScale", value, state);
}

void SetMoveScale(ICamera& camera, float value, lua_State* state)
{
    SetFinite(camera, &ICamera::SetMoveScale, "SetMoveScale", value, state);
}

void SetRotX(ICamera& camera, float value, lua_State* state)
{
    SetFinite(camera, &ICamera::SetRotX, "SetRotX", value, state);
}

void SetRotY(ICamera& camera, float value, lua_State* state)
{
    SetFinite(camera, &ICamera::SetRotY, "SetRotY", value, state);
}

void SetTotalRotX(ICamera& camera, float value, lua_State* state)
{
    SetFinite(camera, &ICamera::SetTotalRotX, "SetTotalRotX", value, state);
}

void SetTotalRotY(ICamera& camera, float value, lua_State* state)
{
    SetFinite(camera, &ICamera::SetTotalRotY, "SetTotalRotY", value, state);
}

void SetPos(ICamera& camera, const CVector& pos, lua_State* state)
{
    if (Take(state, pos.IsFinite(), Call("SetPos", VectorToString(pos)), kNotFinite))
        camera.SetPos(pos);
}

void LookAt(ICamera& camera, const CVector& point, lua_State* state)
{
    if (Take(state, point.IsFinite(), Call("LookAt", VectorToString(point)), kNotFinite))
        camera.LookAt(point);
}

void SetNearClipDistance(ICamera& camera, float distance, lua_State* state)
{
    // The engine refuses 0 and less with an exception; a NaN or an infinity
    // it takes, and so a distance whose projection overflows a float (3e38):
    // it draws nothing from then on, in every mode. No scene reaches farther
    // than its places may lie.
    const bool valid = std::isfinite(distance) && distance > 0.0f && distance <= MAX_SCENE_COORDINATE;
    if (Take(state, valid, Call("SetNearClipDistance", ToString(distance)),
             "the distance must be a number above 0 and at most 1000000 m"))
        camera.SetNearClipDistance(distance);
}

// A mode the camera does not have is refused by the camera with a warning
// each time: a script asking every frame would fill the log.
void SetMode(ICamera& camera, double mode, lua_State* state)
{
    if (Take(state, IsMode(mode), Call("SetMode", Number(mode)), kNoMode))
        camera.SetMode(static_cast<int>(mode));
}

// The camera keeps a controller for every mode it is given one for: any
// number from a script would take memory that no script's limit counts.
void SetMotionController(ICamera& camera, double mode, ICameraMotionController* controller, lua_State* state)
{
    if (Take(state, IsMode(mode), Call("SetMotionController", Number(mode)), kNoMode))
        camera.SetMotionController(static_cast<int>(mode), controller);
}

void ResetMotionController(ICamera& camera, double mode, lua_State* state)
{
    if (Take(state, IsMode(mode), Call("ResetMotionController", Number(mode)), kNoMode))
        camera.ResetMotionController(static_cast<int>(mode));
}

bool IsViewportPos(float x, float y)
{
    return std::isfinite(x) && std::isfinite(y);
}

std::string ViewportArguments(float x, float y)
{
    return ToString(x) + ", " + ToString(y);
}

// Refused, nothing is under a cursor at no place.
bool FindObjUnderCursor(ICamera& camera, float x, float y, int kind, lua_State* state)
{
    if (!Take(state, IsViewportPos(x, y), Call("FindObjUnderCursor", ViewportArguments(x, y)), kNotFinite))
        return false;
    return camera.FindObjUnderCursor(x, y, kind);
}

// Refused, the ray meets no plane.
CVector ViewportPosToWorldPos(ICamera& camera, float x, float y, const CVector& planeNormal, const CVector& planePoint,
                              lua_State* state)
{
    const bool valid = IsViewportPos(x, y) && planeNormal.IsFinite() && planePoint.IsFinite();
    if (!Take(state, valid, Call("ViewportPosToWorldPos", ViewportArguments(x, y)), kNotFinite))
        return CVector::MAX_NEGATIVE;
    return camera.ViewportPosToWorldPos(x, y, planeNormal, planePoint);
}

// Scripts pass objects as they got them, or nil.
void AttachObject(ICamera& camera, IGfxObj* object)
{
    camera.Attach(CGfxObjPtr(object));
}

void UpdateCamera(ICamera& camera, const CTiming& timing)
{
    camera.Update(timing);
}

} // namespace

void BindCamera(lua_State* state, const CRefusalSink* refused)
{
    lua_pushlightuserdata(state, const_cast<CRefusalSink*>(refused));
    lua_rawsetp(state, LUA_REGISTRYINDEX, &kSinkKey);

    using namespace luabind;
    module(state)[
        class_<IGfxObj, CGfxObjPtr>("IGfxObj"),
        class_<ICameraMotionController>("ICameraMotionController"),
        class_<ICamera>("ICamera")
            .def("IsMovingIn", &ICamera::IsMovingIn)
            .def("SetMovingIn", &ICamera::SetMovingIn)
            .def("IsMoving", &ICamera::IsMoving)
            .def("IsSlowMovement", &ICamera::IsSlowMovement)
            .def("SetSlowMovement", &ICamera::SetSlowMovement)
            .def("IsAcceleratedMovement", &ICamera::IsAcceleratedMovement)
            .def("SetAcceleratedMovement", &ICamera::SetAcceleratedMovement)
            .def("GetAcceleration", &ICamera::GetAcceleration)
            .def("SetAcceleration", &SetAcceleration)
            .def("GetAccelerationInc", &ICamera::GetAccelerationInc)
            .def("SetAccelerationInc", &SetAccelerationInc)
            .def("GetMouseScale", &ICamera::GetMouseScale)
            .def("SetMouseScale", &SetMouseScale)
            .def("GetMoveScale", &ICamera::GetMoveScale)
            .def("SetMoveScale", &SetMoveScale)
            .def("IsInvertFreeY", &ICamera::IsInvertFreeY)
            .def("SetInvertFreeY", &ICamera::SetInvertFreeY)
            .def("GetRotX", &ICamera::GetRotX)
            .def("SetRotX", &SetRotX)
            .def("GetRotY", &ICamera::GetRotY)
            .def("SetRotY", &SetRotY)
            .def("GetTotalRotX", &ICamera::GetTotalRotX)
            .def("SetTotalRotX", &SetTotalRotX)
            .def("GetTotalRotY", &ICamera::GetTotalRotY)
            .def("SetTotalRotY", &SetTotalRotY)
            .def("SetMotionController", &SetMotionController)
            .def("ResetMotionController", &ResetMotionController)
            .def("Update", &UpdateCamera)
            .def("GetMode", &ICamera::GetMode)
            .def("SetMode", &SetMode)
            .def("SetProjection", &ICamera::SetProjection)
            .def("SetNearClipDistance", &SetNearClipDistance)
            .def("GetNearClipDistance", &ICamera::GetNearClipDistance)
            .def("SetWorldUpDown", &ICamera::SetWorldUpDown)
            .def("IsWorldUpDown", &ICamera::IsWorldUpDown)
            .def("IsAttached", &ICamera::IsAttached)
            .def("Attach", &AttachObject)
            .def("GetAttached", &ICamera::GetAttached)
            .def("EnableInput", &ICamera::EnableInput)
            .def("DisableInput", &ICamera::DisableInput)
            .def("SetPos", &SetPos)
            .def("GetPos", &ICamera::GetPos)
            .def("GetRot", &ICamera::GetRot)
            .def("GetDir", &ICamera::GetDir)
            .def("GetOrientation", &ICamera::GetOrientation)
            .def("GetHorizontalOrientation", &ICamera::GetHorizontalOrientation)
            .def("LookAt", &LookAt)
            .def("FindObjUnderCursor", &FindObjUnderCursor)
            .def("Shake", &ICamera::Shake)
            .def("GetWorldSpaceCorner", &ICamera::GetWorldSpaceCorner)
            .def("GetPrevModeLastPos", &ICamera::GetPrevModeLastPos)
            .def("GetPrevModeLastOrientation", &ICamera::GetPrevModeLastOrientation)
            .def("ViewportPosToWorldPos", &ViewportPosToWorldPos)
            .enum_("constants")[
                value("MOVING_UP", ICamera::MOVING_UP),
                value("MOVING_DOWN", ICamera::MOVING_DOWN),
                value("MOVING_LEFT", ICamera::MOVING_LEFT),
                value("MOVING_RIGHT", ICamera::MOVING_RIGHT),
                value("MOVING_FORWARD", ICamera::MOVING_FORWARD),
                value("MOVING_BACKWARDS", ICamera::MOVING_BACKWARDS),
                value("CAMERA_HORIZONTAL_FORWARD", ICamera::CAMERA_HORIZONTAL_FORWARD),
                value("CAMERA_HORIZONTAL_BACK", ICamera::CAMERA_HORIZONTAL_BACK),
                value("MOVING_MAX", ICamera::MOVING_MAX),
                value("TOP_RIGHT_NEAR", ICamera::TOP_RIGHT_NEAR),
                value("TOP_LEFT_NEAR", ICamera::TOP_LEFT_NEAR),
                value("BOTTOM_LEFT_NEAR", ICamera::BOTTOM_LEFT_NEAR),
                value("BOTTOM_RIGHT_NEAR", ICamera::BOTTOM_RIGHT_NEAR),
                value("TOP_RIGHT_FAR", ICamera::TOP_RIGHT_FAR),
                value("TOP_LEFT_FAR", ICamera::TOP_LEFT_FAR),
                value("BOTTOM_LEFT_FAR", ICamera::BOTTOM_LEFT_FAR),
                value("BOTTOM_RIGHT_FAR", ICamera::BOTTOM_RIGHT_FAR),
                value("CORNERS_MAX", ICamera::CORNERS_MAX)
            ]
    ];
}

} // namespace sds
