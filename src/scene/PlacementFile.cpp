/*
 * Parses a surface-object placement file in stages. The constructor measures the stream, reads and
 * checks the header and area, and loads the tile table. CheckCounts then walks every tile's group
 * heads to refuse files that would place too much. ReadTile later reads one tile's groups on
 * demand. Read and Seek bound every access by the measured size, and Warn sends problems to the
 * handler or the log. CheckCounts and ReadTile both move the shared stream, so nothing may rely on
 * its position between calls.
 */
#include "scene/PlacementFile.h"

#include <cmath>
#include <cstring>

#include "core/Exception.h"
#include "core/Helpers.h"
#include "core/ILogMgr.h"
#include "core/ScenePosition.h"
#include "core/XmlException.h"

namespace sds {

namespace {

std::uint16_t U16(const unsigned char* p)
{
    // Little-endian: byte 0 is the low byte, so bytes 0x34 0x12 give 0x1234.
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t U32(const unsigned char* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

float F32(const unsigned char* p)
{
    const std::uint32_t bits = U32(p);
    float value;
    // Copying the bits gives the float those four bytes encode, without reading one type through a
    // pointer to another.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// A placement the engine can draw where the loader puts it, at its tile's
// origin plus its own place: a scale of 1e38 or a place beyond a float's
// range made nans of the page's boxes and the engine aborted; one beyond a
// page's reach stopped the program as the page came into view; a zero or
// mirrored scale draws the object nowhere or inside out.
bool IsUsable(const CPlacement& p, const CVector& origin)
{
    // The test applies to the absolute place, the tile's origin plus the placement's own place, on
    // each axis separately.
    const auto near = [](float value) { return std::fabs(value) <= CPlacementFile::kFarthestPlace; };
    // Written as comparisons, a nan scale fails m_Scale > 0 and is refused along with zero,
    // negative and oversized scales.
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) && std::isfinite(p.m_Yaw) &&
           p.m_Scale > 0.0f && p.m_Scale <= MAX_SCENE_SCALE && near(origin.x + p.x) && near(origin.y + p.y) &&
           near(origin.z + p.z);
}

std::string TileText(const CPlacementTile& tile)
{
    return ToString(tile.m_Key.x) + "," + ToString(tile.m_Key.z);
}

} // namespace

CPlacementFile::CPlacementFile(std::istream& in, const std::string& name, CWarning warning)
    : m_In(in), m_Name(name), m_Warning(std::move(warning))
{
    m_In.seekg(0, std::ios::end);
    const std::streamoff end = m_In.tellg();
    // A failed tellg gives -1, which leaves the size at 0, so every later Read fails and the
    // header check throws.
    m_Size = end > 0 ? static_cast<std::uint64_t>(end) : 0;

    unsigned char header[kHeaderSize];
    // Seek clears the end-of-file state left by seeking to the end. The header must hold 'R', 'E',
    // major 1 and minor 0.
    if (!Seek(0) || !Read(header, sizeof header) || header[0] != 'R' || header[1] != 'E' || U16(header + 2) != 1 ||
        U16(header + 4) != 0)
        throw CException("Incorrect header: " + m_Name);
    m_FirstCorner = CVector(F32(header + 6), 0.0f, F32(header + 10));
    m_SecondCorner = CVector(F32(header + 14), 0.0f, F32(header + 18));
    m_TileSize = CVector(F32(header + 22), 0.0f, F32(header + 26));
    m_TileCount = U32(header + 30);
    // The area is checked before any tile is read, so a file with bad corners throws without
    // touching the table.
    CheckArea();

    // The header read succeeded, so m_Size is at least kHeaderSize and this cannot wrap. Example:
    // 96 bytes hold (96 - 34) / 26 = 2 whole records.
    const std::uint64_t present = (m_Size - kHeaderSize) / kTileRecordSize;
    if (m_TileCount > present)
        Warn(m_Name + " lists " + ToString(static_cast<unsigned>(m_TileCount)) + " tiles but holds only " +
             ToString(static_cast<unsigned>(present)));
    // The smaller count is used, so a header promising more tiles than the bytes hold cannot drive
    // the reserve or the loop.
    const std::uint64_t count = std::min<std::uint64_t>(m_TileCount, present);
    if (count > kMaxTiles)
        Refuse("it lists more than the " + ToString(static_cast<unsigned>(kMaxTiles)) + " tiles such a file may");
    m_Tiles.reserve(count);
    for (std::uint64_t i = 0; i < count; ++i) {
        unsigned char record[kTileRecordSize];
        if (!Read(record, sizeof record))
            break;
        CPlacementTile tile;
        tile.m_Key.x = static_cast<std::int32_t>(U32(record));
        tile.m_Key.z = static_cast<std::int32_t>(U32(record + 4));
        tile.m_Origin = CVector(F32(record + 8), F32(record + 12), F32(record + 16));
        tile.m_Groups = U16(record + 20);
        tile.m_Offset = U32(record + 22);
        // Only tiles with finite origins enter m_Tiles; IsUsable later adds a placement to this
        // origin.
        if (std::isfinite(tile.m_Origin.x) && std::isfinite(tile.m_Origin.y) && std::isfinite(tile.m_Origin.z))
            m_Tiles.push_back(tile);
        else
            Warn(m_Name + ": the origin of tile " + TileText(tile) + " is not a number; the tile is left out");
    }
    // Runs after the table is loaded because it follows each tile's offset.
    CheckCounts();
}

void CPlacementFile::CheckCounts()
{
    std::uint64_t groups = 0;
    std::uint64_t placements = 0;
    for (const CPlacementTile& tile : m_Tiles) {
        // Groups are summed per tile, so tiles sharing one offset count its groups once for each
        // tile. The check comes before the seek, so even a tile whose data lies past the end is
        // counted.
        groups += tile.m_Groups;
        if (groups > kMaxGroups)
            Refuse("its tiles hold more than the " + ToString(static_cast<unsigned>(kMaxGroups)) +
                   " groups of objects such a file may");
        // Unreachable data is skipped silently here; ReadTile warns about it when the tile is
        // asked for.
        if (tile.m_Groups == 0 || !Seek(tile.m_Offset))
            continue;
        for (unsigned g = 0; g < tile.m_Groups; ++g) {
            std::string mesh;
            std::uint32_t count = 0;
            if (!ReadGroupHead(mesh, count))
                break;
            const std::uint64_t at = static_cast<std::uint64_t>(m_In.tellg());
            // Same bound as ReadTile: a group claiming more placements than the remaining bytes
            // hold ends the tile. For example, 100 bytes left allow at most 5.
            if (count > (m_Size - at) / kPlacementSize)
                break;
            placements += count;
            if (placements > kMaxPlacements)
                Refuse("its tiles hold more than the " + ToString(static_cast<unsigned>(kMaxPlacements)) +
                       " objects such a file may place");
            // The placements themselves are skipped, not read; only their number counts.
            if (!Seek(at + std::uint64_t(count) * kPlacementSize))
                break;
        }
    }
}

void CPlacementFile::Refuse(const std::string& reason) const
{
    throw xml::CLoadException("Could not load " + m_Name, reason);
}

void CPlacementFile::CheckArea() const
{
    const float width = m_SecondCorner.x - m_FirstCorner.x;
    const float depth = m_SecondCorner.z - m_FirstCorner.z;
    // For example, corners (0, 0) and (100, 50) span an area, while (0, 0) and (100, -50) do not,
    // because width and depth differ in sign.
    const bool spans = std::isfinite(width) && std::isfinite(depth) && width != 0.0f && (width > 0.0f) == (depth > 0.0f);
    const bool tiles = std::isfinite(m_TileSize.x) && m_TileSize.x > 0.0f && std::isfinite(m_TileSize.z) &&
                       m_TileSize.z > 0.0f;
    if (!spans || !tiles)
        throw xml::CLoadException("Could not load " + m_Name,
                                  "its corners (" + ToString(m_FirstCorner.x) + ", " + ToString(m_FirstCorner.z) +
                                      ") and (" + ToString(m_SecondCorner.x) + ", " + ToString(m_SecondCorner.z) +
                                      ") and tile size (" + ToString(m_TileSize.x) + ", " + ToString(m_TileSize.z) +
                                      ") do not make an area of positive width and depth");
}

std::vector<CPlacementGroup> CPlacementFile::ReadTile(const CPlacementTile& tile)
{
    std::vector<CPlacementGroup> groups;
    if (tile.m_Groups == 0)
        return groups;
    if (!Seek(tile.m_Offset)) {
        Warn(m_Name + ": the data of tile " + TileText(tile) + " lies past the end of the file");
        return groups;
    }
    for (unsigned g = 0; g < tile.m_Groups; ++g) {
        CPlacementGroup group;
        std::uint32_t placements = 0;
        if (!ReadGroupHead(group.m_Mesh, placements)) {
            Warn(m_Name + ": tile " + TileText(tile) + " ends inside its group " + ToString(g));
            break;
        }
        // The tellg here is at most m_Size, because Read never passes the end.
        const std::uint64_t left = m_Size - static_cast<std::uint64_t>(m_In.tellg());
        if (placements > left / kPlacementSize) {
            Warn(m_Name + ": the placements of " + group.m_Mesh + " in tile " + TileText(tile) +
                 " run past the end of the file");
            break;
        }
        // One block read per group, then decoded record by record.
        std::vector<unsigned char> data(static_cast<std::size_t>(placements) * kPlacementSize);
        // A failed read ends the tile's groups here, and the groups already read are returned.
        if (!data.empty() && !Read(data.data(), data.size()))
            break;
        group.m_Placements.reserve(placements);
        unsigned dropped = 0;
        for (std::uint32_t i = 0; i < placements; ++i) {
            const unsigned char* p = data.data() + static_cast<std::size_t>(i) * kPlacementSize;
            // Field order matches the file: x, y, z, scale, yaw.
            const CPlacement placement{F32(p), F32(p + 4), F32(p + 8), F32(p + 12), F32(p + 16)};
            if (IsUsable(placement, tile.m_Origin))
                group.m_Placements.push_back(placement);
            else
                ++dropped;
        }
        // One warning per group, however many of its placements were dropped.
        if (dropped)
            Warn(m_Name + ": " + ToString(dropped) + " placements of " + group.m_Mesh + " in tile " + TileText(tile) +
                 " are not numbers, stand more than " + ToString(kFarthestPlace) +
                 " m from the origin or have a scale not within 0 to " + ToString(MAX_SCENE_SCALE) +
                 ", and are left out");
        // A group stays even when every placement in it was dropped.
        groups.push_back(std::move(group));
    }
    return groups;
}

bool CPlacementFile::ReadGroupHead(std::string& mesh, std::uint32_t& placements)
{
    unsigned char length[2];
    if (!Read(length, sizeof length))
        return false;
    // The length prefix sizes the name. A length of 0 reads nothing, because Read accepts size 0.
    mesh.resize(U16(length));
    unsigned char count[4];
    if (!Read(&mesh[0], mesh.size()) || !Read(count, sizeof count))
        return false;
    placements = U32(count);
    return true;
}

bool CPlacementFile::Read(void* target, std::size_t size)
{
    if (size == 0)
        return true;
    const std::streamoff at = m_In.tellg();
    // The bound is the measured size, not the stream, so no read passes the file's end. A failing
    // tellg refuses the read.
    if (at < 0 || static_cast<std::uint64_t>(at) + size > m_Size)
        return false;
    m_In.read(static_cast<char*>(target), static_cast<std::streamsize>(size));
    return static_cast<std::size_t>(m_In.gcount()) == size;
}

bool CPlacementFile::Seek(std::uint64_t offset)
{
    if (offset > m_Size)
        return false;
    // Clearing first keeps an earlier end-of-file or failure from making this seek fail.
    m_In.clear();
    m_In.seekg(static_cast<std::streamoff>(offset));
    return static_cast<bool>(m_In);
}

void CPlacementFile::Warn(const std::string& text) const
{
    // A given handler takes precedence. Without a handler and without a log manager, the warning
    // is dropped.
    if (m_Warning)
        m_Warning(text);
    else if (ILogMgr* log = ILogMgr::GetSingleton())
        log->LogWarning(text);
}

} // namespace sds
