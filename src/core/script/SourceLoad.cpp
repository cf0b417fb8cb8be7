#include "core/script/SourceLoad.h"

#include <chrono>
#include <cstdio>
#include <string>

extern "C" {
#include <lua.h>
}

#include "core/script/ScriptBudget.h"
#include "core/script/ScriptLimits.h"
#include "core/script/SourceCheck.h"

namespace sds {
namespace sandbox {

namespace {

// A part is compiled in microseconds, whatever it holds within the limits
// of CheckSource.
constexpr std::size_t kPartSize = 1024;

struct CSourceReader
{
    const char* m_At;
    std::size_t m_Left;
    CScriptLimits* m_Limits;
    std::chrono::nanoseconds m_Start;
    // The text was cut short: the call was stopped, or compiling took too long.
    bool m_Cut = false;
    CScriptLimits::EStop m_Stop = CScriptLimits::STOP_NONE;
};

// Gives Lua the next part, or nothing once the text is read or cut short: a
// reader must not raise an error, and Lua's compiler takes its end quickly.
const char* ReadPart(lua_State*, void* data, std::size_t* size)
{
    CSourceReader& reader = *static_cast<CSourceReader*>(data);
    *size = 0;
    if (reader.m_Left == 0 || reader.m_Cut)
        return nullptr;
    reader.m_Stop = reader.m_Limits->IsStopping() ? reader.m_Limits->GetStopReason() : reader.m_Limits->CheckTime();
    if (reader.m_Stop != CScriptLimits::STOP_NONE ||
        CScriptBudget::ThreadTime() - reader.m_Start > CScriptLimits::kMostCompileTime) {
        reader.m_Cut = true;
        return nullptr;
    }
    const char* part = reader.m_At;
    *size = reader.m_Left < kPartSize ? reader.m_Left : kPartSize;
    reader.m_At += *size;
    reader.m_Left -= *size;
    return part;
}

} // namespace

int LoadSource(lua_State* state, const char* text, std::size_t size, const char* chunkName)
{
    // The check's text is gone before Lua may raise an error.
    char fault[512] = "";
    try {
        std::snprintf(fault, sizeof fault, "%s", CheckSource(text, size, chunkName).c_str());
    } catch (...) {
        std::snprintf(fault, sizeof fault, "%s", "not enough memory to check the text");
    }
    if (fault[0]) {
        lua_pushstring(state, fault);
        return LUA_ERRSYNTAX;
    }

    CScriptLimits& limits = CScriptLimits::Of(state);
    CSourceReader reader{text, size, &limits, CScriptBudget::ThreadTime()};
    const int status = lua_load(state, &ReadPart, &reader, chunkName, "t");
    if (!reader.m_Cut)
        return status;
    // What Lua made of the text's start is no answer.
    lua_pop(state, 1);
    if (reader.m_Stop != CScriptLimits::STOP_NONE) {
        limits.Stop(state, reader.m_Stop);
        lua_pushstring(state, limits.StopText(reader.m_Stop));
        return LUA_ERRRUN;
    }
    const long milliseconds = static_cast<long>(CScriptLimits::kMostCompileTime.count());
    try {
        const std::string message =
            ChunkId(chunkName) + ": compiling the text took more than " + std::to_string(milliseconds) + " ms";
        std::snprintf(fault, sizeof fault, "%s", message.c_str());
    } catch (...) {
        std::snprintf(fault, sizeof fault, "compiling the text took more than %ld ms", milliseconds);
    }
    lua_pushstring(state, fault);
    return LUA_ERRSYNTAX;
}

} // namespace sandbox
} // namespace sds
