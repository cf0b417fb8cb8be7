/*
 * Tells a mesh or skeleton file from other bytes by its first chunk id and format name, then
 * checks the format version and hands the rest to the walkers of MeshFileWalk.h. Both entry points
 * go through KindOf and then Check. Check turns any CRefusal thrown while walking into the user's
 * reason. Bytes of neither kind pass with "" and are not walked. The open-file form first reads
 * only a short head, and reads the whole file through CBytes only for a mesh or skeleton; it
 * rewinds the file before and after.
 */
#include "core/ogre/MeshFileCheck.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

#include "core/ogre/MeshFileWalk.h"

namespace wrappers {

namespace {

using namespace meshfile;

// A version is matched against the whole line the header holds, after Line has dropped a trailing
// carriage return, so any other suffix counts as an unknown format.
const std::pair<const char*, EMeshVersion> kMeshVersions[] = {{"[MeshSerializer_v1.30]", EMeshVersion::V1_30},
                                                              {"[MeshSerializer_v1.40]", EMeshVersion::V1_40},
                                                              {"[MeshSerializer_v1.41]", EMeshVersion::V1_41},
                                                              {"[MeshSerializer_v1.8]", EMeshVersion::V1_8},
                                                              {"[MeshSerializer_v1.100]", EMeshVersion::V1_100}};
// Older ones still read by the engine lay out their vertices otherwise; they
// come from engine versions before 2005.
const char* const kOldMeshVersions[] = {"[MeshSerializer_v1.10]", "[MeshSerializer_v1.20]"};
const char* const kSkeletonVersions[] = {"[Serializer_v1.00]", "[Serializer_v1.10]", "[Serializer_v1.80]"};

enum class EKind { None, Mesh, Skeleton };

const char kMeshStart[] = "[MeshSerializer_v";
const char kSkeletonStart[] = "[Serializer_v";

// The engine tells the byte order by the first chunk id, then reads its format's name.
EKind KindOf(const std::uint8_t* bytes, std::size_t size, bool& swapped)
{
    std::uint16_t header = 0;
    if (size < sizeof header)
        return EKind::None;
    std::memcpy(&header, bytes, sizeof header);
    // Either byte order of the id is taken: if 0x1000 reads back as 0x0010, every number after it
    // is read swapped.
    swapped = header != kHeaderChunk;
    if (header != kHeaderChunk && header != static_cast<std::uint16_t>(kHeaderChunk >> 8 | kHeaderChunk << 8))
        return EKind::None;
    const auto startsWith = [&](const char* text, std::size_t length) {
        // The subtraction cannot wrap, for size is at least two here.
        return size - sizeof header >= length && std::memcmp(bytes + sizeof header, text, length) == 0;
    };
    if (startsWith(kMeshStart, sizeof kMeshStart - 1))
        return EKind::Mesh;
    if (startsWith(kSkeletonStart, sizeof kSkeletonStart - 1))
        return EKind::Skeleton;
    return EKind::None;
}

std::string Check(CBytes& in, EKind kind)
{
    const std::string name = kind == EKind::Mesh ? "mesh" : "skeleton";
    try {
        // KindOf has already checked the id; the format name follows it, up to a line feed.
        in.Skip(2, "the header");
        const std::string version = in.Line("the header");
        if (kind == EKind::Mesh) {
            const auto known = std::find_if(std::begin(kMeshVersions), std::end(kMeshVersions),
                                            [&](const auto& entry) { return version == entry.first; });
            if (known == std::end(kMeshVersions)) {
                const bool old = std::find(std::begin(kOldMeshVersions), std::end(kOldMeshVersions), version) !=
                                 std::end(kOldMeshVersions);
                Refuse(old ? "of the old format " + version + ", which the program does not take"
                           : "of an unknown format (" + version + ")");
            }
            // Refuse never returns, so known points at a listed entry here.
            WalkMesh(in, known->second);
        } else {
            if (std::find(std::begin(kSkeletonVersions), std::end(kSkeletonVersions), version) ==
                std::end(kSkeletonVersions))
                Refuse("of an unknown format (" + version + ")");
            WalkSkeleton(in);
        }
    } catch (const CRefusal& refusal) {
        // A damaged file reads like "it is a damaged mesh: ...", and any other refusal like "it is
        // a skeleton of an unknown format (...)".
        return refusal.m_Damaged ? "it is a damaged " + name + ": " + refusal.m_Detail
                                 : "it is a " + name + " " + refusal.m_Detail;
    }
    return std::string();
}

} // namespace

std::string CheckMeshFile(const std::uint8_t* bytes, std::size_t size)
{
    bool swapped = false;
    const EKind kind = KindOf(bytes, size, swapped);
    // Bytes that are no mesh or skeleton are not this check's business and pass.
    if (kind == EKind::None)
        return std::string();
    CBytes in(bytes, size, swapped);
    return Check(in, kind);
}

std::string CheckMeshFile(std::FILE* file)
{
    // Enough for the header and the longer format name.
    std::uint8_t head[2 + sizeof kMeshStart];
    const std::size_t got = std::fread(head, 1, sizeof head, file);
    // Rewound so that the full read, or the caller if the file is not walked, starts at byte 0.
    std::rewind(file);
    bool swapped = false;
    const EKind kind = KindOf(head, got, swapped);
    if (kind == EKind::None)
        return std::string();
    // If ftell cannot give a size, the file is not walked and is refused as unreadable.
    const long size = std::fseek(file, 0, SEEK_END) == 0 ? std::ftell(file) : -1;
    std::string reason = "it cannot be read";
    if (size >= 0) {
        CBytes in(file, static_cast<std::size_t>(size), swapped);
        reason = Check(in, kind);
    }
    // The file is left at its start whatever Check found, as the header promises.
    std::rewind(file);
    return reason;
}

} // namespace wrappers
