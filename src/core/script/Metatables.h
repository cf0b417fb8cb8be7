#pragma once

struct lua_State;

namespace sds {
namespace sandbox {

// The metatables of the tables a script makes. Lua runs a finalizer ("__gc")
// with the hook off, even while the state closes, and Lua 5.2 reads the dead
// long-text keys of a weak table ("__mode") after freeing them; and it looks
// a table's weak mode up afresh at every collection. So the metatable Lua
// holds for a script's table is the sandbox's own, which no script can reach:
// its events ask the script's metatable, as it is at that moment, for what to
// do, and do what Lua would do without it; it has no "__gc" and no "__mode".
// getmetatable gives the script its own metatable back, setmetatable refuses
// one with "__gc" or "__mode" (added later, they do nothing), and neither
// reaches the metatables of the program's values or the table of globals.

// Replaces "setmetatable" and "getmetatable" in the table on the stack's top.
void OpenMetatables(lua_State* state);

} // namespace sandbox
} // namespace sds
