#include <gtest/gtest.h>

extern "C" {
#include <lua.h>
}

#include <chrono>
#include <memory>

#include "core/script/ScriptBudget.h"
#include "core/script/ScriptLimits.h"
#include "core/script/ScriptMgr.h"
#include "support/CapturingLogMgr.h"

using sds::CScriptLimits;
using sds::CScriptMgr;

namespace {

void SpendProcessorTime(std::chrono::milliseconds time)
{
    const auto start = sds::CScriptBudget::ThreadTime();
    while (sds::CScriptBudget::ThreadTime() - start < time) {
    }
}

} // namespace

// A state's memory: its own limit, the limit it shares with a scene's other
// states once its libraries are open, and the longest text; each refusal has
// its reason, and a call of the program starts without them.
TEST(ScriptLimits, RefuseMemoryBeyondTheStatesOwnTheSharedOrTheLongestText)
{
    CScriptLimits own;
    void* const most = own.Reallocate(nullptr, LUA_TTABLE, CScriptLimits::kUserMemoryLimit - 100);
    ASSERT_NE(nullptr, most);
    EXPECT_EQ(nullptr, own.Reallocate(nullptr, LUA_TTABLE, 200));
    EXPECT_EQ("script stopped: it needs more than 16 MB of memory", own.FailureText(LUA_ERRMEM));
    EXPECT_EQ("", own.FailureText(LUA_ERRRUN)) << "a script's own error is told by Lua's message";
    EXPECT_EQ(nullptr, own.Reallocate(most, CScriptLimits::kUserMemoryLimit - 100, 0));
    EXPECT_EQ(0u, own.GetMemoryInUse());

    own.StartCall();
    EXPECT_EQ(nullptr, own.Reallocate(nullptr, LUA_TSTRING, CScriptLimits::kUserStringLimit + 1000));
    EXPECT_EQ("script stopped: it made a text longer than 1 MB", own.FailureText(LUA_ERRMEM));
    // A closing state is refused nothing: its finalizers need memory.
    own.Unlimit();
    void* const beyond = own.Reallocate(nullptr, LUA_TTABLE, CScriptLimits::kUserMemoryLimit + 100);
    ASSERT_NE(nullptr, beyond);
    own.Reallocate(beyond, CScriptLimits::kUserMemoryLimit + 100, 0);

    auto scene = std::make_shared<sds::CScriptMemory>(4u << 20);
    CScriptLimits shared(scene);
    void* const libraries = shared.Reallocate(nullptr, LUA_TTABLE, 5u << 20);
    ASSERT_NE(nullptr, libraries) << "the shared limit holds once the libraries are open";
    EXPECT_EQ(5u << 20, scene->m_InUse);
    shared.LimitShared();
    EXPECT_EQ(nullptr, shared.Reallocate(nullptr, LUA_TTABLE, 16));
    EXPECT_EQ("script stopped: the scene's scripts need more than 4 MB of memory together",
              shared.FailureText(LUA_ERRMEM));
    shared.Reallocate(libraries, 5u << 20, 0);
    EXPECT_EQ(0u, scene->m_InUse);
}

// The hook's count, the clock read against a budget, and a request to end the
// program each stop a call; a stopped call stays stopped until the next one.
TEST(ScriptLimits, StopACallByItsWorkItsBudgetOrTheProgramsEnd)
{
    CScriptLimits limits;
    limits.StartCall();
    EXPECT_EQ(CScriptLimits::STOP_NONE, limits.Count(CScriptLimits::kInstructionLimit, true));
    EXPECT_EQ(CScriptLimits::STOP_INSTRUCTIONS, limits.Count(CScriptLimits::kCallCost, false));
    limits.Stop(nullptr, CScriptLimits::STOP_INSTRUCTIONS);
    EXPECT_TRUE(limits.IsStopping());
    EXPECT_EQ("script stopped after 10 million instructions without returning (an endless loop?)",
              limits.FailureText(LUA_ERRRUN));
    limits.StartCall();
    EXPECT_FALSE(limits.IsStopping());
    EXPECT_EQ(CScriptLimits::STOP_NONE, limits.Count(CScriptLimits::kCallCost, false));
    EXPECT_EQ("", limits.FailureText(LUA_ERRRUN));

    auto budget = std::make_shared<sds::CScriptBudget>(std::chrono::milliseconds(1));
    limits.SetBudget(budget);
    limits.StartCall();
    ASSERT_TRUE(limits.MayStartCall());
    limits.EnterCall(true);
    SpendProcessorTime(std::chrono::milliseconds(5));
    EXPECT_EQ(CScriptLimits::STOP_NONE, limits.Count(1, false)) << "the clock is read only when the hook says";
    EXPECT_EQ(CScriptLimits::STOP_BUDGET, limits.Count(1, true));
    limits.LeaveCall(true);
    limits.StartCall();
    EXPECT_FALSE(limits.MayStartCall()) << "a spent budget refuses the next call";
    EXPECT_EQ(budget->GetMessage(), limits.FailureText(LUA_ERRRUN));
    budget->Start();
    limits.StartCall();
    EXPECT_TRUE(limits.MayStartCall());

    CScriptLimits::StopAllToQuit();
    limits.StartCall();
    const bool mayStart = limits.MayStartCall();
    const CScriptLimits::EStop stop = limits.CheckTime();
    CScriptLimits::ResumeAll();
    EXPECT_FALSE(mayStart);
    EXPECT_EQ(CScriptLimits::STOP_QUIT, stop);
    EXPECT_EQ("script stopped: the program is ending", limits.FailureText(LUA_ERRRUN));
}

// Twenty prints a frame, the frame being the budget's or else one call of the
// program; the first one dropped is told once in the log.
TEST(ScriptLimits, LetAScriptPrintTwentyTimesAFrame)
{
    CCapturingLogMgr log;
    CScriptLimits limits;
    for (int call = 0; call < 2; ++call) {
        limits.StartCall();
        for (unsigned i = 0; i < CScriptLimits::kPrintsPerFrame; ++i)
            EXPECT_TRUE(limits.MayPrint());
        EXPECT_FALSE(limits.MayPrint());
        EXPECT_FALSE(limits.MayPrint());
    }
    EXPECT_EQ(2u, log.m_Lines.size());
    EXPECT_TRUE(log.HasContaining("printed more than 20 times in a frame"));

    auto budget = std::make_shared<sds::CScriptBudget>();
    limits.SetBudget(budget);
    for (unsigned i = 0; i < CScriptLimits::kPrintsPerFrame; ++i) {
        limits.StartCall();
        EXPECT_TRUE(limits.MayPrint());
    }
    limits.StartCall();
    EXPECT_FALSE(limits.MayPrint()) << "calls of one frame share its quota";
    budget->Start();
    EXPECT_TRUE(limits.MayPrint());
}
