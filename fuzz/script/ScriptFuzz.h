#pragma once

#include <cstddef>
#include <cstdint>

namespace sds {
namespace fuzz {

// Gives the bytes, as a script file, to every place that runs a user's Lua:
// the force dialog's check, a scene's force field in flight, a camera script
// and a row of the force-field judge's table. Whatever the bytes, none may
// crash, and each comes back: the sandbox refuses or stops what would not.
int FuzzScripts(const std::uint8_t* data, std::size_t size);

} // namespace fuzz
} // namespace sds
