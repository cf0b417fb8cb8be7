// "Info" rows as the screens show them, in the shipped imperial units.

#include <gtest/gtest.h>

#include "core/UnitConverter.h"
#include "core/XmlFile.h"
#include "gui/menus/InfoLines.h"
#include "support/DefaultConfig.h"

using namespace sds;

namespace {

// Each test gets a unit converter built from the shipped configuration's UnitConverter node, which
// is what the expected imperial strings assume.
class InfoLinesTest : public ::testing::Test
{
protected:
    // Parses one XML snippet and returns its Info element, so every case string must have an Info
    // root.
    static xml::CNodePtr Row(const std::string& text)
    {
        return xml::LoadXmlFromMemory(text, "row.xml")->GetChild("Info");
    }

    CUnitConverter m_Units{LoadDefaultConfig()->GetChild("UnitConverter")};
};

TEST_F(InfoLinesTest, RowsWithUnitsAreConvertedAndOthersShownAsStored)
{
    // Worked conversions the cases expect: 60.96 m / 0.3048 = 200 ft, shown with one decimal;
    // 3.57632 m/s / 0.44704 = 8 mph; 72.574784 kg = 160 lb, shown without decimals. A row without
    // a Name gives only the value. An unknown Units, or a value that is not wholly a number, is
    // shown as stored. An empty value gives no line at all, not even the separator.
    const struct
    {
        const char* Row;
        const char* Line;
    } cases[] = {
        {R"(<Info Name="Altitude" Units="Distance">60.96</Info>)", "Altitude: 200.0ft\n"},
        {R"(<Info Name="Wind strength" Units="Speed">3.57632</Info>)", "Wind strength: 8.0mph\n"},
        {R"(<Info Name="Altimeter">Neptune</Info>)", "Altimeter: Neptune\n"},
        {R"(<Info Units="Mass">72.574784</Info>)", "160lb\n"},
        {R"(<Info Name="Score" Units="Points">12.5</Info>)", "Score: 12.5\n"},
        {R"(<Info Name="Altitude" Units="Distance">high</Info>)", "Altitude: high\n"},
        {R"(<Info Name="Altitude" Units="Distance">60.96m</Info>)", "Altitude: 60.96m\n"},
        {R"(<Info Name="Altitude" Units="Distance"></Info>)", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.Line, GuiStates::FormatInfoLine(*Row(c.Row), "\n")) << c.Row;

    // With false as the third argument and an empty separator, only the converted value comes
    // back, without the name.
    EXPECT_EQ("200.0ft", GuiStates::FormatInfoLine(*Row(cases[0].Row), "", false));
}

// For an empty or unknown category the result is an empty string, not the plain number.
TEST_F(InfoLinesTest, UnknownCategoriesFormatToNothing)
{
    EXPECT_EQ("160lb", GuiStates::FormatValueByCategory(72.574784f, "Mass"));
    EXPECT_EQ("", GuiStates::FormatValueByCategory(72.574784f, ""));
    EXPECT_EQ("", GuiStates::FormatValueByCategory(72.574784f, "Points"));
}

TEST_F(InfoLinesTest, LinesJoinTheRowsOfOneNameInFileOrder)
{
    // The Note child is skipped because only children with the tag passed count as rows. The empty
    // Comment row adds nothing, and the other rows keep document order, each ended by a newline.
    const xml::CNodePtr jump = xml::LoadXmlFromMemory(R"(<Jump>
        <Info Name="Exit weight" Units="Mass">90.71848</Info>
        <Note>not a row</Note>
        <Info Name="Landing">Soft</Info>
        <Info Name="Comment"></Info>
      </Jump>)", "jump.xml")->GetChild("Jump");
    EXPECT_EQ("Exit weight: 200lb\nLanding: Soft\n", GuiStates::FormatInfoLines(*jump, "Info"));
}

// A profile or a preset edited by hand may hold a value of megabytes, which
// the menus' text layout took minutes over: a row shows a kilobyte of its
// name and of its value, cut between two characters, and the rows of one
// element 16 kB together.
TEST_F(InfoLinesTest, LongNamesValuesAndRowsAreShownInPart)
{
    // Three UTF-8 bytes, appended wherever a name or a value was cut.
    const std::string ellipsis = "\xE2\x80\xA6";
    const std::string kilobyte(1024, 'x');
    // The limit is 1024 bytes for a name and for a value. 1024 x's pass whole; 1025 bytes keep
    // 1024 plus the ellipsis; a 1026-byte name keeps 1024. In the last case the two-byte letter
    // takes bytes 1024 and 1025, and a cut at 1024 would split it, so only 1023 bytes are kept.
    const struct
    {
        std::string Name;
        std::string Value;
        std::string Line;
    } cases[] = {
        {"Date", kilobyte, "Date: " + kilobyte + "\n"},
        {"Date", kilobyte + "y", "Date: " + kilobyte + ellipsis + "\n"},
        {kilobyte + "yz", "1", kilobyte + ellipsis + ": 1\n"},
        // A two-byte letter across the cut is left out whole.
        {"Date", std::string(1023, 'x') + "\xC3\xA9" + "z", "Date: " + std::string(1023, 'x') + ellipsis + "\n"},
    };
    for (const auto& c : cases) {
        const xml::CNodePtr row(new xml::CNode("Info", false));
        row->SetValue(c.Value);
        row->AddAttribute("Name", c.Name);
        EXPECT_EQ(c.Line, GuiStates::FormatInfoLine(*row, "\n")) << c.Line.size();
    }

    const xml::CNodePtr jump(new xml::CNode("Jump", false));
    // Starting at 10 gives every name two digits, so each row is "Row NN: " (8 bytes) plus 1000
    // y's plus a newline: 1009 bytes, with 80 rows in all.
    for (int i = 10; i < 90; ++i)
        jump->AddChild("Info", std::string(1000, 'y'))->AddAttribute("Name", "Row " + std::to_string(i));
    const std::string lines = GuiStates::FormatInfoLines(*jump, "Info");
    const std::string row = "Row 10: " + std::string(1000, 'y') + "\n";
    EXPECT_EQ(0u, lines.find(row));
    // 16 rows take 16144 bytes, and a 17th would reach 17153, beyond 16384. So the output is 16
    // whole rows followed by one line holding only the ellipsis.
    EXPECT_EQ(16u * row.size() + ellipsis.size() + 1, lines.size()) << "the rows within 16 kB, then one line";
    EXPECT_EQ(ellipsis + "\n", lines.substr(lines.size() - ellipsis.size() - 1));
}

} // namespace
