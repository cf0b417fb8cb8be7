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

    // A call of the program runs at most kInstructionLimit Lua instructions
    // and kCallTimeLimit without returning.
    static constexpr std::uint64_t kInstructionLimit = 10000000;
    static constexpr std::chrono::seconds kCallTimeLimit{1};
    // Instructions between two checks of the limit, and what one function call counts.
    static constexpr int kHookInterval = 1000;
    static constexpr std::uint64_t kCallCost = 100;
    // A state's memory, and its longest text: every operation on a text
    // takes time with its length, and some run as one instruction.
    static constexpr std::size_t kUserMemoryLimit = 16u << 20;
    static constexpr std::size_t kUserStringLimit = 1u << 20;
    // The longest error text of a script: a message box and a log line show it whole.
    static constexpr std::size_t kErrorTextLimit = 400;
    // The longest text that Print, PrintLine or print passes on, and how often
    // a script may print in a frame (its budget's, else one call of the program).
    static constexpr std::size_t kPrintLimit = 200;
    static constexpr unsigned kPrintsPerFrame = 20;

    // What a text may be to be compiled. Lua's compiler runs no instruction
    // that the hook could count, and it keys a function's constants in a
    // table, where constants whose hashes collide (see kMostTableKeys) make
    // compiling take the square of their number: 45,000 of them took seconds.
    // The longest shipped script has 130 lines, 6 KB and 40 numbers and texts
    // written in it; a force function, a wind region, a scoring rule or a
    // camera script needs no more than ten times that. The time is a last
    // guard, for a text within both limits that still compiles slowly.
    static constexpr std::size_t kMostSourceBytes = 64u << 10;
    static constexpr std::size_t kMostSourceLiterals = 2048;
    static constexpr std::chrono::milliseconds kMostCompileTime{100};

    // Lua 5.2 moves all the keys of a table's hash part (those besides its
    // list 1, 2, 3...) in one step when the part grows, and finds each key's
    // place through the chain of keys whose hashes collide: numbers whose
    // bytes add up alike do, and long texts alike in the characters their
    // hash samples. That one step takes the square of the number of keys,
    // times their length for texts: a part holds at most kMostTableKeys keys,
    // and fewer once the state holds long texts, so that no step compares
    // more than about kMostKeyBytesCompared bytes of them (a tenth of a second).
    static constexpr std::size_t kMostTableKeys = 8192;
    static constexpr std::uint64_t kMostKeyBytesCompared = 4ull << 30;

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
    // The most keys a table's hash part may have now (see kMostTableKeys).
    std::size_t GetMostTableKeys() const;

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

    // Grows the block (see Reallocate); when it takes the state beyond the
    // most it has held, it has the pages of what it adds mapped at once, which
    // may cost the processor more than the script that asked for them: that
    // time is the program's, not the script's. So is the collection that
    // such growth brings (HoldCollector).
    char* Grow(char* allocated, std::size_t held, std::size_t newSize);
    // Whether the state may not have the block grow to newSize, the reason kept.
    bool Refuses(void* block, std::size_t oldSize, std::size_t held, std::size_t newSize, bool longText);
    void HoldCollector();
    // Lets Lua's collector run again, as it must before Lua gives up on memory.
    void ReleaseCollector();
    // The collection held back during the call that has just returned.
    void CollectHeld();

    std::size_t m_MemoryLimit;
    std::size_t m_MemoryInUse = 0;
    // The most the state has held once it grew by a mapped block (Grow).
    std::size_t m_MostInUse = 0;
    // A call that grows the state beyond this holds the collector (HoldCollector).
    std::size_t m_CollectAbove = 0;
    bool m_CollectionDue = false;
    bool m_CollectorStopped = false;
    // What the long texts take, whose keys may collide in a table.
    std::size_t m_LongTextBytes = 0;
    bool m_MemoryRefused = false;
    bool m_StringRefused = false;
    // Memory was refused while the call was not stopped.
    bool m_RefusedBeforeStop = false;
    // Refused a table's hash part grown past this many keys (0: none refused).
    std::size_t m_TableRefused = 0;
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
    // Time the running call spent having new memory mapped (Grow), in all
    // and when the processor mark was taken.
    CClock::duration m_CallGrowth{};
    CClock::duration m_CallGrowthAtMark{};
    std::shared_ptr<CScriptBudget> m_Budget;
};

} // namespace sds
