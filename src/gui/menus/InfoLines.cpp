#include "gui/menus/InfoLines.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "core/Helpers.h"
#include "core/UnitConverter.h"

namespace sds {
namespace GuiStates {

namespace {

// What a row shows of its name or its value at most, in bytes, and what the
// rows of one element show together: a profile and the presets are the
// user's to edit, and the menus' text layout took minutes over a value of
// megabytes, deaf to every input meanwhile (the program's own values are
// under 100 bytes, a jump's rows under 2 kB).
const std::size_t kMostShownOfAText = 1024;
const std::size_t kMostShownOfTheRows = 16384;
const char* const kLeftOut = "\xE2\x80\xA6"; // "…"

// The text, or as much of it as is shown, cut between two characters.
std::string Shown(const std::string& text)
{
    if (text.size() <= kMostShownOfAText)
        return text;
    std::size_t end = kMostShownOfAText;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end) + kLeftOut;
}

} // namespace

bool TryReadInfoValue(const xml::CNode& info, float& value)
{
    return ReadNumber(info.GetValue(), value);
}

float ReadInfoValue(const xml::CNode& info)
{
    float value = 0.0f;
    if (!TryReadInfoValue(info, value))
        throw xml::CBadValueException(info.GetPath() + " = '" + info.GetValue() + "' is not a number");
    return value;
}

std::string FormatValueByCategory(float value, const std::string& category)
{
    for (const char* known : CUnitConverter::kCategories)
        if (category == known) {
            const CUnitConverter& units = *CUnitConverter::GetSingleton();
            return units.FormatValue(units.GetUnit(category), value);
        }
    return std::string();
}

std::string FormatInfoLine(const xml::CNode& info, const std::string& suffix, bool showName)
{
    const std::string stored = info.GetValue();
    if (stored.empty())
        return std::string();
    std::string line;
    if (showName && info.HasAttribute("Name"))
        line = Shown(info.GetAttribute("Name")->GetValue()) + ": ";
    // A value that is not a number is shown as it stands: the reader sees what is wrong.
    std::string value;
    float number = 0.0f;
    if (info.HasAttribute("Units") && TryReadInfoValue(info, number))
        value = FormatValueByCategory(number, info.GetAttribute("Units")->GetValue());
    return line + (value.empty() ? Shown(stored) : value) + suffix;
}

std::string FormatInfoLines(const xml::CNode& element, const std::string& childName)
{
    std::string lines;
    bool full = false;
    xml::ForEachChild(element, childName, [&](const xml::CNodePtr& info) {
        if (full)
            return;
        const std::string line = FormatInfoLine(*info, "\n");
        full = lines.size() + line.size() > kMostShownOfTheRows;
        lines += full ? std::string(kLeftOut) + "\n" : line;
    });
    return lines;
}

} // namespace GuiStates
} // namespace sds
