#pragma once

#include <string>
#include <vector>

// Lua that a user could type into a force function or bring in a scene, a
// contact table or a camera script, to crash, freeze or exhaust the program,
// with words of the error that refuses or stops it. One table for the tests
// of the editor's check, of the wind regions a scene flies with, of the
// force-field judge and of the script cameras.
struct CHostileScript
{
    // Where a force function carries the code: in its chunk, in "Update" or in "CalculateForce".
    enum EPlace { AT_LOAD, IN_UPDATE, IN_FORCE };

    const char* m_What;
    const char* m_Code;
    EPlace m_Place;
    const char* m_Message;
    // Only a frame's budget stops it: run once, as a scoring rule is, it ends in time.
    bool m_TooLongForAFrameOnly;
    // Its own guard and a frame's budget race: a megabyte of fresh memory
    // costs the processor milliseconds in page faults (filling 16 MB about
    // twice a frame's budget), and the budget is looked at only between
    // instructions, so on a busy machine it may come first.
    bool m_RacesTheFrameBudget = false;
};

inline const std::vector<CHostileScript>& HostileScripts()
{
    static const std::vector<CHostileScript> scripts = {
        // Crashes: errors where the program reads or sets globals.
        {"an erring __newindex on the globals", "setmetatable(_G, {__newindex = function() error('boom') end})",
         CHostileScript::AT_LOAD, "the table of globals keeps no metatable", false},
        {"an erring __index on the globals", "setmetatable(_G, {__index = function() error('boom') end})",
         CHostileScript::IN_FORCE, "the table of globals keeps no metatable", false},
        // Freezes: finalizers run with no limit, even while the state closes.
        {"an endless finalizer", "setmetatable({}, {__gc = function() while true do end end}) collectgarbage()",
         CHostileScript::AT_LOAD, "finalizers (__gc) are not allowed", false},
        {"an endless finalizer of a bound type", "CVector.__finalize = function() while true do end end",
         CHostileScript::IN_UPDATE, "'__finalize' cannot be set", false},
        {"an endless finalizer of a bound value",
         "local v = CVector(1, 2, 3) v.__finalize = function() while true do end end collectgarbage()",
         CHostileScript::IN_FORCE, "'__finalize' cannot be set", false},
        {"a class of Lua with an endless finalizer", "class 'Spin' function Spin:__finalize() while true do end end",
         CHostileScript::AT_LOAD, "attempt to call global 'class'", false},
        // Freezes inside library functions.
        {"a pattern that backtracks for minutes", "string.find(('a'):rep(16), ('a*'):rep(16) .. 'b')",
         CHostileScript::IN_FORCE, "string.find is not available", false},
        {"a pattern method", "local s = ('a'):rep(16) s:match(('a*'):rep(16) .. 'b')", CHostileScript::AT_LOAD,
         "string.match is not available", false},
        {"a text of 1.5 GB", "local s = string.rep('x', 1.5e9)", CHostileScript::IN_UPDATE,
         "string.rep: the text would be longer than", false},
        // Freezes out of reach of the instruction hook: a message handler runs
        // with the hooks off, and library functions loop in C.
        {"an endless message handler", "xpcall(function() error('x') end, function(m) while true do end end)",
         CHostileScript::IN_FORCE, "script stopped", false},
        {"a long message handler", "xpcall(function() error('x') end, function(m) for i = 1, 1e8 do end end)",
         CHostileScript::AT_LOAD, "script stopped", false},
        {"endless handlers caught again and again",
         "while true do pcall(xpcall, function() while true do end end, function() while true do end end) end",
         CHostileScript::IN_UPDATE, "script stopped", false},
        {"an endless handler of a stop inside a library call",
         "xpcall(table.sort, function() while true do end end, {3, 2, 1}, function() while true do end end)",
         CHostileScript::IN_FORCE, "script stopped", false},
        {"an empty text repeated 2^31 times", "local s = string.rep('', 2^31 - 1)", CHostileScript::IN_FORCE,
         "string.rep: the text would be longer than", false},
        {"table.remove of a table 2^31 long by __len",
         "table.remove(setmetatable({}, {__len = function() return 2^31 - 2 end}), 1) error('table.remove returned')",
         CHostileScript::IN_FORCE, "table.remove returned", false},
        {"table.insert into a table 2^31 long by __len",
         "table.insert(setmetatable({}, {__len = function() return 2^31 - 2 end}), 1, 0) error('table.insert "
         "returned')",
         CHostileScript::IN_UPDATE, "table.insert returned", false},
        {"table.sort of half a million numbers",
         "local t = {} for i = 1, 5e5 do t[i] = (i * 7919) % 1000003 end table.sort(t)", CHostileScript::IN_FORCE,
         "script stopped", false},
        // A list made in one step of 40,960 values has a first part of the
        // size of 16,384 keys.
        {"a list of 40,960 bytes of a text", "local t = {('x'):rep(40960):byte(1, -1)}", CHostileScript::IN_UPDATE,
         "string.byte: at most 10000 values at once", false},
        {"a million values unpacked again and again",
         "local t = setmetatable({}, {__len = function() return 2^19 end}) while true do select('#', unpack(t)) end",
         CHostileScript::IN_FORCE, "unpack: at most", false},
        {"a text over 1 MB made one instruction at a time",
         "local s = ('x'):rep(2^19 + 64) while true do local t = s .. s end", CHostileScript::IN_UPDATE,
         "a text longer than 1 MB", false, true},
        // Just over what compiles at once: making a longer text first spends
        // the frame's time on a busy machine before the cap is reached.
        {"a text over 64 KB compiled again and again", "local s = ('x=1 '):rep(2^14 + 1) while true do load(s) end",
         CHostileScript::IN_FORCE, "load: the text would be longer than", false},
        {"a text of 1 MB compiled from pieces",
         "local s = ('x=1 '):rep(2^16) local n = 0 "
         "while true do load(function() n = n + 1 if n % 5 == 0 then return nil end return s end) end",
         CHostileScript::IN_UPDATE, "load: the text would be longer than", false},
        {"a number of a million digits read again and again", "local s = ('1'):rep(2^20) while true do tonumber(s) end",
         CHostileScript::IN_FORCE, "script stopped", false},
        {"printing long texts a thousand times",
         "local s = ('x'):rep(4096) for i = 1, 1000 do Print(s) PrintLine(1, s) print(s) end error('printing "
         "returned')",
         CHostileScript::IN_UPDATE, "printing returned", false},
        // Exhaustion.
        {"memory without end",
         "local t = {} local s = ('0123456789abcdef'):rep(65535) for i = 1, 1000 do t[i] = s .. i end",
         CHostileScript::IN_FORCE, "needs more than 16 MB of memory", false, true},
        {"the collector stopped", "collectgarbage('stop')", CHostileScript::AT_LOAD,
         "only \"collect\" and \"count\" are allowed", false},
        {"a loop too long for a frame", "for i = 1, 2000000 do end", CHostileScript::IN_FORCE, "in one frame", true},
        // Blocked before: endless loops and recursion, files, processes, debug
        // access, modules, coroutines and bytecode.
        {"an endless loop", "while true do end", CHostileScript::IN_UPDATE, "script stopped", false},
        {"an endless loop that catches its stop", "while true do pcall(function() while true do end end) end",
         CHostileScript::IN_FORCE, "script stopped", false},
        {"endless recursion", "local function f() return 1 + f() end f()", CHostileScript::AT_LOAD, "script stopped",
         false},
        {"files", "io.open('/etc/passwd')", CHostileScript::AT_LOAD, "attempt to index global 'io'", false},
        {"processes", "os.exit(1)", CHostileScript::IN_UPDATE, "attempt to index global 'os'", false},
        {"the debug library", "debug.sethook()", CHostileScript::IN_FORCE, "attempt to index global 'debug'", false},
        {"modules", "require('os')", CHostileScript::AT_LOAD, "attempt to call global 'require'", false},
        {"script files", "dofile('/etc/passwd')", CHostileScript::AT_LOAD, "attempt to call global 'dofile'", false},
        {"coroutines", "coroutine.wrap(function() end)()", CHostileScript::IN_FORCE,
         "attempt to index global 'coroutine'", false},
        // Crashes of Lua 5.2 itself, kept out of its reach. Precompiled
        // chunks are not checked by Lua: a bad upvalue index, jump or constant
        // corrupts the program.
        {"a damaged precompiled chunk",
         "assert(load('\\27Lua\\82\\0\\1\\4\\8\\4\\8\\0' .. ('\\255'):rep(64), 'x', 'b'))()", CHostileScript::IN_UPDATE,
         "a precompiled (binary) chunk is not accepted", false},
        {"bytecode of a function", "assert(load(string.dump(function() end)))()", CHostileScript::AT_LOAD,
         "attempt to call field 'dump'", false},
        // The compiler writes out of its arrays on a generic "for" of four
        // expressions with a "local function" in its body.
        {"a text the compiler writes out of bounds on", "for k in a, b, c, d do local function f() end end",
         CHostileScript::AT_LOAD, "a generic 'for' takes at most 3 expressions after 'in'", false},
        {"the same text given to load",
         "assert(load('local t = {} for k, v in next, t, nil, nil, 0 do local function f() end end'))()",
         CHostileScript::IN_FORCE, "a generic 'for' takes at most 3 expressions after 'in'", false},
        // Lua reads the dead long-text keys of an all-weak table after freeing them.
        {"a weak table with dead long keys",
         "local a = setmetatable({}, {__mode = 'kv'}) a[string.rep('a', 262144)] = 25 a[string.rep('b', 262144)] = {} "
         "a[{}] = 14 collectgarbage() local k = next(a) a[k] = nil k = nil collectgarbage() "
         "local x = a[string.rep('b', 262144)]",
         CHostileScript::IN_FORCE, "weak tables (__mode) are not allowed", false},
        // Lua looks the weak mode up at every collection: a mode given later
        // would count, and is refused. Its keys are shorter here, to keep
        // within a frame; the fuzz corpus has the crash at full length.
        {"a weak mode given to a metatable in use",
         "local mt = {} local a = setmetatable({}, mt) mt.__mode = 'kv' a[string.rep('a', 1024)] = 25 "
         "a[string.rep('b', 1024)] = {} a[{}] = 14 collectgarbage() local k = next(a) a[k] = nil k = nil "
         "collectgarbage() local x = a[string.rep('b', 1024)] "
         "error(next(a) and 'the table stayed strong' or 'the table became weak')",
         CHostileScript::AT_LOAD, "'__mode' cannot be set on a metatable", false},
        {"a weak mode set raw on a metatable in use", "local mt = {} setmetatable({}, mt) rawset(mt, '__mode', 'k')",
         CHostileScript::IN_UPDATE, "'__mode' cannot be set on a metatable", false},
        {"a finalizer on the metatable of bound values",
         "getmetatable(CVector(1, 2, 3)).__gc = function() while true do end end", CHostileScript::IN_UPDATE,
         "attempt to index a nil value", false},
        // Metamethods that call themselves, or tables that index each other.
        {"an __eq that compares its operands again",
         "local mt = {} mt.__eq = function(a, b) return a == b end "
         "local same = setmetatable({}, mt) == setmetatable({}, mt)",
         CHostileScript::IN_FORCE, "stack overflow", false},
        {"a __concat and a __lt that call themselves",
         "local mt = {} mt.__concat = function(a, b) return a .. b end mt.__lt = function(a, b) return a < b end "
         "local t = setmetatable({}, mt) pcall(function() return t < t end) local s = t .. t",
         CHostileScript::IN_UPDATE, "stack overflow", false},
        {"two tables each the other's __index",
         "local a, b = {}, {} setmetatable(a, {__index = b}) setmetatable(b, {__index = a}) local x = a.x",
         CHostileScript::AT_LOAD, "loop in gettable", false},
        // Lua 5.2's tostring passes on whatever __tostring gives, a table too.
        {"a __tostring that gives no text, printed",
         "local t = setmetatable({}, {__tostring = function() return {} end}) print(t) "
         "local s = string.format('%s', t) error('printed ' .. type(tostring(t)))",
         CHostileScript::IN_FORCE, "printed table", false},
        {"a format of a huge width", "string.format('%099999999d', 1)", CHostileScript::AT_LOAD, "invalid format",
         false},
        {"brackets nested 30,000 deep", "assert(load(('('):rep(30000) .. '1' .. (')'):rep(30000)))",
         CHostileScript::IN_UPDATE, "too many C levels", false},
        {"a text of 512 MB kept", "kept = string.rep('x', 2^29)", CHostileScript::AT_LOAD,
         "string.rep: the text would be longer than", false},
        {"an endless loop after the hook is taken away", "debug.sethook() while true do end", CHostileScript::IN_FORCE,
         "attempt to index global 'debug'", false},
        // Crashes of the bindings: luabind's constructor takes any value as the
        // object to build, and ipairs' step of a script's table read any value as one.
        {"a constructor given no object", "CVector.__init(nil, 1, 2, 3)", CHostileScript::IN_UPDATE,
         "'__init' cannot be read", false},
        {"a value constructed again", "local v = CQuaternion(1, 0, 0, 0) v.__init(v, 1, 2, 3, 4)",
         CHostileScript::IN_FORCE, "'__init' cannot be read", false},
        {"a type constructed into another", "CTiming.__init(CVector)", CHostileScript::AT_LOAD,
         "'__init' cannot be read", false},
        {"the step of ipairs given a number", "local step = ipairs(setmetatable({}, {})) step(5, 0)",
         CHostileScript::IN_UPDATE, "table expected, got number", false},
        // Crashes of the bindings: luabind's dispatch of an operator aborted
        // the program when the type had no such operator and a value of
        // another type came first. Lua's messages, as for any userdata.
        {"a text joined with a bound value", "Print('jumper at ' .. CVector(1, 2, 3))", CHostileScript::IN_UPDATE,
         "attempt to concatenate a userdata value", false},
        {"a bound value compared with a number", "local far = CVector(1, 2, 3) > 5", CHostileScript::IN_FORCE,
         "attempt to compare number with userdata", false},
        {"a number compared with a bound value", "local near = 1 < CTiming()", CHostileScript::AT_LOAD,
         "attempt to compare number with userdata", false},
        {"a number's remainder by a vector", "local r = 3 % CVector(1, 2, 3)", CHostileScript::IN_UPDATE,
         "attempt to perform arithmetic on a userdata value", false},
        {"a number to the power of a quaternion", "local p = 2 ^ CQuaternion(1, 0, 0, 0)", CHostileScript::IN_FORCE,
         "attempt to perform arithmetic on a userdata value", false},
        {"a number joined with the timing", "local s = 1 .. CTiming()", CHostileScript::AT_LOAD,
         "attempt to concatenate a userdata value", false},
        {"a bound value's error caught at its line",
         "local caught, said = pcall(function() return 'at ' .. CVector(1, 2, 3) end) "
         "local _, line = pcall(function() error('attempt to concatenate a userdata value') end) "
         "error(not caught and said == line and 'caught at its line' or said, 0)",
         CHostileScript::IN_FORCE, "caught at its line", false},
        // Lua takes a comparison's handler from either operand, and a script's
        // error raised at level 2 in a handler names the line that used it.
        {"comparisons by either operand's handler",
         "local obj = setmetatable({v = 3}, {__lt = function(a, b) "
         "return (type(a) == 'table' and a.v or a) < (type(b) == 'table' and b.v or b) end}) "
         "local t = setmetatable({}, {__lt = function() return true end}) "
         "error('answers ' .. tostring(2 < obj) .. ' ' .. tostring(obj <= 5) .. ' ' .. tostring(obj > 2) .. ' ' .. "
         "tostring(t < 'x') .. ' ' .. tostring('x' < t) .. ' ' .. tostring(t < {}), 0)",
         CHostileScript::IN_UPDATE, "answers true true true true true true", false},
        {"a number compared with a table", "local b = 1 < {}", CHostileScript::IN_FORCE,
         "attempt to compare number with table", false},
        {"a strict table's error at its reader's line",
         "local strict = setmetatable({}, {__index = function(t, k) error('no field ' .. k, 2) end}) "
         "local _, said = pcall(function() return strict.speed end) "
         "local _, line = pcall(function() error('no field speed') end) error(said == line and 'at its line' or said, "
         "0)",
         CHostileScript::AT_LOAD, "at its line", false},
        {"a read-only table's error at its writer's line",
         "local fixed = setmetatable({}, {__newindex = function(t, k) error('read-only ' .. k, 2) end}) "
         "local _, said = pcall(function() fixed.speed = 1 end) "
         "local _, line = pcall(function() error('read-only speed') end) error(said == line and 'at its line' or said, "
         "0)",
         CHostileScript::IN_UPDATE, "at its line", false},
        {"a class's error through its parent's metatable at the line",
         "local Base = setmetatable({}, {__index = function(t, k) error('no member ' .. k, 2) end}) "
         "Base.__index = Base local Derived = setmetatable({}, {__index = Base}) Derived.__index = Derived "
         "local object = setmetatable({}, Derived) local _, said = pcall(function() return object.speed end) "
         "local _, line = pcall(function() error('no member speed') end) error(said == line and 'at its line' or said, "
         "0)",
         CHostileScript::IN_FORCE, "at its line", false},
        {"a loop of __index tables at its reader's line",
         "local a, b = {}, {} setmetatable(a, {__index = b}) setmetatable(b, {__index = a}) "
         "local _, said = pcall(function() return a.x end) "
         "local _, line = pcall(function() error('loop in gettable') end) error(said == line and 'at its line' or "
         "said, 0)",
         CHostileScript::IN_UPDATE, "at its line", false},
    };
    return scripts;
}

// Whether what stopped a script a frame at a time said why: the script's
// own reason, or, where the two race, the frame's budget.
inline bool SaysWhyItStopped(const CHostileScript& script, const std::string& said)
{
    return said.find(script.m_Message) != std::string::npos ||
           (script.m_RacesTheFrameBudget && said.find("script stopped: it ran for more than") != std::string::npos);
}

// The script as a force function: its code where it goes, the rest harmless.
inline std::string HostileForceFunction(const CHostileScript& script)
{
    const std::string code = script.m_Code;
    const std::string update = "function Update() end\n";
    const std::string force = "function CalculateForce() return CVector(0, 0, 0) end\n";
    switch (script.m_Place) {
    case CHostileScript::AT_LOAD:
        return code + "\n" + update + force;
    case CHostileScript::IN_UPDATE:
        return "function Update() " + code + " end\n" + force;
    case CHostileScript::IN_FORCE:
        break;
    }
    return update + "function CalculateForce() " + code + " return CVector(0, 0, 0) end\n";
}

// The script as a camera script file: its code where it goes (where a force
// function asks for forces, a camera initializes), the rest harmless.
inline std::string HostileCameraScript(const CHostileScript& script)
{
    const std::string code = script.m_Code;
    const std::string initialize = "function Initialize() end\n";
    const std::string update = "function Update() end\n";
    switch (script.m_Place) {
    case CHostileScript::AT_LOAD:
        return code + "\n" + initialize + update;
    case CHostileScript::IN_UPDATE:
        return initialize + "function Update() " + code + " end\n";
    case CHostileScript::IN_FORCE:
        break;
    }
    return "function Initialize() " + code + " end\n" + update;
}
