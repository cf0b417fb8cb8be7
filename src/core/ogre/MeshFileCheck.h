#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace wrappers {

// The rendering engine reads its binary meshes (.mesh) and skeletons
// (.skeleton) trusting every count, index and reference in them: a file of a
// few kilobytes may make it set aside gigabytes, read or write past its
// buffers, or follow a loop of bones until the stack runs out. This walks
// the file as the engine's reader would, by its chunks' ids and contents in
// every format version the engine reads, and says why the engine must not
// be given it. Files are judged by their bytes, not their names.
//
// Returns "" for bytes that are no mesh or skeleton, or one the engine reads
// safely; else the reason in the user's words ("it is a damaged mesh: ...").
std::string CheckMeshFile(const std::uint8_t* bytes, std::size_t size);

// The same for an open file, which is read whole only when its first bytes
// are a mesh's or a skeleton's; it is left at its start.
std::string CheckMeshFile(std::FILE* file);

} // namespace wrappers
