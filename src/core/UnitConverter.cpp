/*
 * Turns values kept in internal units into text for the user, in one of two unit systems read from
 * the configuration. Each system holds a coefficient, an offset, a label and a format for eight
 * fixed categories. The constructor reads the metric and imperial systems, builds an internal one
 * that only names its categories, and points m_Current at the system the Default attribute names,
 * or at the internal one; SelectSystem later moves that pointer. Every conversion looks the
 * category up in the current system and computes value * Coefficient + Offset before formatting,
 * and plain "%1$.<n>f%2%" formats skip boost::format.
 */
#include "core/UnitConverter.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>

#include <boost/format.hpp>

namespace sds {

namespace {

const char* const kMetricName = "Metric (kg, m)";
const char* const kImperialName = "Imperial (lb, ft)";
const char* const kInternalName = "Internal";

// Writes a float with a few fixed decimals as "%.*f" does, without going
// through printf: the float's double times 10^decimals (up to 8) is exact,
// so rounding it to an integer in the current mode rounds as printf does,
// ties to even included. False, with nothing written, when the value is
// out of that reach (too many decimals, too large, not finite).
bool WriteFixed(float value, int decimals, std::string& out)
{
    static const double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
    if (decimals < 0 || decimals > 8 || !std::isfinite(value))
        return false;
    // Only the magnitude is scaled here; the sign is added at the end. Example: 12.345f is
    // 12.3450002670288... as a double; times 100 it is 1234.50002670288..., which rounds to 1235
    // and is written "12.35".
    const double scaled = std::nearbyint(std::fabs(static_cast<double>(value)) * kPowers[decimals]);
    // Below 1e18 the integer fits std::uint64_t, and its digits, the point and a sign fit the 32
    // bytes.
    if (scaled >= 1e18)
        return false;
    std::uint64_t digits = static_cast<std::uint64_t>(scaled);
    char buffer[32];
    char* end = buffer + sizeof buffer;
    char* first = end;
    // The buffer fills from its end: first the lowest `decimals` digits, then the point, then at
    // least one integer digit, so a scaled 5 with two decimals gives "0.05".
    for (int i = 0; i < decimals; ++i) {
        *--first = static_cast<char>('0' + digits % 10);
        digits /= 10;
    }
    if (decimals > 0)
        *--first = '.';
    do {
        *--first = static_cast<char>('0' + digits % 10);
        digits /= 10;
    } while (digits != 0);
    // signbit is also set for -0.0 and for small negatives that round to zero, which gives "-0.00"
    // as printf does.
    if (std::signbit(value))
        *--first = '-';
    out.append(first, end);
    return true;
}

std::unique_ptr<CUnitConverter::CSystem> ReadSystem(const xml::CNode& config, const std::string& name)
{
    const xml::CNodePtr node = config.GetChildById("System", name, "Name,Id");
    std::unique_ptr<CUnitConverter::CSystem> system(new CUnitConverter::CSystem);
    system->Name = node->GetAttribute("Name")->GetValue();
    // Each of the eight categories must have its element in the system; Coef, Offset and Format
    // have defaults, but the Units label has none.
    for (int i = 0; i < 8; ++i) {
        const xml::CNodePtr unitNode = node->GetChild(CUnitConverter::kCategories[i]);
        CUnitConverter::CUnit& unit = system->Units[i];
        unit.Coefficient = unitNode->GetAttribute<float>("Coef", 1.0f);
        unit.Offset = unitNode->GetAttribute<float>("Offset", 0.0f);
        unit.Label = unitNode->GetAttribute("Units")->GetValue();
        unit.SetFormat(unitNode->GetAttribute<std::string>("Format", "%1%%2%"));
        unit.Category = unitNode->GetName();
    }
    return system;
}

// The decimals of a "%1$.<n>f%2%" pattern; -1 for any other.
int PlainFixedDecimals(const std::string& format)
{
    const std::size_t size = format.size();
    // Only one or two digits of decimals pass. "%1$.2f%2%" (9 characters) gives 2 and "%1$.10f%2%"
    // (10) gives 10, while "%1$.f%2%" (8) or a width such as "%1$8.2f%2%" gives -1.
    if (size < 9 || size > 10 || format.compare(0, 4, "%1$.") != 0 || format.compare(size - 4, 4, "f%2%") != 0)
        return -1;
    int decimals = 0;
    for (std::size_t i = 4; i < size - 4; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(format[i])))
            return -1;
        decimals = decimals * 10 + (format[i] - '0');
    }
    return decimals;
}

std::unique_ptr<CUnitConverter::CSystem> MakeInternalSystem()
{
    std::unique_ptr<CUnitConverter::CSystem> system(new CUnitConverter::CSystem);
    system->Name = kInternalName;
    // Only the categories are set; the rest of each unit stays as CUnit's own defaults leave it.
    for (int i = 0; i < 8; ++i)
        system->Units[i].Category = CUnitConverter::kCategories[i];
    return system;
}

} // namespace

const char* const CUnitConverter::kCategories[8] = {"Distance", "Temperature", "Area", "Volume",
                                                     "Mass", "Speed", "Time", "WingLoading"};

CUnitConverter::CUnitConverter(const xml::CNodePtr& config)
    : m_Current(nullptr)
{
    m_Metric = ReadSystem(*config, kMetricName);
    m_Imperial = ReadSystem(*config, kImperialName);
    m_Internal = MakeInternalSystem();

    // A Default that names neither read system leaves the internal one current.
    const CSystem* chosen = FindSystem(config->GetAttribute("Default")->GetValue());
    m_Current = chosen ? chosen : m_Internal.get();
}

CUnitConverter::~CUnitConverter() = default;

const CUnitConverter::CSystem* CUnitConverter::FindSystem(const std::string& name) const
{
    // Names are compared with the Name each system carries, as read from its Name attribute, not
    // with the constants used to find it.
    if (name == m_Metric->Name)
        return m_Metric.get();
    if (name == m_Imperial->Name)
        return m_Imperial.get();
    return nullptr;
}

std::vector<std::string> CUnitConverter::GetSystemNames() const
{
    // The internal system is never offered, and SelectSystem cannot choose it.
    return {m_Metric->Name, m_Imperial->Name};
}

bool CUnitConverter::SelectSystem(const std::string& name)
{
    const CSystem* system = FindSystem(name);
    // An unknown name keeps the current system and returns false.
    if (system)
        m_Current = system;
    return system != nullptr;
}

const CUnitConverter::CUnit* CUnitConverter::FindUnit(const std::string& category) const
{
    for (int i = 0; i < 8; ++i)
        if (category == kCategories[i])
            return &m_Current->Units[i];
    return nullptr;
}

const CUnitConverter::CUnit& CUnitConverter::GetUnit(const std::string& category) const
{
    const CUnit* unit = FindUnit(category);
    if (unit)
        return *unit;
    // An unknown category shares one default unit built on first use, so the returned reference
    // stays valid.
    static const CUnit kNoConversion;
    return kNoConversion;
}

float CUnitConverter::ConvertToDisplay(float value, const std::string& category) const
{
    const CUnit* unit = FindUnit(category);
    // An unknown category passes the value through unchanged; a unit with Coef 1.8 and Offset 32
    // turns 100 into 212.
    return unit ? value * unit->Coefficient + unit->Offset : value;
}

std::string CUnitConverter::GetUnitLabel(const std::string& category) const
{
    const CUnit* unit = FindUnit(category);
    return unit ? unit->Label : std::string();
}

int CUnitConverter::GetDecimals(const std::string& category) const
{
    const std::string& format = GetUnit(category).Format;
    std::size_t i = format.find("%1$");
    if (i == std::string::npos)
        return -1;
    i += 3;
    // Flags and width after "%1$" are skipped, and the precision must follow them: "%1$8.3f%2%"
    // gives 3, while "%1%%2%", "%1$8f" and "%1$.2e" give -1.
    while (i < format.size() && std::string("-+ #0123456789").find(format[i]) != std::string::npos)
        ++i;
    if (i >= format.size() || format[i] != '.')
        return -1;
    int decimals = 0;
    while (++i < format.size() && std::isdigit(static_cast<unsigned char>(format[i])))
        decimals = decimals * 10 + (format[i] - '0');
    // The loop stops on the first non-digit, which must be f or F; "%1$.f" gives 0.
    return i < format.size() && (format[i] == 'f' || format[i] == 'F') ? decimals : -1;
}

void CUnitConverter::CUnit::SetFormat(const std::string& format)
{
    Format = format;
    PlainDecimals = PlainFixedDecimals(format);
}

std::string CUnitConverter::FormatValue(const CUnit& unit, float value) const
{
    const float shown = value * unit.Coefficient + unit.Offset;
    // The head-up display writes its speeds every frame: the plain formats are
    // written as the format would write them, without reading the pattern each time.
    if (unit.PlainDecimals >= 0) {
        std::string written;
        // WriteFixed refuses more than 8 decimals, values scaled to 1e18 or more, and non-finite
        // values; snprintf then writes them with the same decimals.
        if (WriteFixed(shown, unit.PlainDecimals, written))
            return written.append(unit.Label);
        char number[64];
        const int length =
            std::snprintf(number, sizeof number, "%.*f", unit.PlainDecimals, static_cast<double>(shown));
        // A length of 64 or more means the number was cut, so boost::format writes it instead.
        if (length > 0 && length < static_cast<int>(sizeof number))
            return number + unit.Label;
    }
    // The pattern gets the converted value as %1% and the label as %2%; the default "%1%%2%"
    // writes them side by side.
    return (boost::format(unit.Format) % shown % unit.Label).str();
}

namespace {

// Three numbers joined by commas, each written with the stream's number
// settings, so that a format's "%1$.1f" applies to every component.
struct CComponents
{
    float Values[3];
};

// boost::format applies the pattern's precision and flags to the stream before this runs, so
// "%1$.1f" on (1, 2.5, 3) writes "1.0,2.5,3.0".
std::ostream& operator<<(std::ostream& out, const CComponents& components)
{
    return out << components.Values[0] << "," << components.Values[1] << "," << components.Values[2];
}

} // namespace

std::string CUnitConverter::FormatVector(const CUnit& unit, const CVector& value) const
{
    // The offset is added to each component, just as for a single value.
    const auto convert = [&unit](float v) { return v * unit.Coefficient + unit.Offset; };
    const CComponents components{{convert(value.x), convert(value.y), convert(value.z)}};
    return (boost::format(unit.Format) % components % unit.Label).str();
}

std::string CUnitConverter::FormatMass(float value) const
{
    return FormatValue(GetUnit("Mass"), value);
}

std::string CUnitConverter::FormatArea(float value) const
{
    return FormatValue(GetUnit("Area"), value);
}

} // namespace sds
