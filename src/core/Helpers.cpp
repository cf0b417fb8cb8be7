/*
 * Shared small utilities: a Lehmer random generator, a counter for unique names, string splitting,
 * trimming and token replacement, text forms of numbers, and strict number reading. The
 * generator's state and its seeded flag are file-scope globals shared by GetRandomUnit and
 * SeedRandom, and so is the name counter. None of them is atomic or locked. The stream that
 * ReadSeparatedFloats reuses is per thread instead.
 */
#include "core/Helpers.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <sstream>
#include <type_traits>

namespace sds {

namespace {

// The modulus is 2^31-1. Every state from 1 to 2^31-2 steps to another state in that range.
constexpr std::uint32_t kModulus = 2147483647u;
constexpr std::uint32_t kMultiplier = 48271u;

std::uint32_t g_RandomState = 0;
bool g_RandomSeeded = false;
std::uint32_t g_UniqueNameCounter = 0;

template <class T>
std::string StreamText(const T& value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

} // namespace

float GetRandomUnit()
{
    if (!g_RandomSeeded) {
        // Only the first call seeds, unless SeedRandom has already done so.
        g_RandomState = static_cast<std::uint32_t>(static_cast<std::int64_t>(std::time(nullptr)) % kModulus);
        // 0 is a fixed point of the generator.
        if (g_RandomState == 0)
            g_RandomState = 1;
        g_RandomSeeded = true;
    }
    // The product stays below 2^47, so it cannot overflow 64 bits before the modulus.
    g_RandomState = static_cast<std::uint32_t>((static_cast<std::uint64_t>(g_RandomState) * kMultiplier) % kModulus);
    // The top few states would round up to 1 as a float.
    const float value = static_cast<float>((g_RandomState - 1) * (1.0 / 2147483648.0));
    return std::min(value, std::nextafter(1.0f, 0.0f));
}

void SeedRandom(std::uint32_t seed)
{
    // A seed of 0 or any multiple of the modulus maps to 1, so SeedRandom(0) and SeedRandom(1)
    // give the same numbers.
    g_RandomState = seed % kModulus;
    // 0 is a fixed point of the generator.
    if (g_RandomState == 0)
        g_RandomState = 1;
    g_RandomSeeded = true;
}

std::string MakeUniqueName(const std::string& prefix)
{
    // The counter is shared by every prefix, so "a_1" followed by "b_2" can happen.
    ++g_UniqueNameCounter;
    return prefix + "_" + std::to_string(g_UniqueNameCounter);
}

std::vector<std::string> SplitAtAnyOf(const std::string& text, const std::string& delimiters)
{
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    // "a,,b," split at "," gives "a", "", "b". Empty text gives no parts at all.
    std::string::size_type found = text.find_first_of(delimiters, start);
    while (found != std::string::npos) {
        parts.push_back(text.substr(start, found - start));
        start = found + 1;
        found = text.find_first_of(delimiters, start);
    }
    if (start < text.size())
        parts.push_back(text.substr(start));
    return parts;
}

std::vector<std::string> SplitString(const std::string& text, const std::string& delimiter)
{
    std::vector<std::string> parts;
    // "a--b" split at "-" gives "a", "", "b". Empty text gives one empty part.
    if (delimiter.empty()) {
        parts.push_back(text);
        return parts;
    }
    std::string::size_type start = 0;
    std::string::size_type found = text.find(delimiter, start);
    while (found != std::string::npos) {
        parts.push_back(text.substr(start, found - start));
        start = found + delimiter.size();
        found = text.find(delimiter, start);
    }
    parts.push_back(text.substr(start));
    return parts;
}

int ReadSeparatedFloats(const std::string& text, float* values, int count)
{
    // One stream for every call: making one costs more than reading three
    // numbers, and a profile's jumps read tens of thousands.
    thread_local std::istringstream in;
    // Fail and end-of-file flags left by an earlier call must be cleared, or every read here would
    // fail.
    in.clear();
    in.str(text);
    for (int i = 0; i < count; ++i) {
        char separator = 0;
        // "1,2;3" with a count of 3 returns 3. "1,,2" returns 1, because the second comma is no
        // number.
        if (i > 0 && !(in >> separator))
            return i;
        float value = 0.0f;
        if (!(in >> value))
            return i;
        values[i] = value;
    }
    return count;
}

std::string ToString(float value)
{
    // The text a stream writes at its default precision; the data logger writes
    // thousands of these a second, so without building a stream.
    char text[32];
    // %g gives six significant digits: 0.1f writes "0.1" and 1234567 writes "1.23457e+06".
    std::snprintf(text, sizeof text, "%g", double(value));
    return text;
}
std::string ToString(bool value) { return value ? "1" : "0"; }
std::string ToString(int value) { return StreamText(value); }
std::string ToString(unsigned int value) { return StreamText(value); }
std::string ToString(const char* value) { return value ? std::string(value) : std::string(); }

std::string DescribeFileError(int error)
{
    // A quota that has run out is reported as a full disk.
    if (error == ENOSPC || error == EDQUOT)
        return "the disk is full";
    if (error == 0)
        return "it could not be written";
    return std::strerror(error);
}

std::string ToLower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

void ReplaceAll(std::string& text, const std::string& token, const std::string& value)
{
    // The search resumes after the inserted value, so replacing "a" with "aa" in "a" gives "aa"
    // and does not loop.
    for (std::size_t at = 0; (at = text.find(token, at)) != std::string::npos; at += value.size())
        text.replace(at, token.size(), value);
}

std::string_view Trimmed(std::string_view text, std::string_view blanks)
{
    const std::string_view::size_type first = text.find_first_not_of(blanks);
    // A text made only of blanks gives an empty view.
    if (first == std::string_view::npos)
        return std::string_view();
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::string Trim(const std::string& text)
{
    return std::string(Trimmed(text));
}

namespace {

template <class T>
bool ReadNumberAs(std::string_view text, T& value, const CNumberRules& rules)
{
    const std::string number(Trimmed(text, rules.Blanks));
    // strtod would pass over blanks of its own before the number.
    if (number.empty() || std::isspace(static_cast<unsigned char>(number[0])))
        return false;
    char* end = nullptr;
    // A float read straight, never rounded twice through a double.
    const T read =
        std::is_same<T, float>::value ? std::strtof(number.c_str(), &end) : std::strtod(number.c_str(), &end);
    // The number must reach the end of the trimmed text, so "5x" fails. "inf" and "nan" parse but
    // are refused as not finite. With Min 0 and Max 100, "-1" returns false and leaves value as it
    // was.
    if (end != number.c_str() + number.size() || !std::isfinite(read) || !(read >= rules.Min && read <= rules.Max))
        return false;
    value = read;
    return true;
}

} // namespace

bool ReadNumber(std::string_view text, double& value, const CNumberRules& rules)
{
    return ReadNumberAs(text, value, rules);
}

bool ReadNumber(std::string_view text, float& value, const CNumberRules& rules)
{
    return ReadNumberAs(text, value, rules);
}

} // namespace sds
