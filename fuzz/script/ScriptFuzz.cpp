/*
 * Hands the same bytes as Lua text to four script users in turn: the force-function check, a wind
 * region whose function is the text, a camera motion controller that loads it from a per-process
 * file, and a row function of the collision judge. The region and the camera are each updated for
 * two frames. Exceptions from the judge are swallowed. When no log exists, a quiet one is made for
 * the call, so script errors do not flood the output.
 */
#include "fuzz/script/ScriptFuzz.h"

#include <unistd.h>

#include <exception>
#include <fstream>
#include <memory>
#include <string>

#include "core/ILogMgr.h"
#include "core/XmlFile.h"
#include "forcefields/ForceFunctions.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/QuietLog.h"
#include "graphics/memory/MemCamera.h"
#include "graphics/script/ScriptCameraMotionController.h"
#include "mods/ForceFieldsCollisionJudge.h"
#include "physics/ScriptWindRegion.h"
#include "physics/WindScripts.h"

namespace sds {
namespace fuzz {
namespace {

// A scene's force field of 20 m around the origin with the text as its function.
xml::CNodePtr Field(const std::string& text)
{
    // The region is read from fixed XML text, and only then does its empty Function child receive
    // the input as its value, so the input is never parsed as XML.
    const xml::CNodePtr region =
        xml::LoadXmlFromMemory("<Region Name=\"Field\"><Shape Position=\"0, 0, 0\" Size=\"20, 20, 20\" />"
                               "<Radius Name=\"1\" Position=\"3, 0, 0\" /><Radius Name=\"2\" Position=\"0, 4, 0\" />"
                               "<Radius Name=\"3\" Position=\"0, 0, 5\" /><Function /></Region>",
                               "fuzz")
            ->GetChild("Region");
    region->GetChild("Function")->SetValue(text);
    return region;
}

void FlyThroughField(const std::string& text)
{
    auto scripts = std::make_shared<physics::CWindScripts>();
    physics::CScriptWindRegion field(Field(text), 20.0f, scripts);
    for (int frame = 0; frame < 2; ++frame) {
        // Two updates whose second value is 0.1 times the frame, 0 then 0.1; after each update the
        // wind is sampled at x = 0 through 7.
        field.Update({0.1f, 0.1f * frame});
        for (int i = 0; i < 8; ++i)
            field.GetWind(CVector(static_cast<float>(i), 0.0f, 0.0f));
    }
}

void RunCamera(const std::string& text)
{
    // One file a process: fuzzers may run side by side.
    static const std::string file = "/tmp/sds-fuzz-camera-" + std::to_string(getpid()) + ".lua";
    {
        // The stream closes at the end of this block, so the file is complete before the
        // controller opens it.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << text;
    }
    {
        // The camera and the controller go out of scope before the file is unlinked.
        CMemCamera camera;
        CScriptCameraMotionController controller(file, "dofile", nullptr, nullptr);
        controller.Initialize(&camera);
        for (int frame = 0; frame < 2; ++frame)
            controller.Update(&camera, {0.02f, 0.02f * frame});
    }
    unlink(file.c_str());
}

void ScoreLanding(const std::string& text)
{
    CScriptMgr script("dofile");
    try {
        DovuvUvozeVozediza::CForceFieldsCollisionJudge::RunRowFunction(
            script, text, 5.0f, CVector(1.0f, 0.0f, 0.0f), CVector(1.0f, 1.0f, 0.0f), CVector::ZERO);
    } catch (const std::exception&) {
    }
}

} // namespace

int FuzzScripts(const std::uint8_t* data, std::size_t size)
{
#ifdef SDS_LIBFUZZER
    // The force field's XML is read once an input: its timing line, too.
    static const bool quietXml = [] {
        // Only the message handler is replaced; the error handler is left as it is.
        xml::MessageHandler = [](const std::string&) {};
        return true;
    }();
    (void)quietXml;
#endif
    std::unique_ptr<CQuietLog> quiet;
    if (!ILogMgr::GetSingleton())
        quiet = std::make_unique<CQuietLog>();
    const std::string text(reinterpret_cast<const char*>(data), size);
    DovuvUvozeVozediza::CheckForceFunction(text);
    FlyThroughField(text);
    RunCamera(text);
    ScoreLanding(text);
    return 0;
}

} // namespace fuzz
} // namespace sds

SDS_FUZZ_EXPORT(sds::fuzz::FuzzScripts)
