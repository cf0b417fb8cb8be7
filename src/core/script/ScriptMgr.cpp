#include "core/script/ScriptMgr.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <ostream>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include <luabind/luabind.hpp>
#include <luabind/operator.hpp>
#include <luabind/stack.hpp>

#include "core/Exception.h"
#include "core/ILogMgr.h"
#include "core/Quaternion.h"
#include "core/Timing.h"
#include "core/script/Sandbox.h"
#include "core/script/ScriptBudget.h"
#include "core/script/SourceCheck.h"
#include "core/services/IConsole.h"

namespace sds {

// Text forms for luabind's tostring(self); static, so nothing else sees them.
static std::ostream& operator<<(std::ostream& out, const CVector& v)
{
    return out << VectorToString(v);
}

static std::ostream& operator<<(std::ostream& out, const CQuaternion& q)
{
    return out << QuaternionToString(q);
}

namespace {

typedef std::chrono::steady_clock CClock;

// Instructions between two checks of the limit, and what one call counts.
constexpr int kHookInterval = 1000;
constexpr std::uint64_t kCallCost = 100;
constexpr int kHookMask = LUA_MASKCALL | LUA_MASKCOUNT;
// Calls between two readings of the clock: a script may spend its time in
// library functions, whose work no instruction counts. And counts between two
// readings: a few microseconds of Lua, against a limit of milliseconds.
constexpr unsigned kCallsPerClockReading = 16;
constexpr unsigned kCountsPerClockReading = 4;
// What a text takes beyond its characters.
constexpr std::size_t kStringHeader = 64;
// Lua 5.2 puts a userdata's contents 40 bytes into its block, and luabind
// builds objects there that need the 16-byte alignment of malloc's blocks:
// each block Lua gets starts 8 bytes past one.
constexpr std::size_t kBlockOffset = 8;

const char* const kTraceback = "\nstack traceback:";

// The text cut at kErrorTextLimit bytes, not within a character of UTF-8.
std::string CutErrorText(const std::string& text)
{
    if (text.size() <= CScriptMgr::kErrorTextLimit)
        return text;
    std::size_t end = CScriptMgr::kErrorTextLimit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end) + "...";
}

void LogError(const std::string& text)
{
    if (ILogMgr* log = ILogMgr::GetSingleton())
        log->LogError(text);
    else
        std::cerr << "Error: " << text << std::endl;
}

void LogMessage(const std::string& text)
{
    if (ILogMgr* log = ILogMgr::GetSingleton())
        log->LogMessage(text);
    else
        std::cerr << text << std::endl;
}

// The text cut at kPrintLimit bytes, not within a character of UTF-8.
std::string CutPrintedText(const std::string& text)
{
    if (text.size() <= CScriptMgr::kPrintLimit)
        return text;
    std::size_t end = CScriptMgr::kPrintLimit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end) + "...";
}

// Without a console (before the GUI exists, or in tests) the text goes to the log.
void Print(lua_State* state, const std::string& text)
{
    if (!CScriptMgr::MayPrint(state))
        return;
    if (IConsole* console = IConsole::GetSingleton())
        console->Print(CutPrintedText(text), true);
    else
        LogMessage(CutPrintedText(text));
}

void PrintLine(lua_State* state, int line, const std::string& text)
{
    if (!CScriptMgr::MayPrint(state))
        return;
    if (line < 0) {
        LogError("PrintLine: no console line " + std::to_string(line) + " for '" + CutPrintedText(text) + "'");
        return;
    }
    if (IConsole* console = IConsole::GetSingleton())
        console->SetFixedLine(static_cast<unsigned>(line), CutPrintedText(text), true);
    else
        LogMessage(CutPrintedText(text));
}

// Replaces the base library's print: the arguments' texts to standard output,
// separated by tabs, with no line end, each cut as the console's are.
int PrintToStdOut(lua_State* state)
{
    if (!CScriptMgr::MayPrint(state))
        return 0;
    const int count = lua_gettop(state);
    for (int i = 1; i <= count && i <= static_cast<int>(CScriptMgr::kPrintsPerFrame); ++i) {
        std::size_t length = 0;
        const char* text = luaL_tolstring(state, i, &length);
        if (i > 1)
            std::cout << '\t';
        std::cout << CutPrintedText(std::string(text, length));
        lua_pop(state, 1);
    }
    std::cout.flush();
    return 0;
}

int ToText(lua_State* state)
{
    luaL_tolstring(state, 1, nullptr);
    return 1;
}

// Error handler of protected calls: the message, cut to kErrorTextLimit, with
// a stack traceback. An error object that is no text is told by its
// __tostring, which runs protected and under the hook as any call does, or
// else by its type.
int AddTraceback(lua_State* state)
{
    const int type = lua_type(state, 1);
    if (type != LUA_TSTRING && type != LUA_TNUMBER) {
        bool told = false;
        if (luaL_getmetafield(state, 1, "__tostring")) {
            lua_pop(state, 1);
            lua_pushcfunction(state, &ToText);
            lua_pushvalue(state, 1);
            told = lua_pcall(state, 1, 1, 0) == LUA_OK && lua_type(state, -1) == LUA_TSTRING;
            if (told)
                lua_replace(state, 1);
            else
                lua_pop(state, 1);
        }
        if (!told) {
            lua_pushfstring(state, "(error object is a %s value)", luaL_typename(state, 1));
            lua_replace(state, 1);
        }
    }
    std::size_t length = 0;
    const char* message = lua_tolstring(state, 1, &length);
    if (length > CScriptMgr::kErrorTextLimit) {
        const std::string cut = CutErrorText(std::string(message, length));
        lua_pushlstring(state, cut.data(), cut.size());
        lua_replace(state, 1);
        message = lua_tostring(state, 1);
    }
    luaL_traceback(state, state, message, 1);
    return 1;
}

// A Lua string literal of the text.
std::string QuoteLua(const std::string& text)
{
    std::string quoted = "\"";
    for (const char c : text) {
        switch (c) {
        case '"': quoted += "\\\""; break;
        case '\\': quoted += "\\\\"; break;
        case '\n': quoted += "\\n"; break;
        case '\r': quoted += "\\r"; break;
        case '\0': quoted += "\\0"; break;
        default: quoted += c; break;
        }
    }
    return quoted + "\"";
}

// An error outside any protected call: Lua aborts after this returns. Every
// call of the script manager is protected; this is the last word of one that
// is not (a luabind call of an owner).
int Panic(lua_State* state)
{
    const char* message = lua_type(state, -1) == LUA_TSTRING ? lua_tostring(state, -1) : nullptr;
    LogError(std::string("Unprotected error in a script: ") + (message ? message : "(no message)"));
    return 0;
}

CScriptMgr::ELoadingMethod ParseLoadingMethod(const std::string& name)
{
    if (name == "require")
        return CScriptMgr::LM_REQUIRE;
    if (name == "load")
        return CScriptMgr::LM_LOAD;
    return CScriptMgr::LM_DOFILE;
}

void OpenLibrary(lua_State* state, const char* name, lua_CFunction open)
{
    luaL_requiref(state, name, open, 1);
    lua_pop(state, 1);
}

// The body of a protected call from the program. A C++ failure in it becomes
// a Lua error once its exception is gone; a Lua error leaves it by a long
// jump, so the body holds nothing with a destructor while it calls Lua.
template <class Body>
struct CProtectedBody
{
    Body* m_Body;
    std::string* m_HostError;

    static int Run(lua_State* state)
    {
        CProtectedBody& call = *static_cast<CProtectedBody*>(lua_touserdata(state, 1));
        lua_settop(state, 0);
        bool failed = false;
        try {
            (*call.m_Body)(state);
        } catch (const std::exception& e) {
            failed = true;
            try {
                *call.m_HostError = e.what();
            } catch (...) {
                call.m_HostError->clear();
            }
        } catch (...) {
            failed = true;
            call.m_HostError->clear();
        }
        if (!failed)
            return 0;
        const char* text = call.m_HostError->empty() ? "failure in the program" : call.m_HostError->c_str();
        return luaL_error(state, "%s", text);
    }
};

void PushRawGlobal(lua_State* state, const std::string& name)
{
    lua_rawgeti(state, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    lua_pushlstring(state, name.data(), name.size());
    lua_rawget(state, -2);
    lua_remove(state, -2);
}

void PushVector(lua_State* state, const CVector& value)
{
    CVector copy = value;
    luabind::push(state, copy);
}

// What a value is, for a message: its type, and a number's or a short
// text's value; a bound value by its class.
std::string DescribeValue(lua_State* state, int index)
{
    switch (lua_type(state, index)) {
    case LUA_TNUMBER:
        return std::string("a number (") + lua_tostring(state, index) + ")";
    case LUA_TSTRING: {
        std::size_t length = 0;
        const char* text = lua_tolstring(state, index, &length);
        return length <= 40 ? "a text (\"" + std::string(text, length) + "\")" : "a text";
    }
    case LUA_TUSERDATA:
        if (luabind::from_lua_nothrow<CQuaternion>(state, index))
            return "a CQuaternion";
        if (luabind::from_lua_nothrow<CTiming>(state, index))
            return "a CTiming";
        return "a userdata";
    case LUA_TNIL:
        return "nil";
    default:
        return std::string("a ") + luaL_typename(state, index);
    }
}

void SetRawGlobals(lua_State* state, std::initializer_list<CScriptMgr::CGlobal> globals)
{
    lua_rawgeti(state, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    for (const CScriptMgr::CGlobal& global : globals) {
        lua_pushstring(state, global.m_Name);
        switch (global.m_Kind) {
        case CScriptMgr::CGlobal::NUMBER:
            lua_pushnumber(state, global.m_Number);
            break;
        case CScriptMgr::CGlobal::VECTOR:
            PushVector(state, global.m_Vector);
            break;
        case CScriptMgr::CGlobal::TIMING: {
            CTiming copy = global.m_Timing;
            luabind::push(state, copy);
            break;
        }
        }
        lua_rawset(state, -3);
    }
    lua_pop(state, 1);
}

// Pushes the global function, or fails with a Lua error that names it.
void PushFunction(lua_State* state, const std::string& name)
{
    PushRawGlobal(state, name);
    if (lua_type(state, -1) != LUA_TFUNCTION)
        luaL_error(state, "the script has no function %s()", name.c_str());
}

bool ToVector(lua_State* state, int index, CVector& vector)
{
    const boost::optional<CVector> value = luabind::from_lua_nothrow<CVector>(state, index);
    if (!value)
        return false;
    vector = *value;
    return true;
}

} // namespace

volatile std::sig_atomic_t CScriptMgr::ms_Quitting = 0;
constexpr std::uint64_t CScriptMgr::kInstructionLimit;
constexpr std::chrono::seconds CScriptMgr::kCallTimeLimit;
constexpr std::size_t CScriptMgr::kUserMemoryLimit;
constexpr std::size_t CScriptMgr::kUserStringLimit;
constexpr std::size_t CScriptMgr::kErrorTextLimit;
constexpr std::size_t CScriptMgr::kPrintLimit;
constexpr unsigned CScriptMgr::kPrintsPerFrame;

CScriptMgr::CScriptMgr(const std::string& loadingMethod, std::shared_ptr<CScriptMemory> shared)
    : m_LoadingMethod(ParseLoadingMethod(loadingMethod)),
      m_MemoryLimit(kUserMemoryLimit),
      m_MemoryInUse(0),
      m_MemoryRefused(false),
      m_StringRefused(false),
      m_Shared(std::move(shared)),
      m_SharedLimited(false),
      m_SharedRefused(false),
      m_InstructionCount(0),
      m_CallEvents(0),
      m_CountEvents(0),
      m_Stopping(false),
      m_StopReason(STOP_NONE),
      m_ProtectedDepth(0),
      m_CallStart(CClock::now()),
      m_State(nullptr)
{
    m_State = lua_newstate(&CScriptMgr::Allocate, this);
    if (!m_State)
        throw CException("Could not create a Lua state");
    try {
        lua_atpanic(m_State, &Panic);

        OpenLibrary(m_State, "_G", luaopen_base);
        OpenLibrary(m_State, LUA_STRLIBNAME, luaopen_string);
        OpenLibrary(m_State, LUA_TABLIBNAME, luaopen_table);
        OpenLibrary(m_State, LUA_MATHLIBNAME, luaopen_math);

        luabind::open(m_State);
        luabind::set_pcall_callback(&AddTraceback);
        lua_sethook(m_State, &CScriptMgr::InstructionHook, kHookMask, kHookInterval);

        RegisterBindings();
        CloseToUserScripts();
        // Before, a refusal would abort the program: the libraries open unprotected.
        m_SharedLimited = m_Shared != nullptr;
    } catch (...) {
        m_MemoryLimit = 0;
        lua_close(m_State);
        throw;
    }
}

CScriptMgr::~CScriptMgr()
{
    // Closing runs the finalizers of the bound values, which need a little
    // memory. Lua 5.2 leaves a slot on the stack for each one that fails and
    // pushes on past the stack's end: a state full to its limit must not
    // refuse them.
    m_MemoryLimit = 0;
    m_SharedLimited = false;
    lua_close(m_State);
}

// Counts what the state holds and, for user scripts, refuses to hold more
// than the limit: Lua then raises its memory error. The user pointer is also
// how the instruction hook, which gets nothing else, finds its manager.
void* CScriptMgr::Allocate(void* owner, void* block, std::size_t oldSize, std::size_t newSize)
{
    CScriptMgr& self = *static_cast<CScriptMgr*>(owner);
    // Without a block Lua passes the kind of object in oldSize.
    const std::size_t held = block ? oldSize : 0;
    char* const allocated = block ? static_cast<char*>(block) - kBlockOffset : nullptr;
    if (newSize == 0) {
        std::free(allocated);
        self.m_MemoryInUse -= held;
        if (self.m_Shared)
            self.m_Shared->m_InUse -= held;
        return nullptr;
    }
    if (self.m_SharedLimited && newSize > held &&
        self.m_Shared->m_InUse - held + newSize > self.m_Shared->m_Limit) {
        self.m_SharedRefused = true;
        return nullptr;
    }
    if (self.m_MemoryLimit != 0 && newSize > held) {
        if (self.m_MemoryInUse - held + newSize > self.m_MemoryLimit) {
            self.m_MemoryRefused = true;
            return nullptr;
        }
        // Every operation on a text takes time with its length, and some run
        // as one instruction: no text is longer than the sandbox's longest.
        if (!block && oldSize == LUA_TSTRING && newSize > kUserStringLimit + kStringHeader) {
            self.m_StringRefused = true;
            return nullptr;
        }
    }
    char* const moved = static_cast<char*>(std::realloc(allocated, newSize + kBlockOffset));
    if (!moved)
        return nullptr;
    self.m_MemoryInUse = self.m_MemoryInUse - held + newSize;
    if (self.m_Shared)
        self.m_Shared->m_InUse = self.m_Shared->m_InUse - held + newSize;
    return moved + kBlockOffset;
}

// Counts the work of every call that the program makes into Lua and stops the
// call once it has run too long. Instructions are counted in steps of
// kHookInterval; a function call counts as kCallCost instructions, so loops of
// calls or coroutines, whose short bodies the instruction count can miss, are
// bounded too. The time is read every few counts and calls. A call
// of the program starts the count and the clock again: Protect does so, and
// here a call event with no caller on the main thread (luabind's own calls).
void CScriptMgr::InstructionHook(lua_State* state, lua_Debug* record)
{
    void* owner = nullptr;
    lua_getallocf(state, &owner);
    CScriptMgr& self = *static_cast<CScriptMgr*>(owner);

    std::uint64_t work = 0;
    bool readClock = false;
    if (record->event == LUA_HOOKCALL || record->event == LUA_HOOKTAILCALL) {
        lua_Debug caller;
        if (self.m_ProtectedDepth == 0 && record->event == LUA_HOOKCALL && state == self.m_State &&
            !lua_getstack(state, 1, &caller))
            self.StartCall();
        // While stopping, only the program's error handler may still be called.
        if (self.m_Stopping) {
            lua_getinfo(state, "f", record);
            const bool handler = lua_tocfunction(state, -1) == &AddTraceback;
            lua_pop(state, 1);
            if (handler)
                return;
            luaL_error(state, "%s", self.StopText(self.m_StopReason));
        }
        work = kCallCost;
        readClock = ++self.m_CallEvents % kCallsPerClockReading == 0;
    } else if (record->event == LUA_HOOKCOUNT) {
        work = static_cast<std::uint64_t>(lua_gethookcount(state));
        if (!self.m_Stopping && lua_gethookcount(state) != kHookInterval)
            lua_sethook(state, &CScriptMgr::InstructionHook, kHookMask, kHookInterval);
        readClock = ++self.m_CountEvents % kCountsPerClockReading == 0;
    } else {
        return;
    }

    if (!self.m_Stopping) {
        self.m_InstructionCount += work;
        EStop reason = self.m_InstructionCount > kInstructionLimit ? STOP_INSTRUCTIONS : STOP_NONE;
        if (reason == STOP_NONE && readClock)
            reason = self.CheckTime();
        if (reason == STOP_NONE)
            return;
        self.Stop(state, reason);
    }
    luaL_error(state, "%s", self.StopText(self.m_StopReason));
}

void CScriptMgr::CheckAfterWork(lua_State* state)
{
    void* owner = nullptr;
    lua_getallocf(state, &owner);
    CScriptMgr& self = *static_cast<CScriptMgr*>(owner);
    if (self.m_Stopping)
        return;
    const EStop reason = self.CheckTime();
    if (reason == STOP_NONE)
        return;
    self.Stop(state, reason);
    luaL_error(state, "%s", self.StopText(reason));
}

bool CScriptMgr::MayPrint(lua_State* state)
{
    void* owner = nullptr;
    lua_getallocf(state, &owner);
    CScriptMgr& self = *static_cast<CScriptMgr*>(owner);
    // A frame is the budget's, or else one call of the program.
    const std::uint64_t frame = self.m_Budget ? self.m_Budget->GetFrame() : self.m_Calls;
    if (frame != self.m_PrintFrame) {
        self.m_PrintFrame = frame;
        self.m_Printed = 0;
    }
    if (self.m_Printed > kPrintsPerFrame)
        return false;
    if (++self.m_Printed <= kPrintsPerFrame)
        return true;
    LogMessage("A script printed more than " + std::to_string(kPrintsPerFrame) +
               " times in a frame; the rest of its printing in this frame is dropped");
    return false;
}

void CScriptMgr::StartCall()
{
    ++m_Calls;
    m_InstructionCount = 0;
    m_StopReason = STOP_NONE;
    m_MemoryRefused = false;
    m_StringRefused = false;
    m_SharedRefused = false;
    m_CallStart = CClock::now();
    m_CallProcessorMark = std::chrono::nanoseconds::zero();
    if (m_Stopping) {
        m_Stopping = false;
        lua_sethook(m_State, &CScriptMgr::InstructionHook, kHookMask, kHookInterval);
    }
}

// From now on every instruction fails, so that a script which catches the
// error (pcall) cannot go on running.
void CScriptMgr::Stop(lua_State* state, EStop reason)
{
    m_Stopping = true;
    m_StopReason = reason;
    lua_sethook(state, &CScriptMgr::InstructionHook, kHookMask, 1);
    if (state != m_State)
        lua_sethook(m_State, &CScriptMgr::InstructionHook, kHookMask, 1);
}

CScriptMgr::EStop CScriptMgr::CheckTime()
{
    if (ms_Quitting)
        return STOP_QUIT;
    const CClock::duration running = CClock::now() - m_CallStart;
    // A busy machine may hold the thread off the processor for longer than the
    // limit: past a quarter of it on the wall clock, only the processor time
    // the call then spends counts beside that quarter.
    const CClock::duration quarter = std::chrono::duration_cast<CClock::duration>(kCallTimeLimit) / 4;
    if (running > quarter) {
        const std::chrono::nanoseconds now = CScriptBudget::ThreadTime();
        if (m_CallProcessorMark == std::chrono::nanoseconds::zero())
            m_CallProcessorMark = now;
        if (quarter + (now - m_CallProcessorMark) > kCallTimeLimit)
            return STOP_TIME;
    }
    if (m_Budget && m_Budget->IsSpent(running))
        return STOP_BUDGET;
    return STOP_NONE;
}

const char* CScriptMgr::StopText(EStop reason) const
{
    switch (reason) {
    case STOP_INSTRUCTIONS:
        return "script stopped after 10 million instructions without returning (an endless loop?)";
    case STOP_TIME:
        return "script stopped after running for 1 s without returning";
    case STOP_BUDGET:
        return m_Budget ? m_Budget->GetMessage().c_str() : "script stopped: its time is spent";
    case STOP_QUIT:
        return "script stopped: the program is ending";
    case STOP_NONE:
        break;
    }
    return "";
}

template <class Label, class Body>
bool CScriptMgr::Protect(Label&& label, Body&& body)
{
    typedef typename std::remove_reference<Body>::type CBody;
    CProtectedBody<CBody> call{&body, &m_HostError};
    const int base = lua_gettop(m_State);
    const bool outermost = m_ProtectedDepth == 0;
    if (outermost)
        StartCall();

    int status = LUA_OK;
    CScriptBudget* const budget = outermost ? m_Budget.get() : nullptr;
    if (outermost && ms_Quitting) {
        m_StopReason = STOP_QUIT;
        status = LUA_ERRRUN;
    } else if (budget && budget->IsSpent()) {
        m_StopReason = STOP_BUDGET;
        status = LUA_ERRRUN;
    } else {
        if (budget)
            budget->BeginCall();
        ++m_ProtectedDepth;
        lua_pushcfunction(m_State, &AddTraceback);
        lua_pushcfunction(m_State, &CProtectedBody<CBody>::Run);
        lua_pushlightuserdata(m_State, &call);
        status = lua_pcall(m_State, 1, 0, base + 1);
        --m_ProtectedDepth;
        if (budget)
            budget->EndCall(CClock::now() - m_CallStart);
    }
    if (status == LUA_OK) {
        lua_settop(m_State, base);
        return true;
    }

    // Lua's message (a string, unless the call never ran) ends in the stack's traceback.
    std::string message;
    if (lua_gettop(m_State) > base && lua_type(m_State, -1) == LUA_TSTRING)
        message = lua_tostring(m_State, -1);
    lua_settop(m_State, base);
    const std::size_t traceback = message.find(kTraceback);
    if (m_StopReason != STOP_NONE)
        m_Reason = StopText(m_StopReason);
    else if ((status == LUA_ERRMEM || status == LUA_ERRERR) && m_SharedRefused && !m_MemoryRefused)
        m_Reason = "script stopped: the scene's scripts need more than " + std::to_string(m_Shared->m_Limit >> 20) +
                   " MB of memory together";
    else if ((status == LUA_ERRMEM || status == LUA_ERRERR) && m_StringRefused && !m_MemoryRefused)
        m_Reason = "script stopped: it made a text longer than " + std::to_string(kUserStringLimit >> 20) + " MB";
    else if (status == LUA_ERRMEM || (status == LUA_ERRERR && m_MemoryRefused))
        m_Reason = "script stopped: it needs more than " + std::to_string(m_MemoryLimit >> 20) + " MB of memory";
    else
        m_Reason = CutErrorText(message.substr(0, traceback));
    const std::string line =
        label() + ": " + m_Reason + (traceback == std::string::npos ? std::string() : message.substr(traceback));
    // Ending the program on request stops a running script; that is no fault of the script's.
    if (m_StopReason == STOP_QUIT)
        LogMessage(line);
    else
        LogError(line);
    return false;
}

void CScriptMgr::CloseToUserScripts()
{
    const bool closed = Protect([] { return std::string("Sandbox"); },
                                [](lua_State* state) { sandbox::CloseLibraries(state); });
    if (!closed)
        throw CException("Could not set up the sandbox of user scripts: " + m_Reason);
    RunScript(sandbox::kScript);
}

void CScriptMgr::RegisterBindings()
{
    using namespace luabind;

    module(m_State)[
        class_<CQuaternion>("CQuaternion")
            .def(constructor<>())
            .def(constructor<float, float, float, float>())
            .def_readwrite("w", &CQuaternion::w)
            .def_readwrite("x", &CQuaternion::x)
            .def_readwrite("y", &CQuaternion::y)
            .def_readwrite("z", &CQuaternion::z)
            .def(self + other<const CQuaternion&>())
            .def(self - other<const CQuaternion&>())
            .def(self * other<const CQuaternion&>())
            .def(self * other<const CVector&>())
            .def(self * float())
            .def(-self)
            .def(self == other<const CQuaternion&>())
            .def("norm", &CQuaternion::Norm)
            .def("normalize", &CQuaternion::NormaliseQuaternion)
            .def("getRoll", &CQuaternion::GetRoll)
            .def("getPitch", &CQuaternion::GetPitch)
            .def("getYaw", &CQuaternion::GetYaw)
            .def("Inverse", &CQuaternion::Inverse)
            .def(tostring(self)),

        class_<CVector>("CVector")
            .def(constructor<>())
            .def(constructor<float, float, float>())
            .def_readwrite("x", &CVector::x)
            .def_readwrite("y", &CVector::y)
            .def_readwrite("z", &CVector::z)
            .def(self + other<const CVector&>())
            .def(self - other<const CVector&>())
            .def(self / other<const CVector&>())
            .def(self * other<const CVector&>())
            .def(self * float())
            .def(self / float())
            .def(-self)
            .def(self == other<const CVector&>())
            .def("length", &CVector::Length)
            .def("normalize", &CVector::Normalize)
            .def("cross", &CVector::Cross)
            .def("is_zero", &CVector::IsZero)
            .def(tostring(self)),

        def("PrintLine", &PrintLine),
        def("Print", &Print),

        class_<CTiming>("CTiming")
            .def(constructor<>())
            .def_readwrite("m_Global", &CTiming::m_Global)
            .def_readwrite("m_Elapsed", &CTiming::m_Elapsed)
    ];
    lua_register(m_State, "print", &PrintToStdOut);

    object vector = globals(m_State)["CVector"];
    vector["ZERO"] = CVector::ZERO;
    vector["UNIT_X"] = CVector::UNIT_X;
    vector["UNIT_Y"] = CVector::UNIT_Y;
    vector["UNIT_Z"] = CVector::UNIT_Z;
    vector["NEGATIVE_UNIT_X"] = CVector::NEGATIVE_UNIT_X;
    vector["NEGATIVE_UNIT_Y"] = CVector::NEGATIVE_UNIT_Y;
    vector["NEGATIVE_UNIT_Z"] = CVector::NEGATIVE_UNIT_Z;
    vector["UNIT_SCALE"] = CVector::UNIT_SCALE;
    vector["MAX_NEGATIVE"] = CVector::MAX_NEGATIVE;
    vector["MAX_POSITIVE"] = CVector::MAX_POSITIVE;

    object quaternion = globals(m_State)["CQuaternion"];
    quaternion["ZERO"] = CQuaternion::ZERO;
    quaternion["IDENTITY"] = CQuaternion::IDENTITY;
}


void CScriptMgr::RunScript(const std::string& text)
{
    // Named by its text, as luaL_loadstring names a chunk.
    RunChunk(text, text.c_str(), "Could not RunScript: " + text);
}

void CScriptMgr::RunChunk(const std::string& text, const std::string& chunkName, const std::string& failure)
{
    // The whole text, and only as source that the check has passed: a
    // precompiled chunk is not checked by Lua and could corrupt the program.
    const std::string fault = sandbox::CheckSource(text.data(), text.size(), chunkName.c_str());
    const bool ran = Protect([] { return std::string("Script error"); }, [&](lua_State* state) {
        if (!fault.empty())
            luaL_error(state, "%s", fault.c_str());
        if (luaL_loadbufferx(state, text.data(), text.size(), chunkName.c_str(), "t") != LUA_OK)
            lua_error(state);
        lua_call(state, 0, 0);
    });
    if (!ran)
        throw CScriptException(failure, m_Reason);
}

void CScriptMgr::LoadScript(const std::string& file)
{
    // Files are read here, as text: the sandbox has no way to files. As Lua's
    // loader of files does, past a UTF-8 byte order mark a first line that
    // starts with "#" is no Lua (its line end stays, for the line numbers).
    const auto read = [&file](std::string& text) {
        std::ifstream in(file, std::ios::binary);
        if (!in)
            return false;
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
            text.erase(0, 3);
        if (!text.empty() && text[0] == '#') {
            std::size_t end = std::min(text.find('\n'), text.size());
            // A precompiled chunk after it is taken for one, as Lua's loader does.
            if (end + 1 < text.size() && text[end + 1] == '\x1b')
                ++end;
            text.erase(0, end);
        }
        return true;
    };
    std::string text;
    switch (m_LoadingMethod) {
    case LM_REQUIRE:
        RunScript("require(" + QuoteLua(file) + ");\n");
        break;
    case LM_DOFILE: {
        const std::string failure = "Could not RunScript: dofile(" + QuoteLua(file) + ");\n";
        if (!read(text)) {
            m_Reason = "cannot open " + file;
            LogError("Script error: " + m_Reason);
            throw CScriptException(failure, m_Reason);
        }
        RunChunk(text, "@" + file, failure);
        break;
    }
    case LM_LOAD:
        if (file.empty())
            throw CException("No script file is given for free camera");
        if (!read(text)) {
            LogError("Could not load script file for free camera: " + file);
            return;
        }
        RunChunk(text, "@" + file, "Could not RunScript: " + text);
        break;
    }
}

void CScriptMgr::SetGlobals(std::initializer_list<CGlobal> globals)
{
    const bool set = Protect([] { return std::string("Script error setting globals"); },
                             [globals](lua_State* state) { SetRawGlobals(state, globals); });
    if (!set)
        throw CScriptException(m_Reason, m_Reason);
}

void CScriptMgr::SetGlobal(const std::string& name, const std::function<void(lua_State*)>& push)
{
    const bool set = Protect([] { return std::string("Script error setting globals"); }, [&](lua_State* state) {
        lua_rawgeti(state, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
        lua_pushlstring(state, name.data(), name.size());
        push(state);
        lua_rawset(state, -3);
    });
    if (!set)
        throw CScriptException(m_Reason, m_Reason);
}

void CScriptMgr::SetGlobalVector(const std::string& name, const CVector& value)
{
    SetGlobals({CGlobal(name.c_str(), value)});
}

void CScriptMgr::SetGlobalFloat(const std::string& name, float value)
{
    SetGlobals({CGlobal(name.c_str(), value)});
}

std::string CScriptMgr::GetGlobalString(const std::string& name)
{
    std::string value;
    bool isText = false;
    const bool read = Protect([&name] { return "Script error reading " + name; }, [&](lua_State* state) {
        PushRawGlobal(state, name);
        isText = lua_type(state, -1) == LUA_TSTRING;
        if (isText) {
            std::size_t length = 0;
            const char* text = lua_tolstring(state, -1, &length);
            value.assign(text, length);
        }
    });
    if (!read)
        throw CScriptException(m_Reason, m_Reason);
    if (!isText)
        throw CException("Lua global '" + name + "' is not a text");
    return value;
}

float CScriptMgr::GetGlobalFloat(const std::string& name)
{
    float value = 0.0f;
    bool isNumber = false;
    const bool read = Protect([&name] { return "Script error reading " + name; }, [&](lua_State* state) {
        PushRawGlobal(state, name);
        isNumber = lua_type(state, -1) == LUA_TNUMBER;
        if (isNumber)
            value = static_cast<float>(lua_tonumber(state, -1));
    });
    if (!read)
        throw CScriptException(m_Reason, m_Reason);
    if (!isNumber)
        throw CException("Lua global '" + name + "' is not a number");
    return value;
}

bool CScriptMgr::HasFunction(const std::string& name)
{
    bool found = false;
    const bool read = Protect([&name] { return "Script error reading " + name; }, [&](lua_State* state) {
        PushRawGlobal(state, name);
        found = lua_type(state, -1) == LUA_TFUNCTION;
    });
    if (!read)
        throw CScriptException(m_Reason, m_Reason);
    return found;
}

void CScriptMgr::CallFunction(const std::string& name, std::initializer_list<CGlobal> globals)
{
    const bool called = Protect([&name] { return "Script error in " + name + "()"; }, [&](lua_State* state) {
        SetRawGlobals(state, globals);
        PushFunction(state, name);
        lua_call(state, 0, 0);
    });
    if (!called)
        throw CScriptException(m_Reason, m_Reason);
}

CVector CScriptMgr::CallVectorFunction(const std::string& name, std::initializer_list<CGlobal> globals)
{
    CVector result;
    const bool called = Protect([&name] { return "Script error in " + name + "()"; }, [&](lua_State* state) {
        SetRawGlobals(state, globals);
        PushFunction(state, name);
        lua_call(state, 0, LUA_MULTRET);
        if (lua_gettop(state) == 0)
            luaL_error(state, "%s() returned nothing, not a CVector", name.c_str());
        if (!ToVector(state, 1, result))
            luaL_error(state, "%s() returned %s, not a CVector", name.c_str(), DescribeValue(state, 1).c_str());
    });
    if (!called)
        throw CScriptException(m_Reason, m_Reason);
    return result;
}

} // namespace sds
