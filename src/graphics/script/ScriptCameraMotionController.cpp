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
#include "graphics/script/CameraBinding.h"

namespace sds {

namespace {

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
    : m_Refused([this](const std::string& what) { TellRefused(what); }),
      m_Script(loadingMethod),
      m_Budget(std::make_shared<CScriptBudget>(kFrameLimit, "a camera script")),
      m_File(scriptFile),
      m_pGfxMgr(gfxMgr),
      m_pEventMgr(eventMgr)
{
    BindCamera(m_Script.GetState(), &m_Refused);
    m_Script.SetBudget(m_Budget);
}

void CScriptCameraMotionController::Initialize(ICamera* camera)
{
    m_Failed = false;
    m_ToldRefused = false;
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

void CScriptCameraMotionController::TellRefused(const std::string& what)
{
    // The script goes on: often one frame divides by zero, and the next is
    // fine. Told once a run, as a script may do it every frame.
    if (m_ToldRefused)
        return;
    m_ToldRefused = true;
    const std::string text = "Camera script " + m_File + ": " + what + "; the camera keeps what it had";
    if (ILogMgr* log = ILogMgr::GetSingleton())
        log->LogWarning(text);
    if (IConsole* console = IConsole::GetSingleton())
        console->Print(text, true);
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
