#pragma once

#include <cstddef>
#include <cstdint>

namespace sds {
namespace fuzz {

// Reads the bytes as a profile's two files: up to the first NUL the profile
// file, after it the jumps added to it (no such file without a NUL). A
// profile that loads is saved and read again: it must hold the same jumps,
// each written as before, for a save never loses or changes a jump.
int FuzzProfile(const std::uint8_t* data, std::size_t size);

} // namespace fuzz
} // namespace sds
