#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "RigWorld.h"
#include "core/Exception.h"
#include "core/UnitConverter.h"
#include "graphics/memory/MemDial.h"
#include "graphics/memory/MemOverlayElement.h"
#include "jumper/AltimasterIII.h"
#include "jumper/DigitalAltimeter.h"
#include "support/FailureText.h"

using sds::CAltimeterPtr;
using sds::CGfxObjPtr;

// The shipped altimeter models on the project's jumper body, altitude 0 at
// 1000 m.
class AltimeterTest : public RigTest
{
protected:
    static constexpr float kReference = 1000.0f;

    AltimeterTest() : m_Body(m_Gfx.CreateObject("Body", nullptr))
    {
        m_Gfx.DefineOverlay("Altimeter/Digital", {"Altimeter/Digital/Value"});
    }

    static xml::CNodePtr Worn(const std::string& model, const std::string& place)
    {
        return Xml("<Altimeter Model='" + model + "' Attachment='" + place + "'/>");
    }
    CAltimeterPtr Make(const std::string& model, const std::string& place = "Chest")
    {
        return m_Equipment.CreateAltimeter(Worn(model, place), m_Body, kReference);
    }
    // The first altimeter model with "Parameters" changed.
    xml::CNodePtr ModelWith(const std::string& name, const std::string& key, const std::string& value)
    {
        const xml::CNodePtr model = xml::CNode::Clone(Model("Altimeter", name));
        model->GetChild("Parameters")->GetAttribute(key)->SetValue(value);
        return model;
    }
    xml::CNodePtr Chest(const xml::CNodePtr& model) { return model->GetChild("Attachments")->GetChild("Chest"); }
    void StandAt(float altitude) { m_Body->SetPos({0, kReference + altitude, 0}); }
    static sds::CMemDial& DialOf(const CAltimeterPtr& altimeter)
    {
        return dynamic_cast<sds::CMemDial&>(*dynamic_cast<sds::CAltimeter&>(*altimeter).GetDial());
    }

    CGfxObjPtr m_Body;
};

TEST_F(AltimeterTest, ManagerListsTheModelsAndRefusesUnknownOnes)
{
    EXPECT_EQ((std::vector<std::string>{"AltimasterIII (feet)", "Neptune"}), m_Equipment.GetAltimeterNames());
    EXPECT_THROW(m_Equipment.GetNames("Parachute"), xml::CNoNodeException);

    EXPECT_NE(std::string::npos, FailureText([&] { Make("Altimaster"); }).find("with unique identifier 'Altimaster'"));
    // The type is compared exactly.
    const xml::CNodePtr lower = xml::CNode::Clone(Model("Altimeter", "Neptune"), m_Equipment.GetEquipment().get());
    lower->GetAttribute("Name")->SetValue("Lower");
    lower->GetAttribute("Type")->SetValue("analog");
    m_Equipment.GetEquipment()->AddChild(lower);
    EXPECT_EQ("!\"Unknown type of the Altimeter\"", FailureText([&] { Make("Lower"); }));
    EXPECT_EQ("Joint does not exist: Wrist", FailureText([&] {
                  const xml::CNodePtr model = xml::CNode::Clone(Model("Altimeter", "Neptune"));
                  Chest(model)->GetChild("Attachment")->GetAttribute("Joint")->SetValue("Wrist");
                  sds::CDigitalAltimeter(model, Chest(model), m_Body, 0.0f);
              }));
}

TEST_F(AltimeterTest, NeedleTurnsOnceAcrossTheSpan)
{
    const CAltimeterPtr altimeter = Make("AltimasterIII (feet)");
    sds::CMemDial& dial = DialOf(altimeter);
    EXPECT_FALSE(dial.IsDigital());
    const struct
    {
        float altitude, degrees;
    } cases[] = {{914.5f, -90.0f}, {3658.0f, -360.0f}, {0.0f, 0.0f}, {-182.9f, 18.0f}};
    for (const auto& c : cases) {
        StandAt(c.altitude);
        altimeter->Update(m_Frame);
        EXPECT_NEAR(c.altitude, altimeter->GetAltitude(), 1e-3f);
        EXPECT_NEAR(c.degrees, dial.m_Value, 1e-3f) << c.altitude;
    }
    // A new reference height moves the zero, not the span.
    altimeter->SetReferenceHeight(kReference - 914.5f);
    StandAt(0.0f);
    altimeter->Update(m_Frame);
    EXPECT_NEAR(-90.0f, dial.m_Value, 1e-3f);

    // A face without a span leaves the needle at rest.
    const xml::CNodePtr flat = ModelWith("AltimasterIII (feet)", "MaxAltitude", "0");
    sds::CAltimasterIII still(flat, Chest(flat), m_Body, kReference);
    StandAt(500.0f);
    still.Update(m_Frame);
    EXPECT_EQ(0.0f, still.GetNeedleAngle());
}

TEST_F(AltimeterTest, ReadoutRoundsUpToTensOfTheDisplayUnitAndToItsMarksNearTheGround)
{
    const CAltimeterPtr altimeter = Make("Neptune", "Hand");
    sds::CMemDial& dial = DialOf(altimeter);
    ASSERT_TRUE(dial.IsDigital());
    // Each reading a placement of its own, not a descent the read-out leads.
    const auto readings = [&](const std::vector<std::pair<float, const char*>>& cases) {
        for (const auto& [altitude, text] : cases) {
            altimeter->SetReferenceHeight(kReference);
            StandAt(altitude);
            altimeter->Update(m_Frame);
            EXPECT_EQ(text, dial.m_Text) << altitude;
        }
    };
    // Without a unit converter the read-out is in metres, in tens: no unit's marks.
    readings({{10.01f, "  20"},
              {10.0f, "  10"},
              {0.3f, "  10"},
              {0.0f, "   0"},
              // Just below the reference it reads 0, never "-0".
              {-0.5f, "   0"},
              {-9.9f, "   0"},
              {-10.0f, " -10"},
              {1234.2f, "1240"},
              {1230.0f, "1230"},
              {1230.01f, "1240"}});
    EXPECT_EQ("1240", m_Gfx.FindOverlayElement("Altimeter/Digital/Value")->GetCaption());

    // The shipped units, imperial: converted first, then to the marks of feet
    // near the ground, tens above them.
    const xml::CNodePtr config = LoadShipped("../conf/conf.xml", "sds")->GetChild("UnitConverter");
    {
        const sds::CUnitConverter units(config);
        readings({{1234.2f, "4050"},
                  {9.2f, "  40"},
                  {9.0f, "  30"},
                  {7.5f, "  25"},
                  {6.5f, "  25"},
                  {6.0f, "  21"},
                  {5.2f, "  21"},
                  {5.1f, "  17"},
                  {4.0f, "  17"},
                  {3.9f, "  13"},
                  {2.6f, "  13"},
                  {2.58f, " 8.5"},
                  {1.3f, " 8.5"},
                  {0.5f, "   4"},
                  {0.0f, "   0"},
                  {-4.0f, " -10"}});
    }
    // Metric: marks with tenths, printed as such.
    config->GetAttribute("Default")->SetValue("Metric (kg, m)");
    const sds::CUnitConverter units(config);
    readings({{10.01f, "  20"},
              {9.2f, "  10"},
              {8.0f, "   8"},
              {6.55f, "   8"},
              {6.45f, " 6.5"},
              {5.25f, " 6.5"},
              {5.15f, " 5.2"},
              {4.05f, " 5.2"},
              {3.95f, "   4"},
              {2.75f, "   4"},
              {2.65f, " 2.7"},
              {2.0f, " 2.7"},
              {0.3f, "   1"},
              {0.0f, "   0"},
              {-2.0f, "   0"}});
    // Each change at the marks is logged once, as the read-out shows it.
    EXPECT_TRUE(m_Log.HasContaining("Altimeter reads 25 at "));
    EXPECT_TRUE(m_Log.HasContaining("Altimeter reads 5.2 at "));
    EXPECT_FALSE(m_Log.HasContaining("Altimeter reads 40"));
    EXPECT_FALSE(m_Log.HasContaining("Altimeter reads 0"));
    EXPECT_EQ(1, std::count_if(m_Log.m_Lines.begin(), m_Log.m_Lines.end(), [](const std::string& line) {
                  return line.rfind("Altimeter reads 6.5 at ", 0) == 0;
              }));
}

// A flare is keyed by the read-out's change as a trainee sees it: the line
// comes in the frame after the one that drew the new value, when its picture
// is on the screen, with the jump's clock of that frame (a frame of no time,
// a paused game, adds none).
TEST_F(AltimeterTest, ReadoutChangeIsLoggedWhenItsPictureShowsOnTheJumpsClock)
{
    const xml::CNodePtr config = LoadShipped("../conf/conf.xml", "sds")->GetChild("UnitConverter");
    config->GetAttribute("Default")->SetValue("Metric (kg, m)");
    const sds::CUnitConverter units(config);
    const CAltimeterPtr altimeter = Make("Neptune", "Hand");
    const auto frame = [&](float altitude, float seconds) {
        StandAt(altitude);
        altimeter->Update(sds::CTiming{seconds, 0.0f});
    };
    frame(7.0f, 0.25f);
    EXPECT_FALSE(m_Log.HasContaining("Altimeter reads"));
    frame(6.0f, 0.5f);
    ASSERT_EQ(1u, m_Log.m_Lines.size());
    EXPECT_EQ("Altimeter reads 8 at 0.750 s of the jump", m_Log.m_Lines.back());
    frame(6.0f, 0.0f);
    EXPECT_EQ("Altimeter reads 6.5 at 0.750 s of the jump", m_Log.m_Lines.back());
    frame(5.0f, 0.0625f);
    frame(5.0f, 0.0625f);
    EXPECT_EQ("Altimeter reads 5.2 at 0.875 s of the jump", m_Log.m_Lines.back());
    EXPECT_EQ(3u, m_Log.m_Lines.size());
}

// A flare keyed at a change takes hold about two frames after the frame that
// found it (its picture a frame later, the keys taken as a frame ends): the
// read-out leads by them, so that on a quick and a slow machine alike the
// pull follows the height's crossing of the mark by the read-out's own lag.
TEST_F(AltimeterTest, ReadoutChangeMeansTheSameHeightAtThePullAtAnyFrameRate)
{
    const xml::CNodePtr config = LoadShipped("../conf/conf.xml", "sds")->GetChild("UnitConverter");
    config->GetAttribute("Default")->SetValue("Metric (kg, m)");
    const sds::CUnitConverter units(config);
    const float sink = 3.0f, from = 8.0f, mark = 4.0f;
    const float crossing = (from - mark) / sink;
    for (const float frame : {1.0f / 60, 1.0f / 30, 1.0f / 12}) {
        const CAltimeterPtr altimeter = Make("Neptune", "Hand");
        const auto& digital = dynamic_cast<const sds::CDigitalAltimeter&>(*altimeter);
        float found = -1.0f;
        for (int n = 1; found < 0.0f && n < 1000; ++n) {
            StandAt(from - sink * n * frame);
            altimeter->Update(sds::CTiming{frame, 0.0f});
            if (digital.GetReadout() == "   4")
                found = n * frame;
        }
        const float pull = found + 1.5f * frame;
        EXPECT_NEAR(sds::CDigitalAltimeter::kLag, pull - crossing, frame / 2 + 1e-3f) << frame;

        // Taken back up, it reads the new height at once.
        StandAt(1000.0f);
        altimeter->Update(sds::CTiming{frame, 0.0f});
        EXPECT_EQ("1000", digital.GetReadout()) << frame;
    }
}

TEST_F(AltimeterTest, MarksMustRiseFromAboveZero)
{
    const std::vector<float> marks = {4, 10, 16};
    const std::pair<float, float> shown[] = {{0.5f, 4},   {4, 4}, {4.01f, 10}, {16, 16},
                                             {16.5f, 20}, {0, 0}, {-3, 0},     {-10.5f, -10}};
    for (const auto& [value, expected] : shown)
        EXPECT_EQ(expected, sds::CDigitalAltimeter::ShownValue(value, marks)) << value;
    EXPECT_EQ(10.0f, sds::CDigitalAltimeter::ShownValue(4.0f, {}));

    for (const char* wrong : {"10, 4", "0, 4", "4, 4, 10", "4, x", ""}) {
        const xml::CNodePtr model = xml::CNode::Clone(Model("Altimeter", "Neptune"));
        while (model->HasChild("NearGround"))
            model->RemoveChild(model->GetChild("NearGround"));
        const xml::CNodePtr nearGround = model->AddChild("NearGround");
        nearGround->AddAttribute("Unit", "m");
        nearGround->AddAttribute("Marks", wrong);
        const xml::CNodePtr config = LoadShipped("../conf/conf.xml", "sds")->GetChild("UnitConverter");
        config->GetAttribute("Default")->SetValue("Metric (kg, m)");
        const sds::CUnitConverter units(config);
        sds::CDigitalAltimeter altimeter(model, Chest(model), m_Body, kReference);
        EXPECT_TRUE(m_Log.HasContaining("Altimeter marks '" + std::string(wrong) + "' are not rising")) << wrong;
        StandAt(3.0f);
        EXPECT_EQ("  10", altimeter.GetReadout()) << wrong;
    }
}

TEST_F(AltimeterTest, FormatFromTheFileMustBeOneBoundedFloatConversion)
{
    const struct
    {
        const char* format;
        bool safe;
    } cases[] = {{"%4.0f", true}, {"%+08.1e m", true}, {"%g%%", true},   {"alt %-6.2f ft", true},
                 {"%s", false},   {"%n", false},       {"%f%f", false},  {"%d", false},
                 {"", false},     {"100%", false},     {"%999f", false}, {"%4.64f", false},
                 {"%%", false},   {"%lf", false},      {"%*f", false},   {"%1$f", false}};
    for (const auto& c : cases)
        EXPECT_EQ(c.safe, sds::CDigitalAltimeter::IsSafeFormat(c.format)) << c.format;

    const xml::CNodePtr model = ModelWith("Neptune", "Format", "%s ft");
    sds::CDigitalAltimeter altimeter(model, Chest(model), m_Body, kReference);
    EXPECT_TRUE(m_Log.HasContaining("'%s ft'"));
    StandAt(1230.0f);
    EXPECT_EQ("1230", altimeter.GetReadout());
}

TEST_F(AltimeterTest, CaseFacesShowTheirOwnDialUntilTheAltimeterGoes)
{
    CGfxObjPtr chestCase, handCase;
    std::string chestMaterial, handMaterial;
    {
        const CAltimeterPtr chest = Make("AltimasterIII (feet)", "Chest");
        const CAltimeterPtr hand = Make("Neptune", "Hand");
        chestMaterial = chest->GetCaption();
        handMaterial = hand->GetCaption();
        EXPECT_NE(chestMaterial, handMaterial);
        EXPECT_EQ(chestMaterial, DialOf(chest).GetMaterialName());
        chestCase = dynamic_cast<sds::CAltimeter&>(*chest).GetCase();
        handCase = dynamic_cast<sds::CAltimeter&>(*hand).GetCase();
        for (const auto& shown : {std::make_pair(chestCase, chestMaterial), std::make_pair(handCase, handMaterial)}) {
            std::vector<std::string> materials;
            for (std::uint16_t i = 0; i < shown.first->GetNumSubEntities(); ++i)
                materials.push_back(shown.first->GetSubEntityMaterialName(i));
            EXPECT_EQ((std::vector<std::string>{"Dravonkel/AltimeterCase", shown.second}), materials);
        }
        // The chest case rides on the body.
        const sds::CVector before = chestCase->GetWorldPos();
        m_Body->SetPos({0, kReference, 0});
        m_Body->UpdateTransform();
        EXPECT_NEAR(kReference, chestCase->GetWorldPos().y - before.y, 1e-3f);
    }
    EXPECT_EQ("AltimeterFace", chestCase->GetSubEntityMaterialName(1));
    EXPECT_EQ("AltimeterFace", handCase->GetSubEntityMaterialName(1));
}

// The lessons are flown from 61 m: the altimeter every shipped preset and
// tutorial wears must read differently at 6 m and at 2 m in either shipped
// unit system, so that the trainee sees when to flare.
TEST_F(AltimeterTest, TheLessonsAltimetersShowWhenToFlare)
{
    std::vector<std::string> worn;
    const xml::CNodePtr presets = LoadShipped("../conf/presets.xml", "Presets");
    xml::ForEachChild(*presets, "Preset", [&worn](const xml::CNodePtr& preset) {
        worn.push_back(preset->GetChildById("Info", "Altimeter", "Name")->GetValue());
    });
    for (const char* tutorial : {"../data/Tutorials/Tutorial1.Tutorial", "../data/Tutorials/Tutorial2.Tutorial"})
        worn.push_back(
            LoadShipped(tutorial, "scene")->GetChild("Preset")->GetChildById("Info", "Altimeter", "Name")->GetValue());
    ASSERT_LE(10u, worn.size());
    const struct
    {
        const char* System;
        const char* At6m;
        const char* At2m;
    } systems[] = {{"Imperial (lb, ft)", "  21", " 8.5"}, {"Metric (kg, m)", " 6.5", " 2.7"}};
    for (const auto& system : systems) {
        const xml::CNodePtr config = LoadShipped("../conf/conf.xml", "sds")->GetChild("UnitConverter");
        config->GetAttribute("Default")->SetValue(system.System);
        const sds::CUnitConverter units(config);
        for (const std::string& model : worn) {
            SCOPED_TRACE(std::string(system.System) + ", " + model);
            const CAltimeterPtr altimeter = Make(model);
            sds::CMemDial& dial = DialOf(altimeter);
            const auto reading = [&](float altitude) {
                StandAt(altitude);
                altimeter->Update(m_Frame);
                return dial.IsDigital() ? dial.m_Text : std::to_string(dial.m_Value);
            };
            // A needle that turns once in 3.6 km moves under half a degree from 6 m to 2 m.
            EXPECT_EQ(system.At6m, reading(6.0f));
            EXPECT_EQ(system.At2m, reading(2.0f)) << "time to flare";
        }
    }
}
