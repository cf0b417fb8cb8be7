#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include <boost/noncopyable.hpp>

#include "core/Exception.h"
#include "core/Timing.h"
#include "core/Vector.h"
#include "core/script/ScriptLimits.h"
#include "core/script/ScriptMemory.h"

struct lua_State;

namespace sds {

// A script that failed or was stopped. what() is the text for the caller;
// GetReason() says what went wrong in the script (Lua's message without its
// stack trace, or why the script was stopped).
class CScriptException : public CException
{
public:
    CScriptException(const std::string& message, const std::string& reason) : CException(message), m_Reason(reason) {}
    const std::string& GetReason() const { return m_Reason; }

private:
    std::string m_Reason;
};

// One Lua state with the program's types bound into it: CVector, CQuaternion,
// CTiming, and the printing functions Print, PrintLine and print. Each user of
// scripts (camera controller, wind region, judge, the check of a force
// function) owns its own instance.
//
// Every script the program runs is the user's to write (camera scripts,
// force functions, scoring rules), so every state is the same sandbox, set
// up once here, in Sandbox.cpp and in CScriptLimits (ScriptLimits.h), with the
// bindings in ScriptBindings.cpp and the texts of failures in ScriptText.h:
// - Every call of the program into the state is a protected call that reaches
//   globals without their table's metamethods: no script, whatever it does,
//   makes the program abort.
// - The figures below (kInstructionLimit and the others) are CScriptLimits'.
// - A call that runs more than kInstructionLimit Lua instructions (a function
//   call counts as 100) or longer than kCallTimeLimit without returning (on
//   the processor, once a quarter of it has passed on the wall clock), or
//   beyond a budget given to it, is stopped with a Lua error. A stopped call
//   stays stopped: every instruction and every call but the program's error
//   handler fails until the program's call has returned.
// - Only source text is compiled, never a precompiled chunk, and only once
//   it has passed CheckSource (SourceCheck.h), which keeps it within
//   kMostSourceBytes and kMostSourceLiterals, and within kMostCompileTime
//   (LoadSource, SourceLoad.h): files are read by the program, "load" takes
//   text alone, "string.dump" is gone.
// - The base library without "dofile", "loadfile", "loadstring" and
//   "require"; "collectgarbage" only to "collect" and "count"; "xpcall"
//   whose message handler runs as an ordinary call once the call failed (Lua
//   would run it with the hook off); "math", "string" and "table", less the
//   pattern functions, whose backtracking has no bound; "string.rep" up to
//   kUserStringLimit and as many repetitions; "table.insert" and
//   "table.remove" by raw lengths; no text longer than kUserStringLimit; the
//   functions whose work grows with their arguments checked against the
//   limits as soon as they return. No files, processes, coroutines or debug
//   access.
// - No finalizers, which Lua runs with the hook off, even while the state
//   closes, and no weak tables, whose dead long-text keys Lua 5.2 reads after
//   freeing them: "setmetatable" refuses "__gc" and "__mode", and a table in
//   use as a metatable takes no "__mode" later (Metatables.h); otherwise a
//   script's metatables are Lua's own ("getmetatable" gives back the
//   script's own table, and nothing of a bound value's). No classes of Lua
//   ("class"); no "__"-names set on the bound types and their values (their
//   finalizer calls "__finalize"), and their constructor "__init" not read
//   (it builds into any value it is given); their operators answer as Lua's
//   do for any value (BoundOperators.h), where luabind's aborted. The table
//   of globals keeps no metatable and is none.
// - No more than kUserMemoryLimit of memory, and no more than a shared limit
//   given to several states together; no table of more than kMostTableKeys
//   keys besides its list. The time spent mapping new memory, and the
//   collection that such growth brings, is the program's: no budget or time
//   limit counts it (CScriptLimits::HoldCollector).
class CScriptMgr : private boost::noncopyable
{
public:
    enum ELoadingMethod { LM_REQUIRE = 0, LM_DOFILE = 1, LM_LOAD = 2 };

    // A global to set before a call: a number, a CVector or a CTiming.
    struct CGlobal
    {
        enum EKind { NUMBER, VECTOR, TIMING };

        CGlobal(const char* name, float number) : m_Name(name), m_Kind(NUMBER), m_Number(number) {}
        CGlobal(const char* name, const CVector& vector) : m_Name(name), m_Kind(VECTOR), m_Vector(vector) {}
        CGlobal(const char* name, const CTiming& timing) : m_Name(name), m_Kind(TIMING), m_Timing(timing) {}

        const char* m_Name;
        EKind m_Kind;
        float m_Number = 0.0f;
        CVector m_Vector;
        CTiming m_Timing;
    };

    // "require", "dofile" or "load"; any other text gives "dofile" (the
    // package library, which "require" needs, is not opened).
    // The state also counts what it holds against `shared`, once its
    // libraries are open, and is refused what would take that beyond its limit.
    explicit CScriptMgr(const std::string& loadingMethod, std::shared_ptr<CScriptMemory> shared = nullptr);
    virtual void RegisterBindings();
    virtual ~CScriptMgr();

    // Compiles and runs the text as one chunk of source (precompiled chunks are
    // refused). On failure logs Lua's message and throws CScriptException
    // "Could not RunScript: <text>".
    void RunScript(const std::string& text);
    // Runs a script file by the loading method: "dofile" and "load" read it
    // as text and run it as a chunk named by the file (a first line that
    // starts with "#" skipped, as Lua's loader of files does); "require"
    // fails, as there is no package library. A failure throws CScriptException "Could not
    // RunScript: " and the statement that "dofile" stands for, or the text
    // under "load". Under "load" a file that cannot be opened is logged as
    // an error and skipped.
    void LoadScript(const std::string& file);
    // Set globals, raw. Throw CScriptException when the state cannot take them
    // (its memory is spent).
    void SetGlobalVector(const std::string& name, const CVector& value);
    void SetGlobalFloat(const std::string& name, float value);
    void SetGlobals(std::initializer_list<CGlobal> globals);
    // Sets the global to what `push` pushes, for the types an owner binds:
    // raw and protected, as the others.
    void SetGlobal(const std::string& name, const std::function<void(lua_State*)>& push);
    // The Lua global `name` as a text or as a number. A global that is absent
    // or of another type throws CException "Lua global '<name>' is not a
    // text" (or "a number"): a number is no text here, nor a numeric text a number.
    std::string GetGlobalString(const std::string& name);
    float GetGlobalFloat(const std::string& name);
    bool HasFunction(const std::string& name);
    // Sets the globals, then calls the global function `name` without
    // arguments and drops what it returns. A failure (a missing function
    // included) is logged with Lua's message and its stack and thrown as
    // CScriptException, whose text is the reason.
    void CallFunction(const std::string& name, std::initializer_list<CGlobal> globals = {});
    // The same for a function that must return a CVector.
    CVector CallVectorFunction(const std::string& name, std::initializer_list<CGlobal> globals = {});

    // From now on the calls of the program charge their time to the budget,
    // and a call is stopped once the budget is spent (one that starts then,
    // at once). Null: none.
    void SetBudget(std::shared_ptr<CScriptBudget> budget) { m_Limits.SetBudget(std::move(budget)); }

    // Safe in a signal handler: every call into every script stops at once,
    // so that a frame held in a script ends and the program with it, until
    // ResumeScripts.
    static void StopScriptsToQuit() { CScriptLimits::StopAllToQuit(); }
    static void ResumeScripts() { CScriptLimits::ResumeAll(); }
    // Whether scripts are stopped because the program is ending: their
    // failures from then on are no fault of theirs.
    static bool IsQuitting() { return CScriptLimits::IsQuitting(); }

    lua_State* GetState() const { return m_State; }
    ELoadingMethod GetLoadingMethod() const { return m_LoadingMethod; }
    // Bytes that the state holds.
    std::size_t GetMemoryInUse() const { return m_Limits.GetMemoryInUse(); }

private:
    // Runs `body` (given the state) in a protected call from the program. On
    // failure logs label() + ": " and Lua's message and returns false, with
    // the reason in m_Reason.
    template <class Label, class Body>
    bool Protect(Label&& label, Body&& body);
    void CloseToUserScripts();
    // Compiles the text as a chunk of that name, once CheckSource has passed
    // it, and runs it; throws CScriptException(failure, reason) when it fails.
    void RunChunk(const std::string& text, const std::string& chunkName, const std::string& failure);

    ELoadingMethod m_LoadingMethod;
    CScriptLimits m_Limits;
    // A C++ failure inside a protected call, and the reason of the last failure.
    std::string m_HostError;
    std::string m_Reason;
    lua_State* m_State;
};

} // namespace sds
