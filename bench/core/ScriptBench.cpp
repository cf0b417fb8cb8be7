// What the limits of the Lua host cost: a plain loop, one call from the
// program such as a scripted wind region makes per query, and a wind region's
// whole query (three vectors set and the force asked for, in one protected
// call with a frame's budget), each with the limits and without them (no
// instruction hook, no budget). Prints last the ratio of each pair's
// processor times, medians of the repetitions (9 by default, interleaved).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

extern "C" {
#include <lua.h>
}

#include <luabind/luabind.hpp>

#include "core/script/ScriptBudget.h"
#include "core/script/ScriptMgr.h"

namespace {

void Prepare(sds::CScriptMgr& script, bool limited)
{
    script.RunScript("function Loop() local x = 0 for i = 1, 1000000 do x = x + i end return x end\n"
                     "function CalculateForce() return (Pos - FieldCenter) * 0.5 + CVector(0, 1, 0) end");
    script.SetGlobalVector("Pos", sds::CVector(10.0f, 2.0f, -3.0f));
    script.SetGlobalVector("FieldCenter", sds::CVector(0.0f, 0.0f, 0.0f));
    if (limited) {
        // A budget that the run does not use up: its cost is counted, not its stop.
        script.SetBudget(std::make_shared<sds::CScriptBudget>(std::chrono::hours(1)));
    } else {
        lua_sethook(script.GetState(), nullptr, 0, 0);
    }
}

void BM_LuaLoopMillion(benchmark::State& state)
{
    sds::CScriptMgr script("dofile");
    Prepare(script, state.range(0) != 0);
    for (auto _ : state)
        script.CallFunction("Loop");
}
BENCHMARK(BM_LuaLoopMillion)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The bare call through luabind, as owners once made it.
void BM_CalculateForce(benchmark::State& state)
{
    sds::CScriptMgr script("dofile");
    Prepare(script, state.range(0) != 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(luabind::call_function<sds::CVector>(script.GetState(), "CalculateForce"));
}
BENCHMARK(BM_CalculateForce)->Arg(1)->Arg(0);

// What a scripted wind region does per query.
void BM_WindQuery(benchmark::State& state)
{
    sds::CScriptMgr script("dofile");
    Prepare(script, state.range(0) != 0);
    const sds::CVector pos(10.0f, 2.0f, -3.0f);
    for (auto _ : state)
        benchmark::DoNotOptimize(script.CallVectorFunction(
            "CalculateForce", {{"Pos", pos}, {"Velocity", sds::CVector::ZERO}, {"Acceleration", sds::CVector::ZERO}}));
}
BENCHMARK(BM_WindQuery)->Arg(1)->Arg(0);

// Keeps each run's processor time per iteration by its name.
class CKeepingReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                m_Times[run.run_name.str()].push_back(run.GetAdjustedCPUTime());
    }

    // The median of the runs named so, 0 without any.
    double Median(const std::string& name)
    {
        std::vector<double>& times = m_Times[name];
        if (times.empty())
            return 0.0;
        std::sort(times.begin(), times.end());
        return times[times.size() / 2];
    }

private:
    std::map<std::string, std::vector<double>> m_Times;
};

} // namespace

int main(int argc, char** argv)
{
    // Repeated, the repetitions of all six interleaved at random: a machine
    // whose load changes over the run weighs on both sides of each ratio.
    std::vector<char*> args(argv, argv + argc);
    std::string repetitions = "--benchmark_repetitions=9";
    std::string interleaved = "--benchmark_enable_random_interleaving=true";
    bool given = false;
    for (int i = 1; i < argc; ++i)
        given = given || std::string(argv[i]).rfind("--benchmark_repetitions", 0) == 0;
    if (!given) {
        args.push_back(&repetitions[0]);
        args.push_back(&interleaved[0]);
    }
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    CKeepingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const std::pair<const char*, const char*> pairs[] = {
        {"loop", "BM_LuaLoopMillion"}, {"call", "BM_CalculateForce"}, {"wind", "BM_WindQuery"}};
    for (const auto& pair : pairs) {
        const double limited = reporter.Median(std::string(pair.second) + "/1");
        const double unlimited = reporter.Median(std::string(pair.second) + "/0");
        if (limited > 0.0 && unlimited > 0.0)
            std::printf("script_limit_ratio_%s=%.3f\n", pair.first, limited / unlimited);
    }
    return 0;
}
