#pragma once

#include <cstddef>
#include <cstdint>

namespace sds {
namespace fuzz {

// Checks the bytes as a mesh or skeleton file of a drop zone, from memory and
// as an open file, which must give the same answer. What the check lets
// through the rendering engine's own reader must take without failing, and
// must read as the check did: faces, levels of detail, edges, poses and
// animation tracks within the vertices they name, bones in one tree.
int FuzzMeshFile(const std::uint8_t* data, std::size_t size);

} // namespace fuzz
} // namespace sds
