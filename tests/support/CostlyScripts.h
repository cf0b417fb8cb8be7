#pragma once

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <time.h>

// Lua that Lua 5.2 itself makes slow, and Lua's own idioms, as a force
// function, a wind region, a scoring rule or a camera script may hold them,
// with what each place that runs it answers. One table for the tests of the
// editor's check, of the force fields a scene flies with, of the force-field
// judge and of the script cameras.
struct CCostlyScript
{
    const char* m_What;
    // Run when the script loads, and at each call of the program (the check's
    // and flight's "CalculateForce", the camera's "Update"); a scoring rule,
    // run once, runs the latter until it fails.
    std::string m_Load;
    std::string m_EachCall;
    // A part of what the check, flight, the judge and the camera say of it;
    // empty when it runs.
    const char* m_Check;
    const char* m_Flight;
    const char* m_Judge;
    const char* m_Camera;
};

// Lua 5.2 hashes a number by the two halves of its bytes (after adding 1.0)
// added up: those of 1048575.5 + k - k / 2^32 add up alike for every k.
inline double CollidingNumber(int k)
{
    return 1048575.5 + k - k / 4294967296.0;
}

// A table written out of `count` colliding numbers.
inline std::string CollidingConstants(int count)
{
    std::string text = "local t = {";
    char number[32];
    for (int k = 1; k <= count; ++k) {
        std::snprintf(number, sizeof number, "%.17g,", CollidingNumber(k));
        text += number;
    }
    return text + "}\nassert(#t == " + std::to_string(count) + ")";
}

inline const std::vector<CCostlyScript>& CostlyScripts()
{
    const char* const tooLong = "bytes long, more than the 65536 a script may have";
    const char* const tooMany = "more than 2048 numbers and texts are written in the text";
    const char* const frame = "script stopped: it ran for more than 20 ms in one frame";
    const char* const memory = "script stopped: it needs more than 16 MB of memory";
    const char* const tableBound = "script stopped: one of its tables would hold more than 8192 keys besides its list";
    static const std::vector<CCostlyScript> scripts = {
        // Compiled, each took seconds: its constants are keyed in one table.
        {"45,000 colliding numbers written in the text", CollidingConstants(45000), "", tooLong, tooLong, tooLong,
         tooLong},
        {"3,000 colliding numbers written in the text", CollidingConstants(3000), "", tooMany, tooMany, tooMany,
         tooMany},
        {"2,000 colliding numbers written in the text", CollidingConstants(2000), "", "", "", "", ""},
        // One store that grows the table moves every key, each along the chain of all of them.
        {"colliding numbers stored", "local t = {} for k = 1, 20000 do t[1048575.5 + k - k / 4294967296] = k end", "",
         frame, frame, tableBound, frame},
        // A class: its __index set after its first object.
        {"a class of Lua",
         "local C = {} local obj = setmetatable({}, C) C.__index = C function C.hello() return 'hi' end\n"
         "assert(obj.hello, 'obj.hello is nil') assert(obj.hello() == 'hi')",
         "", "", "", "", ""},
        // Light, and growing at 50 keys a call: by its list to its memory
        // limit, whatever the frame in which the collector meets its table;
        // by texts to the most keys a table may hold (the check's busiest
        // frame already asks more).
        {"a cache that grows at each call", "Cache = {}", "for i = 1, 50 do Cache[#Cache + 1] = i end", "", memory,
         memory, memory},
        {"a cache keyed by texts that grows at each call", "Cache = {} N = 0",
         "for i = 1, 50 do N = N + 1 Cache['key' .. N] = i end", tableBound, tableBound, tableBound, tableBound},
    };
    return scripts;
}

// The script as a force function, a camera script and a scoring rule.
inline std::string CostlyForceFunction(const CCostlyScript& script)
{
    return script.m_Load + "\nfunction Update() end\nfunction CalculateForce() " + script.m_EachCall +
           " return CVector(0, 0, 0) end\n";
}

inline std::string CostlyCameraScript(const CCostlyScript& script)
{
    return script.m_Load + "\nfunction Initialize() end\nfunction Update() " + script.m_EachCall + " end\n";
}

inline std::string CostlyScoringRule(const CCostlyScript& script)
{
    const std::string calls = script.m_EachCall.empty() ? "" : "for call = 1, 1e6 do " + script.m_EachCall + " end\n";
    return script.m_Load + "\n" + calls + "CollisionResult = 'Landed' Score = 1";
}

// The processor time of the calling thread, in seconds.
inline double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// What the script says against what it should: a part of it, or nothing.
inline bool Answers(const std::string& said, const char* expected)
{
    return *expected ? said.find(expected) != std::string::npos : said.empty();
}
