#pragma once

#include <string>

struct lua_State;

namespace sds {
namespace scripttext {

// What a protected call's message holds before its stack traceback.
extern const char* const kTraceback;

// The text cut at CScriptLimits::kErrorTextLimit (or kPrintLimit) bytes, not
// within a character of UTF-8, with "..." where it was cut.
std::string CutErrorText(const std::string& text);
std::string CutPrintedText(const std::string& text);

// To the log, or to the standard error before there is one (in tests).
void LogError(const std::string& text);
void LogMessage(const std::string& text);

// A Lua string literal of the text.
std::string QuoteLua(const std::string& text);

// Error handler of protected calls: the message, cut to kErrorTextLimit, with
// a stack traceback. The instruction hook lets it run in a stopped call.
int AddTraceback(lua_State* state);

// The last word of an error outside any protected call: Lua aborts after it returns.
int Panic(lua_State* state);

} // namespace scripttext
} // namespace sds
