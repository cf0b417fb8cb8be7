/*
 * Gives the script sandbox its text handling: cutting long texts at a UTF-8 character boundary,
 * writing a text as a Lua string literal, and logging to the log manager or to the standard error.
 * AddTraceback is the message handler of protected calls and turns any error object into a cut
 * text with a traceback. Panic only logs, since Lua aborts once it returns.
 */
#include "core/script/ScriptText.h"

#include <cstddef>
#include <iostream>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "core/ILogMgr.h"
#include "core/script/ScriptLimits.h"

namespace sds {
namespace scripttext {

namespace {

std::string CutText(const std::string& text, std::size_t limit)
{
    if (text.size() <= limit)
        return text;
    std::size_t end = limit;
    // Steps back over UTF-8 continuation bytes (10xxxxxx): with limit 4, "abcé" (a b c C3 A9)
    // stops at byte C3 and gives "abc...".
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end) + "...";
}

int ToText(lua_State* state)
{
    // luaL_tolstring runs the value's __tostring, so AddTraceback calls this only inside
    // lua_pcall, where a failing __tostring cannot escape.
    luaL_tolstring(state, 1, nullptr);
    return 1;
}

} // namespace

const char* const kTraceback = "\nstack traceback:";

std::string CutErrorText(const std::string& text)
{
    return CutText(text, CScriptLimits::kErrorTextLimit);
}

std::string CutPrintedText(const std::string& text)
{
    return CutText(text, CScriptLimits::kPrintLimit);
}

void LogError(const std::string& text)
{
    if (ILogMgr* log = ILogMgr::GetSingleton())
        log->LogError(text);
    else
        std::cerr << "Error: " << text << std::endl;
}

void LogMessage(const std::string& text)
{
    if (ILogMgr* log = ILogMgr::GetSingleton())
        log->LogMessage(text);
    else
        std::cerr << text << std::endl;
}

std::string QuoteLua(const std::string& text)
{
    std::string quoted = "\"";
    for (const char c : text) {
        switch (c) {
        case '"': quoted += "\\\""; break;
        case '\\': quoted += "\\\\"; break;
        case '\n': quoted += "\\n"; break;
        case '\r': quoted += "\\r"; break;
        case '\0': quoted += "\\0"; break;
        default: quoted += c; break;
        }
    }
    return quoted + "\"";
}

// An error object that is no text is told by its __tostring, which runs
// protected and under the hook as any call does, or else by its type.
int AddTraceback(lua_State* state)
{
    const int type = lua_type(state, 1);
    if (type != LUA_TSTRING && type != LUA_TNUMBER) {
        bool told = false;
        if (luaL_getmetafield(state, 1, "__tostring")) {
            lua_pop(state, 1);
            lua_pushcfunction(state, &ToText);
            lua_pushvalue(state, 1);
            // Counts as told only when the call succeeded and gave a string; otherwise the single
            // result or error is popped, and the type name is used instead.
            told = lua_pcall(state, 1, 1, 0) == LUA_OK && lua_type(state, -1) == LUA_TSTRING;
            if (told)
                lua_replace(state, 1);
            else
                lua_pop(state, 1);
        }
        if (!told) {
            lua_pushfstring(state, "(error object is a %s value)", luaL_typename(state, 1));
            lua_replace(state, 1);
        }
    }
    std::size_t length = 0;
    const char* message = lua_tolstring(state, 1, &length);
    if (length > CScriptLimits::kErrorTextLimit) {
        const std::string cut = CutErrorText(std::string(message, length));
        lua_pushlstring(state, cut.data(), cut.size());
        lua_replace(state, 1);
        // lua_replace dropped the string that the old pointer pointed into, so the pointer is read
        // again from slot 1.
        message = lua_tostring(state, 1);
    }
    // Level 1 starts the traceback at the function that raised the error, not at this handler.
    luaL_traceback(state, state, message, 1);
    return 1;
}

// Every call of the script manager is protected; this is the last word of one
// that is not (a luabind call of an owner).
int Panic(lua_State* state)
{
    const char* message = lua_type(state, -1) == LUA_TSTRING ? lua_tostring(state, -1) : nullptr;
    LogError(std::string("Unprotected error in a script: ") + (message ? message : "(no message)"));
    return 0;
}

} // namespace scripttext
} // namespace sds
