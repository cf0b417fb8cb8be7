#include "core/script/Metatables.h"

#include <cstring>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

namespace sds {
namespace sandbox {

namespace {

// In a sandbox's metatable, the key of the script's own; in the registry, the
// key of the sandbox's metatables by the script's (weak keys: tables only).
const char kScriptsMetatable = 0;
const char kSandboxMetatables = 0;

void* Key(const char& key)
{
    return const_cast<char*>(&key);
}

// Pushes the script's metatable of the value at `index` when Lua holds a
// sandbox's metatable for it, and returns true; else pushes nothing.
bool PushScriptsMetatable(lua_State* state, int index)
{
    if (lua_type(state, index) != LUA_TTABLE || !lua_getmetatable(state, index))
        return false;
    lua_pushlightuserdata(state, Key(kScriptsMetatable));
    lua_rawget(state, -2);
    lua_remove(state, -2);
    if (lua_type(state, -1) == LUA_TTABLE)
        return true;
    lua_pop(state, 1);
    return false;
}

// Pushes what handles `event` for the value at `index` (the script's
// metatable's, or for the program's values their own) and returns true; or
// pushes nothing and returns false.
bool PushHandler(lua_State* state, int index, const char* event)
{
    index = lua_absindex(state, index);
    if (PushScriptsMetatable(state, index)) {
        lua_pushstring(state, event);
        lua_rawget(state, -2);
        lua_remove(state, -2);
        if (!lua_isnil(state, -1))
            return true;
        lua_pop(state, 1);
        return false;
    }
    return luaL_getmetafield(state, index, event) != 0;
}

// Calls the handler on the stack's top with the first `arguments` values of
// the call, giving back its first result.
int CallHandler(lua_State* state, int arguments)
{
    lua_insert(state, 1);
    lua_settop(state, arguments + 1);
    lua_call(state, arguments, 1);
    return 1;
}

int Index(lua_State* state)
{
    if (!PushHandler(state, 1, "__index"))
        return 0;
    if (lua_type(state, -1) == LUA_TFUNCTION)
        return CallHandler(state, 2);
    lua_pushvalue(state, 2);
    lua_gettable(state, -2);
    return 1;
}

int NewIndex(lua_State* state)
{
    lua_settop(state, 3);
    if (!PushHandler(state, 1, "__newindex")) {
        lua_rawset(state, 1);
        return 0;
    }
    if (lua_type(state, -1) == LUA_TFUNCTION) {
        lua_insert(state, 1);
        lua_call(state, 3, 0);
        return 0;
    }
    lua_insert(state, 2);
    lua_settable(state, 2);
    return 0;
}

int Length(lua_State* state)
{
    if (PushHandler(state, 1, "__len"))
        return CallHandler(state, 1);
    lua_pushinteger(state, static_cast<lua_Integer>(lua_rawlen(state, 1)));
    return 1;
}

// As Lua compares two values by an event: both must have the same handler.
bool PushSharedHandler(lua_State* state, const char* event, int first, int second)
{
    if (!PushHandler(state, first, event))
        return false;
    if (!PushHandler(state, second, event)) {
        lua_pop(state, 1);
        return false;
    }
    const bool same = lua_rawequal(state, -1, -2) != 0;
    lua_pop(state, 1);
    if (!same)
        lua_pop(state, 1);
    return same;
}

// Calls the handler on the stack's top with the values at `first` and `second`.
bool CallComparison(lua_State* state, int first, int second)
{
    lua_pushvalue(state, first);
    lua_pushvalue(state, second);
    lua_call(state, 2, 1);
    const bool result = lua_toboolean(state, -1) != 0;
    lua_pop(state, 1);
    return result;
}

int Equal(lua_State* state)
{
    lua_pushboolean(state, PushSharedHandler(state, "__eq", 1, 2) && CallComparison(state, 1, 2));
    return 1;
}

int LessThan(lua_State* state)
{
    if (!PushSharedHandler(state, "__lt", 1, 2))
        return luaL_error(state, "attempt to compare two %s values", luaL_typename(state, 1));
    lua_pushboolean(state, CallComparison(state, 1, 2));
    return 1;
}

// Without "__le", a <= b is not (b < a), as Lua 5.2 has it.
int LessEqual(lua_State* state)
{
    if (PushSharedHandler(state, "__le", 1, 2)) {
        lua_pushboolean(state, CallComparison(state, 1, 2));
        return 1;
    }
    if (!PushSharedHandler(state, "__lt", 2, 1))
        return luaL_error(state, "attempt to compare two %s values", luaL_typename(state, 1));
    lua_pushboolean(state, !CallComparison(state, 2, 1));
    return 1;
}

// An operator of two operands (of one for "__unm", given twice): the first
// one's handler, else the second one's.
template <const char* const* Event>
int Operator(lua_State* state)
{
    lua_settop(state, 2);
    if (PushHandler(state, 1, *Event) || PushHandler(state, 2, *Event))
        return CallHandler(state, 2);
    const int culprit = lua_type(state, 1) == LUA_TTABLE ? 1 : 2;
    if (std::strcmp(*Event, "__concat") == 0)
        return luaL_error(state, "attempt to concatenate a %s value", luaL_typename(state, culprit));
    return luaL_error(state, "attempt to perform arithmetic on a %s value", luaL_typename(state, culprit));
}

int Call(lua_State* state)
{
    if (!PushHandler(state, 1, "__call"))
        return luaL_error(state, "attempt to call a %s value", luaL_typename(state, 1));
    lua_insert(state, 1);
    lua_call(state, lua_gettop(state) - 1, LUA_MULTRET);
    return lua_gettop(state);
}

int ToString(lua_State* state)
{
    if (PushHandler(state, 1, "__tostring"))
        return CallHandler(state, 1);
    lua_pushfstring(state, "%s: %p", luaL_typename(state, 1), lua_topointer(state, 1));
    return 1;
}

int Next(lua_State* state)
{
    luaL_checktype(state, 1, LUA_TTABLE);
    lua_settop(state, 2);
    if (lua_next(state, 1))
        return 2;
    lua_pushnil(state);
    return 1;
}

int Pairs(lua_State* state)
{
    if (PushHandler(state, 1, "__pairs")) {
        lua_insert(state, 1);
        lua_settop(state, 2);
        lua_call(state, 1, 3);
        return 3;
    }
    lua_pushcfunction(state, &Next);
    lua_pushvalue(state, 1);
    lua_pushnil(state);
    return 3;
}

int IpairsStep(lua_State* state)
{
    // The step is the script's to call with anything: only a table may be read raw.
    luaL_checktype(state, 1, LUA_TTABLE);
    const lua_Integer i = luaL_checkinteger(state, 2) + 1;
    lua_pushinteger(state, i);
    lua_rawgeti(state, 1, static_cast<int>(i));
    return lua_isnil(state, -1) ? 1 : 2;
}

int Ipairs(lua_State* state)
{
    if (PushHandler(state, 1, "__ipairs")) {
        lua_insert(state, 1);
        lua_settop(state, 2);
        lua_call(state, 1, 3);
        return 3;
    }
    lua_pushcfunction(state, &IpairsStep);
    lua_pushvalue(state, 1);
    lua_pushinteger(state, 0);
    return 3;
}

const char* const kAdd = "__add";
const char* const kSub = "__sub";
const char* const kMul = "__mul";
const char* const kDiv = "__div";
const char* const kMod = "__mod";
const char* const kPow = "__pow";
const char* const kUnm = "__unm";
const char* const kConcat = "__concat";

// Every event Lua and its libraries look up in a metatable, less "__gc",
// "__mode" and "__metatable" (which only getmetatable and setmetatable read).
const luaL_Reg kEvents[] = {
    {"__index", &Index},      {"__newindex", &NewIndex},      {"__len", &Length},       {"__eq", &Equal},
    {"__lt", &LessThan},      {"__le", &LessEqual},           {kAdd, &Operator<&kAdd>}, {kSub, &Operator<&kSub>},
    {kMul, &Operator<&kMul>}, {kDiv, &Operator<&kDiv>},       {kMod, &Operator<&kMod>}, {kPow, &Operator<&kPow>},
    {kUnm, &Operator<&kUnm>}, {kConcat, &Operator<&kConcat>}, {"__call", &Call},        {"__tostring", &ToString},
    {"__pairs", &Pairs},      {"__ipairs", &Ipairs},          {nullptr, nullptr}};

// Pushes the sandbox's metatable for the script's metatable at `index`: one
// for each of them, so that Lua finds the same one for its tables (as "__eq"
// and the comparisons need).
void PushSandboxMetatable(lua_State* state, int index)
{
    lua_rawgetp(state, LUA_REGISTRYINDEX, Key(kSandboxMetatables));
    lua_pushvalue(state, index);
    lua_rawget(state, -2);
    if (lua_istable(state, -1)) {
        lua_remove(state, -2);
        return;
    }
    lua_pop(state, 1);
    lua_createtable(state, 0, static_cast<int>(sizeof kEvents / sizeof kEvents[0]));
    luaL_setfuncs(state, kEvents, 0);
    lua_pushlightuserdata(state, Key(kScriptsMetatable));
    lua_pushvalue(state, index);
    lua_rawset(state, -3);
    lua_pushvalue(state, index);
    lua_pushvalue(state, -2);
    lua_rawset(state, -4);
    lua_remove(state, -2);
}

bool IsProtected(lua_State* state, int index)
{
    if (!lua_getmetatable(state, index))
        return false;
    lua_pop(state, 1);
    if (!PushScriptsMetatable(state, index))
        return true;
    lua_pushliteral(state, "__metatable");
    lua_rawget(state, -2);
    const bool isProtected = !lua_isnil(state, -1);
    lua_pop(state, 2);
    return isProtected;
}

int SetMetatable(lua_State* state)
{
    luaL_checktype(state, 1, LUA_TTABLE);
    const int type = lua_type(state, 2);
    luaL_argcheck(state, type == LUA_TNIL || type == LUA_TTABLE, 2, "nil or table expected");
    lua_settop(state, 2);
    lua_rawgeti(state, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    const bool globals = lua_rawequal(state, 1, -1);
    lua_pop(state, 1);
    if (globals)
        return luaL_error(state, "setmetatable: the table of globals keeps no metatable");
    if (IsProtected(state, 1))
        return luaL_error(state, "cannot change a protected metatable");
    if (type == LUA_TNIL) {
        lua_setmetatable(state, 1);
        return 1;
    }
    lua_pushliteral(state, "__gc");
    lua_rawget(state, 2);
    if (!lua_isnil(state, -1))
        return luaL_error(state, "setmetatable: finalizers (__gc) are not allowed");
    lua_pushliteral(state, "__mode");
    lua_rawget(state, 2);
    if (!lua_isnil(state, -1))
        return luaL_error(state, "setmetatable: weak tables (__mode) are not allowed");
    lua_settop(state, 2);
    PushSandboxMetatable(state, 2);
    lua_setmetatable(state, 1);
    lua_settop(state, 1);
    return 1;
}

// A table's "__metatable", or the table the script gave setmetatable. Other
// values' metatables are the program's: none is given.
int GetMetatable(lua_State* state)
{
    luaL_checkany(state, 1);
    if (lua_type(state, 1) != LUA_TTABLE || !lua_getmetatable(state, 1)) {
        lua_pushnil(state);
        return 1;
    }
    lua_pop(state, 1);
    if (!PushScriptsMetatable(state, 1)) {
        // Not the script's: only what it says of itself.
        lua_getmetatable(state, 1);
        lua_pushliteral(state, "__metatable");
        lua_rawget(state, -2);
        return 1;
    }
    lua_pushliteral(state, "__metatable");
    lua_rawget(state, -2);
    if (lua_isnil(state, -1))
        lua_pop(state, 1);
    return 1;
}

} // namespace

void OpenMetatables(lua_State* state)
{
    // Weak keys are safe here: they are tables, not long texts.
    lua_newtable(state);
    lua_createtable(state, 0, 1);
    lua_pushliteral(state, "k");
    lua_setfield(state, -2, "__mode");
    lua_setmetatable(state, -2);
    lua_rawsetp(state, LUA_REGISTRYINDEX, Key(kSandboxMetatables));

    lua_pushcfunction(state, &SetMetatable);
    lua_setfield(state, -2, "setmetatable");
    lua_pushcfunction(state, &GetMetatable);
    lua_setfield(state, -2, "getmetatable");
}

} // namespace sandbox
} // namespace sds
