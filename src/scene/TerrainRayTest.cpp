/*
 * Answers ray tests against terrain tiles. AddTile gathers a tile's triangles, boxes them, and
 * files each triangle under every grid column its x-z footprint touches, each column keeping its
 * own box. RayTest walks the tiles, skipping any tile or column whose box the ray misses within
 * the nearest hit found so far, then tests the remaining triangles. The shrinking nearest distance
 * is what prunes later boxes. RemoveTile, or an AddTile with no usable triangles, drops a tile's
 * key.
 */
#include "scene/TerrainRayTest.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace sds {

namespace {

// Infinity means no hit, and it also serves as the open limit for box tests.
const float kInfinity = std::numeric_limits<float>::infinity();
// A ray along the edge two triangles share must meet one of them however the
// rounding falls.
const float kEdgeTolerance = 1e-5f;

// The distance along the ray to the triangle, both faces, or infinity.
float HitDistance(const CVector& origin, const CVector& direction, const CVector& a, const CVector& b, const CVector& c)
{
    // Möller–Trumbore test: u and v are the hit's barycentric coordinates along ab and ac.
    const CVector ab = b - a;
    const CVector ac = c - a;
    const CVector p = direction.Cross(ac);
    const float determinant = ab.Dot(p);
    // A near-zero determinant means the ray runs parallel to the triangle's plane, or the triangle
    // is degenerate.
    if (std::fabs(determinant) < 1e-12f)
        return kInfinity;
    const float inverse = 1.0f / determinant;
    const CVector t = origin - a;
    const float u = t.Dot(p) * inverse;
    // The tolerance widens every edge slightly, so a ray between two triangles still meets one of
    // them.
    if (u < -kEdgeTolerance || u > 1.0f + kEdgeTolerance)
        return kInfinity;
    const CVector q = t.Cross(ab);
    const float v = direction.Dot(q) * inverse;
    if (v < -kEdgeTolerance || u + v > 1.0f + kEdgeTolerance)
        return kInfinity;
    const float distance = ac.Dot(q) * inverse;
    // Hits behind the origin are ignored. The distance is in multiples of the direction's length.
    return distance >= 0.0f ? distance : kInfinity;
}

} // namespace

void CTerrainRayTest::CBox::Merge(const CVector& p)
{
    m_Min = CVector(std::min(m_Min.x, p.x), std::min(m_Min.y, p.y), std::min(m_Min.z, p.z));
    m_Max = CVector(std::max(m_Max.x, p.x), std::max(m_Max.y, p.y), std::max(m_Max.z, p.z));
}

bool CTerrainRayTest::CBox::Meets(const CVector& origin, const CVector& inverse, float limit) const
{
    // Slab test. near starts at 0, so boxes wholly behind the origin miss, and far starts at the
    // limit, so boxes beyond the nearest hit are skipped.
    float near = 0.0f;
    float far = limit;
    const float o[3] = {origin.x, origin.y, origin.z};
    const float inv[3] = {inverse.x, inverse.y, inverse.z};
    const float low[3] = {m_Min.x, m_Min.y, m_Min.z};
    const float high[3] = {m_Max.x, m_Max.y, m_Max.z};
    for (int axis = 0; axis < 3; ++axis) {
        // A direction component of 0 gives an inverse of +inf or -inf, and then only the origin's
        // position within the slab decides.
        if (std::isinf(inv[axis])) {
            // Parallel to this slab: inside it or never.
            if (o[axis] < low[axis] || o[axis] > high[axis])
                return false;
            continue;
        }
        float t0 = (low[axis] - o[axis]) * inv[axis];
        float t1 = (high[axis] - o[axis]) * inv[axis];
        // For a negative direction component the entry and exit distances come out reversed.
        if (t0 > t1)
            std::swap(t0, t1);
        near = std::max(near, t0);
        far = std::min(far, t1);
        // Example: a ray from the origin along +x, with a box spanning x 5 to 10 and y -1 to 1,
        // enters at 5 and meets the box whenever the limit is at least 5.
        if (near > far)
            return false;
    }
    return true;
}

void CTerrainRayTest::AddTile(const CTileKey& key, const std::vector<std::shared_ptr<CTriangleMesh>>& meshes)
{
    CTile tile;
    std::vector<CTriangle> triangles;
    std::size_t indices = 0;
    for (const auto& mesh : meshes)
        indices += mesh->m_Indices.size();
    triangles.reserve(indices / 3);
    for (const auto& mesh : meshes) {
        // Trailing indices that do not make a whole triangle are ignored.
        for (std::size_t i = 0; i + 2 < mesh->m_Indices.size(); i += 3) {
            const std::uint32_t a = mesh->m_Indices[i], b = mesh->m_Indices[i + 1], c = mesh->m_Indices[i + 2];
            // A triangle with an out-of-range index is skipped, not added.
            if (a >= mesh->m_Vertices.size() || b >= mesh->m_Vertices.size() || c >= mesh->m_Vertices.size())
                continue;
            triangles.push_back({mesh->m_Vertices[a], mesh->m_Vertices[b], mesh->m_Vertices[c]});
            for (const CVector& p : {mesh->m_Vertices[a], mesh->m_Vertices[b], mesh->m_Vertices[c]})
                tile.m_Box.Merge(p);
        }
    }
    if (triangles.empty()) {
        // A tile with no usable triangles removes any tile already stored under the key.
        m_Tiles.erase(key);
        return;
    }
    // Each triangle goes into every column its footprint touches.
    tile.m_Columns.resize(kColumns * kColumns);
    // The 1e-6 floor avoids dividing by zero for a tile with no extent in x or z.
    const float width = std::max(tile.m_Box.m_Max.x - tile.m_Box.m_Min.x, 1e-6f) / kColumns;
    const float depth = std::max(tile.m_Box.m_Max.z - tile.m_Box.m_Min.z, 1e-6f) / kColumns;
    auto column = [](float value, float origin, float size) {
        // Clamping puts a value on the box's far edge, which would index kColumns, into the last
        // column, and keeps rounding from indexing outside the grid.
        return std::clamp(static_cast<int>((value - origin) / size), 0, kColumns - 1);
    };
    // The columns' sizes are counted first, so that each is allocated once.
    auto forEachColumn = [&](const CTriangle& t, const auto& visit) {
        const float lowX = std::min({t.m_A.x, t.m_B.x, t.m_C.x}), highX = std::max({t.m_A.x, t.m_B.x, t.m_C.x});
        const float lowZ = std::min({t.m_A.z, t.m_B.z, t.m_C.z}), highZ = std::max({t.m_A.z, t.m_B.z, t.m_C.z});
        const int lastX = column(highX, tile.m_Box.m_Min.x, width), lastZ = column(highZ, tile.m_Box.m_Min.z, depth);
        for (int cx = column(lowX, tile.m_Box.m_Min.x, width); cx <= lastX; ++cx)
            for (int cz = column(lowZ, tile.m_Box.m_Min.z, depth); cz <= lastZ; ++cz)
                visit(tile.m_Columns[cx * kColumns + cz]);
    };
    std::vector<std::size_t> sizes(tile.m_Columns.size());
    for (const CTriangle& t : triangles)
        forEachColumn(t, [&](const CColumn& target) { ++sizes[&target - tile.m_Columns.data()]; });
    for (std::size_t i = 0; i < sizes.size(); ++i)
        tile.m_Columns[i].m_Triangles.reserve(sizes[i]);
    for (const CTriangle& t : triangles) {
        // Each column's box grows only by its own triangles, so it is tighter than the tile's box.
        forEachColumn(t, [&](CColumn& target) {
            target.m_Triangles.push_back(t);
            for (const CVector& p : {t.m_A, t.m_B, t.m_C})
                target.m_Box.Merge(p);
        });
    }
    // Replaces any tile already stored under the key.
    m_Tiles[key] = std::move(tile);
}

void CTerrainRayTest::RemoveTile(const CTileKey& key)
{
    m_Tiles.erase(key);
}

std::optional<ITerrainRayTest::CHit> CTerrainRayTest::RayTest(const CVector& origin, const CVector& direction) const
{
    const float length = direction.Length();
    // A zero, nan or infinite direction gives no hit.
    if (!(length > 0.0f) || !std::isfinite(length))
        return std::nullopt;
    const CVector unit = direction / length;
    const CVector inverse(1.0f / unit.x, 1.0f / unit.y, 1.0f / unit.z);
    float nearest = kInfinity;
    for (const auto& entry : m_Tiles) {
        const CTile& tile = entry.second;
        // nearest is the limit, so once a hit is found, tiles starting beyond it are skipped.
        if (!tile.m_Box.Meets(origin, inverse, nearest))
            continue;
        for (const CColumn& column : tile.m_Columns) {
            if (column.m_Triangles.empty() || !column.m_Box.Meets(origin, inverse, nearest))
                continue;
            for (const CTriangle& t : column.m_Triangles)
                nearest = std::min(nearest, HitDistance(origin, unit, t.m_A, t.m_B, t.m_C));
        }
    }
    if (nearest == kInfinity)
        return std::nullopt;
    // The direction was normalised, so the distance is in world units whatever the length of the
    // given direction.
    return CHit{origin + unit * nearest, nearest};
}

} // namespace sds
