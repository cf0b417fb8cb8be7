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
// checked by Lua at all; and so is a text longer than
// CScriptLimits::kMostSourceBytes or with more numbers and texts written in it
// than kMostSourceLiterals, whose compiling could take seconds. Calls no Lua.
std::string CheckSource(const char* text, std::size_t size, const char* chunkName);

// The chunk's name as Lua's messages give it (luaO_chunkid): "=name" as
// itself, "@file" as the file, any other as [string "its first line"].
std::string ChunkId(const char* name);

} // namespace sandbox
} // namespace sds
