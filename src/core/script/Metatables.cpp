#include "core/script/Metatables.h"

#include <cstring>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "core/script/BoundOperators.h"

namespace sds {
namespace sandbox {

namespace {

// In a guard, the key of the guarded table's own metatable (false: none); in
// the registry, those of the guards' events by name, of the shared guard and
// of the events' relay of a handler's call.
const char kGuarded = 0;
const char kEvents = 0;
const char kSharedGuard = 0;
const char kRelay = 0;

const char* const kWeakRefused = "'__mode' cannot be set on a metatable: weak tables (__mode) are not allowed";

// The events of a guard of its own, in Lua: the handler of the script's
// metatable is tail-called, so that an error it raises at level 2 names the
// script's line; without one, each does what Lua 5.2 does, with its message
// raised at the script's line. Given: what handles an event for a value (see
// Handler), the walk along __index and __newindex, and a table's text without
// "__tostring".
const char* const kEventsScript = R"(
local handler, walk, address = ...
local error, ipairs, next, pcall, rawequal, rawlen, select, sub, tonumber, type =
    error, ipairs, next, pcall, rawequal, rawlen, select, string.sub, tonumber, type
local ipairsStep = ipairs({})

-- Fails as Lua does when it cannot call a handler.
local function callable(h)
    if type(h) ~= "function" and type((handler(h, "__call"))) ~= "function" then
        error("attempt to call a " .. type(h) .. " value", 3)
    end
    return h
end

-- Calls a handler for its first result where no tail call can (its result is
-- turned, or the call comes from C): an error it raises at level 2 would name
-- the line here, and is raised again at the line of the caller's caller, as
-- Lua would name it.
local function callHere(h, a, b)
    local result = h(a, b)
    return result
end
local here = select(2, pcall(callHere, function() error("", 2) end))
local function relay(h, a, b)
    if type(h) ~= "function" and type((handler(h, "__call"))) ~= "function" then
        error("attempt to call a " .. type(h) .. " value", 3)
    end
    local ok, result = pcall(callHere, h, a, b)
    if ok then
        return result
    elseif type(result) == "string" and sub(result, 1, #here) == here then
        error(sub(result, #here + 1), 3)
    end
    error(result, 0)
end

local function either(a, b, event)
    local h = handler(a, event)
    if h == nil then
        h = handler(b, event)
    end
    return h
end

local function arithmetic(a, b)
    if tonumber(a) == nil then
        b = a
    end
    return "attempt to perform arithmetic on a " .. type(b) .. " value"
end

local function concatenation(a, b)
    if type(a) == "string" or type(a) == "number" then
        a = b
    end
    return "attempt to concatenate a " .. type(a) .. " value"
end

local function comparison(a, b)
    local ta, tb = type(a), type(b)
    if ta == tb then
        return "attempt to compare two " .. ta .. " values"
    end
    return "attempt to compare " .. ta .. " with " .. tb
end

local events = {}

local function binary(event, failure)
    events[event] = function(a, b)
        local h = either(a, b, event)
        if h == nil then
            error(failure(a, b), 2)
        end
        return callable(h)(a, b)
    end
end
for _, event in ipairs({"__add", "__sub", "__mul", "__div", "__mod", "__pow"}) do
    binary(event, arithmetic)
end
binary("__concat", concatenation)
binary("__lt", comparison)

-- Without "__le", a <= b is not (b < a).
function events.__le(a, b)
    local h = either(a, b, "__le")
    if h ~= nil then
        return callable(h)(a, b)
    end
    h = either(b, a, "__lt")
    if h == nil then
        error(comparison(a, b), 2)
    end
    return not relay(h, b, a)
end

-- Lua asks only when both operands' handlers are the same.
function events.__eq(a, b)
    local h = handler(a, "__eq")
    if h == nil or not rawequal(h, (handler(b, "__eq"))) then
        return false
    end
    return callable(h)(a, b)
end

function events.__unm(a)
    local h = handler(a, "__unm")
    if h == nil then
        error("attempt to perform arithmetic on a table value", 2)
    end
    return callable(h)(a, a)
end

function events.__len(a)
    local h = handler(a, "__len")
    if h == nil then
        return rawlen(a)
    end
    return callable(h)(a, a)
end

function events.__call(f, ...)
    local h = handler(f, "__call")
    if type(h) ~= "function" then
        error("attempt to call a " .. type(f) .. " value", 2)
    end
    return h(f, ...)
end

function events.__tostring(a)
    local h = handler(a, "__tostring")
    if h == nil then
        return address(a)
    end
    return callable(h)(a)
end

function events.__pairs(t)
    local h = handler(t, "__pairs")
    if h == nil then
        return next, t, nil
    end
    return callable(h)(t)
end

function events.__ipairs(t)
    local h = handler(t, "__ipairs")
    if h == nil then
        return ipairsStep, t, 0
    end
    return callable(h)(t)
end

-- Along the chain of __index or __newindex tables (see Walk).
function events.__index(t, k)
    local v, h, at, failure = walk(t, k)
    if h ~= nil then
        return h(at, k)
    elseif failure ~= nil then
        error(failure, 2)
    end
    return v
end

function events.__newindex(t, k, v)
    local h, at, failure = walk(t, k, v)
    if h ~= nil then
        return h(at, k, v)
    elseif failure ~= nil then
        error(failure, 2)
    end
end

return events, relay
)";

void* Key(const char& key)
{
    return const_cast<char*>(&key);
}

// Whether the metatable at `index` is a guard.
bool IsGuard(lua_State* state, int index)
{
    lua_rawgetp(state, index, Key(kGuarded));
    const bool guard = !lua_isnil(state, -1);
    lua_pop(state, 1);
    return guard;
}

// Whether the value at `index` is a table in use as a metatable: one the sandbox guards.
bool IsGuarded(lua_State* state, int index)
{
    if (lua_type(state, index) != LUA_TTABLE || !lua_getmetatable(state, index))
        return false;
    const bool guarded = IsGuard(state, -1);
    lua_pop(state, 1);
    return guarded;
}

// Whether the value at `index` is the text "__mode".
bool IsMode(lua_State* state, int index)
{
    std::size_t length = 0;
    const char* key = lua_type(state, index) == LUA_TSTRING ? lua_tolstring(state, index, &length) : nullptr;
    return key && length == 6 && std::memcmp(key, "__mode", 6) == 0;
}

enum class EMetatable { NONE, SCRIPTS, PROGRAMS };

// Pushes the script's metatable of the table at `index` and returns SCRIPTS;
// else pushes nothing. A metatable the script gave is in use, so guarded: any
// other is the program's.
EMetatable PushScriptsMetatable(lua_State* state, int index)
{
    if (!lua_getmetatable(state, index))
        return EMetatable::NONE;
    if (IsGuard(state, -1)) {
        lua_rawgetp(state, -1, Key(kGuarded));
        lua_remove(state, -2);
        if (lua_istable(state, -1))
            return EMetatable::SCRIPTS;
        lua_pop(state, 1);
        return EMetatable::NONE;
    }
    if (IsGuarded(state, -1))
        return EMetatable::SCRIPTS;
    lua_pop(state, 1);
    return EMetatable::PROGRAMS;
}

bool IsGlobals(lua_State* state, int index)
{
    lua_rawgeti(state, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    const bool globals = lua_rawequal(state, index, -1) != 0;
    lua_pop(state, 1);
    return globals;
}

// (value, event): the handler (see PushHandler), or nothing.
int Handler(lua_State* state)
{
    return PushHandler(state, 1, luaL_checkstring(state, 2)) == EHandler::NONE ? 0 : 1;
}

// As many steps as Lua takes along __index or __newindex before it gives up.
constexpr int kMostSteps = 100;

// (t, k[, v]): the walk of a guarded table's __index (with two arguments) or
// __newindex (with three) from t, whose own key is absent, as Lua goes. A
// read gives back what it finds; a write sets the value raw, and gives
// nothing. Either gives back the handler to call and the value it is for
// after a first nil for a read; or nils in their places and Lua's message,
// for the event to raise at the script's line. A guarded table takes no "__mode".
int Walk(lua_State* state)
{
    const bool reading = lua_gettop(state) == 2;
    lua_settop(state, 3);
    const auto fail = [state, reading](const char* message) {
        lua_settop(state, 0);
        lua_pushnil(state);
        lua_pushnil(state);
        if (reading)
            lua_pushnil(state);
        lua_pushstring(state, message);
        return lua_gettop(state);
    };
    lua_pushvalue(state, 1);
    for (int step = 0; step < kMostSteps; ++step) {
        // The value the walk is at is on the stack's top.
        const int at = lua_gettop(state);
        if (PushHandler(state, at, reading ? "__index" : "__newindex") == EHandler::NONE) {
            if (lua_type(state, at) != LUA_TTABLE)
                return fail(lua_pushfstring(state, "attempt to index a %s value", luaL_typename(state, at)));
            if (reading) {
                lua_pushnil(state);
                return 1;
            }
            if (lua_isnil(state, 2))
                return fail("table index is nil");
            if (lua_type(state, 2) == LUA_TNUMBER && lua_tonumber(state, 2) != lua_tonumber(state, 2))
                return fail("table index is NaN");
            if (IsMode(state, 2) && !lua_isnil(state, 3) && IsGuarded(state, at))
                return fail(kWeakRefused);
            lua_pushvalue(state, 2);
            lua_pushvalue(state, 3);
            lua_rawset(state, at);
            return 0;
        }
        if (lua_type(state, -1) == LUA_TFUNCTION) {
            if (reading)
                lua_pushnil(state);
            lua_pushvalue(state, at + 1);
            lua_pushvalue(state, at);
            return reading ? 3 : 2;
        }
        lua_remove(state, at);
        if (lua_type(state, at) == LUA_TTABLE) {
            lua_pushvalue(state, 2);
            lua_rawget(state, at);
            if (!lua_isnil(state, -1)) {
                if (reading)
                    return 1;
                lua_pop(state, 1);
                lua_pushvalue(state, 2);
                lua_pushvalue(state, 3);
                lua_rawset(state, at);
                return 0;
            }
            lua_pop(state, 1);
        }
    }
    return fail(reading ? "loop in gettable" : "loop in settable");
}

// A value's text as Lua gives it without "__tostring".
int Address(lua_State* state)
{
    lua_pushfstring(state, "%s: %p", luaL_typename(state, 1), lua_topointer(state, 1));
    return 1;
}

// Pushes a guard of its own for a table whose metatable is the one at `index`.
void PushGuard(lua_State* state, int index)
{
    index = lua_absindex(state, index);
    lua_newtable(state);
    lua_rawgetp(state, LUA_REGISTRYINDEX, Key(kEvents));
    lua_pushnil(state);
    while (lua_next(state, -2)) {
        lua_pushvalue(state, -2);
        lua_insert(state, -2);
        lua_rawset(state, -5);
    }
    lua_pop(state, 1);
    lua_pushvalue(state, index);
    lua_rawsetp(state, -2, Key(kGuarded));
}

// Guards the table at `index`, about to be a metatable; false when its
// metatable is the program's.
bool Guard(lua_State* state, int index)
{
    index = lua_absindex(state, index);
    if (IsGuarded(state, index))
        return true;
    switch (PushScriptsMetatable(state, index)) {
    case EMetatable::NONE:
        lua_rawgetp(state, LUA_REGISTRYINDEX, Key(kSharedGuard));
        lua_setmetatable(state, index);
        return true;
    case EMetatable::SCRIPTS:
        PushGuard(state, -1);
        lua_setmetatable(state, index);
        lua_pop(state, 1);
        return true;
    case EMetatable::PROGRAMS:
        break;
    }
    return false;
}

bool HasKey(lua_State* state, int index, const char* key)
{
    index = lua_absindex(state, index);
    lua_pushstring(state, key);
    lua_rawget(state, index);
    const bool has = !lua_isnil(state, -1);
    lua_pop(state, 1);
    return has;
}

int SetMetatable(lua_State* state)
{
    luaL_checktype(state, 1, LUA_TTABLE);
    const int type = lua_type(state, 2);
    luaL_argcheck(state, type == LUA_TNIL || type == LUA_TTABLE, 2, "nil or table expected");
    lua_settop(state, 2);
    if (IsGlobals(state, 1))
        return luaL_error(state, "setmetatable: the table of globals keeps no metatable");
    switch (PushScriptsMetatable(state, 1)) {
    case EMetatable::PROGRAMS:
        return luaL_error(state, "cannot change a protected metatable");
    case EMetatable::SCRIPTS:
        if (HasKey(state, -1, "__metatable"))
            return luaL_error(state, "cannot change a protected metatable");
        lua_pop(state, 1);
        break;
    case EMetatable::NONE:
        break;
    }
    if (type == LUA_TTABLE) {
        if (IsGlobals(state, 2))
            return luaL_error(state, "setmetatable: the table of globals cannot be a metatable");
        if (HasKey(state, 2, "__gc"))
            return luaL_error(state, "setmetatable: finalizers (__gc) are not allowed");
        if (HasKey(state, 2, "__mode"))
            return luaL_error(state, "setmetatable: weak tables (__mode) are not allowed");
        if (!Guard(state, 2))
            return luaL_error(state, "setmetatable: a table with a protected metatable cannot be a metatable");
    }
    // A metatable in use keeps its guard, and a guard of its own for a metatable of its own.
    if (!IsGuarded(state, 1))
        lua_pushvalue(state, 2);
    else if (type == LUA_TTABLE)
        PushGuard(state, 2);
    else
        lua_rawgetp(state, LUA_REGISTRYINDEX, Key(kSharedGuard));
    lua_setmetatable(state, 1);
    lua_settop(state, 1);
    return 1;
}

// A table's "__metatable", or the table the script gave setmetatable. Other
// values' metatables are the program's: none is given.
int GetMetatable(lua_State* state)
{
    luaL_checkany(state, 1);
    if (lua_type(state, 1) != LUA_TTABLE) {
        lua_pushnil(state);
        return 1;
    }
    switch (PushScriptsMetatable(state, 1)) {
    case EMetatable::NONE:
        lua_pushnil(state);
        return 1;
    case EMetatable::PROGRAMS:
        // Not the script's: only what it says of itself.
        lua_getmetatable(state, 1);
        lua_pushliteral(state, "__metatable");
        lua_rawget(state, -2);
        return 1;
    case EMetatable::SCRIPTS:
        break;
    }
    lua_pushliteral(state, "__metatable");
    lua_rawget(state, -2);
    if (lua_isnil(state, -1))
        lua_pop(state, 1);
    return 1;
}

// As Lua's, but a table in use as a metatable takes no "__mode".
int RawSet(lua_State* state)
{
    luaL_checktype(state, 1, LUA_TTABLE);
    luaL_checkany(state, 2);
    luaL_checkany(state, 3);
    lua_settop(state, 3);
    if (IsMode(state, 2) && !lua_isnil(state, 3) && IsGuarded(state, 1))
        return luaL_error(state, "%s", kWeakRefused);
    lua_rawset(state, 1);
    return 1;
}

} // namespace

EHandler PushHandler(lua_State* state, int index, const char* event)
{
    index = lua_absindex(state, index);
    if (lua_type(state, index) == LUA_TTABLE) {
        switch (PushScriptsMetatable(state, index)) {
        case EMetatable::SCRIPTS:
            lua_pushstring(state, event);
            lua_rawget(state, -2);
            lua_remove(state, -2);
            if (!lua_isnil(state, -1))
                return EHandler::FOUND;
            lua_pop(state, 1);
            return EHandler::NONE;
        case EMetatable::NONE:
            return EHandler::NONE;
        case EMetatable::PROGRAMS:
            break;
        }
    }
    if (!luaL_getmetafield(state, index, event))
        return EHandler::NONE;
    if (!IsBoundOperator(lua_tocfunction(state, -1)))
        return EHandler::FOUND;
    lua_pop(state, 1);
    // Found as luabind's dispatch finds it; a script sets no "__"-names on bound values.
    lua_pushstring(state, event);
    lua_gettable(state, index);
    if (!lua_isnil(state, -1))
        return EHandler::BOUND;
    lua_pop(state, 1);
    return EHandler::NONE;
}

void CallHandler(lua_State* state, int first, int second)
{
    first = lua_absindex(state, first);
    second = lua_absindex(state, second);
    lua_rawgetp(state, LUA_REGISTRYINDEX, Key(kRelay));
    lua_insert(state, -2);
    lua_pushvalue(state, first);
    lua_pushvalue(state, second);
    lua_call(state, 3, 1);
}

void OpenMetatables(lua_State* state)
{
    // The events read the library's functions as they are now, before any script runs.
    if (luaL_loadbufferx(state, kEventsScript, std::strlen(kEventsScript), "=sandbox", "t") != LUA_OK)
        lua_error(state);
    lua_pushcfunction(state, &Handler);
    lua_pushcfunction(state, &Walk);
    lua_pushcfunction(state, &Address);
    lua_call(state, 3, 2);
    lua_rawsetp(state, LUA_REGISTRYINDEX, Key(kRelay));

    lua_createtable(state, 0, 2);
    lua_getfield(state, -2, "__newindex");
    lua_setfield(state, -2, "__newindex");
    lua_pushboolean(state, 0);
    lua_rawsetp(state, -2, Key(kGuarded));
    lua_rawsetp(state, LUA_REGISTRYINDEX, Key(kSharedGuard));
    lua_rawsetp(state, LUA_REGISTRYINDEX, Key(kEvents));

    lua_pushcfunction(state, &SetMetatable);
    lua_setfield(state, -2, "setmetatable");
    lua_pushcfunction(state, &GetMetatable);
    lua_setfield(state, -2, "getmetatable");
    lua_pushcfunction(state, &RawSet);
    lua_setfield(state, -2, "rawset");
}

} // namespace sandbox
} // namespace sds
