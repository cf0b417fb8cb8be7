/*
 * Tests the force-function check, the composition of templates into a region, and the loading of
 * template files. Lua source text goes to CheckForceFunction, which returns an empty string when
 * the function passes and a message when it is refused or stopped. A template pairs a ForceField
 * type with a ForceFieldTiming, and ApplyTemplate or SetForceFunction write the combined function,
 * description and radii into a region node. LoadTemplateFile fills a catalogue node from a file on
 * disk, or sets a damaged file aside. Tests that depend on frame cost first build a fake
 * application from the shipped configuration.
 */
#include <fstream>

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include "core/ConfigPath.h"
#include "core/XmlFile.h"
#include "forcefields/ForceFunctions.h"
#include "physics/PhyMgr.h"
#include "physics/ScriptWindRegion.h"
#include "physics/WindScripts.h"
#include "support/CapturingLogMgr.h"
#include "support/CostlyScripts.h"
#include "support/DiskResourceMgr.h"
#include "support/FakeApplication.h"
#include "support/HostileScripts.h"
#include "support/TempDir.h"
#include "support/VectorNear.h"

using namespace sds;
using namespace sds::DovuvUvozeVozediza;

namespace {

// Parses the text and returns the first child of the loaded document, so each test can write a
// region, type or timing inline.
xml::CNodePtr Xml(const std::string& text)
{
    return xml::LoadXmlFromMemory(text, "test")->GetChildren().begin()->second;
}

// Passes the check: it defines both functions the check asks for, and CalculateForce returns a
// finite CVector for any position.
const char* const kGood = "function CalculateForce() return CVector(Pos.x, 0, 0) end\n"
                          "function Update() phase = Time * DeltaTime end\n";

} // namespace

// Each case gives the start the message must have and a piece that must appear later in it; an
// empty start means the function must pass with an empty result.
TEST(ForceFunctions, CheckReportsWhatWentWrong)
{
    CCapturingLogMgr log;
    EXPECT_EQ("", CheckForceFunction(kGood));

    struct Case
    {
        const char* function;
        const char* expected; // the start of the result
        const char* why;      // and what it says further on
    } cases[] = {
        {"function CalculateForce() return CVector(0, 0, 0) end",
         "Error in Update(): the script has no function Update()", ""},
        // Lua's message names the chunk by its first line and says where it went wrong.
        {"function CalculateForce( return", "While loading script: [string \"function CalculateForce( return\"]:1: ",
         "expected near 'return'"},
        {"function Update() end", "Error in CalculateForce(): the script has no function CalculateForce()", ""},
        // Fails only on one side of the axis, which the test points reach.
        {"function Update() end function CalculateForce() if Pos.x > 0 then error('right') end return CVector.ZERO end",
         "Error in CalculateForce(): [string ", ":1: right"},
        // Flight updates before it asks for forces; so does the check.
        {"function Update() started = Time end function CalculateForce() return CVector(started, 0, 0) end", "", ""},
        // What flight switches off: no CVector, or one it cannot blow.
        {"function Update() end function CalculateForce() end",
         "Error in CalculateForce(): CalculateForce() returned nothing, not a CVector", ""},
        {"function Update() end function CalculateForce() return 5 end",
         "Error in CalculateForce(): CalculateForce() returned a number (5), not a CVector", ""},
        {"function Update() end function CalculateForce() return 'north' end",
         "Error in CalculateForce(): CalculateForce() returned a text (\"north\"), not a CVector", ""},
        {"function Update() end function CalculateForce() return {x = 1, y = 0, z = 0} end",
         "Error in CalculateForce(): CalculateForce() returned a table, not a CVector", ""},
        {"function Update() end function CalculateForce() return CQuaternion() end",
         "Error in CalculateForce(): CalculateForce() returned a CQuaternion, not a CVector", ""},
        {"function Update() end function CalculateForce() return nil, CVector(1, 0, 0) end",
         "Error in CalculateForce(): CalculateForce() returned nil, not a CVector", ""},
        {"function Update() end function CalculateForce() return CVector(0 / 0, 0, 0) end",
         "Error in CalculateForce(): CalculateForce() returned the CVector ", "whose numbers are not all finite"},
        {"function Update() end function CalculateForce() return CVector(0, -1 / 0, 0) end",
         "Error in CalculateForce(): CalculateForce() returned the CVector 0,-inf,0 at ", "not all finite"},
        {"function Update() end function CalculateForce() return CVector(0, 0, 1e39) end",
         "Error in CalculateForce(): CalculateForce() returned the CVector 0,0,inf at ", "not all finite"},
    };
    // Only a prefix is compared, so cases carrying Lua's own wording, such as the chunk name and
    // line, still match; finding an empty why always returns 0, so those cases test only the
    // prefix.
    for (const Case& c : cases) {
        const std::string result = CheckForceFunction(c.function);
        EXPECT_EQ(c.expected, result.substr(0, std::string(c.expected).size())) << c.function;
        EXPECT_NE(std::string::npos, result.find(c.why)) << c.function << ": " << result;
        // A prefix of length zero matches any result, so an empty expected start also demands an
        // empty result, and a nonempty one demands some message.
        if (*c.expected)
            EXPECT_FALSE(result.empty()) << c.function;
        else
            EXPECT_EQ("", result) << c.function;
    }
}

// Whatever the function does, the check comes back in a bounded time and says
// why the function was refused or stopped.
TEST(ForceFunctions, CheckRefusesOrStopsHostileFunctions)
{
    CCapturingLogMgr log;
    for (const CHostileScript& script : HostileScripts()) {
        // m_Place indexes this array: 0, 1 or 2 picks whether the script must fail while loading,
        // in Update, or in CalculateForce; find returning 0 means the message begins with that
        // prefix.
        const char* const where[] = {"While loading script: ", "Error in Update(): ", "Error in CalculateForce(): "};
        const std::string result = CheckForceFunction(HostileForceFunction(script));
        EXPECT_EQ(0u, result.find(where[script.m_Place])) << script.m_What << ": " << result;
        EXPECT_TRUE(SaysWhyItStopped(script, result)) << script.m_What << ": " << result;
    }
}

// What Lua itself makes slow is refused or stopped within a fraction of a
// second of the processor, as busy a frame as the shipped configuration's
// flight asks for; Lua's own idioms pass.
TEST(ForceFunctions, CheckAnswersCostlyFunctionsInTime)
{
    CCapturingLogMgr log;
    CFakeApplication app(xml::LoadXmlFile(SDS_SOURCE_DIR "/conf/conf.xml")->GetChild("sds"));
    for (const CCostlyScript& script : CostlyScripts()) {
        // Only the check itself is timed, and the one-second bound holds whether the answer was a
        // pass or a refusal.
        const double start = ThreadSeconds();
        const std::string result = CheckForceFunction(CostlyForceFunction(script));
        const double spent = ThreadSeconds() - start;
        // The result must give the answer recorded for this script in m_Check, and it must also
        // arrive within the time limit.
        EXPECT_TRUE(Answers(result, script.m_Check)) << script.m_What << ": " << result;
        EXPECT_LT(spent, 1.0) << script.m_What;
    }
}

// The check asks of a function what the busiest frame of flight asks of it,
// with the shipped configuration's particles: a function too slow for such a
// frame, though quick enough for a few dozen calls, fails the check with the
// frame's reason; one that passes blows through such a frame of flight
// without being switched off.
TEST(ForceFunctions, TheCheckAsksWhatFlightAsks)
{
    CCapturingLogMgr log;
    CFakeApplication app(xml::LoadXmlFile(SDS_SOURCE_DIR "/conf/conf.xml")->GetChild("sds"));
    // The bound counts one query per particle and one for the jumper at each of the most physics
    // steps a frame allows.
    const int queries = FlightQueriesPerFrame();
    EXPECT_GE(queries, 400 + physics::CPhyMgr::kMaxStepsPerFrame) << "each particle, and the jumper at every step";

    // Each call runs the loop that many additions; x * 0 keeps the returned force zero and finite
    // whatever x reaches, so only the cost varies.
    const auto function = [](int additions) {
        return "function Update() end\nfunction CalculateForce() local x = 0 for i = 1, " + std::to_string(additions) +
               " do x = x + i end return CVector(x * 0, 0, 0) end\n";
    };
    // 40000 additions per call, repeated over a whole frame of queries, go past the 20 ms frame
    // budget, so the check stops the script with the frame's reason rather than a per-call one.
    EXPECT_EQ("Error in CalculateForce(): script stopped: it ran for more than 20 ms in one frame, the most a scene's "
              "script may take",
              CheckForceFunction(function(40000)));

    // One frame stalled (here by the script itself, once) is taken again, as in flight.
    EXPECT_EQ("", CheckForceFunction("n = 0 function Update() end function CalculateForce() n = n + 1 if n == 1 then "
                                     "while true do end end "
                                     "return CVector(0, 0, 0) end"));

    // 100 additions per call stays within the frame; ASSERT ends the test here, because the flight
    // half below means nothing if the check already refuses this function.
    const std::string quick = function(100);
    ASSERT_EQ("", CheckForceFunction(quick));
    // A 20-unit region with three radii and an empty Function child, which is filled next with the
    // function that just passed.
    const xml::CNodePtr region = Xml("<Region Name='Field'><Shape Position='0,0,0' Size='20,20,20'/>"
                                     "<Radius Name='1' Position='3,0,0'/><Radius Name='2' Position='0,4,0'/>"
                                     "<Radius Name='3' Position='0,0,5'/><Function/></Region>");
    region->GetChild("Function")->SetValue(quick);
    auto scripts = std::make_shared<physics::CWindScripts>();
    // The region shares the scripts object, so the test can afterwards ask whether flight switched
    // the scripts off.
    physics::CScriptWindRegion field(region, 20.0f, scripts);
    // Updates once before any wind query, the order that flight keeps and that the check copies.
    field.Update({0.1f, 1.0f});
    // Exactly as many queries as a busy frame, spread along x from -9 to 9 by i % 19 - 9: i = 0
    // gives -9, i = 18 gives 9.
    for (int i = 0; i < queries; ++i)
        field.GetWind(CVector(static_cast<float>(i % 19) - 9.0f, 0.0f, 0.0f));
    // A function the check passed must get through a full frame of flight without failing or being
    // switched off.
    EXPECT_FALSE(field.HasFailed());
    EXPECT_FALSE(scripts->IsSwitchedOff());
}

TEST(ForceFunctions, TemplatePairComposesTheFieldAroundItsShape)
{
    const xml::CNodePtr field = Xml("<Region><Shape Position='5,0,5'/><Function>old</Function>"
                                    "<Radius Name='1' Position='9,9,9'>old</Radius></Region>");
    const xml::CNodePtr type = Xml("<ForceField Name='Swirl'><Description>Swirl</Description>"
                                   "<Function>function CalculateForce() return CVector.ZERO end</Function>"
                                   "<Radius Name='1' Position='0,10,0'>10</Radius>"
                                   "<Radius Name='2' Position='1,0,0'>1</Radius>"
                                   "<Radius Name='3' Position='0,0,0'>0</Radius></ForceField>");
    const xml::CNodePtr timing = Xml("<ForceFieldTiming Name='Always'><Description>Always on</Description>"
                                     "<Function>function Update() end</Function></ForceFieldTiming>");
    // The type's function comes first and the timing's second, each ending in a newline;
    // descriptions are joined by a newline; each of the type's radii is offset by the shape
    // position, so (0,10,0) + (5,0,5) = (5,10,5).
    ApplyTemplate(field, type, timing);

    EXPECT_EQ("function CalculateForce() return CVector.ZERO end\nfunction Update() end\n",
              field->GetChild("Function")->GetValue());
    EXPECT_EQ("Swirl\nAlways on", field->GetChild("Description")->GetValue());
    // The field's own radius at 9,9,9 is replaced, not kept, leaving only the type's three.
    EXPECT_EQ(3, std::distance(field->GetChildrenBegin("Radius"), field->GetChildrenEnd("Radius")));
    const xml::CNodePtr first = field->GetChildById("Radius", "1", "Name,Id");
    EXPECT_VECTOR_NEAR(CVector(5, 10, 5), first->GetAttribute("Position")->GetValue<CVector>(), 1e-5f);
    EXPECT_EQ("10", first->GetValue());
    // The composed text holds both functions, so it must pass the check as it stands.
    EXPECT_EQ("", CheckForceFunction(field->GetChild("Function")->GetValue()));

    // Without a template only the texts change.
    SetForceFunction(field, "f", "d", xml::CNodePtr());
    // The function text is replaced in place, and the radius placed by ApplyTemplate stays where
    // it was.
    EXPECT_EQ(1, std::distance(field->GetChildrenBegin("Function"), field->GetChildrenEnd("Function")));
    EXPECT_EQ("d", field->GetChild("Description")->GetValue());
    EXPECT_VECTOR_NEAR(CVector(5, 10, 5), first->GetAttribute("Position")->GetValue<CVector>(), 1e-5f);

    // A type without radii fails before the field loses its own.
    EXPECT_THROW(SetForceFunction(field, "g", "e", Xml("<ForceField Name='Bare'/>")), xml::CNoNodeException);
    // The new function text is already written when the bare type's missing radii throw, while the
    // field keeps its old radii.
    EXPECT_EQ("g", field->GetChild("Function")->GetValue());
    EXPECT_TRUE(field->HasChild("Radius"));
}

// Loads every .template file in the shipped templates folder into one catalogue, then checks every
// type with every timing, composed around a shape.
TEST(ForceFunctions, EveryShippedTypeAndTimingPassTheCheck)
{
    CCapturingLogMgr log;
    // As busy a frame as the shipped configuration's flight asks for.
    CFakeApplication app(xml::LoadXmlFile(SDS_SOURCE_DIR "/conf/conf.xml")->GetChild("sds"));
    CDiskResourceMgr resources;
    const xml::CNodePtr catalogue = Xml("<ForceFieldFunctions/>");
    const boost::filesystem::path folder = std::string(SDS_SOURCE_DIR) + "/data/DovuvUvozeVozediza/templates";
    for (const auto& entry : boost::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".template")
            LoadTemplateFile(entry.path().string(), catalogue);
    // The dialog shows the catalogue trimmed.
    xml::TrimNodeValues(*catalogue);

    // Counts the combinations, so an empty catalogue cannot pass without anything being checked.
    int pairs = 0;
    xml::ForEachChild(*catalogue, "ForceField", [&](const xml::CNodePtr& type) {
        xml::ForEachChild(*catalogue, "ForceFieldTiming", [&](const xml::CNodePtr& timing) {
            const xml::CNodePtr field = Xml("<Region><Shape Position='10,20,0'/></Region>");
            ApplyTemplate(field, type, timing);
            EXPECT_EQ("", CheckForceFunction(field->GetChild("Function")->GetValue()))
                << type->GetAttribute("Name")->GetValue() << " / " << timing->GetAttribute("Name")->GetValue();
            ++pairs;
        });
    });
    EXPECT_GT(pairs, 0);
    // A missing file throws, whereas a damaged one returns a notice.
    EXPECT_THROW(LoadTemplateFile(folder.string() + "/missing.template", catalogue), std::exception);
}

// Each case writes one sound timing plus one fault; the load must add nothing, return a notice
// naming the file, and rename the file with a .bad suffix.
TEST(ForceFunctions, ADamagedTemplateAddsNothingAndIsSetAside)
{
    CCapturingLogMgr log;
    CDiskResourceMgr resources;
    CTempDir folder;
    const std::string timing = "<ForceFieldTiming Name='On'><Description>d</Description><Function>f</Function></ForceFieldTiming>";
    const struct
    {
        const char* damage;
        std::string text;
    } cases[] = {
        {"cut off", "<ForceFieldFunctions>" + timing},
        {"another document", "<scene FullName='S' />"},
        {"an entry without a name", "<ForceFieldFunctions>" + timing +
                                        "<ForceFieldTiming><Description>d</Description><Function>f</Function>"
                                        "</ForceFieldTiming></ForceFieldFunctions>"},
        {"a type without its handles", "<ForceFieldFunctions>" + timing +
                                           "<ForceField Name='T'><Description>d</Description><Function>f</Function>"
                                           "</ForceField></ForceFieldFunctions>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.damage);
        const std::string file = folder.File("Mine.template");
        // The temporary stream closes at the end of this statement, so the text is flushed to disk
        // before it is loaded.
        std::ofstream(file) << c.text;
        const xml::CNodePtr catalogue = Xml("<ForceFieldFunctions/>");

        const std::string notice = LoadTemplateFile(file, catalogue);
        // Nothing from a damaged file is kept, not even the valid timing written before the fault.
        EXPECT_TRUE(catalogue->GetChildren().empty()) << "not even the sound entry";
        EXPECT_EQ(0u, notice.find("The file " + file + " cannot be used (")) << notice;
        EXPECT_NE(std::string::npos, notice.find("It is left out.")) << notice;
        EXPECT_TRUE(boost::filesystem::exists(file + ".bad"));
        EXPECT_FALSE(boost::filesystem::exists(file));
    }
}
