/*
 * Tests for CUnitConverter, each building one from the default configuration's UnitConverter
 * element after overwriting its Default attribute with the system under test. They check
 * conversion, labels and decimals per category, the fallback to Internal, which systems a user may
 * select, and that a system or category missing from the XML throws. The last two tests compare
 * FormatValue output against boost::format and snprintf over many patterns and values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <boost/format.hpp>

#include "core/ResourceMgr.h"
#include "core/UnitConverter.h"
#include "support/MessageCapture.h"

using sds::CUnitConverter;

namespace {

// The "UnitConverter" element of the default configuration, with "Default" set.
xml::CNodePtr DefaultConfig(const std::string& system)
{
    CMessageCapture quiet;
    sds::CResourceMgr resources;
    const xml::CNodePtr config =
        resources.LoadDefaultXml("../conf/conf.xml")->GetChild("sds")->GetChild("UnitConverter");
    // The converter reads Default when it is constructed, so it must be set before the converter
    // is built; some tests pass names no system carries.
    config->GetAttribute("Default")->SetValue(system);
    return config;
}

} // namespace

TEST(UnitConverter, ImperialFromTheDefaultConfiguration)
{
    CUnitConverter units(DefaultConfig("Imperial (lb, ft)"));
    // While it is alive, the constructed converter is what GetSingleton returns.
    EXPECT_EQ(&units, CUnitConverter::GetSingleton());
    // 10 internal units are m/s: 10 × 2.23693629 = 22.369 mph, which the one-decimal Speed format
    // shows as 22.4mph.
    EXPECT_FLOAT_EQ(22.3693629f, units.ConvertToDisplay(10.0f, "Speed"));
    EXPECT_EQ("22.4mph", units.FormatValue(units.GetUnit("Speed"), 10.0f));
    // 20 × 1.8 + 32 = 68, so the offset is added after the coefficient is applied.
    EXPECT_FLOAT_EQ(68.0f, units.ConvertToDisplay(20.0f, "Temperature"));
    EXPECT_FLOAT_EQ(328.08399f, units.ConvertToDisplay(100.0f, "Distance"));
    // 80 kg is 176.37 lb, and Mass shows no decimals.
    EXPECT_EQ("176lb", units.FormatMass(80.0f));
    EXPECT_EQ("220ft2", units.FormatArea(20.438669f));
    EXPECT_EQ("ft", units.GetUnitLabel("Distance"));
    // The jump log shows the wing loading with its unit, as every other figure.
    EXPECT_EQ("0.73lb/ft2", units.FormatValue(units.GetUnit("WingLoading"), 3.55f));
    // A category no system defines passes the value through unchanged and has an empty label.
    EXPECT_FLOAT_EQ(5.0f, units.ConvertToDisplay(5.0f, "Furlongs"));
    EXPECT_EQ("", units.GetUnitLabel("Furlongs"));
}

TEST(UnitConverter, Metric)
{
    CUnitConverter units(DefaultConfig("Metric (kg, m)"));
    EXPECT_EQ("Metric (kg, m)", units.GetSystemName());
    EXPECT_EQ("80kg", units.FormatMass(80.0f));
    EXPECT_EQ("36.0km/h", units.FormatValue(units.GetUnit("Speed"), 10.0f));
    EXPECT_EQ("100.0m", units.FormatValue(units.GetUnit("Distance"), 100.0f));
    // The decimals the formats show, which spinners show too.
    for (const auto& [category, decimals] :
         {std::pair<const char*, int>{"Distance", 1}, {"Speed", 1}, {"Mass", 0}, {"WingLoading", 2}, {"Furlongs", -1}})
        EXPECT_EQ(decimals, units.GetDecimals(category)) << category;
    EXPECT_EQ(-1, CUnitConverter(DefaultConfig("Internal")).GetDecimals("Distance")) << "\"%1%%2%\" fixes none";
}

TEST(UnitConverter, UnknownDefaultSelectsInternal)
{
    // An exact "Internal", a wrongly cased "imperial (lb, ft)" and an empty name all end up on
    // Internal, so name matching is case sensitive.
    for (const char* name : {"Internal", "imperial (lb, ft)", ""}) {
        CUnitConverter units(DefaultConfig(name));
        EXPECT_EQ("Internal", units.GetSystemName()) << name;
        for (const char* category : CUnitConverter::kCategories) {
            EXPECT_FLOAT_EQ(20.0f, units.ConvertToDisplay(20.0f, category)) << category;
            EXPECT_EQ("", units.GetUnitLabel(category)) << category;
        }
        // Internal has neither a label nor fixed decimals, so 80 is written bare.
        EXPECT_EQ("80", units.FormatMass(80.0f));
    }
}

TEST(UnitConverter, UserChoosesBetweenMetricAndImperialOnly)
{
    CUnitConverter units(DefaultConfig("Imperial (lb, ft)"));
    // Internal is not offered, and the systems come in configuration order.
    EXPECT_EQ(std::vector<std::string>({"Metric (kg, m)", "Imperial (lb, ft)"}), units.GetSystemNames());
    EXPECT_TRUE(units.SelectSystem("Metric (kg, m)"));
    EXPECT_EQ("80kg", units.FormatMass(80.0f));
    // A rejected name leaves the current system in place.
    for (const char* name : {"Internal", "Furlongs", ""}) {
        EXPECT_FALSE(units.SelectSystem(name)) << name;
        EXPECT_EQ("Metric (kg, m)", units.GetSystemName()) << name;
    }
}

TEST(UnitConverter, MissingPartsThrow)
{
    xml::CNodePtr noImperial = DefaultConfig("Metric (kg, m)");
    // Every system is read at construction, so removing Imperial throws even though Metric is the
    // default.
    noImperial->RemoveChild(noImperial->GetChildById("System", "Imperial (lb, ft)", "Name,Id"));
    EXPECT_THROW(CUnitConverter units(noImperial), xml::CNoNodeException);

    xml::CNodePtr noSpeed = DefaultConfig("Metric (kg, m)");
    const xml::CNodePtr metric = noSpeed->GetChildById("System", "Metric (kg, m)", "Name,Id");
    // A single missing category in one system is enough to fail construction.
    metric->RemoveChild(metric->GetChild("Speed"));
    EXPECT_THROW(CUnitConverter units(noSpeed), xml::CNoNodeException);
    // A converter whose construction threw leaves no singleton behind.
    EXPECT_EQ(nullptr, CUnitConverter::GetSingleton());
}

// Whatever the pattern, a value is written as boost::format writes the unit's
// pattern, the plain fixed-point patterns of the shipped units among them.
TEST(UnitConverter, ValuesAreWrittenAsTheirPatternSays)
{
    const CUnitConverter units(DefaultConfig("Metric (kg, m)"));
    const float values[] = {0.0f,    -0.0f,  0.05f,  0.25f,   2.5f,     -2.35f, 0.999f,
                            1e7f,    1e30f,  -3e38f, 123.456f, std::numeric_limits<float>::quiet_NaN(),
                            INFINITY, -INFINITY};
    // The patterns cover no precision, a label before the value, a field width, exponent form, a
    // bare "." (zero decimals) and a space before the label.
    const char* const patterns[] = {"%1$.0f%2%", "%1$.1f%2%", "%1$.2f%2%", "%1$.12f%2%", "%1%%2%",
                                    "%2% %1$.1f", "%1$5.1f%2%", "%1$.1e%2%", "%1$.f%2%", "%1$.1f %2%"};
    CUnitConverter::CUnit unit;
    unit.Coefficient = 3.6f;
    unit.Offset = 1.0f;
    unit.Label = "km/h";
    for (const char* pattern : patterns)
        for (const float value : values) {
            unit.SetFormat(pattern);
            // The expected value is computed in float with the same coefficient and offset the
            // unit holds.
            const std::string expected = (boost::format(pattern) % (value * 3.6f + 1.0f) % "km/h").str();
            EXPECT_EQ(expected, units.FormatValue(unit, value)) << pattern << " of " << value;
        }
}

// The plain fixed-point patterns are written without printf: every tie (to
// even), every carry into a new digit and every sign must still come out as
// printf writes them, for the decimals the fast path takes and beyond.
TEST(UnitConverter, FixedDecimalsAreRoundedAsPrintfRoundsThem)
{
    const CUnitConverter units(DefaultConfig("Metric (kg, m)"));
    std::vector<float> values = {0.5f,  1.5f,    2.5f,   -0.5f,  -2.5f,  0.25f,  0.75f,  0.125f, 0.375f,
                                 9.95f, 99.95f,  0.05f,  -0.04f, -0.0f,  1e-30f, 999.5f, 1e17f,  1e18f,
                                 3e38f, 16777216.0f, 0.0625f, 0.03125f, 1e-45f};
    // Halves of every unit in the last place of many decimals, and a spread of bit patterns.
    for (int k = 0; k < 2000; ++k)
        values.push_back((static_cast<float>(k) + 0.5f) / 8.0f);
    // A fixed seed keeps the pseudo-random values the same on every run.
    std::uint32_t bits = 12345u;
    for (int k = 0; k < 20000; ++k) {
        bits = bits * 1664525u + 1013904223u;
        float value;
        // This keeps the sign and mantissa bits and forces the biased exponent into 96..143. That
        // spans magnitudes from about 2^-31 up to 2^16, where the tenth decimal still depends on
        // the low mantissa bits.
        const std::uint32_t pattern = (bits & 0x807fffffu) | ((0x60u + (bits >> 24) % 0x30u) << 23);
        std::memcpy(&value, &pattern, sizeof value);
        values.push_back(value);
    }
    CUnitConverter::CUnit unit;
    unit.Label = "m";
    for (int decimals = 0; decimals <= 10; ++decimals) {
        unit.SetFormat("%1$." + std::to_string(decimals) + "f%2%");
        for (const float value : values) {
            // As shown: times 1 plus 0, which turns -0 into +0.
            const float shown = value * unit.Coefficient + unit.Offset;
            char expected[512];
            // The float is converted to double exactly, so snprintf rounds the same binary value.
            // 512 bytes hold 3e38 with ten decimals.
            std::snprintf(expected, sizeof expected, "%.*fm", decimals, static_cast<double>(shown));
            // ASSERT stops at the first mismatch, so one rounding fault does not flood the output
            // with thousands of failures.
            ASSERT_EQ(expected, units.FormatValue(unit, value)) << decimals << " decimals of " << value;
        }
    }
}
