/*
 * Checks that sds::CPlacementFile reads back what dzgen::EncodePlacementFile writes, and how it
 * treats damaged or out-of-range input. Each test encodes a description, usually TwoTiles,
 * sometimes patches bytes at the header size plus a record index times kTileRecordSize, then
 * parses through CRead, which gathers the warnings. A bad header throws sds::CException, and
 * corners or counts beyond the limits throw xml::CLoadException with a reason. Short data and
 * placements that cannot be drawn are dropped with a warning. ReadTile is called after
 * construction to decode one tile's groups.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

#include "core/Exception.h"
#include "core/Helpers.h"
#include "core/XmlException.h"
#include "dzgen/PlacementWriter.h"
#include "scene/PlacementFile.h"

namespace {

// Bounds run from (-250,-250) to (250,250) with 125 m tiles. Tile 0 (key 0,0) holds Tree.mesh with
// two placements and Pine.mesh with one, and tile 1 (key 3,-2) holds one Tree.mesh placement with
// yaw 90. Placement fields go x, y, z, scale, yaw, so {10, 0.4f, 20, 1.2f, 200} is scale 1.2 and
// yaw 200.
dzgen::CPlacementFileDesc TwoTiles()
{
    dzgen::CPlacementFileDesc desc;
    desc.m_FirstCorner[0] = -250;
    desc.m_FirstCorner[1] = -250;
    desc.m_SecondCorner[0] = 250;
    desc.m_SecondCorner[1] = 250;
    desc.m_TileSize[0] = desc.m_TileSize[1] = 125;
    dzgen::CPlacementFileDesc::CTile first;
    first.m_Key = {0, 0};
    first.m_Origin[0] = -250;
    first.m_Origin[2] = -250;
    first.m_Groups = {{"Tree.mesh", {{1, 0.5f, 2, 1, 30}, {10, 0.4f, 20, 1.2f, 200}}}, {"Pine.mesh", {{5, 1, 5, 0.9f, 0}}}};
    dzgen::CPlacementFileDesc::CTile second;
    second.m_Key = {3, -2};
    second.m_Origin[0] = 125;
    second.m_Groups = {{"Tree.mesh", {{7, 0, 8, 1, 90}}}};
    desc.m_Tiles = {first, second};
    return desc;
}

// Reads the bytes, keeping the warnings.
struct CRead
{
    // Parsing happens in the m_File constructor, so a bad file throws from here. Members are built
    // in declaration order, so m_Warnings and m_In must stay declared before m_File: the callback
    // appends to m_Warnings and m_File reads m_In while it is being built.
    explicit CRead(const std::string& bytes) : m_In(bytes), m_File(m_In, "test.so", [this](const std::string& w) { m_Warnings.push_back(w); }) {}

    std::vector<std::string> m_Warnings;
    std::istringstream m_In;
    sds::CPlacementFile m_File;
};

// Writes value little-endian into four bytes that must already exist; 1000 (0x3E8) becomes E8 03
// 00 00.
void PutU32(std::string& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

const std::size_t kFirstRecord = sds::CPlacementFile::kHeaderSize;
// Byte position, inside each tile record, of the 32-bit little-endian offset of that tile's data;
// the two bytes before it hold the tile's group count, as the "many groups" case patches them.
const std::size_t kOffsetInRecord = 22;

} // namespace

TEST(PlacementFile, ReadsWhatTheWriterWrote)
{
    CRead read(dzgen::EncodePlacementFile(TwoTiles()));
    const sds::CPlacementFile& file = read.m_File;
    // The two-value corners and tile size come back as x and z, with y zero.
    EXPECT_EQ(sds::CVector(-250, 0, -250), file.GetFirstCorner());
    EXPECT_EQ(sds::CVector(250, 0, 250), file.GetSecondCorner());
    EXPECT_EQ(sds::CVector(125, 0, 125), file.GetTileSize());
    ASSERT_EQ(2u, file.GetTiles().size());
    EXPECT_EQ((sds::CTileKey{3, -2}), file.GetTiles()[1].m_Key);
    EXPECT_EQ(sds::CVector(-250, 0, -250), file.GetTiles()[0].m_Origin);
    EXPECT_EQ(2, file.GetTiles()[0].m_Groups);

    const std::vector<sds::CPlacementGroup> groups = read.m_File.ReadTile(file.GetTiles()[0]);
    ASSERT_EQ(2u, groups.size());
    EXPECT_EQ("Tree.mesh", groups[0].m_Mesh);
    ASSERT_EQ(2u, groups[0].m_Placements.size());
    const sds::CPlacement& p = groups[0].m_Placements[1];
    EXPECT_EQ(10, p.x);
    EXPECT_FLOAT_EQ(0.4f, p.y);
    EXPECT_EQ(20, p.z);
    EXPECT_FLOAT_EQ(1.2f, p.m_Scale);
    EXPECT_EQ(200, p.m_Yaw);
    EXPECT_EQ("Pine.mesh", groups[1].m_Mesh);
    EXPECT_EQ(1u, read.m_File.ReadTile(file.GetTiles()[1]).at(0).m_Placements.size());
    EXPECT_TRUE(read.m_Warnings.empty());
}

TEST(PlacementFile, RefusesAnotherHeader)
{
    const std::string good = dzgen::EncodePlacementFile(TwoTiles());
    std::string magic = good;
    magic[0] = 'E';
    magic[1] = 'R';
    std::string minor = good;
    minor[4] = 1;
    std::string major = good;
    major[2] = 2;
    // Each of the five inputs must throw from the constructor: altered magic, minor or major
    // bytes, an empty stream, and a header cut to 20 bytes. Reaching ADD_FAILURE means one was
    // accepted.
    for (const std::string& bytes : {magic, minor, major, std::string(), good.substr(0, 20)}) {
        try {
            CRead read(bytes);
            ADD_FAILURE() << "accepted a header of " << bytes.size() << " bytes";
        } catch (const sds::CException& e) {
            EXPECT_STREQ("Incorrect header: test.so", e.what());
        }
    }
}

// The paging takes the corners as its bounds: one of no area stopped the
// level with the rendering engine's words and no file named.
TEST(PlacementFile, RefusesCornersOfNoAreaNamingTheFileAndTheNumbers)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        float First[2];
        float Second[2];
        float Tile;
        const char* Reason;
    } cases[] = {
        {{-250, -250}, {-250, 250}, 125, "its corners (-250, -250) and (-250, 250) and tile size (125, 125)"},
        {{-250, 250}, {250, -250}, 125, "its corners (-250, 250) and (250, -250)"},
        {{-250, -250}, {nan, 250}, 125, "its corners (-250, -250) and (nan, 250)"},
        {{-250, -250}, {250, 250}, 0, "and tile size (0, 0)"},
        {{-250, -250}, {250, 250}, -125, "and tile size (-125, -125)"},
    };
    // Refused cases are a zero-width extent, a NaN corner, a tile size of zero or below, and
    // corners swapped on one axis only. Each reason must quote the numbers involved.
    for (const auto& c : cases) {
        dzgen::CPlacementFileDesc desc = TwoTiles();
        std::copy(c.First, c.First + 2, desc.m_FirstCorner);
        std::copy(c.Second, c.Second + 2, desc.m_SecondCorner);
        desc.m_TileSize[0] = desc.m_TileSize[1] = c.Tile;
        try {
            CRead read(dzgen::EncodePlacementFile(desc));
            ADD_FAILURE() << "accepted " << c.Reason;
        } catch (const xml::CLoadException& e) {
            EXPECT_STREQ("Could not load test.so", e.what());
            EXPECT_NE(std::string::npos, e.GetReason().find(c.Reason)) << e.GetReason();
        }
    }
    dzgen::CPlacementFileDesc mirrored = TwoTiles();
    // Swapping both corners is accepted, unlike the case that swaps only one axis.
    std::swap(mirrored.m_FirstCorner, mirrored.m_SecondCorner);
    EXPECT_NO_THROW(CRead read(dzgen::EncodePlacementFile(mirrored))) << "corners in either order";
}

// Each placement is an object of the scene once its tile is in view: a file
// placing more than a file may is refused whole with why, a tile's data
// counted for every tile that points to it.
TEST(PlacementFile, RefusesAFilePlacingMoreThanAFileMay)
{
    using sds::CPlacementFile;
    // Tile 0 gets a single Tree.mesh group of `placements` placements. Tiles 1 onward copy tile
    // 1's single placement and take key x = i so that keys differ, so tiles(2, n) places n + 1.
    const auto tiles = [](std::size_t count, std::size_t placements) {
        dzgen::CPlacementFileDesc desc = TwoTiles();
        desc.m_Tiles.resize(count, desc.m_Tiles[1]);
        desc.m_Tiles[0].m_Groups = {{"Tree.mesh", std::vector<sds::CPlacement>(placements)}};
        for (std::size_t i = 1; i < count; ++i)
            desc.m_Tiles[i].m_Key.x = static_cast<std::int32_t>(i);
        return dzgen::EncodePlacementFile(desc);
    };
    // Every tile pointing to the first one's data.
    const auto shared = [](std::string bytes, std::size_t count) {
        // Copies tile 0's data offset into each later record, so every tile reads the same data.
        const std::string offset = bytes.substr(kFirstRecord + kOffsetInRecord, 4);
        for (std::size_t tile = 1; tile < count; ++tile)
            bytes.replace(kFirstRecord + tile * CPlacementFile::kTileRecordSize + kOffsetInRecord, 4, offset);
        return bytes;
    };
    // The groups of a tile counted as its record gives them, even where no data follows.
    std::string groups = tiles(5, 1);
    for (std::size_t tile = 0; tile < 5; ++tile)
        groups.replace(kFirstRecord + tile * CPlacementFile::kTileRecordSize + 20, 2, "\xFF\xFF");
    // Worked limits: kMaxPlacements - 1 plus tile 1's one is exactly 100000 and accepted, and one
    // more is refused. In the shared case, 50001 counted for two tiles is 100002, so it is refused
    // even though both tiles read the same data.
    const struct
    {
        const char* m_Name;
        std::string m_Bytes;
        const char* m_Reason;
    } cases[] = {
        {"as many as it may place", tiles(2, CPlacementFile::kMaxPlacements - 1), ""},
        {"one more", tiles(2, CPlacementFile::kMaxPlacements), "its tiles hold more than the 100000 objects"},
        {"one tile's data for two", shared(tiles(2, CPlacementFile::kMaxPlacements / 2 + 1), 2),
         "its tiles hold more than the 100000 objects such a file may place"},
        {"as many tiles as it may list", tiles(CPlacementFile::kMaxTiles, 1), ""},
        {"a tile more", tiles(CPlacementFile::kMaxTiles + 1, 1), "it lists more than the 65536 tiles such a file may"},
        {"many groups", groups, "its tiles hold more than the 262144 groups of objects such a file may"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_Name);
        try {
            CRead read(c.m_Bytes);
            // Reaching this line means the file was accepted, which only cases with an empty
            // reason expect; the catch below checks the reverse.
            EXPECT_STREQ("", c.m_Reason);
            std::size_t placed = 0;
            for (const sds::CPlacementTile& tile : read.m_File.GetTiles())
                for (const sds::CPlacementGroup& group : read.m_File.ReadTile(tile))
                    placed += group.m_Placements.size();
            // Even an accepted file must yield no more than kMaxPlacements placements from its
            // tiles' data.
            EXPECT_LE(placed, CPlacementFile::kMaxPlacements);
        } catch (const xml::CLoadException& e) {
            EXPECT_STREQ("Could not load test.so", e.what());
            EXPECT_NE(std::string::npos, e.GetReason().find(c.m_Reason)) << e.GetReason();
            EXPECT_STRNE("", c.m_Reason);
        }
    }
}

// Each tile's data is found only through its offset, wherever it lies.
TEST(PlacementFile, FindsTileDataByItsOffset)
{
    std::string bytes = dzgen::EncodePlacementFile(TwoTiles());
    // Seven bytes inserted after the two records shift all tile data. Each record's offset is
    // raised by 7 so the reader still finds its data, which shows that the reader locates data
    // only through the stored offsets.
    const std::size_t dataStart = kFirstRecord + 2 * sds::CPlacementFile::kTileRecordSize;
    bytes.insert(dataStart, "padding");
    for (int tile = 0; tile < 2; ++tile) {
        const std::size_t at = kFirstRecord + tile * sds::CPlacementFile::kTileRecordSize + kOffsetInRecord;
        std::uint32_t offset = 0;
        // Rebuilds the little-endian value from its highest byte down: E8 03 00 00 gives 0x3E8 =
        // 1000.
        for (int i = 3; i >= 0; --i)
            offset = (offset << 8) | static_cast<unsigned char>(bytes[at + i]);
        PutU32(bytes, at, offset + 7);
    }
    CRead read(bytes);
    EXPECT_EQ("Pine.mesh", read.m_File.ReadTile(read.m_File.GetTiles()[0]).at(1).m_Mesh);
    EXPECT_EQ(90, read.m_File.ReadTile(read.m_File.GetTiles()[1]).at(0).m_Placements.at(0).m_Yaw);
}

// What the tables promise past the end of the file is left out with a warning.
TEST(PlacementFile, ShortFilesGiveWhatTheyHold)
{
    const std::string good = dzgen::EncodePlacementFile(TwoTiles());
    {
        std::string bytes = good;
        // Sets the header's tile count to 1000, while the cut keeps one full record and 5 more
        // bytes. So one tile is listed, one warning is given, and tile 0's data, lying past the
        // cut, reads as nothing.
        PutU32(bytes, 30, 1000);
        CRead read(bytes.substr(0, kFirstRecord + sds::CPlacementFile::kTileRecordSize + 5));
        EXPECT_EQ(1000u, read.m_File.GetTileCount());
        EXPECT_EQ(1u, read.m_File.GetTiles().size());
        EXPECT_EQ(1u, read.m_Warnings.size());
        EXPECT_TRUE(read.m_File.ReadTile(read.m_File.GetTiles()[0]).empty());
    }
    {
        std::string bytes = good;
        // Points tile 0's data at 1 << 30 = 1073741824, far past the end, so reading it gives
        // nothing and one warning.
        PutU32(bytes, kFirstRecord + kOffsetInRecord, 1u << 30);
        CRead read(bytes);
        EXPECT_TRUE(read.m_File.ReadTile(read.m_File.GetTiles()[0]).empty());
        EXPECT_EQ(1u, read.m_Warnings.size());
    }
    {
        // The last group's placements end early: that group is dropped, the one before kept.
        dzgen::CPlacementFileDesc desc = TwoTiles();
        desc.m_Tiles.pop_back();
        // Cutting 3 bytes lands inside Pine.mesh's single placement, the last data in this
        // one-tile file.
        CRead read(dzgen::EncodePlacementFile(desc).substr(0, dzgen::EncodePlacementFile(desc).size() - 3));
        const auto groups = read.m_File.ReadTile(read.m_File.GetTiles()[0]);
        ASSERT_EQ(1u, groups.size());
        EXPECT_EQ(2u, groups[0].m_Placements.size());
        EXPECT_EQ(1u, read.m_Warnings.size());
    }
}

TEST(PlacementFile, EmptyTilesAndPlacementsThatAreNoNumbers)
{
    dzgen::CPlacementFileDesc desc = TwoTiles();
    desc.m_Tiles[1].m_Groups.clear();
    // The NaN x drops one of Tree.mesh's two placements. The infinite scale empties Pine.mesh,
    // whose group stays with no placements. Two warnings result in all.
    desc.m_Tiles[0].m_Groups[0].m_Placements[0].x = std::numeric_limits<float>::quiet_NaN();
    desc.m_Tiles[0].m_Groups[1].m_Placements[0].m_Scale = std::numeric_limits<float>::infinity();
    CRead read(dzgen::EncodePlacementFile(desc));
    // A tile with no groups reads as an empty vector.
    EXPECT_TRUE(read.m_File.ReadTile(read.m_File.GetTiles()[1]).empty());
    const auto groups = read.m_File.ReadTile(read.m_File.GetTiles()[0]);
    EXPECT_EQ(1u, groups.at(0).m_Placements.size());
    EXPECT_EQ(0u, groups.at(1).m_Placements.size());
    EXPECT_EQ(2u, read.m_Warnings.size());
}

// What the engine cannot draw where the loader puts it is left out with a
// warning: a scale of 1e38, or a tile's origin of 3e38, aborted the program
// as the page was drawn; a place beyond a page's reach stopped it; a zero or
// mirrored scale drew the object nowhere or inside out.
TEST(PlacementFile, PlacementsTheEngineCannotDrawAreLeftOut)
{
    // Kept placements have each axis of origin plus placement within 500000 m and a scale above 0
    // and at most 1000, both bounds inclusive. So 499000 + 1000 = 500000 and a scale of 1000 are
    // kept, while -499000 - 1001 = -500001 and 1000.5 are not. The last case reaches (-500000,
    // -500000, 0), about 707107 m away, and is still kept, so each axis is checked alone. Its yaw
    // of 1e30 is not checked.
    const struct
    {
        float m_Origin[3];
        sds::CPlacement m_Placement;
        bool m_Kept;
    } cases[] = {
        {{0, 0, 0}, {1, 2, 3, 1e38f, 0}, false},
        {{0, 0, 0}, {1, 2, 3, 0, 0}, false},
        {{0, 0, 0}, {1, 2, 3, -1, 0}, false},
        {{0, 0, 0}, {1, 2, 3, 1000.5f, 0}, false},
        {{0, 0, 0}, {1, 3e38f, 3, 1, 0}, false},
        {{3e38f, 0, 0}, {1, 2, 3, 1, 0}, false},
        {{-499000, 0, 0}, {-1001, 2, 3, 1, 0}, false},
        {{0, 0, 499000}, {0, 0, 1000, 1000, 0}, true},
        {{-499000, 250000, 0}, {-1000, -750000, 0, 1e-3f, 1e30f}, true},
    };
    for (const auto& c : cases) {
        dzgen::CPlacementFileDesc desc = TwoTiles();
        std::copy(c.m_Origin, c.m_Origin + 3, desc.m_Tiles[1].m_Origin);
        // The first stands at the origin, whatever its tile's origin.
        const sds::CPlacement atOrigin{-c.m_Origin[0], -c.m_Origin[1], -c.m_Origin[2], 1, 0};
        desc.m_Tiles[1].m_Groups = {{"Tree.mesh", {atOrigin, c.m_Placement}}};
        CRead read(dzgen::EncodePlacementFile(desc));
        const auto groups = read.m_File.ReadTile(read.m_File.GetTiles()[1]);
        const std::string what = "at " + sds::ToString(c.m_Origin[0]) + " + " + sds::ToString(c.m_Placement.x) + ", " +
                                 sds::ToString(c.m_Placement.y) + " scaled " + sds::ToString(c.m_Placement.m_Scale);
        ASSERT_EQ(c.m_Kept ? 2u : 1u, groups.at(0).m_Placements.size()) << what;
        if (c.m_Kept) {
            EXPECT_TRUE(read.m_Warnings.empty()) << what;
            continue;
        }
        // The placement that remains must be the one at the origin, not the dropped one.
        EXPECT_EQ(atOrigin.x, groups.at(0).m_Placements[0].x) << what;
        ASSERT_EQ(1u, read.m_Warnings.size()) << what;
        // One warning per group gives the count of dropped placements, the mesh, and the tile by
        // its key.
        EXPECT_EQ("test.so: 1 placements of Tree.mesh in tile 3,-2 are not numbers, stand more than 500000 m from the "
                  "origin or have a scale not within 0 to 1000, and are left out",
                  read.m_Warnings[0])
            << what;
    }
}
