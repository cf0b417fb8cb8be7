#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/XmlFile.h"
#include "support/CanopyFlight.h"
#include "support/JudgedLanding.h"
#include "support/MessageCapture.h"

// Flares of the shipped canopy judged by the shipped judge (../conf, ../data
// of the run tree): hands-up flight into a head wind, then both toggles
// pulled down at a steady rate from when the feet are at a height, and held.
// The log, resource and sound services must exist.
namespace flare {

struct CCase
{
    float m_ExitWeight = 0.0f; // kg
    float m_CanopySize = 0.0f; // m²
    float m_HeadWind = 0.0f;   // m/s
    float m_PullTime = 0.0f;   // s from hands up to toggles fully down
    float m_FrameTime = 0.0f;  // s a frame, and its jitter (CCanopyFlight::CSetup's)
    float m_FrameJitter = 0.0f;
};

struct CResult
{
    std::string m_Verdict; // empty when the flight never touched down
    sds::CVector m_TouchDown; // the velocity the judge took
    float m_Sink = 0.0f;   // m/s down when the flare began
};

// The seconds a key takes to pull a toggle fully down: the shipped
// configuration's "LeftToggleTurn" "Speed" runs the body model's arm
// animation, which lasts 1 s, that many times faster.
inline float KeyPullTime()
{
    CMessageCapture quiet;
    const float speed = xml::LoadXmlFile("../conf/conf.xml")
                            ->GetChild("sds")
                            ->GetChild("Jumper")
                            ->GetChild("Animation")
                            ->GetChild("LeftToggleTurn")
                            ->GetAttribute("Speed")
                            ->GetValue<float>();
    return 1.0f / speed;
}

// The shipped judge table's verdicts from the best to the worst: its landings,
// then its crashes, each in the table's order.
inline std::vector<std::string> VerdictsBestFirst()
{
    CMessageCapture quiet;
    const xml::CNodePtr table = xml::LoadXmlFile("../conf/collision.conf")->GetChild("Collision");
    std::vector<std::string> verdicts;
    xml::ForEachChild(*table, "Landing", [&](const xml::CNodePtr& row) {
        verdicts.push_back(row->GetAttribute("Type")->GetValue() + " Landing");
    });
    xml::ForEachChild(*table, "Crash", [&](const xml::CNodePtr& row) {
        verdicts.push_back(row->GetAttribute("Type")->GetValue() + " Crash");
    });
    return verdicts;
}

// A verdict's place in `verdicts`, lower is better; one not there (none) is the worst.
inline std::size_t Rank(const std::vector<std::string>& verdicts, const std::string& verdict)
{
    return std::size_t(std::find(verdicts.begin(), verdicts.end(), verdict) - verdicts.begin());
}

inline bool IsLanding(const std::string& verdict)
{
    return verdict.size() > 8 && verdict.compare(verdict.size() - 8, 8, " Landing") == 0;
}

// Flies on hands up until the feet are `height` over the ground (0: no
// flare), pulls both toggles down over `pullTime` s as the keys do, then flies
// to the touch-down, each part for at most `limit` s; the sink, m/s down,
// when the flare began.
inline float FlareAndLand(CCanopyFlight& flight, const std::function<bool()>& landed, float height, float pullTime,
                          float limit = 60.0f)
{
    float sink = 0.0f;
    if (height > 0.0f)
    {
        flight.FlyUntil([&] { return landed() || flight.FeetHeight() <= height; }, limit);
        sink = -flight.Body().GetVelocity().y;
        const float begin = flight.Time();
        flight.FlyUntil(
            [&] {
                const float pull = pullTime > 0.0f ? (flight.Time() - begin) / pullTime : 1.0f;
                flight.SetPulls(CCanopyFlight::CPulls::Toggles(std::min(pull, 1.0f), std::min(pull, 1.0f)));
                return landed() || pull >= 1.0f;
            },
            60.0f);
    }
    flight.FlyUntil(landed, limit);
    return sink;
}

// One flare begun when the feet are `height` over the ground (0: none). The
// flight starts gliding 10 m above that, which it flies steady long before.
inline CResult Fly(const CCase& c, float height)
{
    CCanopyFlight::CSetup setup;
    setup.m_ExitWeight = c.m_ExitWeight;
    setup.m_CanopySize = c.m_CanopySize;
    setup.m_HeadWind = c.m_HeadWind;
    setup.m_Height = std::max(height, 2.0f) + 10.0f;
    setup.m_FrameTime = c.m_FrameTime;
    setup.m_FrameJitter = c.m_FrameJitter;
    CCanopyFlight flight(setup);
    CJudgedLanding judge(flight);
    const auto landed = [&judge] { return !judge.GetVerdict().empty(); };
    CResult result;
    result.m_Sink = FlareAndLand(flight, landed, height, c.m_PullTime);
    result.m_Verdict = judge.GetVerdict();
    result.m_TouchDown = judge.GetTouchDownVelocity();
    return result;
}

struct CBand
{
    float m_Low = 0.0f;  // the lowest and the highest flare height that lands, m
    float m_High = -1.0f;
    float m_Sink = 0.0f; // m/s down before the flares of the band began
    std::string m_Best;  // the best verdict of all heights tried
    float m_BestAt = 0.0f;
    bool Lands() const { return m_High >= m_Low; }
    // The band's depth in seconds of hands-up descent.
    float Seconds() const { return Lands() && m_Sink > 0.0f ? (m_High - m_Low) / m_Sink : 0.0f; }
};

// The highest flare height a band search tries by default, m.
constexpr float kBandSearchTop = 20.0f;

// The band of flare heights, in steps of `step` from `step` up, that land: the
// run of landing heights around the best one. Stops `beyond` metres past the
// last landing height, or at `top`.
inline CBand FindBand(const CCase& c, const std::vector<std::string>& verdicts, float step = 0.25f,
                      float beyond = 1.5f, float top = kBandSearchTop)
{
    struct CTried
    {
        float m_Height;
        CResult m_Result;
    };
    std::vector<CTried> tried;
    float lastLanding = -1.0f;
    for (int i = 1; step * float(i) <= top; ++i)
    {
        const float height = step * float(i);
        if (lastLanding >= 0.0f && height > lastLanding + beyond)
            break;
        if (lastLanding < 0.0f && height > 12.0f)
            break; // nothing lands low down: nothing will higher up either
        tried.push_back({height, Fly(c, height)});
        if (IsLanding(tried.back().m_Result.m_Verdict))
            lastLanding = height;
    }
    CBand band;
    std::size_t best = 0;
    for (std::size_t i = 0; i < tried.size(); ++i)
        if (Rank(verdicts, tried[i].m_Result.m_Verdict) < Rank(verdicts, tried[best].m_Result.m_Verdict))
            best = i;
    if (tried.empty())
        return band;
    band.m_Best = tried[best].m_Result.m_Verdict;
    band.m_BestAt = tried[best].m_Height;
    if (!IsLanding(band.m_Best))
        return band;
    std::size_t low = best, high = best;
    while (low > 0 && IsLanding(tried[low - 1].m_Result.m_Verdict))
        --low;
    while (high + 1 < tried.size() && IsLanding(tried[high + 1].m_Result.m_Verdict))
        ++high;
    band.m_Low = tried[low].m_Height;
    band.m_High = tried[high].m_Height;
    band.m_Sink = tried[best].m_Result.m_Sink;
    return band;
}

} // namespace flare
