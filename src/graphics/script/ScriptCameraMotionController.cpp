#include "graphics/script/ScriptCameraMotionController.h"

#include <optional>
#include <utility>

extern "C" {
#include <lua.h>
}

#include <luabind/luabind.hpp>

#include "core/ILogMgr.h"
#include "core/script/ScriptBudget.h"
#include "core/services/IConsole.h"
#include "core/services/IEventMgr.h"
#include "graphics/ICamera.h"
#include "graphics/IGfxMgr.h"

namespace sds {

namespace {

// Scripts pass objects as they got them, or nil.
void AttachObject(ICamera& camera, IGfxObj* object)
{
    camera.Attach(CGfxObjPtr(object));
}

void UpdateCamera(ICamera& camera, const CTiming& timing)
{
    camera.Update(timing);
}

// Class "ICamera" with the operations a script may call, and the two opaque
// classes that cross through them.
void BindCamera(lua_State* state)
{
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
            .def("SetAcceleration", &ICamera::SetAcceleration)
            .def("GetAccelerationInc", &ICamera::GetAccelerationInc)
            .def("SetAccelerationInc", &ICamera::SetAccelerationInc)
            .def("GetMouseScale", &ICamera::GetMouseScale)
            .def("SetMouseScale", &ICamera::SetMouseScale)
            .def("GetMoveScale", &ICamera::GetMoveScale)
            .def("SetMoveScale", &ICamera::SetMoveScale)
            .def("IsInvertFreeY", &ICamera::IsInvertFreeY)
            .def("SetInvertFreeY", &ICamera::SetInvertFreeY)
            .def("GetRotX", &ICamera::GetRotX)
            .def("SetRotX", &ICamera::SetRotX)
            .def("GetRotY", &ICamera::GetRotY)
            .def("SetRotY", &ICamera::SetRotY)
            .def("GetTotalRotX", &ICamera::GetTotalRotX)
            .def("SetTotalRotX", &ICamera::SetTotalRotX)
            .def("GetTotalRotY", &ICamera::GetTotalRotY)
            .def("SetTotalRotY", &ICamera::SetTotalRotY)
            .def("SetMotionController", &ICamera::SetMotionController)
            .def("ResetMotionController", &ICamera::ResetMotionController)
            .def("Update", &UpdateCamera)
            .def("GetMode", &ICamera::GetMode)
            .def("SetMode", &ICamera::SetMode)
            .def("SetProjection", &ICamera::SetProjection)
            .def("SetNearClipDistance", &ICamera::SetNearClipDistance)
            .def("GetNearClipDistance", &ICamera::GetNearClipDistance)
            .def("SetWorldUpDown", &ICamera::SetWorldUpDown)
            .def("IsWorldUpDown", &ICamera::IsWorldUpDown)
            .def("IsAttached", &ICamera::IsAttached)
            .def("Attach", &AttachObject)
            .def("GetAttached", &ICamera::GetAttached)
            .def("EnableInput", &ICamera::EnableInput)
            .def("DisableInput", &ICamera::DisableInput)
            .def("SetPos", &ICamera::SetPos)
            .def("GetPos", &ICamera::GetPos)
            .def("GetRot", &ICamera::GetRot)
            .def("GetDir", &ICamera::GetDir)
            .def("GetOrientation", &ICamera::GetOrientation)
            .def("GetHorizontalOrientation", &ICamera::GetHorizontalOrientation)
            .def("LookAt", &ICamera::LookAt)
            .def("FindObjUnderCursor", &ICamera::FindObjUnderCursor)
            .def("Shake", &ICamera::Shake)
            .def("GetWorldSpaceCorner", &ICamera::GetWorldSpaceCorner)
            .def("GetPrevModeLastPos", &ICamera::GetPrevModeLastPos)
            .def("GetPrevModeLastOrientation", &ICamera::GetPrevModeLastOrientation)
            .def("ViewportPosToWorldPos", &ICamera::ViewportPosToWorldPos)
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

// Why a script failed: its reason, or else the failure's text.
std::string Reason(const std::exception& e)
{
    if (const auto* script = dynamic_cast<const CScriptException*>(&e))
        return script->GetReason();
    return e.what();
}

} // namespace

CScriptCameraMotionController::CScriptCameraMotionController(const std::string& scriptFile,
                                                             const std::string& loadingMethod, const IGfxMgr* gfxMgr,
                                                             const IEventMgr* eventMgr)
    : m_Script(loadingMethod),
      m_Budget(std::make_shared<CScriptBudget>(kFrameLimit, "a camera script")),
      m_File(scriptFile),
      m_pGfxMgr(gfxMgr),
      m_pEventMgr(eventMgr)
{
    BindCamera(m_Script.GetState());
    m_Script.SetBudget(m_Budget);
}

void CScriptCameraMotionController::Initialize(ICamera* camera)
{
    m_Failed = false;
    m_Budget->Start();
    try {
        m_Script.LoadScript(m_File);
        SetGlobals(camera);
        m_Script.CallFunction("Initialize");
    } catch (const std::exception& e) {
        Fail(Reason(e));
    }
}

void CScriptCameraMotionController::Update(ICamera* camera, const CTiming& timing)
{
    if (m_Failed)
        return;
    m_Budget->Start();
    try {
        SetGlobals(camera);
        m_Script.CallFunction("Update", {{"Timing", timing}});
    } catch (const std::exception& e) {
        const std::string reason = Reason(e);
        // A frame spent once leaves the camera where it is for that frame.
        if (reason != m_Budget->GetMessage() || m_Budget->StopsForGood())
            Fail(reason);
    }
}

void CScriptCameraMotionController::SetGlobals(ICamera* camera)
{
    std::optional<std::pair<CVector, CVector>> trajectory;
    std::optional<CVector> jumper;
    std::optional<CVector> target;
    if (m_pGfxMgr) {
        for (const CLevelPositionsPtr& positions : m_pGfxMgr->GetLevelPositions()) {
            if (!trajectory)
                trajectory = positions->GetTrajectory();
            if (!jumper)
                jumper = positions->GetJumperPos();
            if (!target)
                target = positions->GetTargetPos();
        }
    }
    // A trajectory on show wins: the jumper is taken to stand at its finish.
    CVector start, finish;
    if (trajectory) {
        start = trajectory->first;
        finish = trajectory->second;
    } else if (jumper) {
        start = finish = *jumper;
    }
    if (m_pEventMgr)
        m_MousePosition = m_pEventMgr->GetMousePosition();
    // Set raw and protected, as the host's calls are: no metamethod of the
    // script's stands in the way.
    m_Script.SetGlobal("Camera", [camera](lua_State* state) { luabind::push(state, camera); });
    m_Script.SetGlobals({{"TrajectoryStart", start},
                         {"TrajectoryFinish", finish},
                         {"JumperPos", finish},
                         {"MousePosition", m_MousePosition},
                         {"TargetPos", target.value_or(CVector::ZERO)}});
}

void CScriptCameraMotionController::Fail(const std::string& reason)
{
    if (m_Failed)
        return;
    m_Failed = true;
    // Ending on request is no fault of the script's: said without "Error".
    if (CScriptMgr::IsQuitting()) {
        if (ILogMgr* log = ILogMgr::GetSingleton())
            log->LogMessage("Camera script " + m_File + " ends with the program (" + reason + ")");
        return;
    }
    if (ILogMgr* log = ILogMgr::GetSingleton())
        log->LogError("Could not run script: " + m_File + ". Error: " + reason);
    if (IConsole* console = IConsole::GetSingleton())
        console->Print("Camera script " + m_File + " is stopped: " + reason, true);
}

} // namespace sds
