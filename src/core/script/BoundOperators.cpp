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

// Calls the handler on the stack's top as Lua calls a metamethod, with the
// values at `first` and `second`, leaving its first result.
void CallHandler(lua_State* state, int first, int second)
{
    if (lua_type(state, -1) != LUA_TFUNCTION) {
        if (!luaL_getmetafield(state, -1, "__call"))
            luaL_error(state, "attempt to call a %s value", luaL_typename(state, -1));
        lua_pop(state, 1);
    }
    lua_pushvalue(state, first);
    lua_pushvalue(state, second);
    lua_call(state, 2, 1);
}

int CompareError(lua_State* state)
{
    const char* first = luaL_typename(state, 1);
    const char* second = luaL_typename(state, 2);
    if (std::strcmp(first, second) == 0)
        return luaL_error(state, "attempt to compare two %s values", first);
    return luaL_error(state, "attempt to compare %s with %s", first, second);
}

int BoundOperator(lua_State* state)
{
    const char* event = lua_tostring(state, lua_upvalueindex(1));
    const auto kind = static_cast<EOperator>(lua_tointeger(state, lua_upvalueindex(2)));
    if (kind == CALL) {
        if (PushHandler(state, 1, event) == EHandler::NONE)
            return luaL_error(state, "attempt to call a %s value", luaL_typename(state, 1));
        lua_insert(state, 1);
        lua_call(state, lua_gettop(state) - 1, LUA_MULTRET);
        return lua_gettop(state);
    }
    if (kind == MINUS || kind == LENGTH) {
        lua_settop(state, 1);
        const EHandler found = PushHandler(state, 1, event);
        if (found == EHandler::NONE)
            return luaL_error(state,
                              kind == MINUS ? "attempt to perform arithmetic on a %s value"
                                            : "attempt to get length of a %s value",
                              luaL_typename(state, 1));
        // A bound type's operator of one operand takes that one alone.
        lua_pushvalue(state, 1);
        if (found == EHandler::BOUND) {
            lua_call(state, 1, 1);
            return 1;
        }
        lua_insert(state, -2);
        CallHandler(state, 1, 1);
        return 1;
    }
    lua_settop(state, 2);
    if (kind == EQUAL) {
        // Lua asks only when both operands' handlers are the same.
        const bool same = PushHandler(state, 1, event) != EHandler::NONE &&
                          PushHandler(state, 2, event) != EHandler::NONE && lua_rawequal(state, -1, -2);
        if (!same) {
            lua_pushboolean(state, 0);
            return 1;
        }
        lua_pop(state, 1);
        CallHandler(state, 1, 2);
        return 1;
    }
    if (PushHandler(state, 1, event) != EHandler::NONE || PushHandler(state, 2, event) != EHandler::NONE) {
        CallHandler(state, 1, 2);
        return 1;
    }
    switch (kind) {
    case ARITHMETIC:
        return luaL_error(state, "attempt to perform arithmetic on a %s value",
                          luaL_typename(state, lua_isnumber(state, 1) ? 2 : 1));
    case CONCATENATION:
        return luaL_error(state, "attempt to concatenate a %s value",
                          luaL_typename(state, lua_isstring(state, 1) ? 2 : 1));
    case LESS_EQUAL:
        // Without "__le", a <= b is not (b < a).
        if (PushHandler(state, 2, "__lt") != EHandler::NONE || PushHandler(state, 1, "__lt") != EHandler::NONE) {
            CallHandler(state, 2, 1);
            lua_pushboolean(state, !lua_toboolean(state, -1));
            return 1;
        }
        return CompareError(state);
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
        lua_pushcclosure(state, &BoundOperator, 2);
        lua_rawset(state, -3);
    }
}

} // namespace sandbox
} // namespace sds
