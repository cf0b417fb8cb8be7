/*
 * Reads numbers from a scene file's attributes: places, scales, orientations and single bounded
 * numbers. Each unusable value becomes an xml::CBadValueException whose message names the element
 * (through PathInFile), the attribute, its text and the rule it breaks. ReadScenePosition and
 * ReadSceneScale share ReadThreeNumbers and differ only in the test each component must pass. The
 * single-number and orientation readers check their own text, and only the readers that take a
 * fallback return it for a missing attribute.
 */
#include "core/ScenePosition.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/Helpers.h"
#include "core/XmlException.h"

namespace sds {

std::string PathInFile(const xml::CNode& element)
{
    const std::string path = element.GetPath();
    const std::string root = "XmlFile[";
    // Only a path that starts with the root "XmlFile[" is cut, after the first "]->":
    // "XmlFile[a.xml]->scene->Target" gives "scene->Target"; any other path is returned whole.
    const std::string::size_type below = path.find("]->");
    return path.compare(0, root.size(), root) == 0 && below != std::string::npos ? path.substr(below + 3) : path;
}

namespace {

// Three numbers of the attribute, each of which `usable` accepts; refused
// with the element, the text and `rule` otherwise.
template <class Usable>
CVector ReadThreeNumbers(const xml::CNode& element, const std::string& name, const CVector& fallback,
                         Usable usable, const char* rule)
{
    if (!element.HasAttribute(name))
        return fallback;
    const std::string text = element.GetAttribute(name)->GetValue();
    float values[3] = {0.0f, 0.0f, 0.0f};
    // All three numbers must be read and each must pass `usable`; the loop still visits every
    // value, but once `read` is false it stays false.
    bool read = ReadSeparatedFloats(text, values, 3) == 3;
    for (const float value : values)
        read = read && usable(value);
    if (!read)
        throw xml::CBadValueException(PathInFile(element) + " \"" + name + "\" is '" + text + "'; it must be " + rule);
    return CVector(values[0], values[1], values[2]);
}

} // namespace

CVector ReadScenePosition(const xml::CNode& element, const std::string& name, const CVector& fallback)
{
    return ReadThreeNumbers(
        element, name, fallback,
        [](float value) { return std::isfinite(value) && std::fabs(value) <= MAX_SCENE_COORDINATE; },
        "three numbers of at most 1000000 in size");
}

float ReadSceneNumber(const xml::CNode& element, const std::string& name)
{
    const std::string text = element.GetAttribute(name)->GetValue();
    float value = 0.0f;
    // A separator in the text refuses it even when a first number reads, so "5,6" is not taken as
    // 5; the magnitude bound is the one positions use.
    if (ReadSeparatedFloats(text, &value, 1) != 1 || text.find_first_of(",;") != std::string::npos ||
        !std::isfinite(value) || std::fabs(value) > MAX_SCENE_COORDINATE)
        throw xml::CBadValueException(PathInFile(element) + " \"" + name + "\" is '" + text +
                                      "'; it must be a number of at most 1000000 in size");
    return value;
}

namespace {

// A bound as the user reads it: "1000000", not "1e+06".
std::string BoundText(float bound)
{
    // Whole values below 1e15 print without exponent or decimals, so 1000000 gives "1000000" and
    // -1000 gives "-1000"; others, such as 0.5, go through ToString.
    if (bound == std::floor(bound) && std::fabs(bound) < 1e15f) {
        char text[32];
        std::snprintf(text, sizeof text, "%.0f", double(bound));
        return text;
    }
    return ToString(bound);
}

} // namespace

float ReadNumberInRange(const xml::CNode& element, const std::string& name, float min, float max)
{
    const std::string text = element.GetAttribute(name)->GetValue();
    double value = 0.0;
    // The range goes to ReadNumber along with the text, and a false result throws with both bounds
    // written by BoundText.
    if (!ReadNumber(text, value, {kBlanks, min, max}))
        throw xml::CBadValueException(PathInFile(element) + " \"" + name + "\" is '" + text +
                                      "'; it must be a number from " + BoundText(min) + " to " + BoundText(max));
    return static_cast<float>(value);
}

CVector ReadSceneScale(const xml::CNode& element, const std::string& name, const CVector& fallback)
{
    return ReadThreeNumbers(
        element, name, fallback, [](float value) { return value > 0.0f && value <= MAX_SCENE_SCALE; },
        "three numbers above 0 and of at most 1000");
}

CQuaternion ReadSceneOrientation(const xml::CNode& element, const std::string& name, const CQuaternion& fallback)
{
    if (!element.HasAttribute(name))
        return fallback;
    const std::string text = element.GetAttribute(name)->GetValue();
    float values[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    bool usable = ReadSeparatedFloats(text, values, 4) == 4;
    float lengthSquared = 0.0f;
    for (const float value : values) {
        // Each component is bounded by 1e6, so each square is at most 1e12 and the sum of four
        // stays finite.
        usable = usable && std::isfinite(value) && std::fabs(value) <= 1.0e6f;
        lengthSquared += value * value;
    }
    // The negated comparison also refuses a NaN sum; "0,0,0,0" sums to 0 and throws, while
    // "1,0,0,0" sums to 1 and passes.
    if (!usable || !(lengthSquared > 1.0e-12f))
        throw xml::CBadValueException(PathInFile(element) + " \"" + name + "\" is '" + text +
                                      "'; it must be four numbers, not all 0");
    return CQuaternion(values[0], values[1], values[2], values[3]);
}

} // namespace sds
