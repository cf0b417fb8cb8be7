#pragma once

#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include <boost/noncopyable.hpp>

#include "core/script/ScriptMemory.h"

struct lua_State;
struct lua_Debug;

namespace sds {

class CScriptBudget;

// What one state's calls may take (CScriptMgr's limits): its memory, alone
// and shared with others, the work and time of a call from the program, the
// budget of a frame, and how often a script prints. It is the state's
// allocator and instruction hook: Lua hands the hook nothing but the state,
// whose allocator's user pointer is the way back here.
//
// A call that is stopped stays stopped: every instruction and every call but
// the program's error handler fails until the program's call has returned and
// StartCall comes.
class CScriptLimits : private boost::noncopyable
{
public:
    enum EStop { STOP_NONE, STOP_INSTRUCTIONS, STOP_TIME, STOP_BUDGET, STOP_QUIT };

    typedef std::chrono::steady_clock CClock;

    // Instructions between two checks of the limit, and what one function call counts.
    static constexpr int kHookInterval = 1000;
    static constexpr std::uint64_t kCallCost = 100;

    // Counts what the state holds against `shared` as well once LimitShared is called.
    explicit CScriptLimits(std::shared_ptr<CScriptMemory> shared = nullptr);

    // The state whose hook this is (set once it exists), and the allocator
    // and hook to give it.
    void Attach(lua_State* state);
    static void* Allocate(void* limits, void* block, std::size_t oldSize, std::size_t newSize);
    static void Hook(lua_State* state, lua_Debug* record);
    static CScriptLimits& Of(lua_State* state);

    // Lua's allocator: a new size of 0 frees. Refuses (null) what would take
    // the state beyond its limits.
    void* Reallocate(void* block, std::size_t oldSize, std::size_t newSize);
    // The shared limit applies from now on: the libraries are open.
    void LimitShared();
    // No more refusals: the state closes and its finalizers need memory.
    void Unlimit();
    std::size_t GetMemoryInUse() const { return m_MemoryInUse; }

    // A call of the program into the state begins: its count, clock and
    // refusals start again, and a stopped state runs again.
    void StartCall();
    // Before the program's outermost call runs: false, with the reason kept,
    // when it must not (the program is ending, the budget is spent).
    bool MayStartCall();
    // Around the program's protected call; the outermost one charges the budget.
    void EnterCall(bool outermost);
    void LeaveCall(bool outermost);
    bool IsInCall() const { return m_ProtectedDepth != 0; }

    // Counts `work` instructions of the running call and, if `readClock`, its
    // time: the reason it must stop, or STOP_NONE.
    EStop Count(std::uint64_t work, bool readClock);
    EStop CheckTime();
    // From now on every instruction of `state` (may be null) and of the
    // attached state fails, so that a script which catches the error
    // (pcall) cannot go on running.
    void Stop(lua_State* state, EStop reason);
    bool IsStopping() const { return m_Stopping; }
    EStop GetStopReason() const { return m_StopReason; }
    const char* StopText(EStop reason) const;
    // Why a call ended with Lua's `status` if a limit ended it, else empty.
    std::string FailureText(int status) const;
    // A library function did work that no instruction counted: the state's
    // call is stopped now (a Lua error) if it has run too long.
    void CheckAfterWork(lua_State* state);

    // Counts one printing: false once the script has printed enough in this
    // frame (the budget's, else one call of the program).
    bool MayPrint();

    void SetBudget(std::shared_ptr<CScriptBudget> budget) { m_Budget = std::move(budget); }

    // Safe in a signal handler: every call into every state stops, until ResumeAll.
    static void StopAllToQuit() { ms_Quitting = 1; }
    static void ResumeAll() { ms_Quitting = 0; }
    static bool IsQuitting() { return ms_Quitting != 0; }

private:
    static volatile std::sig_atomic_t ms_Quitting;

    lua_State* m_State = nullptr;

    std::size_t m_MemoryLimit;
    std::size_t m_MemoryInUse = 0;
    bool m_MemoryRefused = false;
    bool m_StringRefused = false;
    std::shared_ptr<CScriptMemory> m_Shared;
    bool m_SharedLimited = false;
    bool m_SharedRefused = false;

    std::uint64_t m_Calls = 0;
    std::uint64_t m_PrintFrame = ~std::uint64_t(0);
    unsigned m_Printed = 0;

    std::uint64_t m_InstructionCount = 0;
    unsigned m_CallEvents = 0;
    unsigned m_CountEvents = 0;
    bool m_Stopping = false;
    EStop m_StopReason = STOP_NONE;
    int m_ProtectedDepth = 0;
    CClock::time_point m_CallStart;
    // Once a call has run a quarter of its time limit on the wall clock, the
    // thread's processor time from then on (0 before).
    std::chrono::nanoseconds m_CallProcessorMark{};
    std::shared_ptr<CScriptBudget> m_Budget;
};

} // namespace sds
