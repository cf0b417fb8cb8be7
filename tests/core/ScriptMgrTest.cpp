#include <gtest/gtest.h>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <thread>

#include <time.h>
#include <vector>

#include "core/script/ScriptBudget.h"
#include "core/script/ScriptMgr.h"
#include "core/script/SourceCheck.h"
#include "support/CapturingLogMgr.h"
#include "support/FakeConsole.h"
#include "support/TempDir.h"

using sds::CScriptMgr;

namespace {

std::string Message(const std::exception& e)
{
    return e.what();
}

class ScriptMgrTest : public ::testing::Test
{
protected:
    // The text of tostring(expression), evaluated in the script state.
    std::string Eval(const std::string& expression)
    {
        m_Script.RunScript("result_ = tostring(" + expression + ")");
        lua_State* state = m_Script.GetState();
        lua_getglobal(state, "result_");
        const std::string text = lua_tostring(state, -1) ? lua_tostring(state, -1) : "<nil>";
        lua_pop(state, 1);
        return text;
    }

    std::string RunFailure(const std::string& text)
    {
        try {
            m_Script.RunScript(text);
        } catch (const std::exception& e) {
            return Message(e);
        }
        return "no failure";
    }

    // Calls a global function the way owners do: a protected call from the program.
    int Call(const std::string& function)
    {
        lua_State* state = m_Script.GetState();
        lua_getglobal(state, function.c_str());
        const int result = lua_pcall(state, 0, 0, 0);
        if (result != LUA_OK) {
            m_LastError = lua_tostring(state, -1);
            lua_pop(state, 1);
        }
        return result;
    }

    CCapturingLogMgr m_Log;
    CScriptMgr m_Script{"dofile"};
    std::string m_LastError;
};

} // namespace

TEST_F(ScriptMgrTest, BoundTypes)
{
    const std::pair<const char*, const char*> cases[] = {
        {"CVector(1,2,3) * 2", "2,4,6"},
        {"CVector(1,2,3) + CVector(1,1,1)", "2,3,4"},
        {"CVector(1,2,3) - CVector(1,1,1)", "0,1,2"},
        {"CVector(2,4,6) / 2", "1,2,3"},
        {"CVector(2,4,6) / CVector(2,2,3)", "1,2,2"},
        {"CVector(1,2,3) * CVector(2,2,2)", "2,4,6"},
        {"-CVector(1,2,3)", "-1,-2,-3"},
        {"CVector(1,2,3) == CVector(1,2,3)", "true"},
        {"CVector(1,2,3) == CVector(1,2,4)", "false"},
        {"CVector(3,4,0):length()", "5"},
        {"CVector(1,0,0):cross(CVector(0,1,0))", "0,0,1"},
        {"CVector(1,2,3).y", "2"},
        {"CVector.UNIT_X", "1,0,0"},
        {"CVector.NEGATIVE_UNIT_Z", "0,0,-1"},
        {"CVector.UNIT_SCALE", "1,1,1"},
        {"CVector.ZERO:is_zero()", "true"},
        {"CVector(0,0,1e-30):is_zero()", "false"},
        {"CVector.MAX_POSITIVE.x > 1e38 and CVector.MAX_NEGATIVE.x < -1e38", "true"},
        {"CQuaternion.IDENTITY", "1,0,0,0"},
        {"CQuaternion.ZERO", "0,0,0,0"},
        {"CQuaternion(1,2,3,4) + CQuaternion(1,1,1,1)", "2,3,4,5"},
        {"CQuaternion(1,2,3,4) * 2", "2,4,6,8"},
        {"CQuaternion(1,0,0,0) * CQuaternion(0,1,0,0)", "0,1,0,0"},
        {"CQuaternion(0,0,1,0) * CVector(1,0,0)", "-1,0,0"},
        {"CQuaternion(2,0,0,0):norm()", "4"},
        {"CQuaternion(2,0,0,0):normalize()", "4"},
        {"CQuaternion.IDENTITY:getYaw() == 0", "true"},
        {"CQuaternion.IDENTITY:getRoll() == 0 and CQuaternion.IDENTITY:getPitch() == 0", "true"},
        {"CQuaternion(1,2,3,4) == CQuaternion(1,2,3,4)", "true"},
        {"CTiming().m_Global + CTiming().m_Elapsed", "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.second, Eval(c.first)) << c.first;

    // A quaternion a little off unit length would give asin(1.28): no NaN.
    EXPECT_EQ("true", Eval("math.abs(CQuaternion(0.8, 0, 0.8, 0):getYaw() - 90) < 1e-3"));
    m_Script.SetGlobalVector("Pos", sds::CVector(1.5f, 2.0f, -3.0f));
    EXPECT_EQ("1.5,2,-3", Eval("Pos"));

    // luabind builds its objects in a userdata's contents: they have malloc's alignment.
    lua_State* state = m_Script.GetState();
    for (const char* value : {"Pos", "CVector.ZERO", "CQuaternion.IDENTITY", "CTiming()"}) {
        m_Script.RunScript(std::string("value_ = ") + value);
        lua_getglobal(state, "value_");
        EXPECT_EQ(0u, reinterpret_cast<std::uintptr_t>(lua_touserdata(state, -1)) % alignof(std::max_align_t)) << value;
        lua_pop(state, 1);
    }
}

TEST_F(ScriptMgrTest, FailuresNameTheScriptAndLogLuasMessage)
{
    EXPECT_EQ("Could not RunScript: x =", RunFailure("x ="));
    ASSERT_EQ(1u, m_Log.m_Lines.size());
    EXPECT_EQ(0u, m_Log.m_Lines[0].find("Error: Script error: ")) << m_Log.m_Lines[0];
    EXPECT_NE(std::string::npos, m_Log.m_Lines[0].find("<eof>")) << m_Log.m_Lines[0];

    // The whole text is compiled, not a prefix up to a zero byte; bytecode is refused.
    const std::string afterZero("ok = 1\0 not lua", 15);
    EXPECT_EQ("Could not RunScript: ok = 1", RunFailure(afterZero)); // what() ends at the zero
    EXPECT_EQ("nil", Eval("ok"));
    const std::string bytecode = "\x1bLua\x52\x00\x01\x04\x08\x04\x08\x00";
    EXPECT_EQ("Could not RunScript: " + bytecode, RunFailure(bytecode));
    EXPECT_TRUE(m_Log.HasContaining("a precompiled (binary) chunk is not accepted"));

    EXPECT_EQ("Could not RunScript: error('boom')", RunFailure("error('boom')"));
    EXPECT_TRUE(m_Log.HasContaining("boom"));
    // The messages were popped.
    EXPECT_EQ(0, lua_gettop(m_Script.GetState()));
    EXPECT_EQ("2", Eval("1 + 1"));
}

TEST_F(ScriptMgrTest, EndlessScriptsStopWithAnError)
{
    const char* endless[] = {
        "while true do end",
        "local function f() return f() end f()",
        // Catching the error does not keep the loop alive.
        "while true do pcall(function() while true do end end) end",
        "local t = {} while true do t[#t + 1] = CVector(1, 2, 3) * 2 end",
    };
    for (const char* script : endless) {
        m_Log.m_Lines.clear();
        EXPECT_EQ(std::string("Could not RunScript: ") + script, RunFailure(script));
        EXPECT_TRUE(m_Log.HasContaining("script stopped after 10 million instructions")) << script;
        // The state is usable again at once.
        EXPECT_EQ("3", Eval("1 + 2")) << script;
    }
}

TEST_F(ScriptMgrTest, InstructionBudgetIsPerCallFromTheProgram)
{
    // Six million instructions: more than half of the budget.
    m_Script.RunScript("function long() for i = 1, 6000000 do end end\n"
                       "function endless() while true do end end");
    EXPECT_EQ(LUA_OK, Call("long"));
    EXPECT_EQ(LUA_OK, Call("long"));
    EXPECT_EQ(LUA_ERRRUN, Call("endless"));
    EXPECT_NE(std::string::npos, m_LastError.find("script stopped")) << m_LastError;
    EXPECT_EQ(LUA_OK, Call("long"));
}

TEST_F(ScriptMgrTest, LoadingMethods)
{
    CTempDir dir;
    // Quotes and backslashes in the name must not break the statement.
    const std::string file = dir.File("set \"a\" \\ b.lua");
    std::ofstream(file) << "loaded = (loaded or 0) + 1";

    m_Script.LoadScript(file);
    EXPECT_EQ("1", Eval("loaded"));

    CScriptMgr unknown("Dofile");
    EXPECT_EQ(CScriptMgr::LM_DOFILE, unknown.GetLoadingMethod());
    unknown.LoadScript(file);

    CScriptMgr load("load");
    EXPECT_EQ(CScriptMgr::LM_LOAD, load.GetLoadingMethod());
    load.LoadScript(file);
    EXPECT_THROW(load.LoadScript(""), std::runtime_error);
    m_Log.m_Lines.clear();
    load.LoadScript(dir.File("missing.lua"));
    EXPECT_EQ((std::vector<std::string>{"Error: Could not load script file for free camera: " + dir.File("missing.lua")}),
              m_Log.m_Lines);

    CScriptMgr require("require");
    try {
        require.LoadScript("camera.lua");
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_EQ("Could not RunScript: require(\"camera.lua\");\n", std::string(e.what()));
    }
    try {
        m_Script.LoadScript(dir.File("missing.lua"));
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_EQ("Could not RunScript: dofile(\"" + dir.File("missing.lua") + "\");\n", std::string(e.what()));
    }
}

// The check before Lua compiles a text reads its tokens as Lua's lexer does:
// a generic "for" of four expressions is refused wherever the code has one,
// and nowhere else, whatever strings, comments and brackets stand around it.
TEST(SourceCheck, RefusesWhatTheCompilerCannotTakeAndNothingElse)
{
    const std::string refused = "a generic 'for' takes at most 3 expressions after 'in'";
    const std::pair<const char*, const char*> cases[] = {
        {"for k in a, b, c, d do local function f() end end", ":1: "},
        {"x = 1\n\nfor k, v in next, t, nil, nil do end", ":3: "},
        {"for k in f(a, b, c, d), g(function(x, y, z) end), h do end", ""},
        {"for k in a, b, (c), {d, e} do end", ":1: "},
        {"for k in (function() for i in a, b, c do end end)(), 1, 2, 3 do end", ":1: "},
        {"for k in next, t do for i in a, b, c, d do end end", ":1: "},
        {"for i = 1, 10, 2 do local function f() end end", ""},
        {"x = 'for k in a, b, c, d do' y = \"for k in a, b, c, d do\"", ""},
        {"--[[ for k in a, b, c, d do ]] -- for k in a, b, c, d do", ""},
        {"x = [==[ for k in a, b, c, d do ]] ]=] ]==] y = 1", ""},
        {"x = '--[[' for k in a, b, c, d do end", ":1: "},
        {"x = \"\\\"\" for k in a, b, c, d do end", ":1: "},
        {"x = 'a\\z\n  b' for k in a, b, c, d do end", ":2: "},
        {"x = 0x1p-4 + 1e-5 for k in a, b, c, d do end", ":1: "},
        {"t = {[1] = 2, [3] = {4, 5}} for k in pairs(t) do end", ""},
        {"for k in a, b, c do end for j in a, b, c do end", ""},
    };
    for (const auto& c : cases) {
        const std::string text = c.first;
        const std::string fault = sds::sandbox::CheckSource(text.data(), text.size(), "=chunk");
        if (*c.second)
            EXPECT_EQ(std::string("chunk") + c.second + refused, fault) << text;
        else
            EXPECT_EQ("", fault) << text;
    }
    const std::string binary = "\x1bLua";
    EXPECT_EQ("chunk: a precompiled (binary) chunk is not accepted, only source text",
              sds::sandbox::CheckSource(binary.data(), binary.size(), "=chunk"));

    // What compiles in a fraction of a second, whatever its constants.
    const std::string longest(sds::CScriptLimits::kMostSourceBytes, ' ');
    EXPECT_EQ("", sds::sandbox::CheckSource(longest.data(), longest.size(), "=chunk"));
    EXPECT_EQ("chunk: the text is 65537 bytes long, more than the 65536 a script may have",
              sds::sandbox::CheckSource((longest + " ").c_str(), longest.size() + 1, "=chunk"));
    std::string literals = "t = {";
    for (int i = 0; i < 2048; ++i)
        literals += (i % 2 ? "'a'," : "1,") + std::string(i == 1000 ? "\n" : "");
    EXPECT_EQ("", sds::sandbox::CheckSource(literals.data(), literals.size(), "=chunk"));
    literals += "-- 3 in a comment is none\n[[text]]}";
    EXPECT_EQ("chunk:3: more than 2048 numbers and texts are written in the text, the most a script may have",
              sds::sandbox::CheckSource(literals.data(), literals.size(), "=chunk"));
}

// The program reads script files as text, as Lua's loader would; a
// precompiled chunk is refused, and Lua's messages name the file.
TEST_F(ScriptMgrTest, ScriptFilesAreReadAsText)
{
    CTempDir dir;
    const struct
    {
        const char* name;
        std::string content;
        const char* reason; // empty: it runs
    } files[] = {
        {"shebang.lua", "#!/usr/bin/lua\nran = 1\nerror('at line 3')", "shebang.lua:3: at line 3"},
        {"bom.lua", "\xEF\xBB\xBF# comment\r\nran = 2", ""},
        {"bytecode.lua", std::string("\x1bLua\x52\x00\x01\x04\x08\x04\x08\x00", 12) + std::string(64, '\xff'),
         "bytecode.lua: a precompiled (binary) chunk is not accepted"},
        {"after.lua", "#!\n\x1bLua", "after.lua: a precompiled (binary) chunk is not accepted"},
        {"compiler.lua", "x = 1\nfor k in next, {}, nil, 4 do local function f() end end",
         "compiler.lua:2: a generic 'for' takes at most 3 expressions after 'in'"},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        const std::string path = dir.File(file.name);
        std::ofstream(path, std::ios::binary) << file.content;
        for (const char* method : {"dofile", "load"}) {
            CScriptMgr script(method);
            std::string reason;
            try {
                script.LoadScript(path);
            } catch (const sds::CScriptException& e) {
                reason = e.GetReason();
            }
            EXPECT_NE(std::string::npos, reason.find(file.reason)) << method << ": " << reason;
            if (!*file.reason) {
                EXPECT_EQ("", reason) << method;
            }
        }
    }
}

TEST_F(ScriptMgrTest, PrintingGoesToTheConsoleOrElseTheLog)
{
    m_Script.RunScript("Print('hello') PrintLine(2, 'status')");
    EXPECT_EQ((std::vector<std::string>{"hello", "status"}), m_Log.m_Lines);

    CFakeConsole console;
    m_Script.RunScript("Print('hello') PrintLine(2, 'status')");
    EXPECT_EQ((std::vector<std::string>{"Print hello !", "Line 2 status !"}), console.m_Calls);
    // A negative line would be a huge one to the console.
    m_Script.RunScript("PrintLine(-1, 'x')");
    EXPECT_EQ(2u, console.m_Calls.size());
    EXPECT_TRUE(m_Log.HasContaining("Error: PrintLine: no console line -1"));

    ::testing::internal::CaptureStdout();
    m_Script.RunScript("print('a') print('b', 1)");
    EXPECT_EQ("ab\t1", ::testing::internal::GetCapturedStdout());

    // A user's script prints lines the console can show, and only so often in a frame.
    CScriptMgr user("dofile");
    auto budget = std::make_shared<sds::CScriptBudget>(std::chrono::seconds(10));
    user.SetBudget(budget);
    user.RunScript("function Flood() for i = 1, 1000 do Print(('x'):rep(300)) PrintLine(1, 'y') end end");
    for (int frame = 0; frame < 2; ++frame) {
        console.m_Calls.clear();
        budget->Start();
        user.CallFunction("Flood");
        user.CallFunction("Flood");
        ASSERT_EQ(CScriptLimits::kPrintsPerFrame, console.m_Calls.size());
        EXPECT_EQ("Print " + std::string(CScriptLimits::kPrintLimit, 'x') + "... !", console.m_Calls[0]);
        EXPECT_EQ("Line 1 y !", console.m_Calls[1]);
    }
    EXPECT_TRUE(m_Log.HasContaining("the rest of its printing in this frame is dropped"));
    budget->Start();
    ::testing::internal::CaptureStdout();
    user.RunScript("for i = 1, 1000 do print(('x'):rep(300)) end");
    EXPECT_EQ(CScriptLimits::kPrintsPerFrame * (CScriptLimits::kPrintLimit + 3),
              ::testing::internal::GetCapturedStdout().size());
}

TEST_F(ScriptMgrTest, UserTextsRunInASandbox)
{
    CScriptMgr user("dofile");
    const auto eval = [&user](const std::string& expression) {
        user.RunScript("result_ = tostring(" + expression + ")");
        lua_getglobal(user.GetState(), "result_");
        const std::string text = lua_tostring(user.GetState(), -1);
        lua_pop(user.GetState(), 1);
        return text;
    };
    for (const char* library : {"string", "table", "math"})
        EXPECT_EQ("table", eval(std::string("type(") + library + ")")) << library;
    for (const char* name : {"io", "os", "debug", "coroutine", "package", "require", "dofile", "loadfile", "loadstring"})
        EXPECT_EQ("nil", eval(name)) << name;
    EXPECT_EQ("5,7,9", eval("CVector(1,2,3) + CVector(4,5,6)"));
    EXPECT_EQ("3", eval("math.floor(3.7)"));

    // Source text loads, whole or in pieces, with or without an environment;
    // precompiled chunks do not, and none can be made.
    EXPECT_EQ("42", eval("load('return 40 + 2')()"));
    EXPECT_EQ("7", eval("load('return x', 'chunk', 'b', {x = 7})()"));
    EXPECT_EQ("9", eval("(function() local parts = {'return ', '4 ', '+ 5'} local i = 0 "
                        "return load(function() i = i + 1 return parts[i] end)() end)()"));
    EXPECT_EQ("42", eval("(function() local parts = {'return ', 4, 2} local i = 0 "
                         "return load(function() i = i + 1 return parts[i] end)() end)()"));
    EXPECT_EQ("nil", eval("string.dump"));
    EXPECT_EQ("nil [string \"x\"]: a precompiled (binary) chunk is not accepted, only source text",
              eval("table.concat({tostring(load('\\27Lua', 'x'))}, ' ') .. ' ' .. select(2, load('\\27Lua', 'x'))"));
    EXPECT_EQ("(load):1: a generic 'for' takes at most 3 expressions after 'in'",
              eval("(function() local s = 'for k in a, b, c, d do end' "
                   "return select(2, load(function() local t = s s = nil return t end)) end)()"));

    for (const char* escape : {"io.open('/etc/passwd')", "os.exit(1)", "dofile('x.lua')", "require('os')"}) {
        try {
            user.RunScript(escape);
            ADD_FAILURE() << escape;
        } catch (const std::exception& e) {
            EXPECT_EQ(std::string("Could not RunScript: ") + escape, std::string(e.what()));
        }
    }
    // The instruction limit holds in the sandbox too.
    user.RunScript("function Endless() while true do end end");
    EXPECT_THROW(user.CallFunction("Endless"), std::exception);
    EXPECT_TRUE(m_Log.HasContaining("script stopped after 10 million instructions"));

    // What the sandbox takes away is only what could crash, freeze or exhaust
    // the program: ordinary uses of the same functions still work.
    const std::pair<const char*, const char*> uses[] = {
        {"setmetatable({}, {__index = function(t, k) return k .. '!' end}).hello", "hello!"},
        {"getmetatable(setmetatable({}, {__metatable = 'mine'}))", "mine"},
        // A class of tables: the metatable a script gave is the one it gets back.
        {"(function() local Point = {} Point.__index = Point "
         "function Point.new(x) return setmetatable({x = x}, Point) end "
         "function Point:twice() return self.x * 2 end "
         "Point.__add = function(a, b) return Point.new(a.x + b.x) end "
         "local p = Point.new(3) + Point.new(4) "
         "return p:twice() .. ' ' .. tostring(getmetatable(p) == Point) .. ' ' .. "
         "tostring(getmetatable(setmetatable(p, nil))) end)()", "14 true nil"},
        {"tostring(getmetatable('text')) .. ' ' .. tostring(getmetatable(CVector(1, 2, 3)))", "nil nil"},
        {"collectgarbage('count') > 0 and collectgarbage() == 0", "true"},
        {"#string.rep('ab', 10, ',') .. ' ' .. #string.rep('x', 1048576)", "29 1048576"},
        {"string.format('%5.1f|%s', 3.14159, ('abc'):upper())", "  3.1|ABC"},
        {"(function() local v = CVector(1, 2, 3) v.x = 5 v.label = 'kept' return v.x .. v.label end)()", "5kept"},
        {"(function() CVector.Twice = function(v) return v * 2 end return CVector(1, 2, 3):Twice() end)()", "2,4,6"},
        // A message handler runs once the call has failed, as an ordinary call.
        {"select(2, xpcall(function() error('x', 0) end, function(m) return m .. '!' end))", "x!"},
        {"select('#', xpcall(function(a, b) return a + b, nil end, print, 2, 3)) .. ' ' .. "
         "select(2, xpcall(function(a, b) return a + b end, print, 2, 3))", "3 5"},
        {"select(2, xpcall(error, function() error('again') end))", "error in error handling"},
        // Insertions and removals by the raw length, sorts with or without a function.
        {"(function() local t = {1, 2, 3} table.insert(t, 4) table.insert(t, 1, 0) local r = table.remove(t, 2) "
         "return table.concat(t, ',') .. ' ' .. r .. ' ' .. tostring(table.remove({})) end)()", "0,2,3,4 1 nil"},
        {"(function() local t = {3, 1, 2} table.sort(t) local u = {'b', 'c', 'a'} "
         "table.sort(u, function(a, b) return a > b end) return table.concat(t) .. table.concat(u) end)()", "123cba"},
        {"select('#', unpack({1, 2, 3})) + select('#', table.unpack({1, 2})) + #table.pack(string.byte('abc', 1, -1))",
         "8"},
        {"tonumber('0x10') + tonumber('11', 2) + #string.rep('', 1000) + #('ab'):rep(3, '')", "25"},
    };
    for (const auto& use : uses)
        EXPECT_EQ(use.second, eval(use.first)) << use.first;
}

TEST_F(ScriptMgrTest, CalledFunctionsFailWithTheScriptsReason)
{
    m_Script.RunScript("function Half() half = x / 2 end function Broken() local t = nil return t.x end\n"
                       "function Number() error(42) end function Table() error({}) end\n"
                       "function Nothing() error(nil) end\n"
                       "function Told() error(setmetatable({}, {__tostring = function() return 'told by its __tostring' end})) end\n"
                       "function ToldBadly() error(setmetatable({}, {__tostring = function() error('no') end})) end\n"
                       "function ToldEndlessly() error(setmetatable({}, {__tostring = function() while true do end end})) end\n"
                       "function Long() error(('x'):rep(2^20), 0) end");
    m_Script.SetGlobalFloat("x", 5.0f);
    m_Script.CallFunction("Half");
    EXPECT_EQ("2.5", Eval("half"));

    const std::pair<const char*, const char*> failures[] = {
        {"Broken", ":1: attempt to index local 't' (a nil value)"},
        {"Missing", "the script has no function Missing()"},
        {"Number", "42"},
        {"Table", "(error object is a table value)"},
        {"Nothing", "(error object is a nil value)"},
        {"Told", "told by its __tostring"},
        {"ToldBadly", "(error object is a table value)"},
        {"ToldEndlessly", "script stopped after 10 million instructions"},
    };
    for (const auto& failure : failures) {
        m_Log.m_Lines.clear();
        try {
            m_Script.CallFunction(failure.first);
            ADD_FAILURE() << failure.first;
        } catch (const sds::CScriptException& e) {
            EXPECT_NE(std::string::npos, std::string(e.what()).find(failure.second)) << e.what();
            EXPECT_EQ(std::string(e.what()), e.GetReason());
        }
        EXPECT_TRUE(m_Log.HasContaining(std::string("Error: Script error in ") + failure.first + "(): "))
            << failure.first;
        EXPECT_EQ(0, lua_gettop(m_Script.GetState()));
    }

    // A long error text is cut to what a message box and a log line can hold.
    m_Log.m_Lines.clear();
    try {
        m_Script.CallFunction("Long");
        ADD_FAILURE();
    } catch (const sds::CScriptException& e) {
        EXPECT_EQ(std::string(CScriptLimits::kErrorTextLimit, 'x') + "...", e.GetReason());
    }
    ASSERT_EQ(1u, m_Log.m_Lines.size());
    EXPECT_GT(CScriptLimits::kErrorTextLimit + 2000, m_Log.m_Lines[0].size());

    // A vector function must give a vector.
    m_Script.RunScript("function Force() return CVector(1, 2, 3) * x end function Five() return 5 end");
    EXPECT_EQ(sds::CVector(5, 10, 15), m_Script.CallVectorFunction("Force"));
    EXPECT_EQ(sds::CVector(2, 4, 6), m_Script.CallVectorFunction("Force", {{"x", 2.0f}}));
    try {
        m_Script.CallVectorFunction("Five");
        ADD_FAILURE();
    } catch (const sds::CScriptException& e) {
        EXPECT_EQ("Five() returned a number (5), not a CVector", e.GetReason());
    }
}

// A script's metatables are its own, as in Lua: what it changes in one after
// setmetatable counts, and without a handler an event does what Lua does.
// Only "__gc" and "__mode" never count, and the program's metatables stay
// out of reach.
TEST_F(ScriptMgrTest, MetatablesBehaveAsInLua)
{
    CScriptMgr user("dofile");
    const std::pair<const char*, const char*> cases[] = {
        {"local C = {} local obj = setmetatable({}, C) C.__index = C function C.hello() return 'hi' end "
         "return obj.hello()",
         "hi"},
        {"local Base = {} Base.__index = Base function Base.name() return 'base' end "
         "local Derived = setmetatable({}, Base) Derived.__index = Derived "
         "local d = setmetatable({}, Derived) return d.name() .. ' ' .. tostring(getmetatable(d) == Derived)",
         "base true"},
        {"local mt = {} local a, b = setmetatable({v = 1}, mt), setmetatable({v = 2}, mt) "
         "local function v(x) return type(x) == 'table' and x.v or x end "
         "mt.__add = function(x, y) return v(x) + v(y) end mt.__lt = function(x, y) return x.v < y.v end "
         "mt.__len = function() return 7 end mt.__concat = function(x, y) return 'cat' end "
         "mt.__call = function(self, n) return self.v + n, 'more' end mt.__unm = function(x) return -x.v end "
         "mt.__tostring = function(x) return 'v' .. x.v end "
         "return table.concat({a + b, a + 10, 10 + b, tostring(a < b), tostring(a <= b), tostring(b <= a), #a, "
         "a .. 'x', 'x' .. a, select('#', a(5)), a(5), tostring(a), -b}, ' ')",
         "3 11 12 true true false 7 cat cat 2 6 v1 -2"},
        {"local mt = {__eq = function() return true end} local a, b = setmetatable({}, mt), setmetatable({}, mt) "
         "local c = setmetatable({}, {__eq = function() return true end}) "
         "return tostring(a == b) .. ' ' .. tostring(a == c) .. ' ' .. tostring(a == {})",
         "true false false"},
        {"local store, mt = {}, {} local t = setmetatable({}, mt) mt.__newindex = store t.a = 1 "
         "mt.__newindex = function(t, k, v) rawset(t, k, v * 2) end t.b = 2 rawset(t, 'c', 3) "
         "return tostring(store.a) .. ' ' .. tostring(rawget(t, 'a')) .. ' ' .. t.b .. ' ' .. t.c",
         "1 nil 4 3"},
        {"local t = setmetatable({1, 2, x = 3}, {}) local n = 0 for k, v in pairs(t) do n = n + v end "
         "for i, v in ipairs(t) do n = n + v end t.y = 4 "
         "return n .. ' ' .. #t .. ' ' .. t.y .. ' ' .. tostring(t.z) .. ' ' .. tostring(t):sub(1, 7)",
         "9 2 4 nil table: "},
        {"local t = setmetatable({}, {__pairs = function(t) return function(_, k) if not k then return 1, 'one' end "
         "end, t, nil end, __ipairs = function() return function() end end}) "
         "local s = '' for k, v in pairs(t) do s = s .. k .. v end for i in ipairs(t) do s = s .. i end return s",
         "1one"},
        {"local t = setmetatable({}, {__metatable = 'locked'}) "
         "return getmetatable(t) .. ' ' .. tostring(pcall(setmetatable, t, {}))",
         "locked false"},
        {"local mt = {} local t = setmetatable({}, mt) mt.__metatable = false "
         "return tostring(getmetatable(t)) .. ' ' .. tostring(pcall(setmetatable, t, nil))",
         "false false"},
        {"local t = setmetatable({}, {}) setmetatable(t, nil) return tostring(getmetatable(t))", "nil"},
        {"return select(2, pcall(function() return setmetatable({}, {}) < setmetatable({}, {}) end))",
         "attempt to compare two table values"},
        {"return select(2, pcall(function() return setmetatable({}, {}) + 1 end))",
         "attempt to perform arithmetic on a table value"},
        {"return select(2, pcall(function() return setmetatable({}, {})() end))", "attempt to call a table value"},
        // A loop of __index tables is stopped, as Lua stops it.
        {"local a, b = {}, {} setmetatable(a, {__index = b}) setmetatable(b, {__index = a}) "
         "return select(2, pcall(function() return a.x end))",
         "loop in gettable"},
        // What only the sandbox has: no weak mode or finalizer. A finalizer
        // added later does nothing, as in Lua 5.2; a weak mode would count,
        // and is refused.
        {"local mt = {} local t, doomed = setmetatable({}, mt), setmetatable({}, mt) "
         "local set = pcall(function() mt.__mode = 'k' end) local rawSet = pcall(rawset, mt, '__mode', 'k') "
         "mt.__gc = function() finalized = true end doomed = nil t[{}] = 1 collectgarbage() collectgarbage() "
         "return table.concat({tostring(set), tostring(rawSet), tostring(finalized), tostring(next(t) ~= nil), "
         "tostring(pcall(setmetatable, {}, mt))}, ' ')",
         "false false nil true false"},
        {"return select(2, pcall(function() local mt = {} setmetatable({}, mt) mt.__mode = 'k' end))",
         "]:1: '__mode' cannot be set on a metatable: weak tables (__mode) are not allowed"},
        {"local mt = {} local t = setmetatable({}, mt) mt.__index = mt mt.__mode = nil rawset(mt, '__mode', nil) "
         "local inner = setmetatable({}, {}) inner.__mode = 'k' return tostring(rawget(inner, '__mode'))",
         "k"},
        {"return tostring(getmetatable('text')) .. ' ' .. tostring(getmetatable(CVector(1, 2, 3))) .. ' ' .. "
         "tostring(pcall(setmetatable, _G, {})) .. ' ' .. tostring(pcall(setmetatable, {}, _G))",
         "nil nil false false"},
    };
    for (const auto& c : cases) {
        user.RunScript(std::string("result_ = (function() ") + c.first + " end)()");
        const std::string result = user.GetGlobalString("result_");
        EXPECT_NE(std::string::npos, result.find(c.second)) << c.first << "\ngave: " << result;
    }
}

namespace {

// Runs the text as a chunk named by itself in a state of plain Lua 5.2 with
// the libraries a script has, and gives back its global "result_" or the
// error. The bound types stand in as userdata that define no operator.
std::string PlainLua(const std::string& text)
{
    lua_State* state = luaL_newstate();
    luaL_openlibs(state);
    for (const char* type : {"CVector", "CQuaternion", "CTiming"}) {
        lua_pushcfunction(state, [](lua_State* s) {
            lua_newuserdata(s, 1);
            return 1;
        });
        lua_setglobal(state, type);
    }
    std::string result;
    if (luaL_loadstring(state, text.c_str()) != LUA_OK || lua_pcall(state, 0, 0, 0) != LUA_OK)
        result = std::string("error: ") + lua_tostring(state, -1);
    else if (lua_getglobal(state, "result_"), lua_isstring(state, -1))
        result = lua_tostring(state, -1);
    lua_close(state);
    return result;
}

} // namespace

// Operators answer as Lua 5.2's own do, with its messages at the script's
// line: a handler from either operand; a bound value on either side (whose
// type's dispatch aborted the program when a value of another type came
// first); errors raised in handlers at level 2, through any metatable.
TEST_F(ScriptMgrTest, OperatorsAnswerAsLuasOwn)
{
    // One chunk for each case, its handlers on lines of their own above it.
    const std::string objects =
        "local function v(x) return type(x) == 'table' and x.v or x end\n"
        "local mt = {__lt = function(a, b) return v(a) < v(b) end, __le = function(a, b) return v(a) <= v(b) end}\n"
        "local obj, lt = setmetatable({v = 3}, mt), setmetatable({v = 3}, {__lt = mt.__lt})\n"
        "local cat = setmetatable({}, {__concat = function() return 'cat' end, __add = function() return 'add' end,\n"
        "  __call = function(self, x) return x end})\n"
        "local strict = setmetatable({}, {__index = function(t, k) error('no field ' .. k, 2) end,\n"
        "  __newindex = function(t, k) error('read-only ' .. k, 2) end,\n"
        "  __add = function() error('no adding', 2) end, __lt = function() error('no order', 2) end})\n"
        "local a, b = {}, {} setmetatable(a, {__index = b, __newindex = b}) setmetatable(b, {__index = a, "
        "__newindex = a})\n"
        "local Base = setmetatable({}, {__index = function(t, k) error('no member ' .. k, 2) end})\n"
        "Base.__index = Base\n"
        "local Derived = setmetatable({}, {__index = Base, __call = function(self, x) error('bad ' .. x, 2) end})\n"
        "Derived.__index = Derived\n"
        "local object = setmetatable({}, Derived)\n";
    const char* const expressions[] = {
        // Comparisons by the handler of either operand.
        "obj < 5", "2 < obj", "obj <= 5", "5 <= obj", "obj > 2", "obj >= 4", "lt <= 5", "5 >= lt", "obj < 'x'",
        "'x' < obj", "obj < {}", "{} < obj", "obj <= {}", "1 < {}", "{} <= 1", "{} < {}",
        // Arithmetic and joining by the handler of either operand, and without one.
        "'a' .. cat", "cat .. {}", "1 + cat", "{} + cat", "'a' .. {}", "{} + 1", "-{}", "#setmetatable({1, 2}, {})",
        "cat(7)",
        // Errors raised at level 2 in handlers name the script's line, through metatables of metatables too.
        "strict.x", "(function() strict.x = 1 end)()", "strict + 1", "strict < strict", "a.x",
        "(function() a.x = 1 end)()", "object.missing", "Derived(5)",
        // A bound value on either side of an operator its type does not define.
        "'jumper at ' .. CVector(1, 2, 3)", "CVector(1, 2, 3) .. 'x'", "CVector(1, 2, 3) > 5", "1 < CVector(1, 2, 3)",
        "CVector(1, 2, 3) <= 1", "3 % CVector(1, 2, 3)", "2 ^ CQuaternion(1, 0, 0, 0)", "1 .. CTiming()", "-CTiming()",
        "#CTiming()", "(CTiming())()", "CTiming() < CTiming()", "CTiming() == CTiming()",
        "CVector(1, 2, 3) == CQuaternion(1, 0, 0, 0)", "CTiming() .. cat", "CTiming() + cat", "obj < CTiming()",
        "CTiming() < obj", "CTiming() <= lt", "CTiming() + strict", "CTiming() <= strict",
        "strict <= setmetatable({}, {})"};
    CScriptMgr user("dofile");
    for (const char* expression : expressions) {
        const std::string text = "result_ = (function()\n" + objects + "local ok, r = pcall(function() return " +
                                 expression + " end)\nreturn tostring(ok) .. ' ' .. tostring(r) end)()";
        const std::string lua = PlainLua(text);
        ASSERT_TRUE(lua.rfind("true ", 0) == 0 || lua.rfind("false ", 0) == 0) << expression << ": " << lua;
        user.RunScript(text);
        EXPECT_EQ(lua, user.GetGlobalString("result_")) << expression;
    }
}

// Whatever the sandbox keeps for a metatable is no table of the script's and
// does not grow with the objects: each object with a metatable of its own
// costs what it costs in Lua, and 8,200 of them (more keys than a table may
// hold) are no fault.
TEST_F(ScriptMgrTest, ObjectsWithAMetatableEachCostWhatTheyCostInLua)
{
    const std::string text = "collectgarbage() local before = collectgarbage('count') "
                             "local Base = {} Base.__index = Base function Base.get(self) return self.n end "
                             "local hold = {} for i = 1, 8200 do hold[i] = setmetatable({n = i}, {__index = Base}) end "
                             "collectgarbage() local after = collectgarbage('count') "
                             "result_ = hold[8200]:get() .. ' ' .. (after - before) * 1024 / #hold";
    const std::string lua = PlainLua(text);
    CScriptMgr user("dofile");
    user.RunScript(text);
    const std::string sandbox = user.GetGlobalString("result_");
    ASSERT_EQ(0u, lua.find("8200 ")) << lua;
    ASSERT_EQ(0u, sandbox.find("8200 ")) << sandbox;
    EXPECT_LE(std::stod(sandbox.substr(5)), std::stod(lua.substr(5)) + 8.0) << sandbox << " against " << lua;
}

// One store of a key may move all the keys of its table, each along the chain
// of those whose hashes collide: the keys besides a table's list are bounded,
// and more so once the state holds long texts, so that no store takes seconds.
TEST_F(ScriptMgrTest, TablesOfCollidingKeysStopInAFractionOfASecond)
{
    const std::pair<const char*, const char*> cases[] = {
        {"local t = {} for k = 1, 1e5 do t[1048575.5 + k - k / 4294967296] = k end",
         "one of its tables would hold more than 8192 keys besides its list 1, 2, 3..."},
        // Texts of 2 KB alike but for two characters that Lua's hash leaves out.
        {"local t, s = {}, ('a'):rep(2045) for k = 1, 6000 do "
         "t[s .. string.char(65 + k % 50, 65 + math.floor(k / 50)) .. 'a'] = k end",
         "one of its tables would hold more than 1024 keys besides its list"},
        {"local t = {} for k = 1, 1e5 do t['key' .. k] = k end",
         "one of its tables would hold more than 8192 keys besides its list"},
    };
    for (const auto& c : cases) {
        CScriptMgr user("dofile");
        const auto start = sds::CScriptBudget::ThreadTime();
        std::string reason;
        try {
            user.RunScript(c.first);
        } catch (const sds::CScriptException& e) {
            reason = e.GetReason();
        }
        EXPECT_LT(sds::CScriptBudget::ThreadTime() - start, std::chrono::seconds(1)) << c.first;
        EXPECT_EQ(0u, reason.find(std::string("script stopped: ") + c.second)) << c.first << ": " << reason;
        // The state goes on, its lists as long as its memory allows.
        user.RunScript("local t = {} for i = 1, 1e5 do t[i] = i end local u = {} for i = 1, 8192 do u[-i] = i end");
    }
}

// The program sets and reads globals raw, each call protected: a table of
// globals whose metamethods fail neither aborts the program nor gets in the
// way. No script may give it one; here the test does, through Lua's own API.
TEST_F(ScriptMgrTest, TheProgramsCallsPassAHostileTableOfGlobals)
{
    EXPECT_THROW(m_Script.RunScript("setmetatable(_G, {})"), sds::CScriptException);
    EXPECT_TRUE(m_Log.HasContaining("the table of globals keeps no metatable"));
    m_Script.RunScript("function Force() return Pos * Scale end Name = 'kept'\n"
                       "Hostile = {__newindex = function() error('set') end, __index = function() error('get') end}");
    lua_State* state = m_Script.GetState();
    lua_rawgeti(state, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    lua_getfield(state, -1, "Hostile");
    lua_setmetatable(state, -2);
    lua_pop(state, 1);
    m_Script.SetGlobalVector("Pos", sds::CVector(1, 2, 3));
    m_Script.SetGlobalFloat("Scale", 2.0f);
    EXPECT_EQ(sds::CVector(2, 4, 6), m_Script.CallVectorFunction("Force"));
    EXPECT_EQ(sds::CVector(3, 6, 9), m_Script.CallVectorFunction("Force", {{"Scale", 3.0f}}));
    EXPECT_EQ("kept", m_Script.GetGlobalString("Name"));
    EXPECT_EQ(3.0f, m_Script.GetGlobalFloat("Scale"));
    EXPECT_TRUE(m_Script.HasFunction("Force"));
    EXPECT_FALSE(m_Script.HasFunction("Update"));
    EXPECT_THROW(m_Script.CallFunction("Update"), sds::CScriptException);
    EXPECT_THROW(m_Script.GetGlobalString("Missing"), sds::CException);
    // The script's own reads still go through its metamethods.
    EXPECT_THROW(m_Script.RunScript("local x = Missing"), sds::CScriptException);
    EXPECT_TRUE(m_Log.HasContaining(": get"));
}

// A user state holds no more than its limit; the host's calls into a full
// state fail with the reason, and the state closes.
TEST_F(ScriptMgrTest, AUserStateHasAMemoryLimit)
{
    {
        CScriptMgr user("dofile");
        try {
            user.RunScript("local t = {} for i = 1, 1e7 do t[i] = ('x'):rep(1000) .. i end");
            ADD_FAILURE();
        } catch (const sds::CScriptException& e) {
            EXPECT_EQ("script stopped: it needs more than 16 MB of memory", e.GetReason());
        }
        EXPECT_LE(user.GetMemoryInUse(), CScriptLimits::kUserMemoryLimit);
        // What the script held is free again.
        user.RunScript("collectgarbage() x = collectgarbage('count')");
        EXPECT_LT(user.GetGlobalFloat("x"), 1024.0f);

        // Held to the last bytes, the program's globals fill what is left:
        // the call that no longer fits fails, and so does a script.
        user.RunScript("function Fill() pcall(function() while true do head = {next = head} end end) end");
        user.CallFunction("Fill");
        EXPECT_GT(user.GetMemoryInUse(), CScriptLimits::kUserMemoryLimit - 1024);
        std::string reason;
        for (int i = 0; i < 1000 && reason.empty(); ++i) {
            try {
                user.SetGlobalVector("Name" + std::to_string(i), sds::CVector(1, 2, 3));
            } catch (const sds::CScriptException& e) {
                reason = e.GetReason();
            }
        }
        EXPECT_EQ("script stopped: it needs more than 16 MB of memory", reason);
        EXPECT_THROW(user.RunScript("y = 1"), sds::CScriptException);
    }
}

// Work inside library functions, which no instruction counts, is bounded by time.
TEST_F(ScriptMgrTest, ACallStopsAfterItsTimeLimit)
{
    CScriptMgr user("dofile");
    const auto start = std::chrono::steady_clock::now();
    try {
        user.RunScript("for i = 1, 1e6 do local s = string.rep('x', 1e6) end");
        ADD_FAILURE();
    } catch (const sds::CScriptException& e) {
        EXPECT_EQ("script stopped after running for 1 s without returning", e.GetReason());
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));

    // Time the thread spends off the processor, as on a busy machine, does
    // not stop a call that returns.
    lua_pushcfunction(user.GetState(), [](lua_State*) -> int {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        return 0;
    });
    lua_setglobal(user.GetState(), "Nap");
    user.RunScript("for i = 1, 3 do Nap() end for i = 1, 1e5 do end done = 1");
    EXPECT_EQ(1.0f, user.GetGlobalFloat("done"));
}

// A budget is shared by the calls from one start to the next: a call that
// overruns it is stopped, and once it is spent a call fails without running.
TEST_F(ScriptMgrTest, ABudgetStopsTheCallsThatOverrunIt)
{
    auto budget = std::make_shared<sds::CScriptBudget>(std::chrono::milliseconds(5));
    CScriptMgr user("dofile");
    user.SetBudget(budget);
    user.RunScript("calls = 0 function Count() calls = calls + 1 end function Endless() while true do end end");
    user.CallFunction("Count");
    try {
        user.CallFunction("Endless");
        ADD_FAILURE();
    } catch (const sds::CScriptException& e) {
        EXPECT_EQ("script stopped: it ran for more than 5 ms in one frame, the most a scene's script may take",
                  e.GetReason());
    }
    EXPECT_THROW(user.CallFunction("Count"), sds::CScriptException);
    budget->Start();
    user.CallFunction("Count");
    EXPECT_EQ(2.0f, user.GetGlobalFloat("calls"));
}

// One spent frame stops the calls of that frame; a second spent frame within
// kOverrunFrames of it stops the script for good, one later does not.
TEST(ScriptBudget, StopsForGoodOnlyWhenSpentTwiceInAShortWhile)
{
    sds::CScriptBudget budget(std::chrono::milliseconds(5));
    const std::uint64_t later = sds::CScriptBudget::kOverrunFrames;
    const std::pair<std::uint64_t, bool> overruns[] = {{1, false}, {0, false}, {later, true}, {later + 1, false},
                                                       {1, true},  {0, true}};
    for (const auto& overrun : overruns) {
        for (std::uint64_t i = 0; i < overrun.first; ++i)
            budget.Start();
        EXPECT_EQ(overrun.second, budget.StopsForGood()) << "frame " << budget.GetFrame();
    }
}

// The collection that a call's growth brings waits until the call has
// returned, and the program runs it then: at most once each time the state
// grows by a quarter. Lua still collects when memory is refused, and a script
// that makes and drops large texts spends its own time.
TEST_F(ScriptMgrTest, TheCollectionThatGrowthBringsRunsAfterTheCall)
{
    CScriptMgr user("dofile");
    lua_State* const state = user.GetState();
    lua_pushcfunction(state, [](lua_State* called) -> int {
        lua_pushboolean(called, lua_gc(called, LUA_GCISRUNNING, 0));
        return 1;
    });
    lua_setglobal(state, "Collecting");
    user.RunScript("Cache = {}\n"
                   "function Grow() for i = #Cache + 1, Keys do Cache[i] = i end Held = Collecting() and 0 or 1 end\n"
                   "function Text() Kept = ('x'):rep(Length) Held = Collecting() and 0 or 1 end\n"
                   "function Churn() for i = 1, 40 do local s = ('x'):rep(2^20 - 64) end end");
    struct Step
    {
        const char* function;
        const char* size;
        float value;
        bool held;
    } steps[] = {
        {"Grow", "Keys", 131072, true},    // a list of 2 MB
        {"Text", "Length", 262144, false}, // not a quarter more
        {"Grow", "Keys", 262144, true},    // 4 MB
        {"Grow", "Keys", 262144, false},   // nothing new
    };
    for (const Step& step : steps) {
        user.CallFunction(step.function, {{step.size, step.value}});
        EXPECT_EQ(step.held ? 1.0f : 0.0f, user.GetGlobalFloat("Held")) << step.function << " " << step.value;
        EXPECT_EQ(1, lua_gc(state, LUA_GCISRUNNING, 0)) << "collecting again once the call has returned";
    }
    // 40 MB made and dropped after growth: Lua collects as it runs short.
    user.RunScript("function GrowAndChurn() for i = #Cache + 1, 2^19 do Cache[i] = i end Churn() end");
    user.CallFunction("GrowAndChurn");
    EXPECT_LT(user.GetMemoryInUse(), 10u << 20);

    auto budget = std::make_shared<sds::CScriptBudget>();
    user.SetBudget(budget);
    try {
        user.RunScript("while true do local s = ('x'):rep(2^20) end");
        ADD_FAILURE();
    } catch (const sds::CScriptException& e) {
        EXPECT_EQ(budget->GetMessage(), e.GetReason());
    }
}

// Time in which the thread did not run is not held against the scripts:
// once the wall clock says the budget is spent, the calls go on until they
// have spent it in processor time too.
TEST(ScriptBudget, CountsOnlyTimeTheThreadRan)
{
    const auto processor = [] {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
    };
    sds::CScriptBudget budget(std::chrono::milliseconds(20));
    budget.BeginCall();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(budget.IsSpent(std::chrono::milliseconds(30)));
    budget.EndCall(std::chrono::milliseconds(30));
    EXPECT_FALSE(budget.IsSpent());

    budget.BeginCall();
    const auto start = processor();
    while (processor() - start < std::chrono::milliseconds(25)) {
    }
    EXPECT_TRUE(budget.IsSpent(std::chrono::milliseconds(25)));
    budget.EndCall(std::chrono::milliseconds(25));
    EXPECT_TRUE(budget.IsSpent());

    budget.Start();
    EXPECT_FALSE(budget.IsSpent());

    // Time the calls ran before the clocks switch is not forgotten: 15 ms of
    // work, then 10 ms more in a call that crosses the wall limit.
    budget.Start();
    const auto work = [&processor](int milliseconds) {
        const auto begun = processor();
        while (processor() - begun < std::chrono::milliseconds(milliseconds)) {
        }
    };
    budget.BeginCall();
    work(15);
    budget.EndCall(std::chrono::milliseconds(15));
    EXPECT_FALSE(budget.IsSpent());
    budget.BeginCall();
    work(10);
    EXPECT_TRUE(budget.IsSpent(std::chrono::milliseconds(10)));
}

// A signal to end the program stops a script that holds the frame, at once,
// and every call after it, until the scripts are resumed.
TEST_F(ScriptMgrTest, AQuitRequestStopsTheScriptsAtOnce)
{
    CScriptMgr user("dofile");
    // Slow for its instructions: the limits would stop it later than the request.
    user.RunScript("function Endless() while true do local s = ('x'):rep(4000) end end\n"
                   "function Quick() done = true end");
    std::thread signal([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        CScriptMgr::StopScriptsToQuit();
    });
    std::string reason;
    try {
        user.CallFunction("Endless");
    } catch (const sds::CScriptException& e) {
        reason = e.GetReason();
    }
    signal.join();
    EXPECT_EQ("script stopped: the program is ending", reason);
    EXPECT_TRUE(m_Log.HasContaining("script stopped: the program is ending"));
    for (const std::string& line : m_Log.m_Lines)
        EXPECT_NE(0u, line.find("Error: ")) << "ending on request is no script's fault: " << line;
    EXPECT_THROW(user.CallFunction("Quick"), sds::CScriptException);
    CScriptMgr::ResumeScripts();
    user.CallFunction("Quick");
}
