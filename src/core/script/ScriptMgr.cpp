#include "core/script/ScriptMgr.h"

#include <algorithm>
#include <iterator>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include <luabind/luabind.hpp>
#include <luabind/stack.hpp>

#include "core/Exception.h"
#include "core/FileAccess.h"
#include "core/Quaternion.h"
#include "core/Timing.h"
#include "core/script/Sandbox.h"
#include "core/script/ScriptText.h"
#include "core/script/SourceLoad.h"

namespace sds {

namespace {

using scripttext::LogError;
using scripttext::LogMessage;

CScriptMgr::ELoadingMethod ParseLoadingMethod(const std::string& name)
{
    if (name == "require")
        return CScriptMgr::LM_REQUIRE;
    if (name == "load")
        return CScriptMgr::LM_LOAD;
    return CScriptMgr::LM_DOFILE;
}

void OpenLibrary(lua_State* state, const char* name, lua_CFunction open)
{
    luaL_requiref(state, name, open, 1);
    lua_pop(state, 1);
}

// The body of a protected call from the program. A C++ failure in it becomes
// a Lua error once its exception is gone; a Lua error leaves it by a long
// jump, so the body holds nothing with a destructor while it calls Lua.
template <class Body>
struct CProtectedBody
{
    Body* m_Body;
    std::string* m_HostError;

    static int Run(lua_State* state)
    {
        CProtectedBody& call = *static_cast<CProtectedBody*>(lua_touserdata(state, 1));
        lua_settop(state, 0);
        bool failed = false;
        try {
            (*call.m_Body)(state);
        } catch (const std::exception& e) {
            failed = true;
            try {
                *call.m_HostError = e.what();
            } catch (...) {
                call.m_HostError->clear();
            }
        } catch (...) {
            failed = true;
            call.m_HostError->clear();
        }
        if (!failed)
            return 0;
        const char* text = call.m_HostError->empty() ? "failure in the program" : call.m_HostError->c_str();
        return luaL_error(state, "%s", text);
    }
};

void PushRawGlobal(lua_State* state, const std::string& name)
{
    lua_rawgeti(state, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    lua_pushlstring(state, name.data(), name.size());
    lua_rawget(state, -2);
    lua_remove(state, -2);
}

void PushVector(lua_State* state, const CVector& value)
{
    CVector copy = value;
    luabind::push(state, copy);
}

// What a value is, for a message: its type, and a number's or a short
// text's value; a bound value by its class.
std::string DescribeValue(lua_State* state, int index)
{
    switch (lua_type(state, index)) {
    case LUA_TNUMBER:
        return std::string("a number (") + lua_tostring(state, index) + ")";
    case LUA_TSTRING: {
        std::size_t length = 0;
        const char* text = lua_tolstring(state, index, &length);
        return length <= 40 ? "a text (\"" + std::string(text, length) + "\")" : "a text";
    }
    case LUA_TUSERDATA:
        if (luabind::from_lua_nothrow<CQuaternion>(state, index))
            return "a CQuaternion";
        if (luabind::from_lua_nothrow<CTiming>(state, index))
            return "a CTiming";
        return "a userdata";
    case LUA_TNIL:
        return "nil";
    default:
        return std::string("a ") + luaL_typename(state, index);
    }
}

void SetRawGlobals(lua_State* state, std::initializer_list<CScriptMgr::CGlobal> globals)
{
    lua_rawgeti(state, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    for (const CScriptMgr::CGlobal& global : globals) {
        lua_pushstring(state, global.m_Name);
        switch (global.m_Kind) {
        case CScriptMgr::CGlobal::NUMBER:
            lua_pushnumber(state, global.m_Number);
            break;
        case CScriptMgr::CGlobal::VECTOR:
            PushVector(state, global.m_Vector);
            break;
        case CScriptMgr::CGlobal::TIMING: {
            CTiming copy = global.m_Timing;
            luabind::push(state, copy);
            break;
        }
        }
        lua_rawset(state, -3);
    }
    lua_pop(state, 1);
}

// Pushes the global function, or fails with a Lua error that names it.
void PushFunction(lua_State* state, const std::string& name)
{
    PushRawGlobal(state, name);
    if (lua_type(state, -1) != LUA_TFUNCTION)
        luaL_error(state, "the script has no function %s()", name.c_str());
}

bool ToVector(lua_State* state, int index, CVector& vector)
{
    const boost::optional<CVector> value = luabind::from_lua_nothrow<CVector>(state, index);
    if (!value)
        return false;
    vector = *value;
    return true;
}

} // namespace

CScriptMgr::CScriptMgr(const std::string& loadingMethod, std::shared_ptr<CScriptMemory> shared)
    : m_LoadingMethod(ParseLoadingMethod(loadingMethod)), m_Limits(std::move(shared)), m_State(nullptr)
{
    m_State = lua_newstate(&CScriptLimits::Allocate, &m_Limits);
    if (!m_State)
        throw CException("Could not create a Lua state");
    try {
        lua_atpanic(m_State, &scripttext::Panic);

        OpenLibrary(m_State, "_G", luaopen_base);
        OpenLibrary(m_State, LUA_STRLIBNAME, luaopen_string);
        OpenLibrary(m_State, LUA_TABLIBNAME, luaopen_table);
        OpenLibrary(m_State, LUA_MATHLIBNAME, luaopen_math);

        luabind::open(m_State);
        luabind::set_pcall_callback(&scripttext::AddTraceback);
        m_Limits.Attach(m_State);

        RegisterBindings();
        CloseToUserScripts();
        // Before, a refusal would abort the program: the libraries open unprotected.
        m_Limits.LimitShared();
    } catch (...) {
        m_Limits.Unlimit();
        lua_close(m_State);
        throw;
    }
}

CScriptMgr::~CScriptMgr()
{
    // Closing runs the finalizers of the bound values, which need a little
    // memory. Lua 5.2 leaves a slot on the stack for each one that fails and
    // pushes on past the stack's end: a state full to its limit must not
    // refuse them.
    m_Limits.Unlimit();
    lua_close(m_State);
}

template <class Label, class Body>
bool CScriptMgr::Protect(Label&& label, Body&& body)
{
    typedef typename std::remove_reference<Body>::type CBody;
    CProtectedBody<CBody> call{&body, &m_HostError};
    const int base = lua_gettop(m_State);
    const bool outermost = !m_Limits.IsInCall();
    if (outermost)
        m_Limits.StartCall();

    int status = LUA_ERRRUN;
    if (!outermost || m_Limits.MayStartCall()) {
        m_Limits.EnterCall(outermost);
        lua_pushcfunction(m_State, &scripttext::AddTraceback);
        lua_pushcfunction(m_State, &CProtectedBody<CBody>::Run);
        lua_pushlightuserdata(m_State, &call);
        status = lua_pcall(m_State, 1, 0, base + 1);
        m_Limits.LeaveCall(outermost);
    }
    if (status == LUA_OK) {
        lua_settop(m_State, base);
        return true;
    }

    // Lua's message (a string, unless the call never ran) ends in the stack's traceback.
    std::string message;
    if (lua_gettop(m_State) > base && lua_type(m_State, -1) == LUA_TSTRING)
        message = lua_tostring(m_State, -1);
    lua_settop(m_State, base);
    const std::size_t traceback = message.find(scripttext::kTraceback);
    m_Reason = m_Limits.FailureText(status);
    if (m_Reason.empty())
        m_Reason = scripttext::CutErrorText(message.substr(0, traceback));
    const std::string line =
        label() + ": " + m_Reason + (traceback == std::string::npos ? std::string() : message.substr(traceback));
    // Ending the program on request stops a running script; that is no fault of the script's.
    // A spent budget is its owner's to judge (CScriptBudget::StopsForGood) and to report.
    const CScriptLimits::EStop stop = m_Limits.GetStopReason();
    if (stop == CScriptLimits::STOP_QUIT || stop == CScriptLimits::STOP_BUDGET)
        LogMessage(line);
    else
        LogError(line);
    return false;
}

void CScriptMgr::CloseToUserScripts()
{
    const bool closed = Protect([] { return std::string("Sandbox"); },
                                [](lua_State* state) { sandbox::CloseLibraries(state); });
    if (!closed)
        throw CException("Could not set up the sandbox of user scripts: " + m_Reason);
    RunScript(sandbox::kScript);
}

void CScriptMgr::RunScript(const std::string& text)
{
    // Named by its text, as luaL_loadstring names a chunk.
    RunChunk(text, text.c_str(), "Could not RunScript: " + text);
}

void CScriptMgr::RunChunk(const std::string& text, const std::string& chunkName, const std::string& failure)
{
    // The whole text, and only as source that the check has passed: a
    // precompiled chunk is not checked by Lua and could corrupt the program.
    const bool ran = Protect([] { return std::string("Script error"); }, [&](lua_State* state) {
        if (sandbox::LoadSource(state, text.data(), text.size(), chunkName.c_str()) != LUA_OK)
            lua_error(state);
        lua_call(state, 0, 0);
    });
    if (!ran)
        throw CScriptException(failure, m_Reason);
}

void CScriptMgr::LoadScript(const std::string& file)
{
    // Files are read here, as text: the sandbox has no way to files. As Lua's
    // loader of files does, past a UTF-8 byte order mark a first line that
    // starts with "#" is no Lua (its line end stays, for the line numbers).
    const auto read = [&file](std::string& text) {
        try {
            text = ReadUserFile(file);
        } catch (const std::exception&) {
            return false;
        }
        if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
            text.erase(0, 3);
        if (!text.empty() && text[0] == '#') {
            std::size_t end = std::min(text.find('\n'), text.size());
            // A precompiled chunk after it is taken for one, as Lua's loader does.
            if (end + 1 < text.size() && text[end + 1] == '\x1b')
                ++end;
            text.erase(0, end);
        }
        return true;
    };
    std::string text;
    switch (m_LoadingMethod) {
    case LM_REQUIRE:
        RunScript("require(" + scripttext::QuoteLua(file) + ");\n");
        break;
    case LM_DOFILE: {
        const std::string failure = "Could not RunScript: dofile(" + scripttext::QuoteLua(file) + ");\n";
        if (!read(text)) {
            m_Reason = "cannot open " + file;
            LogError("Script error: " + m_Reason);
            throw CScriptException(failure, m_Reason);
        }
        RunChunk(text, "@" + file, failure);
        break;
    }
    case LM_LOAD:
        if (file.empty())
            throw CException("No script file is given for free camera");
        if (!read(text)) {
            LogError("Could not load script file for free camera: " + file);
            return;
        }
        RunChunk(text, "@" + file, "Could not RunScript: " + text);
        break;
    }
}

void CScriptMgr::SetGlobals(std::initializer_list<CGlobal> globals)
{
    const bool set = Protect([] { return std::string("Script error setting globals"); },
                             [globals](lua_State* state) { SetRawGlobals(state, globals); });
    if (!set)
        throw CScriptException(m_Reason, m_Reason);
}

void CScriptMgr::SetGlobal(const std::string& name, const std::function<void(lua_State*)>& push)
{
    const bool set = Protect([] { return std::string("Script error setting globals"); }, [&](lua_State* state) {
        lua_rawgeti(state, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
        lua_pushlstring(state, name.data(), name.size());
        push(state);
        lua_rawset(state, -3);
    });
    if (!set)
        throw CScriptException(m_Reason, m_Reason);
}

void CScriptMgr::SetGlobalVector(const std::string& name, const CVector& value)
{
    SetGlobals({CGlobal(name.c_str(), value)});
}

void CScriptMgr::SetGlobalFloat(const std::string& name, float value)
{
    SetGlobals({CGlobal(name.c_str(), value)});
}

std::string CScriptMgr::GetGlobalString(const std::string& name)
{
    std::string value;
    bool isText = false;
    const bool read = Protect([&name] { return "Script error reading " + name; }, [&](lua_State* state) {
        PushRawGlobal(state, name);
        isText = lua_type(state, -1) == LUA_TSTRING;
        if (isText) {
            std::size_t length = 0;
            const char* text = lua_tolstring(state, -1, &length);
            value.assign(text, length);
        }
    });
    if (!read)
        throw CScriptException(m_Reason, m_Reason);
    if (!isText)
        throw CException("Lua global '" + name + "' is not a text");
    return value;
}

float CScriptMgr::GetGlobalFloat(const std::string& name)
{
    float value = 0.0f;
    bool isNumber = false;
    const bool read = Protect([&name] { return "Script error reading " + name; }, [&](lua_State* state) {
        PushRawGlobal(state, name);
        isNumber = lua_type(state, -1) == LUA_TNUMBER;
        if (isNumber)
            value = static_cast<float>(lua_tonumber(state, -1));
    });
    if (!read)
        throw CScriptException(m_Reason, m_Reason);
    if (!isNumber)
        throw CException("Lua global '" + name + "' is not a number");
    return value;
}

bool CScriptMgr::HasFunction(const std::string& name)
{
    bool found = false;
    const bool read = Protect([&name] { return "Script error reading " + name; }, [&](lua_State* state) {
        PushRawGlobal(state, name);
        found = lua_type(state, -1) == LUA_TFUNCTION;
    });
    if (!read)
        throw CScriptException(m_Reason, m_Reason);
    return found;
}

void CScriptMgr::CallFunction(const std::string& name, std::initializer_list<CGlobal> globals)
{
    const bool called = Protect([&name] { return "Script error in " + name + "()"; }, [&](lua_State* state) {
        SetRawGlobals(state, globals);
        PushFunction(state, name);
        lua_call(state, 0, 0);
    });
    if (!called)
        throw CScriptException(m_Reason, m_Reason);
}

CVector CScriptMgr::CallVectorFunction(const std::string& name, std::initializer_list<CGlobal> globals)
{
    CVector result;
    const bool called = Protect([&name] { return "Script error in " + name + "()"; }, [&](lua_State* state) {
        SetRawGlobals(state, globals);
        PushFunction(state, name);
        lua_call(state, 0, LUA_MULTRET);
        if (lua_gettop(state) == 0)
            luaL_error(state, "%s() returned nothing, not a CVector", name.c_str());
        if (!ToVector(state, 1, result))
            luaL_error(state, "%s() returned %s, not a CVector", name.c_str(), DescribeValue(state, 1).c_str());
    });
    if (!called)
        throw CScriptException(m_Reason, m_Reason);
    return result;
}

} // namespace sds