#include "WorldFixture.h"

#include <string>
#include <vector>

#include "core/XmlException.h"
#include "physics/BoxActor.h"
#include "physics/ScriptWindRegion.h"
#include "physics/WindMgr.h"
#include "physics/WindRegion.h"
#include "physics/sdk/IActor.h"
#include "physics/sdk/IShape.h"
#include "support/CostlyScripts.h"
#include "support/FakeConsole.h"
#include "support/HostileScripts.h"
#include "support/VectorNear.h"

using physics::CScriptWindRegion;
using physics::CWindRegion;
using sds::CVector;
namespace sdk = physics::sdk;

namespace {

std::string Region(const std::string& attributes, const std::string& shape = "Position=\"0, 0, 0\" Size=\"10, 10, 10\"",
                   const std::string& children = "")
{
    return "<Region " + attributes + "><Shape " + shape + " />" + children + "</Region>";
}

// A scripted region of 20 m around the origin, its radii 3, 4 and 5 m out.
std::string ScriptRegion(const std::string& script)
{
    return "<Region Name=\"Field\"><Shape Position=\"0, 0, 0\" Size=\"20, 20, 20\" />"
           "<Radius Name=\"1\" Position=\"3, 0, 0\" /><Radius Name=\"2\" Position=\"0, 4, 0\" />"
           "<Radius Name=\"3\" Position=\"0, 0, 5\" /><Function><![CDATA[" +
           script + "]]></Function></Region>";
}

class WindTest : public WorldTest
{
protected:
    std::shared_ptr<physics::IWindRegion> Make(const std::string& xml)
    {
        return m_World->GetWindMgr().CreateRegion(Xml(xml));
    }

    // Regions made from now on are a new scene's.
    void NewScene() { static_cast<physics::CWindMgr&>(m_World->GetWindMgr()).LoadRegions(xml::CNodePtr()); }

    int ErrorsContaining(const std::string& part) const
    {
        int count = 0;
        for (const std::string& e : m_Errors)
            count += e.find(part) != std::string::npos;
        return count;
    }
};

} // namespace

TEST_F(WindTest, PlainRegionsBlowInsideTheirBox)
{
    auto region = Make(Region("Direction=\"2, 0, 0\" Speed=\"3\"", "Position=\"10, 0, 0\" Size=\"4, 2, 2\""));
    ASSERT_TRUE(std::dynamic_pointer_cast<CWindRegion>(region));
    EXPECT_FALSE(std::dynamic_pointer_cast<CScriptWindRegion>(region));
    const std::pair<CVector, CVector> cases[] = {
        {{10, 0, 0}, {6, 0, 0}},   // the direction is not normalised
        {{12, 1, -1}, {6, 0, 0}},  // on the faces
        {{8, -1, 1}, {6, 0, 0}},
        {{12.01f, 0, 0}, {0, 0, 0}},
        {{10, 1.01f, 0}, {0, 0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.second, region->GetWind(c.first)) << sds::VectorToString(c.first);
    region->Update({0.1f, 1.0f}); // nothing to do

    EXPECT_EQ(CVector::ZERO, Make(Region(""))->GetWind(CVector::ZERO)); // no direction, no speed

    // A random speed stays below the speed and changes from one reading to the next.
    float lowest = 10.0f, highest = 0.0f;
    for (int i = 0; i < 20; ++i)
    {
        const float speed = Make(Region("Direction=\"1, 0, 0\" Speed=\"10\"", "Position=\"0, 0, 0\" Size=\"2, 2, 2\"",
                                        "<RandomSpeed />"))
                                ->GetWind(CVector::ZERO)
                                .x;
        lowest = std::min(lowest, speed);
        highest = std::max(highest, speed);
    }
    EXPECT_GE(lowest, 0.0f);
    EXPECT_LT(highest, 10.0f);
    EXPECT_LT(lowest, highest);

    EXPECT_THROW(Make("<Region Speed=\"1\" />"), xml::CNoNodeException);
}

TEST_F(WindTest, TheRegionsTriggerBoxFollowsItsSettings)
{
    auto region = std::static_pointer_cast<CWindRegion>(Make(Region("Direction=\"1, 0, 0\" Speed=\"5\"")));
    sdk::IActor* actor = region->GetActor();
    ASSERT_TRUE(actor);
    EXPECT_FALSE(actor->IsDynamic());
    EXPECT_EQ(region.get(), actor->GetUserData());
    const sdk::IShape& box = *actor->GetShapes()[0];
    EXPECT_EQ(sdk::SF_TRIGGER_ENABLE | sdk::SF_VISUALIZATION, box.GetFlags());
    EXPECT_VECTOR_NEAR(CVector(5, 5, 5), box.GetDimensions(), 1e-6f);

    region->Load(Xml(Region("Direction=\"0, 1, 0\" Speed=\"2\"", "Position=\"0, 50, 0\" Size=\"2, 4, 6\"")));
    EXPECT_EQ(actor, region->GetActor());
    EXPECT_VECTOR_NEAR(CVector(1, 2, 3), box.GetDimensions(), 1e-6f);
    EXPECT_VECTOR_NEAR(CVector(0, 50, 0), actor->GetGlobalPosition(), 1e-6f);
    EXPECT_EQ(CVector(0, 2, 0), region->GetWind({0, 51, 0}));

    // A body in the box gathers the region's wind through the world's trigger reports.
    m_World->GetWindMgr().GetRegions().push_back(region);
    auto body = std::make_shared<CRecordingBody>();
    physics::CreateBoxActor(*body, Xml("<Shape Dimensions=\"0.5, 0.5, 0.5\" Position=\"0, 0, 0\" Mass=\"1\" />"),
                            Xml("<Actor LinearDamping=\"0\" AngularDamping=\"0\" InitialVelocity=\"0, 0, 0\" />"),
                            {0, 50, 0});
    m_World->AddMovingBody(body);
    Frames(20);
    EXPECT_GT(body->GetActor()->GetLinearVelocity().y, 0.1f); // the updraft pushes it up
    m_World->GetWindMgr().GetRegions().clear();
}

TEST_F(WindTest, TheManagerSumsItsRegionsUpToTheStrongestWind)
{
    physics::CWindMgr& wind = static_cast<physics::CWindMgr&>(m_World->GetWindMgr());
    EXPECT_EQ(30.0f, wind.GetMaxWindStrength());

    const std::string two = "<Wind Enabled=\"true\">" + Region("Direction=\"1, 0, 0\" Speed=\"20\"") +
                            Region("Direction=\"0, 0, 1\" Speed=\"5\"", "Position=\"100, 0, 0\" Size=\"2, 2, 2\"") +
                            Region("Direction=\"1, 0, 0\" Speed=\"20\"", "Position=\"4, 0, 0\" Size=\"10, 10, 10\"") +
                            "</Wind>";
    wind.LoadRegions(Xml(two));
    ASSERT_EQ(3u, wind.GetRegions().size());
    EXPECT_EQ(CVector(20, 0, 0), wind.GetWind({-4, 0, 0}));   // one region
    EXPECT_EQ(CVector(30, 0, 0), wind.GetWind({0, 0, 0}));    // 40 m/s capped at 30, same direction
    EXPECT_EQ(CVector(0, 0, 5), wind.GetWind({100, 0, 0}));
    EXPECT_EQ(CVector::ZERO, wind.GetWind({0, 100, 0}));

    for (const char* off : {"<Wind Enabled=\"false\"><Region><Shape Position=\"0,0,0\" Size=\"1,1,1\" /></Region></Wind>",
                            "<Wind Enabled=\"true\" />"})
    {
        wind.LoadRegions(Xml(two));
        wind.LoadRegions(Xml(off));
        EXPECT_TRUE(wind.GetRegions().empty()) << off;
        EXPECT_EQ(CVector::ZERO, wind.GetWind(CVector::ZERO));
    }
}

// A region's wind too strong for its length to be a float, alone or summed
// with others, blows the strongest wind its way as any wind above it does; a
// speed of 1e20 blew none, and two of 3e38 the same way blew no number.
TEST_F(WindTest, WindsBeyondAFloatsLengthBlowTheStrongestWind)
{
    physics::CWindMgr& wind = static_cast<physics::CWindMgr&>(m_World->GetWindMgr());
    const struct
    {
        std::vector<const char*> regions;
        CVector wind;
    } cases[] = {
        {{"Direction=\"-1, 0, 0\" Speed=\"1e20\""}, {-30, 0, 0}},
        {{"Direction=\"-1, 0, 0\" Speed=\"1e30\""}, {-30, 0, 0}},
        {{"Direction=\"-1e30, 0, 0\" Speed=\"3.57632\""}, {-30, 0, 0}},
        {{"Direction=\"0, 1e30, 0\" Speed=\"1e30\""}, {0, 30, 0}},
        {{"Direction=\"1, 0, -1\" Speed=\"2e19\""}, {21.2132034f, 0, -21.2132034f}},
        {{"Direction=\"1, 0, 0\" Speed=\"3e38\"", "Direction=\"1, 0, 0\" Speed=\"3e38\""}, {30, 0, 0}},
        {{"Direction=\"1, 0, 0\" Speed=\"3e38\"", "Direction=\"-1, 0, 0\" Speed=\"3e38\""}, {0, 0, 0}},
        {{"Direction=\"0, 0, 1\" Speed=\"1e30\"", "Direction=\"1, 0, 0\" Speed=\"5\""}, {0, 0, 30}},
    };
    for (const auto& c : cases) {
        std::string regions;
        for (const char* region : c.regions)
            regions += Region(region);
        SCOPED_TRACE(regions);
        wind.LoadRegions(Xml("<Wind Enabled=\"true\">" + regions + "</Wind>"));
        EXPECT_VECTOR_NEAR(c.wind, wind.GetWind(CVector::ZERO), 1e-4f);
    }
    wind.LoadRegions(xml::CNodePtr());
}

TEST_F(WindTest, ScriptedRegionsAskTheirScript)
{
    auto region = Make(ScriptRegion("function CalculateForce() return (Pos - FieldCenter) * 5 end"));
    ASSERT_TRUE(std::dynamic_pointer_cast<CScriptWindRegion>(region));
    EXPECT_EQ(CVector(5, 10, 0), region->GetWind({1, 2, 0}));
    EXPECT_EQ(CVector(0, 0, 30), region->GetWind({0, 0, 10}));  // 50 m/s capped at 30, on the face
    EXPECT_EQ(CVector::ZERO, region->GetWind({0, 0, 10.5f}));   // outside the box
    region->Update({0.1f, 1.0f}); // the script has no "Update": nothing happens
    EXPECT_TRUE(m_Errors.empty());

    // The radii, the time and what CalculateForce is told.
    auto radii = Make(ScriptRegion("function CalculateForce()\n"
                                   "  return CVector(Radius1, Radius2, Radius3) + Radius3Pos + Velocity + Acceleration\n"
                                   "end"));
    EXPECT_EQ(CVector(3, 4, 10), radii->GetWind(CVector::ZERO));
    auto timed = Make(ScriptRegion("function Update() t = Time * 10 + DeltaTime end\n"
                                   "function CalculateForce() return CVector(t or -1, 0, 0) end"));
    EXPECT_EQ(CVector(-1, 0, 0), timed->GetWind(CVector::ZERO));
    timed->Update({0.5f, 2.0f});
    EXPECT_EQ(CVector(20.5f, 0, 0), timed->GetWind(CVector::ZERO));
}

// A force too strong for its length to be a float still blows the strongest
// wind its way, as any force above the strongest does; it blew none.
TEST_F(WindTest, ForcesBeyondAFloatsLengthBlowTheStrongestWind)
{
    const struct
    {
        const char* force;
        CVector wind;
    } cases[] = {
        {"CVector(1e30, 0, 0)", {30, 0, 0}},
        {"CVector(0, -3e38, 0)", {0, -30, 0}},
        {"CVector(0, 2e19, -2e19)", {0, 21.2132034f, -21.2132034f}},
        {"CVector(3e38, 3e38, 3e38)", {17.3205081f, 17.3205081f, 17.3205081f}},
        {"CVector(1e30, 1, 0)", {30, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.force);
        for (const char* constant : {"", "-- CONSTANT_FUNCTION --\n"}) {
            auto region =
                Make(ScriptRegion(std::string(constant) + "function CalculateForce() return " + c.force + " end"));
            region->Update({0.1f, 1.0f});
            EXPECT_VECTOR_NEAR(c.wind, region->GetWind(CVector::ZERO), 1e-4f);
        }
    }
    EXPECT_TRUE(m_Errors.empty()) << m_Errors.front();
}

// A script marked constant is asked once per update, at the box's centre.
TEST_F(WindTest, ConstantScriptsAreAskedOncePerUpdate)
{
    auto region = std::static_pointer_cast<CScriptWindRegion>(
        Make(ScriptRegion("-- CONSTANT_FUNCTION --\ncalls = 0\n"
                          "function CalculateForce() calls = calls + 1 return CVector(calls, 0, 0) + Pos end")));
    EXPECT_TRUE(region->IsConstant());
    EXPECT_EQ(CVector(1, 0, 0), region->GetWind({5, 5, 5}));
    EXPECT_EQ(CVector(1, 0, 0), region->GetWind({-5, 0, 0}));
    region->Update({0.1f, 1.0f});
    EXPECT_EQ(CVector(2, 0, 0), region->GetWind({5, 5, 5}));
    EXPECT_EQ(CVector::ZERO, region->GetWind({50, 0, 0}));
}

// A script that fails is reported once and its region blows no wind; the
// program goes on.
TEST_F(WindTest, AFailingScriptIsReportedOnceAndBlowsNoWind)
{
    const std::pair<const char*, const char*> scripts[] = {
        {"function CalculateForce() error('boom') end", "boom"},
        {"function CalculateForce() return 5 end", "Wind region 'Field': its script failed"},
        {"function CalculateForce() while true do end end", "more than 20 ms"},
        {"function CalculateForce( return end", "expected near 'return'"},
        {"function Update() error('late') end function CalculateForce() return CVector(1, 0, 0) end", "late"},
    };
    for (const auto& script : scripts)
    {
        m_Errors.clear();
        NewScene();
        auto region = std::static_pointer_cast<CScriptWindRegion>(Make(ScriptRegion(script.first)));
        region->Update({0.1f, 1.0f});
        EXPECT_EQ(CVector::ZERO, region->GetWind({1, 1, 1})) << script.first;
        Frames(1, 0.05f); // a frame spent once only ends that frame's calls
        EXPECT_EQ(CVector::ZERO, region->GetWind({2, 1, 1})) << script.first;
        region->Update({0.1f, 1.0f});
        EXPECT_TRUE(region->HasFailed()) << script.first;
        EXPECT_EQ(1u, m_Errors.size()) << script.first;
        EXPECT_EQ(1, ErrorsContaining(script.second)) << script.first << ": " << (m_Errors.empty() ? "" : m_Errors[0]);
    }

    // A formula that gives no number at one point blows nothing there, and says so once.
    m_Errors.clear();
    auto region = Make(ScriptRegion("function CalculateForce() return CVector(1 / Pos.x, 0, 0) end"));
    EXPECT_EQ(CVector::ZERO, region->GetWind(CVector::ZERO));
    EXPECT_EQ(CVector::ZERO, region->GetWind(CVector::ZERO));
    EXPECT_EQ(CVector(0.5f, 0, 0), region->GetWind({2, 0, 0}));
    EXPECT_EQ(1u, m_Errors.size());

    EXPECT_THROW(Make("<Region><Shape Position=\"0,0,0\" Size=\"1,1,1\" /><Function>x = 1</Function></Region>"),
                 xml::CNoNodeException); // no radii
}

// A scene flies with the user's force functions: whatever one does, its
// region is switched off with one line naming it and why, and the flight goes on.
TEST_F(WindTest, HostileScriptsSwitchTheirRegionOff)
{
    for (const CHostileScript& script : HostileScripts())
    {
        m_Errors.clear();
        // A new scene each time: one over its budget stays switched off.
        NewScene();
        {
            auto region = std::static_pointer_cast<CScriptWindRegion>(Make(ScriptRegion(HostileForceFunction(script))));
            region->Update({0.1f, 1.0f});
            // Every particle asks in every step: many queries a frame, in two
            // frames, as a budget spent once only ends its frame's calls.
            for (int frame = 0; frame < 2 && !region->HasFailed(); ++frame) {
                Frames(1, 0.05f);
                for (int i = 0; i < 200 && !region->HasFailed(); ++i)
                    region->GetWind({static_cast<float>(i % 20) - 10.0f, 0, 0});
            }
            region->Update({0.1f, 1.1f});
            EXPECT_EQ(CVector::ZERO, region->GetWind({1, 1, 1})) << script.m_What;
            EXPECT_TRUE(region->HasFailed()) << script.m_What;
        } // its state closes: no finalizer holds it
        ASSERT_EQ(1u, m_Errors.size()) << script.m_What;
        // Stopped by the scene's budget, or failed on its own.
        const bool overBudget = m_Errors[0].find("Wind regions 'Field': their scripts ran for more than 20 ms "
                                                 "together in one frame") == 0;
        EXPECT_TRUE(overBudget || m_Errors[0].find("Wind region 'Field': its script failed") == 0) << m_Errors[0];
        if (!overBudget) {
            EXPECT_NE(std::string::npos, m_Errors[0].find(script.m_Message)) << script.m_What << ": " << m_Errors[0];
        }
    }
}

// A scene's force field flies with what Lua itself makes slow, and with Lua's
// own idioms: each answers within a fraction of a second of the processor,
// and one that fails is told on the console with its scene and why. Its
// frames ask as a jump without the force visualisation does at 60 frames a
// second: the jumper's five bodies at each of two steps.
TEST(ForceFieldsInFlight, AnswerCostlyFunctionsInTime)
{
    CCapturingLogMgr log;
    for (const CCostlyScript& script : CostlyScripts()) {
        SCOPED_TRACE(script.m_What);
        CFakeConsole console;
        auto scripts = std::make_shared<physics::CWindScripts>();
        const xml::CNodePtr scene = Xml("<scene FullName=\"Costly\"><Preset><Wind Enabled=\"true\">" +
                                        ScriptRegion(CostlyForceFunction(script)) + "</Wind></Preset></scene>");
        const double start = ThreadSeconds();
        CScriptWindRegion region(scene->GetChild("Preset")->GetChild("Wind")->GetChild("Region"), 20.0f, scripts);
        for (int frame = 0; frame < 2000 && !region.HasFailed(); ++frame) {
            scripts->GetBudget()->Start();
            region.Update({0.02f, 0.02f * static_cast<float>(frame)});
            for (int i = 0; i < 10 && !region.HasFailed(); ++i)
                region.GetWind({static_cast<float>(i % 20) - 10.0f, 0, 0});
        }
        const double spent = ThreadSeconds() - start;
        EXPECT_LT(spent, 1.0);
        EXPECT_FALSE(scripts->IsSwitchedOff());
        if (!*script.m_Flight) {
            EXPECT_FALSE(region.HasFailed());
            EXPECT_TRUE(console.m_Calls.empty());
            continue;
        }
        ASSERT_EQ(1u, console.m_Calls.size());
        const std::string told = "Print The force field 'Field' of the scene 'Costly' is switched off: ";
        EXPECT_EQ(0u, console.m_Calls[0].find(told)) << console.m_Calls[0];
        EXPECT_TRUE(Answers(console.m_Calls[0], script.m_Flight)) << console.m_Calls[0];
    }
}

// The scripts of a scene share one budget a frame of the world, whatever its
// steps: scripts that take a little each frame keep blowing; asked more often
// in two frames than their budget allows, all of them are switched off with one
// line naming them, the one without a name by its place.
TEST_F(WindTest, AScenesScriptsShareOneBudgetAFrame)
{
    const std::string text = "function CalculateForce() for i = 1, 100000 do end return CVector(1, 0, 0) end";
    const std::string radii = "<Radius Name=\"1\" Position=\"3, 0, 0\" /><Radius Name=\"2\" Position=\"0, 4, 0\" />"
                              "<Radius Name=\"3\" Position=\"0, 0, 5\" />";
    auto named = std::static_pointer_cast<CScriptWindRegion>(Make(ScriptRegion(text)));
    auto unnamed = std::static_pointer_cast<CScriptWindRegion>(Make(
        "<Region><Shape Position=\"0, 5, 0\" Size=\"20, 20, 20\" />" + radii + "<Function>" + text + "</Function></Region>"));
    auto plain = Make(Region("Direction=\"0, 1, 0\" Speed=\"2\""));
    for (int frame = 0; frame < 60; ++frame)
    {
        Frames(1, 0.05f);
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ(CVector(1, 0, 0), named->GetWind({0, 0, 0})) << frame;
            EXPECT_EQ(CVector(1, 0, 0), unnamed->GetWind({0, 5, 0})) << frame;
        }
    }
    EXPECT_TRUE(m_Errors.empty());
    // Spent in one frame, they blow no wind for the rest of it and again in the
    // next (a busy machine can stall one frame's call); spent in that one too,
    // they are switched off.
    for (int i = 0; i < 1000; ++i)
        (i % 2 ? named : unnamed)->GetWind({0, 0, 0});
    EXPECT_EQ(CVector::ZERO, named->GetWind({0, 0, 0}));
    Frames(1, 0.05f);
    EXPECT_EQ(CVector(1, 0, 0), named->GetWind({0, 0, 0}));
    EXPECT_TRUE(m_Errors.empty());
    for (int i = 0; i < 1000 && !named->HasFailed(); ++i)
        (i % 2 ? named : unnamed)->GetWind({0, 0, 0});
    EXPECT_TRUE(named->HasFailed());
    EXPECT_TRUE(unnamed->HasFailed());
    Frames(1, 0.05f);
    EXPECT_EQ(CVector::ZERO, named->GetWind({0, 0, 0}));
    EXPECT_EQ(CVector::ZERO, unnamed->GetWind({0, 5, 0}));
    EXPECT_EQ(CVector(0, 2, 0), plain->GetWind({0, 0, 0}));
    ASSERT_EQ(1u, m_Errors.size());
    EXPECT_EQ("Wind regions 'Field', at 0,5,0: their scripts ran for more than 20 ms together in one frame, the most "
              "a scene's scripts may take; they blow no wind from now on",
              m_Errors[0]);
}

// A frame whose budget is spent once (a busy machine can stall one light call)
// ends that frame's calls without a word in the log; the next frame asks the
// script again where it was.
TEST_F(WindTest, AFrameSpentOnceEndsItsCallsQuietly)
{
    CCapturingLogMgr log;
    auto region = Make(ScriptRegion("calls = 0 function CalculateForce() calls = calls + 1 "
                                    "if calls == 3 then while true do end end return CVector(calls, 0, 0) end"));
    Frames(1, 0.05f);
    EXPECT_EQ(CVector(1, 0, 0), region->GetWind({0, 0, 0}));
    EXPECT_EQ(CVector(2, 0, 0), region->GetWind({0, 0, 0}));
    EXPECT_EQ(CVector::ZERO, region->GetWind({0, 0, 0})); // stopped by the budget
    EXPECT_EQ(CVector::ZERO, region->GetWind({0, 0, 0})); // not asked
    Frames(1, 0.05f);
    EXPECT_EQ(CVector(4, 0, 0), region->GetWind({0, 0, 0}));
    EXPECT_TRUE(m_Errors.empty());
    for (const std::string& line : log.m_Lines)
        EXPECT_EQ(std::string::npos, line.find("Error")) << line;
}

// The force visualisation's probes ask a scene's scripts once a frame of the
// world, however many steps a busy machine's frame catches up on: 400 probes
// asking at each of 15 steps spent the scripts' budget and switched the
// scene's fields off. The script counts the calls in the force it gives.
TEST_F(WindTest, ProbesAskTheScriptsOnceAFrame)
{
    auto region = Make(ScriptRegion("n = 0 function CalculateForce() n = n + 1 return CVector(n, 0, 0) end"));
    m_World->GetWindMgr().GetRegions().push_back(region);
    auto probe = m_World->CreateProbe({0, 0, 0}, 0.3f);
    Frames(1, 0.25f); // the most steps a frame runs
    EXPECT_EQ(2.0f, region->GetWind({0, 0, 0}).x);
    Frames(1, 1.0f / 60.0f);
    EXPECT_EQ(4.0f, region->GetWind({0, 0, 0}).x);
    EXPECT_GT(probe->GetPos().x, 0.0f) << "the wind it was given pushes the probe";
}

// The states of a scene's scripts hold no more memory together than the scene's limit.
TEST_F(WindTest, AScenesScriptsShareOneMemoryLimit)
{
    const std::string text = "local s = ('x'):rep(2^20) kept = {} for i = 1, 12 do kept[i] = s .. i end "
                             "function CalculateForce() return CVector(1, 0, 0) end";
    // Time enough to fill their memory on a busy machine.
    const auto scene = std::make_shared<physics::CWindScripts>(std::chrono::seconds(10));
    std::vector<std::shared_ptr<CScriptWindRegion>> regions;
    for (int i = 0; i < 8; ++i)
        regions.push_back(std::make_shared<CScriptWindRegion>(Xml(ScriptRegion(text)), 10.0f, scene));
    int failed = 0;
    for (const auto& region : regions)
        failed += region->HasFailed();
    EXPECT_LE(3, failed);
    EXPECT_EQ(failed, ErrorsContaining("the scene's scripts need more than 64 MB of memory together"));
}
