#include "core/script/ScriptLimits.h"

#include <cstdlib>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "core/script/ScriptBudget.h"
#include "core/script/ScriptText.h"

namespace sds {

namespace {

constexpr int kHookMask = LUA_MASKCALL | LUA_MASKCOUNT;
// Calls between two readings of the clock: a script may spend its time in
// library functions, whose work no instruction counts. And counts between two
// readings: a few microseconds of Lua, against a limit of milliseconds.
constexpr unsigned kCallsPerClockReading = 16;
constexpr unsigned kCountsPerClockReading = 4;
// What a text takes beyond its characters.
constexpr std::size_t kStringHeader = 64;
// Lua 5.2 keeps one copy of each text of up to 40 characters, hashed whole
// with the state's random seed; a longer one's block is larger than this.
constexpr std::size_t kShortTextBlock = 80;
// Lua asks for a table's hash part as a new block of a power of two of nodes,
// a key and a value each: two values of 16 bytes and a pointer.
constexpr std::size_t kTableNodeSize = 2 * 16 + sizeof(void*);
// Lua 5.2 puts a userdata's contents 40 bytes into its block, and luabind
// builds objects there that need the 16-byte alignment of malloc's blocks:
// each block Lua gets starts 8 bytes past one. The first of those bytes marks
// a long text.
constexpr std::size_t kBlockOffset = 8;
constexpr char kLongText = 1;
// Growth of at least this much has its pages mapped at once, and timed.
constexpr std::size_t kMappedGrowth = 64u << 10;
constexpr std::size_t kPageSize = 4096;

bool IsTableNodes(std::size_t size)
{
    const std::size_t nodes = size / kTableNodeSize;
    return size % kTableNodeSize == 0 && nodes != 0 && (nodes & (nodes - 1)) == 0;
}

} // namespace

volatile std::sig_atomic_t CScriptLimits::ms_Quitting = 0;
constexpr std::uint64_t CScriptLimits::kInstructionLimit;
constexpr std::chrono::seconds CScriptLimits::kCallTimeLimit;
constexpr int CScriptLimits::kHookInterval;
constexpr std::uint64_t CScriptLimits::kCallCost;
constexpr std::size_t CScriptLimits::kUserMemoryLimit;
constexpr std::size_t CScriptLimits::kUserStringLimit;
constexpr std::size_t CScriptLimits::kErrorTextLimit;
constexpr std::size_t CScriptLimits::kPrintLimit;
constexpr unsigned CScriptLimits::kPrintsPerFrame;
constexpr std::size_t CScriptLimits::kMostSourceBytes;
constexpr std::size_t CScriptLimits::kMostSourceLiterals;
constexpr std::chrono::milliseconds CScriptLimits::kMostCompileTime;
constexpr std::size_t CScriptLimits::kMostTableKeys;
constexpr std::uint64_t CScriptLimits::kMostKeyBytesCompared;

CScriptLimits::CScriptLimits(std::shared_ptr<CScriptMemory> shared)
    : m_MemoryLimit(kUserMemoryLimit), m_Shared(std::move(shared)), m_CallStart(CClock::now())
{
}

void CScriptLimits::Attach(lua_State* state)
{
    m_State = state;
    lua_sethook(state, &CScriptLimits::Hook, kHookMask, kHookInterval);
}

CScriptLimits& CScriptLimits::Of(lua_State* state)
{
    void* limits = nullptr;
    lua_getallocf(state, &limits);
    return *static_cast<CScriptLimits*>(limits);
}

void* CScriptLimits::Allocate(void* limits, void* block, std::size_t oldSize, std::size_t newSize)
{
    return static_cast<CScriptLimits*>(limits)->Reallocate(block, oldSize, newSize);
}

void* CScriptLimits::Reallocate(void* block, std::size_t oldSize, std::size_t newSize)
{
    // Without a block Lua passes the kind of object in oldSize (0 for a vector).
    const std::size_t held = block ? oldSize : 0;
    char* const allocated = block ? static_cast<char*>(block) - kBlockOffset : nullptr;
    if (newSize == 0) {
        if (allocated && allocated[0] == kLongText)
            m_LongTextBytes -= held;
        std::free(allocated);
        m_MemoryInUse -= held;
        if (m_Shared)
            m_Shared->m_InUse -= held;
        return nullptr;
    }
    const bool longText = !block && oldSize == LUA_TSTRING && newSize > kShortTextBlock;
    if (Refuses(block, oldSize, held, newSize, longText)) {
        m_RefusedBeforeStop |= !m_Stopping;
        // Lua collects before it gives up, and tries again (the table bound
        // counts the long texts still held).
        ReleaseCollector();
        return nullptr;
    }
    char* const moved = Grow(allocated, held, newSize);
    if (!moved)
        return nullptr;
    if (!block)
        moved[0] = longText ? kLongText : 0;
    if (longText)
        m_LongTextBytes += newSize;
    m_MemoryInUse = m_MemoryInUse - held + newSize;
    if (m_Shared)
        m_Shared->m_InUse = m_Shared->m_InUse - held + newSize;
    return moved + kBlockOffset;
}

bool CScriptLimits::Refuses(void* block, std::size_t oldSize, std::size_t held, std::size_t newSize, bool longText)
{
    if (newSize <= held)
        return false;
    if (m_SharedLimited && m_Shared->m_InUse - held + newSize > m_Shared->m_Limit)
        return m_SharedRefused = true;
    if (m_MemoryLimit == 0)
        return false;
    if (m_MemoryInUse - held + newSize > m_MemoryLimit)
        return m_MemoryRefused = true;
    if (longText && newSize > kUserStringLimit + kStringHeader)
        return m_StringRefused = true;
    if (!block && oldSize == 0 && IsTableNodes(newSize) && newSize / kTableNodeSize > GetMostTableKeys()) {
        m_TableRefused = newSize / kTableNodeSize / 2;
        return true;
    }
    return false;
}

char* CScriptLimits::Grow(char* allocated, std::size_t held, std::size_t newSize)
{
    // Only memory beyond the most the state has held: a script that makes and
    // drops large blocks again and again spends its own time.
    const std::size_t inUse = m_MemoryInUse - held + newSize;
    if (newSize < held + kMappedGrowth || inUse <= m_MostInUse)
        return static_cast<char*>(std::realloc(allocated, newSize + kBlockOffset));
    m_MostInUse = inUse;
    const CClock::time_point start = CClock::now();
    char* const moved = static_cast<char*>(std::realloc(allocated, newSize + kBlockOffset));
    if (moved) {
        // What Lua gets past the old size is not yet its: written over, it is mapped now.
        volatile char* const end = moved + kBlockOffset + newSize;
        for (volatile char* page = moved + kBlockOffset + held; page < end; page += kPageSize)
            *page = 0;
    }
    const CClock::duration spent = CClock::now() - start;
    m_CallGrowth += spent;
    if (m_Budget && m_ProtectedDepth != 0)
        m_Budget->Exempt(spent);
    if (moved && m_ProtectedDepth != 0 && inUse > m_CollectAbove)
        HoldCollector();
    return moved;
}

// Memory growth is the program's, not the script's. Besides the mapping of
// new pages (Grow), it leaves Lua's collector a debt as large as the new
// block, paid off in the steps that follow in the script's calls; and the
// collector marks each table whole in one step, so a grown cache's next
// collection lands in one of its light frames as a step of tens of
// milliseconds on a busy machine. So when a call takes the state a quarter
// beyond the most it held at the last such collection, the collector waits
// until the call has returned (when memory is refused, Lua still collects
// first), and the program then collects all at once, counted by no budget or
// limit; Lua's own collection starts again only once the state has allocated
// as much again as it then holds. A script cannot run on this: its calls are
// counted as before, and the collections it may cause come a quarter more
// memory apart within its memory limit, some twenty in a state's life.
void CScriptLimits::HoldCollector()
{
    if (!m_State || m_CollectionDue)
        return;
    // Stopping and restarting only set fields of Lua's, safe in its allocator.
    lua_gc(m_State, LUA_GCSTOP, 0);
    m_CollectorStopped = true;
    m_CollectionDue = true;
}

void CScriptLimits::ReleaseCollector()
{
    if (!m_CollectorStopped)
        return;
    lua_gc(m_State, LUA_GCRESTART, 0);
    m_CollectorStopped = false;
}

namespace {

int CollectAll(lua_State* state)
{
    lua_gc(state, LUA_GCCOLLECT, 0);
    return 0;
}

} // namespace

void CScriptLimits::CollectHeld()
{
    ReleaseCollector();
    m_CollectionDue = false;
    m_CollectAbove = m_MostInUse + m_MostInUse / 4;
    // Protected, as a bound value's finalizer may fail, and without the hook,
    // which would take it for a call of the program's.
    const lua_Hook hook = lua_gethook(m_State);
    const int mask = lua_gethookmask(m_State);
    const int count = lua_gethookcount(m_State);
    lua_sethook(m_State, nullptr, 0, 0);
    lua_pushcfunction(m_State, &CollectAll);
    if (lua_pcall(m_State, 0, 0, 0) != LUA_OK)
        lua_pop(m_State, 1);
    lua_sethook(m_State, hook, mask, count);
}

std::size_t CScriptLimits::GetMostTableKeys() const
{
    std::size_t most = kMostTableKeys;
    while (most > 1 && most * m_LongTextBytes > kMostKeyBytesCompared)
        most /= 2;
    return most;
}

void CScriptLimits::LimitShared()
{
    m_SharedLimited = m_Shared != nullptr;
}

void CScriptLimits::Unlimit()
{
    m_MemoryLimit = 0;
    m_SharedLimited = false;
}

// Counts the work of every call that the program makes into Lua and stops the
// call once it has run too long. Instructions are counted in steps of
// kHookInterval; a function call counts as kCallCost instructions, so loops of
// calls or coroutines, whose short bodies the instruction count can miss, are
// bounded too. The time is read every few counts and calls. A call of the
// program starts the count and the clock again: Protect does so, and here a
// call event with no caller on the main thread (luabind's own calls).
void CScriptLimits::Hook(lua_State* state, lua_Debug* record)
{
    CScriptLimits& self = Of(state);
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
            const bool handler = lua_tocfunction(state, -1) == &scripttext::AddTraceback;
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
            lua_sethook(state, &CScriptLimits::Hook, kHookMask, kHookInterval);
        readClock = ++self.m_CountEvents % kCountsPerClockReading == 0;
    } else {
        return;
    }

    if (!self.m_Stopping) {
        const EStop reason = self.Count(work, readClock);
        if (reason == STOP_NONE)
            return;
        self.Stop(state, reason);
    }
    luaL_error(state, "%s", self.StopText(self.m_StopReason));
}

CScriptLimits::EStop CScriptLimits::Count(std::uint64_t work, bool readClock)
{
    m_InstructionCount += work;
    if (m_InstructionCount > kInstructionLimit)
        return STOP_INSTRUCTIONS;
    return readClock ? CheckTime() : STOP_NONE;
}

void CScriptLimits::CheckAfterWork(lua_State* state)
{
    if (m_Stopping)
        return;
    const EStop reason = CheckTime();
    if (reason == STOP_NONE)
        return;
    Stop(state, reason);
    luaL_error(state, "%s", StopText(reason));
}

bool CScriptLimits::MayPrint()
{
    const std::uint64_t frame = m_Budget ? m_Budget->GetFrame() : m_Calls;
    if (frame != m_PrintFrame) {
        m_PrintFrame = frame;
        m_Printed = 0;
    }
    if (m_Printed > kPrintsPerFrame)
        return false;
    if (++m_Printed <= kPrintsPerFrame)
        return true;
    scripttext::LogMessage("A script printed more than " + std::to_string(kPrintsPerFrame) +
                           " times in a frame; the rest of its printing in this frame is dropped");
    return false;
}

void CScriptLimits::StartCall()
{
    ++m_Calls;
    m_InstructionCount = 0;
    m_StopReason = STOP_NONE;
    m_MemoryRefused = false;
    m_StringRefused = false;
    m_SharedRefused = false;
    m_TableRefused = 0;
    m_RefusedBeforeStop = false;
    m_CallStart = CClock::now();
    m_CallGrowth = CClock::duration::zero();
    m_CallProcessorMark = std::chrono::nanoseconds::zero();
    if (m_Stopping) {
        m_Stopping = false;
        if (m_State)
            lua_sethook(m_State, &CScriptLimits::Hook, kHookMask, kHookInterval);
    }
}

bool CScriptLimits::MayStartCall()
{
    if (ms_Quitting)
        m_StopReason = STOP_QUIT;
    else if (m_Budget && m_Budget->IsSpent())
        m_StopReason = STOP_BUDGET;
    else
        return true;
    return false;
}

void CScriptLimits::EnterCall(bool outermost)
{
    if (outermost && m_Budget)
        m_Budget->BeginCall();
    ++m_ProtectedDepth;
}

void CScriptLimits::LeaveCall(bool outermost)
{
    --m_ProtectedDepth;
    if (outermost && m_Budget)
        m_Budget->EndCall(CClock::now() - m_CallStart);
    if (outermost && m_CollectionDue)
        CollectHeld();
}

void CScriptLimits::Stop(lua_State* state, EStop reason)
{
    m_Stopping = true;
    m_StopReason = reason;
    if (state)
        lua_sethook(state, &CScriptLimits::Hook, kHookMask, 1);
    if (m_State && state != m_State)
        lua_sethook(m_State, &CScriptLimits::Hook, kHookMask, 1);
}

CScriptLimits::EStop CScriptLimits::CheckTime()
{
    if (ms_Quitting)
        return STOP_QUIT;
    const CClock::duration running = CClock::now() - m_CallStart;
    // A busy machine may hold the thread off the processor for longer than the
    // limit: past a quarter of it on the wall clock, only the processor time
    // the call then spends counts beside that quarter. The time spent mapping
    // new memory is not the script's.
    const CClock::duration quarter = std::chrono::duration_cast<CClock::duration>(kCallTimeLimit) / 4;
    if (running - m_CallGrowth > quarter) {
        const std::chrono::nanoseconds now = CScriptBudget::ThreadTime();
        if (m_CallProcessorMark == std::chrono::nanoseconds::zero()) {
            m_CallProcessorMark = now;
            m_CallGrowthAtMark = m_CallGrowth;
        }
        if (quarter + (now - m_CallProcessorMark) - (m_CallGrowth - m_CallGrowthAtMark) > kCallTimeLimit)
            return STOP_TIME;
    }
    if (m_Budget && m_Budget->IsSpent(running))
        return STOP_BUDGET;
    return STOP_NONE;
}

const char* CScriptLimits::StopText(EStop reason) const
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

std::string CScriptLimits::FailureText(int status) const
{
    const bool outOfMemory = status == LUA_ERRMEM || status == LUA_ERRERR;
    // A call that failed for memory may meet its limits as Lua handles the
    // failure (an emergency collection, its error handler): the memory is why.
    if (m_StopReason != STOP_NONE && !(outOfMemory && m_RefusedBeforeStop))
        return StopText(m_StopReason);
    if (outOfMemory && m_SharedRefused && !m_MemoryRefused)
        return "script stopped: the scene's scripts need more than " + std::to_string(m_Shared->m_Limit >> 20) +
               " MB of memory together";
    if (outOfMemory && m_TableRefused != 0 && !m_MemoryRefused)
        return "script stopped: one of its tables would hold more than " + std::to_string(m_TableRefused) +
               " keys besides its list 1, 2, 3...";
    if (outOfMemory && m_StringRefused && !m_MemoryRefused)
        return "script stopped: it made a text longer than " + std::to_string(kUserStringLimit >> 20) + " MB";
    if (status == LUA_ERRMEM || (status == LUA_ERRERR && m_MemoryRefused))
        return "script stopped: it needs more than " + std::to_string(m_MemoryLimit >> 20) + " MB of memory";
    return std::string();
}

} // namespace sds
