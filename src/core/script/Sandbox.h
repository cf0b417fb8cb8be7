#pragma once

struct lua_State;

namespace sds {
namespace sandbox {

// Narrows the opened libraries of a state to what user scripts may call: the
// C functions whose work grows with an argument or with a metamethod's answer
// rather than with Lua instructions are capped, made to use raw lengths, or
// have the host's limits checked as soon as they return; the bound types keep
// their "__"-names. Raises a Lua error on failure: call it protected.
void CloseLibraries(lua_State* state);

// The rest of the sandbox, in Lua: run it after CloseLibraries.
extern const char* const kScript;

} // namespace sandbox
} // namespace sds
