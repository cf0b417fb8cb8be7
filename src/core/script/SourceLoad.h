#pragma once

#include <cstddef>

struct lua_State;

namespace sds {
namespace sandbox {

// Compiles a user's text as a function of Lua source onto the stack and
// returns LUA_OK, or pushes why not and returns the failure's status, as
// lua_load does. The text must pass CheckSource (SourceCheck.h) first. Lua
// reads it in parts, and between two parts compiling stops once it has taken
// CScriptLimits::kMostCompileTime of the processor or the state's call is
// stopped (its time, its budget, the program's end): no instruction runs
// while Lua compiles, for the hook to stop. Raises no Lua error.
int LoadSource(lua_State* state, const char* text, std::size_t size, const char* chunkName);

} // namespace sandbox
} // namespace sds
