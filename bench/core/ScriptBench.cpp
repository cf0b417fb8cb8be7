// What the limits of the Lua host cost: a plain loop, one call from the
// program such as a scripted wind region makes per query, and a wind region's
// whole query (three vectors set and the force asked for, in one protected
// call with a frame's budget), each with the limits and without them (no
// instruction hook, no budget). Prints last the ratio of each pair's
// processor times, from batches of both run in turn (PairedRatio), and the
// processor time of what Lua 5.2 makes slow: a text of 45,000 numbers whose
// hashes collide given to compile, one within the limits of a text, and
// colliding numbers stored in a table until it may hold no more.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

extern "C" {
#include <lua.h>
}

#include <luabind/luabind.hpp>

#include "core/script/ScriptBudget.h"
#include "core/script/ScriptMgr.h"
#include "support/CostlyScripts.h"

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

// The limits' cost as a ratio of processor times, limited over unlimited:
// batches of calls into a limited and an unlimited state in turn (the order
// swapped every round), so that a machine whose load changes weighs on both
// sides alike. The count of Lua's instruction hook is a store at every
// instruction, and what it costs depends on where the state lies in memory
// against its stack (by up to a third here): the rounds go round several
// pairs of states, made one after the other. The median of the rounds' ratios.
template <class Call>
double PairedRatio(Call&& call, int batch, int pairs = 8, int rounds = 96)
{
    std::vector<std::unique_ptr<sds::CScriptMgr>> limited;
    std::vector<std::unique_ptr<sds::CScriptMgr>> unlimited;
    for (int pair = 0; pair < pairs; ++pair) {
        limited.push_back(std::make_unique<sds::CScriptMgr>("dofile"));
        Prepare(*limited.back(), true);
        unlimited.push_back(std::make_unique<sds::CScriptMgr>("dofile"));
        Prepare(*unlimited.back(), false);
    }
    const auto time = [&call, batch](sds::CScriptMgr& script) {
        const auto start = sds::CScriptBudget::ThreadTime();
        for (int i = 0; i < batch; ++i)
            call(script);
        return static_cast<double>((sds::CScriptBudget::ThreadTime() - start).count());
    };
    std::vector<double> ratios;
    for (int round = 0; round < rounds; ++round) {
        sds::CScriptMgr& withLimits = *limited[round % pairs];
        sds::CScriptMgr& without = *unlimited[round % pairs];
        double limitedTime = 0.0;
        double unlimitedTime = 0.0;
        if (round / pairs % 2 == 0) {
            limitedTime = time(withLimits);
            unlimitedTime = time(without);
        } else {
            unlimitedTime = time(without);
            limitedTime = time(withLimits);
        }
        if (unlimitedTime > 0.0)
            ratios.push_back(limitedTime / unlimitedTime);
    }
    std::sort(ratios.begin(), ratios.end());
    return ratios.empty() ? 0.0 : ratios[ratios.size() / 2];
}

// The processor seconds of running the text in a fresh state, failed or not.
double RunSeconds(const std::string& text)
{
    sds::CScriptMgr script("dofile");
    const double start = ThreadSeconds();
    try {
        script.RunScript(text);
    } catch (const sds::CScriptException&) {
    }
    return ThreadSeconds() - start;
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    const sds::CVector pos(10.0f, 2.0f, -3.0f);
    const auto loop = [](sds::CScriptMgr& script) { script.CallFunction("Loop"); };
    const auto call = [](sds::CScriptMgr& script) {
        benchmark::DoNotOptimize(luabind::call_function<sds::CVector>(script.GetState(), "CalculateForce"));
    };
    const auto wind = [&pos](sds::CScriptMgr& script) {
        benchmark::DoNotOptimize(script.CallVectorFunction(
            "CalculateForce", {{"Pos", pos}, {"Velocity", sds::CVector::ZERO}, {"Acceleration", sds::CVector::ZERO}}));
    };
    std::printf("script_limit_ratio_loop=%.3f\n", PairedRatio(loop, 1));
    std::printf("script_limit_ratio_call=%.3f\n", PairedRatio(call, 2000));
    std::printf("script_limit_ratio_wind=%.3f\n", PairedRatio(wind, 1000));
    std::printf("script_compile_cpu_s_colliding=%.4f\n", RunSeconds(CollidingConstants(45000)));
    std::printf("script_compile_cpu_s_colliding_within_limits=%.4f\n", RunSeconds(CollidingConstants(2000)));
    std::printf("script_store_cpu_s_colliding=%.4f\n",
                RunSeconds("local t = {} for k = 1, 1e5 do t[1048575.5 + k - k / 4294967296] = k end"));
    return 0;
}
