#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace sds {

// Uniform float in [0,1) from the minimal-standard generator (48271 mod 2^31-1),
// seeded once from the calendar time.
float GetRandomUnit();
// Seeds it anew: the same numbers follow each time (for runs that must repeat).
void SeedRandom(std::uint32_t seed);

// prefix + "_" + a process-wide counter (the first name of a run ends in "_1").
std::string MakeUniqueName(const std::string& prefix);

// Splits at any of the delimiter characters. Parts between two delimiters are
// kept even when empty; an empty rest after the last delimiter is dropped.
std::vector<std::string> SplitAtAnyOf(const std::string& text, const std::string& delimiters);

// Splits at every occurrence of the whole delimiter text, keeping empty parts.
std::vector<std::string> SplitString(const std::string& text, const std::string& delimiter);

// Reads up to `count` numbers separated by any one non-blank character into
// `values`, leaving what is not read untouched. Returns how many were read.
int ReadSeparatedFloats(const std::string& text, float* values, int count);

// Text forms through a standard output stream: six significant digits for a
// float, "1" or "0" for a bool.
std::string ToString(float value);
std::string ToString(bool value);
std::string ToString(int value);
std::string ToString(unsigned int value);
std::string ToString(const char* value);

// What a system error number means for a file, in the user's words: a full
// disk says so; 0 (the system gave no reason) says the file could not be written.
std::string DescribeFileError(int error);

// Lower-case copy of an ASCII text.
std::string ToLower(std::string text);

// Every `token` in `text` replaced by `value`, left to right (a token that
// `value` holds is not replaced again).
void ReplaceAll(std::string& text, const std::string& token, const std::string& value);

// The blanks a text read from a file may have around what it holds.
inline constexpr std::string_view kBlanks = " \t\r\n";

// `text` without `blanks` at either end.
std::string_view Trimmed(std::string_view text, std::string_view blanks = kBlanks);
// The same as a string of its own.
std::string Trim(const std::string& text);

// How ReadNumber reads a number from a text.
struct CNumberRules
{
    // Taken off both ends; anything else before or after the number makes the
    // text no number.
    std::string_view Blanks = kBlanks;
    // The range, both ends in it; NaN and the infinities never are.
    double Min = -std::numeric_limits<double>::max();
    double Max = std::numeric_limits<double>::max();
};

// The text as one number by the rules, written as strtod reads it in the C
// locale; false, and `value` untouched, for anything else. Every reader of a
// number from a file reads it here, each with the rules of its file.
bool ReadNumber(std::string_view text, double& value, const CNumberRules& rules = {});
// The same read as a float (strtof), whose range ends at the largest float.
bool ReadNumber(std::string_view text, float& value, const CNumberRules& rules = {});

} // namespace sds
