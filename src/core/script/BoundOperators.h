#pragma once

struct lua_State;

namespace sds {
namespace sandbox {

// The operators of the bound values (CVector, CQuaternion, CTiming, the
// camera...). luabind's dispatch of an operator asserts, aborting the
// program, when its type has no such operator and the value on its left is
// not one of its values ("x" .. v, 1 < v); its messages are its own. These
// answer as Lua 5.2 does for any value: the handler of either operand (the
// type's operator, or a table's), else Lua's message raised at the script's
// line. They are in C for their cost, one call as luabind's dispatch.

// Puts them in the bound values' metatable on the stack's top.
void GuardOperators(lua_State* state);

// Whether the function answers an operator of the bound values.
bool IsBoundOperator(int (*function)(lua_State*));

} // namespace sandbox
} // namespace sds
