#pragma once

#include <cstddef>
#include <string>

namespace sds {
namespace sandbox {

// Lua's own compiler is not safe with every text: a generic "for" with four or
// more expressions after "in" puts its variables one register off, and a
// "local function" in its body then writes outside the compiler's arrays. A
// text is read here, token by token as Lua's lexer reads it, before Lua
// compiles it. Returns why the text is refused, as Lua words a compile error
// ("<chunk>:<line>: ...", the chunk named by `chunkName` as lua_load names
// it), or an empty text. A precompiled chunk is refused too: it would not be
// checked by Lua at all. Calls no Lua.
std::string CheckSource(const char* text, std::size_t size, const char* chunkName);

} // namespace sandbox
} // namespace sds
