#include "core/script/Sandbox.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include <algorithm>
#include <cstring>
#include <string>

#include "core/script/BoundOperators.h"
#include "core/script/Metatables.h"
#include "core/script/ScriptLimits.h"
#include "core/script/SourceLoad.h"

namespace sds {
namespace sandbox {

namespace {

// Calls the original, the first upvalue, with all arguments and returns all
// its results; then the host checks its limits, which no instruction of the
// call has done: the work of these functions grows with their arguments.
int CheckedCall(lua_State* state)
{
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_insert(state, 1);
    lua_call(state, lua_gettop(state) - 1, LUA_MULTRET);
    CScriptLimits::Of(state).CheckAfterWork(state);
    return lua_gettop(state);
}

// string.rep up to the sandbox's longest text, and as many repetitions at
// most, since an empty unit still costs one step each; the original is the upvalue.
int CappedRep(lua_State* state)
{
    std::size_t length = 0;
    std::size_t separator = 0;
    luaL_checklstring(state, 1, &length);
    const lua_Integer count = luaL_checkinteger(state, 2);
    luaL_optlstring(state, 3, "", &separator);
    // count copies and count - 1 separators
    const std::size_t unit = length + separator;
    const std::size_t limit = CScriptLimits::kUserStringLimit;
    if (count > 0 && (static_cast<std::size_t>(count) > limit ||
                      (unit > 0 && static_cast<std::size_t>(count) > (limit + separator) / unit)))
        return luaL_error(state, "string.rep: the text would be longer than %d bytes, or repeated more often",
                          static_cast<int>(limit));
    return CheckedCall(state);
}

// unpack's values all go onto the stack in one C loop, and the count can come
// from __len; a force function needs a handful. The original is the upvalue.
constexpr lua_Integer kMostUnpacked = 10000;

int CappedUnpack(lua_State* state)
{
    const lua_Integer first = luaL_optinteger(state, 2, 1);
    const lua_Integer last = lua_isnoneornil(state, 3) ? luaL_len(state, 1) : luaL_checkinteger(state, 3);
    if (first <= last && last - first >= kMostUnpacked)
        return luaL_error(state, "unpack: at most %d values at once", static_cast<int>(kMostUnpacked));
    return CheckedCall(state);
}

// string.byte at most kMostUnpacked values at once, as unpack: a list made
// from more in one step would have a first part of a size the allocator takes
// for a table's keys (ScriptLimits.cpp). Its positions as Lua 5.2 reads them.
int CappedByte(lua_State* state)
{
    std::size_t length = 0;
    luaL_checklstring(state, 1, &length);
    const auto position = [length](lua_Integer at) -> lua_Integer {
        if (at >= 0)
            return at;
        return static_cast<std::size_t>(-at) > length ? 0 : static_cast<lua_Integer>(length) + at + 1;
    };
    const lua_Integer start = position(luaL_optinteger(state, 2, 1));
    const lua_Integer first = std::max<lua_Integer>(start, 1);
    const lua_Integer last =
        std::min<lua_Integer>(position(luaL_optinteger(state, 3, start)), static_cast<lua_Integer>(length));
    if (first <= last && last - first >= kMostUnpacked)
        return luaL_error(state, "string.byte: at most %d values at once", static_cast<int>(kMostUnpacked));
    return CheckedCall(state);
}

// table.insert and table.remove by the raw length, as Lua 5.2 has them
// otherwise: a __len metamethod could make them move billions of elements.
int RawInsert(lua_State* state)
{
    luaL_checktype(state, 1, LUA_TTABLE);
    const lua_Integer end = static_cast<lua_Integer>(lua_rawlen(state, 1)) + 1;
    lua_Integer position = end;
    switch (lua_gettop(state)) {
    case 2:
        break;
    case 3:
        position = luaL_checkinteger(state, 2);
        luaL_argcheck(state, 1 <= position && position <= end, 2, "position out of bounds");
        for (lua_Integer i = end; i > position; --i) {
            lua_rawgeti(state, 1, static_cast<int>(i - 1));
            lua_rawseti(state, 1, static_cast<int>(i));
        }
        break;
    default:
        return luaL_error(state, "wrong number of arguments to 'insert'");
    }
    lua_rawseti(state, 1, static_cast<int>(position));
    CScriptLimits::Of(state).CheckAfterWork(state);
    return 0;
}

int RawRemove(lua_State* state)
{
    luaL_checktype(state, 1, LUA_TTABLE);
    const lua_Integer size = static_cast<lua_Integer>(lua_rawlen(state, 1));
    lua_Integer position = luaL_optinteger(state, 2, size);
    if (position != size)
        luaL_argcheck(state, 1 <= position && position <= size + 1, 1, "position out of bounds");
    lua_rawgeti(state, 1, static_cast<int>(position));
    for (; position < size; ++position) {
        lua_rawgeti(state, 1, static_cast<int>(position + 1));
        lua_rawseti(state, 1, static_cast<int>(position));
    }
    lua_pushnil(state);
    lua_rawseti(state, 1, static_cast<int>(position));
    CScriptLimits::Of(state).CheckAfterWork(state);
    return 1;
}

int LessThan(lua_State* state)
{
    lua_pushboolean(state, lua_compare(state, 1, 2, LUA_OPLT));
    return 1;
}

// table.sort compares in C, uncounted, unless it is given a function: each
// comparison is then a call, which the host counts. The original is the upvalue.
int CountedSort(lua_State* state)
{
    if (lua_isnoneornil(state, 2)) {
        lua_settop(state, 1);
        lua_pushcfunction(state, &LessThan);
    }
    return CheckedCall(state);
}

// __newindex of the bound types and of their values, the original the
// upvalue: no "__"-names, "__finalize" above all, which their finalizer calls.
int GuardedNewIndex(lua_State* state)
{
    if (lua_type(state, 2) == LUA_TSTRING) {
        const char* key = lua_tostring(state, 2);
        if (key[0] == '_' && key[1] == '_')
            return luaL_error(state, "'%s' cannot be set on CVector, CQuaternion, CTiming or their values", key);
    }
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_insert(state, 1);
    lua_call(state, lua_gettop(state) - 1, 0);
    return 0;
}

// __index of the bound types and of their values, luabind's lookup the
// upvalue: no "__init", the constructor, which takes any value at all as the
// object to build and writes into it (nil crashed the program). Calling the
// type, as CVector(1, 2, 3), still constructs: luabind finds "__init" itself.
int GuardedIndex(lua_State* state)
{
    if (lua_type(state, 2) == LUA_TSTRING && std::strcmp(lua_tostring(state, 2), "__init") == 0)
        return luaL_error(state, "'__init' cannot be read from CVector, CQuaternion, CTiming or their values; "
                                 "call the type to make a value, as CVector(1, 2, 3)");
    // Called straight, a lookup costs no second call for the hook to count.
    return lua_tocfunction(state, lua_upvalueindex(1))(state);
}

// Puts the guard before the __index of the metatable on the stack's top.
void GuardIndex(lua_State* state)
{
    lua_pushliteral(state, "__index");
    lua_rawget(state, -2);
    if (lua_tocfunction(state, -1) == &GuardedIndex) {
        lua_pop(state, 1);
        return;
    }
    // The guard runs the lookup in its own frame: one with upvalues would read the guard's.
    if (!lua_iscfunction(state, -1) || lua_getupvalue(state, -1, 1))
        luaL_error(state, "the bound types' __index is not a C function without upvalues");
    lua_pushcclosure(state, &GuardedIndex, 1);
    lua_pushliteral(state, "__index");
    lua_insert(state, -2);
    lua_rawset(state, -3);
}

// Puts the guard before the __newindex of the metatable on the stack's top.
void GuardNewIndex(lua_State* state)
{
    lua_pushliteral(state, "__newindex");
    lua_rawget(state, -2);
    if (lua_tocfunction(state, -1) == &GuardedNewIndex) {
        lua_pop(state, 1);
        return;
    }
    lua_pushcclosure(state, &GuardedNewIndex, 1);
    lua_pushliteral(state, "__newindex");
    lua_insert(state, -2);
    lua_rawset(state, -3);
}

int TooLongToLoad(lua_State* state)
{
    return luaL_error(state, "load: the text would be longer than %d bytes",
                      static_cast<int>(CScriptLimits::kMostSourceBytes));
}

// load as the sandbox offers it: the text whole or in pieces from a function,
// compiled as the program's texts are (LoadSource) as source alone, whatever
// the mode asks for; an environment as the fourth argument.
int CheckedLoad(lua_State* state)
{
    const bool environment = !lua_isnone(state, 4);
    const char* chunkName = nullptr;
    if (lua_type(state, 1) == LUA_TSTRING) {
        if (lua_rawlen(state, 1) > CScriptLimits::kMostSourceBytes)
            return TooLongToLoad(state);
        chunkName = luaL_optstring(state, 2, lua_tostring(state, 1));
        lua_pushvalue(state, 1);
    } else {
        luaL_checktype(state, 1, LUA_TFUNCTION);
        chunkName = luaL_optstring(state, 2, "=(load)");
        luaL_Buffer text;
        luaL_buffinit(state, &text);
        std::size_t total = 0;
        for (;;) {
            lua_pushvalue(state, 1);
            lua_call(state, 0, 1);
            if (lua_isnil(state, -1)) {
                lua_pop(state, 1);
                break;
            }
            if (!lua_isstring(state, -1))
                return luaL_error(state, "reader function must return a string");
            std::size_t piece = 0;
            lua_tolstring(state, -1, &piece);
            if (piece == 0) {
                lua_pop(state, 1);
                break;
            }
            total += piece;
            if (total > CScriptLimits::kMostSourceBytes)
                return TooLongToLoad(state);
            luaL_addvalue(&text);
        }
        luaL_pushresult(&text);
    }
    std::size_t length = 0;
    const char* source = lua_tolstring(state, -1, &length);
    const bool refused = LoadSource(state, source, length, chunkName) != LUA_OK;
    CScriptLimits::Of(state).CheckAfterWork(state);
    if (refused) {
        lua_pushnil(state);
        lua_insert(state, -2);
        return 2;
    }
    if (environment) {
        lua_pushvalue(state, 4);
        if (!lua_setupvalue(state, -2, 1))
            lua_pop(state, 1);
    }
    return 1;
}

// Replaces the function `name` of the table on the stack's top by `wrapper`
// with the original as its upvalue, or by `wrapper` alone when it needs none.
void Wrap(lua_State* state, const char* name, lua_CFunction wrapper, bool keepOriginal = true)
{
    lua_pushstring(state, name);
    if (keepOriginal) {
        lua_pushstring(state, name);
        lua_rawget(state, -3);
        lua_pushcclosure(state, wrapper, 1);
    } else {
        lua_pushcfunction(state, wrapper);
    }
    lua_rawset(state, -3);
}

// Pushes the global table `name`.
void PushLibrary(lua_State* state, const char* name)
{
    lua_rawgeti(state, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    lua_getfield(state, -1, name);
    lua_remove(state, -2);
}

} // namespace

void CloseLibraries(lua_State* state)
{
    // First, while the library's functions are Lua's own.
    lua_rawgeti(state, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    OpenMetatables(state);
    lua_pop(state, 1);

    // One metatable serves every bound type, another all their values.
    PushLibrary(state, "CVector");
    lua_getmetatable(state, -1);
    GuardIndex(state);
    GuardNewIndex(state);
    lua_pop(state, 1);
    lua_getfield(state, -1, "ZERO");
    lua_getmetatable(state, -1);
    GuardIndex(state);
    GuardNewIndex(state);
    GuardOperators(state);
    lua_pop(state, 3);

    PushLibrary(state, "string");
    Wrap(state, "rep", &CappedRep);
    Wrap(state, "byte", &CappedByte);
    for (const char* name : {"char", "format", "lower", "reverse", "sub", "upper"})
        Wrap(state, name, &CheckedCall);
    // Its chunks would be precompiled ones.
    lua_pushliteral(state, "dump");
    lua_pushnil(state);
    lua_rawset(state, -3);
    lua_pop(state, 1);

    PushLibrary(state, "table");
    Wrap(state, "insert", &RawInsert, false);
    Wrap(state, "remove", &RawRemove, false);
    Wrap(state, "sort", &CountedSort);
    for (const char* name : {"concat", "maxn", "pack"})
        Wrap(state, name, &CheckedCall);
    Wrap(state, "unpack", &CappedUnpack);
    lua_getfield(state, -1, "unpack");
    lua_setglobal(state, "unpack");
    lua_pop(state, 1);

    lua_rawgeti(state, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    for (const char* name : {"collectgarbage", "select", "tonumber"})
        Wrap(state, name, &CheckedCall);
    Wrap(state, "load", &CheckedLoad, false);
    lua_pop(state, 1);
}

// What the sandbox takes away in Lua: the ways to files and to precompiled
// chunks, luabind's classes of Lua (their "__finalize" is a finalizer), the
// collector's controls and the pattern functions. A message handler of xpcall
// would run with the hooks off, out of reach of every limit: it runs as an
// ordinary call once the call has failed.
const char* const kScript = R"(
local error, ipairs, pcall = error, ipairs, pcall
dofile = nil
loadfile = nil
require = nil
loadstring = nil
class = nil
super = nil
property = nil
local collect = collectgarbage
collectgarbage = function(option)
    if option == nil or option == "collect" or option == "count" then
        return collect(option)
    end
    error('collectgarbage: only "collect" and "count" are allowed', 2)
end
xpcall = function(f, handler, ...)
    local function finish(ok, ...)
        if ok then
            return true, ...
        end
        local handled, message = pcall(handler, (...))
        if handled then
            return false, message
        end
        return false, "error in error handling"
    end
    return finish(pcall(f, ...))
end
for _, name in ipairs({"find", "match", "gmatch", "gsub"}) do
    local message = "string." .. name .. " is not available: pattern matching may run for unbounded time"
    string[name] = function() error(message, 2) end
end
)";

} // namespace sandbox
} // namespace sds
