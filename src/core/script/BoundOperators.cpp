#include "core/script/BoundOperators.h"

#include <cstring>
#include <utility>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "core/script/Metatables.h"

namespace sds {
namespace sandbox {

namespace {

enum EOperator { ARITHMETIC, CONCATENATION, LESS, LESS_EQUAL, EQUAL, MINUS, LENGTH, CALL };

int CompareError(lua_State* state)
{
    const char* first = luaL_typename(state, 1);
    const char* second = luaL_typename(state, 2);
    if (std::strcmp(first, second) == 0)
        return luaL_error(state, "attempt to compare two %s values", first);
    return luaL_error(state, "attempt to compare %s with %s", first, second);
}

// Calls the handler on the stack's top, found as `found`, with the values at
// `first` and `second`, leaving its first result: a bound type's operator
// straight, as luabind's dispatch calls it, a script's as Lua would.
void Call(lua_State* state, EHandler found, int first, int second)
{
    if (found != EHandler::BOUND) {
        CallHandler(state, first, second);
        return;
    }
    lua_pushvalue(state, first);
    lua_pushvalue(state, second);
    lua_call(state, 2, 1);
}

// Pushes the first operand's type's operator (the closure's event) and returns
// true when the first operand is a bound value whose type has one: found as
// luabind's dispatch finds it, at its cost, for the operators that scripts use.
bool PushOwnOperator(lua_State* state)
{
    if (!lua_getmetatable(state, 1))
        return false;
    const bool bound = lua_rawequal(state, -1, lua_upvalueindex(3)) != 0;
    lua_pop(state, 1);
    if (!bound)
        return false;
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_gettable(state, 1);
    if (!lua_isnil(state, -1))
        return true;
    lua_pop(state, 1);
    return false;
}

// The first operand's handler of the event, else the second's.
EHandler PushEither(lua_State* state, int first, int second, const char* event)
{
    const EHandler found = PushHandler(state, first, event);
    return found != EHandler::NONE ? found : PushHandler(state, second, event);
}

// Upvalues: the event, its EOperator, and the bound values' metatable.
int BoundOperator(lua_State* state)
{
    const char* event = lua_tostring(state, lua_upvalueindex(1));
    const auto kind = static_cast<EOperator>(lua_tointeger(state, lua_upvalueindex(2)));
    // Lua calls these for the value whose metatable this is, the first operand.
    if (kind == CALL) {
        if (!PushOwnOperator(state))
            return luaL_error(state, "attempt to call a %s value", luaL_typename(state, 1));
        lua_insert(state, 1);
        lua_call(state, lua_gettop(state) - 1, LUA_MULTRET);
        return lua_gettop(state);
    }
    if (kind == MINUS || kind == LENGTH) {
        lua_settop(state, 1);
        if (!PushOwnOperator(state))
            return luaL_error(state,
                              kind == MINUS ? "attempt to perform arithmetic on a %s value"
                                            : "attempt to get length of a %s value",
                              luaL_typename(state, 1));
        // A bound type's operator of one operand takes that one alone.
        lua_pushvalue(state, 1);
        lua_call(state, 1, 1);
        return 1;
    }
    lua_settop(state, 2);
    if (kind == EQUAL) {
        // Lua asks only when both operands' handlers are the same.
        const EHandler found = PushHandler(state, 1, event);
        if (found == EHandler::NONE || PushHandler(state, 2, event) == EHandler::NONE || !lua_rawequal(state, -1, -2)) {
            lua_pushboolean(state, 0);
            return 1;
        }
        lua_pop(state, 1);
        Call(state, found, 1, 2);
        return 1;
    }
    if (PushOwnOperator(state)) {
        Call(state, EHandler::BOUND, 1, 2);
        return 1;
    }
    const EHandler found = PushEither(state, 1, 2, event);
    if (found != EHandler::NONE) {
        Call(state, found, 1, 2);
        return 1;
    }
    switch (kind) {
    case ARITHMETIC:
        return luaL_error(state, "attempt to perform arithmetic on a %s value",
                          luaL_typename(state, lua_isnumber(state, 1) ? 2 : 1));
    case CONCATENATION:
        return luaL_error(state, "attempt to concatenate a %s value",
                          luaL_typename(state, lua_isstring(state, 1) ? 2 : 1));
    case LESS_EQUAL: {
        // Without "__le", a <= b is not (b < a).
        const EHandler less = PushEither(state, 2, 1, "__lt");
        if (less == EHandler::NONE)
            return CompareError(state);
        Call(state, less, 2, 1);
        lua_pushboolean(state, !lua_toboolean(state, -1));
        return 1;
    }
    default:
        return CompareError(state);
    }
}

} // namespace

bool IsBoundOperator(int (*function)(lua_State*))
{
    return function == &BoundOperator;
}

void GuardOperators(lua_State* state)
{
    const std::pair<const char*, EOperator> operators[] = {
        {"__add", ARITHMETIC}, {"__sub", ARITHMETIC}, {"__mul", ARITHMETIC}, {"__div", ARITHMETIC},
        {"__mod", ARITHMETIC}, {"__pow", ARITHMETIC}, {"__unm", MINUS},      {"__concat", CONCATENATION},
        {"__lt", LESS},        {"__le", LESS_EQUAL},  {"__eq", EQUAL},       {"__len", LENGTH},
        {"__call", CALL}};
    for (const auto& entry : operators) {
        lua_pushstring(state, entry.first);
        lua_pushstring(state, entry.first);
        lua_pushinteger(state, entry.second);
        lua_pushvalue(state, -4);
        lua_pushcclosure(state, &BoundOperator, 3);
        lua_rawset(state, -3);
    }
}

} // namespace sandbox
} // namespace sds
