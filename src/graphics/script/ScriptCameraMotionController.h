#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "core/Vector.h"
#include "core/script/ScriptMgr.h"
#include "graphics/ICameraMotionController.h"
#include "graphics/script/CameraBinding.h"

namespace sds {

class CScriptBudget;
class IEventMgr;
class IGfxMgr;

// Drives a script camera mode by a Lua script file with two global functions,
// "Initialize" (once, when the mode is chosen) and "Update" (every frame). The
// script runs in a Lua state of its own, kept across mode switches, and moves
// the camera through the global "Camera" (class "ICamera"); before each call
// it finds "Timing", "TrajectoryStart", "TrajectoryFinish", "JumperPos",
// "MousePosition" and "TargetPos" set.
//
// The script runs in the sandbox of every user script (CScriptMgr), and its
// calls in a frame have kFrameLimit of the processor. A script that fails (a
// Lua error, or a call stopped by a limit) is logged once with the file and
// why, told on the console, and drives the camera no more until the mode is
// chosen again: the camera stays where it was, as with no script. A value the
// camera cannot take (CameraBinding.h) is refused and the script goes on; the
// first refusal of a run is logged and told on the console.
class CScriptCameraMotionController : public ICameraMotionController
{
public:
    // What loading the script with its "Initialize", or one "Update", may take.
    static constexpr std::chrono::milliseconds kFrameLimit{20};

    // The loading method is the configuration's "ScriptMgr" "LoadingMethod".
    // The graphics manager tells where the level's things are, the event
    // manager where the mouse is; either may be null (zero vectors).
    CScriptCameraMotionController(const std::string& scriptFile, const std::string& loadingMethod,
                                  const IGfxMgr* gfxMgr, const IEventMgr* eventMgr);

    // Loads the script file again and calls its "Initialize".
    void Initialize(ICamera* camera) override;
    void Update(ICamera* camera, const CTiming& timing) override;

    bool HasFailed() const { return m_Failed; }
    CScriptMgr& GetScriptMgr() { return m_Script; }

private:
    // Sets "Camera" and the position globals; throws when the state cannot take them.
    void SetGlobals(ICamera* camera);
    void Fail(const std::string& reason);
    void TellRefused(const std::string& what);

    // The binding's sink, made before the state that points at it and gone after it.
    CRefusalSink m_Refused;
    CScriptMgr m_Script;
    std::shared_ptr<CScriptBudget> m_Budget;
    std::string m_File;
    CVector m_MousePosition;
    const IGfxMgr* m_pGfxMgr;
    const IEventMgr* m_pEventMgr;
    bool m_Failed = false;
    bool m_ToldRefused = false;
};

} // namespace sds
