#pragma once

struct lua_State;

namespace sds {
namespace sandbox {

// The metatables of the tables a script makes. Lua runs a finalizer ("__gc")
// with the hook off, even while the state closes, and Lua 5.2 reads the dead
// long-text keys of a weak table ("__mode") after freeing them, looking a
// table's weak mode up afresh at every collection.
//
// So setmetatable refuses a metatable with "__gc" or "__mode". Lua holds the
// script's metatable itself, as it would without the sandbox: every event,
// error and cost is Lua's own. A "__gc" added later does nothing, as in Lua
// 5.2, which marks a table for finalizing only when its metatable is set. A
// "__mode" added later would count: a table in use as a metatable is guarded
// by a metatable of the sandbox's, which no script can reach, and which
// refuses "__mode" as a new key (rawset refuses it too). Such a guard is one
// for all metatables in use that have no metatable of their own; one that has
// is given a guard of its own, whose events ask the script's metatable of the
// table, as it is at that moment, and do what Lua does (in Lua, with tail
// calls, so that an error keeps the script's chunk and line).
//
// getmetatable gives the script its own metatable back; neither it nor
// setmetatable reaches the metatables of the program's values or the table of
// globals, which keeps none and is no metatable.

// Replaces "setmetatable", "getmetatable" and "rawset" in the table on the stack's top.
void OpenMetatables(lua_State* state);

enum class EHandler { NONE, FOUND, BOUND };

// Pushes what handles `event` for the value at `index` as Lua would find it
// without the sandbox, and says whether it did: for a table, its script's
// metatable's; for a bound value, its type's operator (BOUND), or nothing
// if the type has none; for other values, their metatable's.
EHandler PushHandler(lua_State* state, int index, const char* event);

// Calls the handler on the stack's top as Lua calls a metamethod from the
// script's line, with the values at `first` and `second`, in its place its
// first result: an error it raises at level 2 names the line of the caller
// of the C function that calls this.
void CallHandler(lua_State* state, int first, int second);

} // namespace sandbox
} // namespace sds
