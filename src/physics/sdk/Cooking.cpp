/*
 * Turns triangle and convex mesh descriptors into a tagged byte format on an IStream, and reads
 * that format back into a CCookedMesh. The cook functions check the descriptor first and return
 * false without writing anything when it fails. The read functions throw std::runtime_error on a
 * wrong tag, an unknown version, zero points, a non-finite point, or a triangle index past the
 * point count. Both formats start with a four-byte tag and the format version, then the counts,
 * then three floats per point; a triangle mesh follows with three dwords per triangle.
 */
#include "physics/sdk/Cooking.h"

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

#include "physics/sdk/ConvexMeshDesc.h"
#include "physics/sdk/CookedFormat.h"
#include "physics/sdk/IStream.h"
#include "physics/sdk/TriangleMeshDesc.h"

namespace physics::sdk {

namespace {

// Each format has its own tag, so a convex mesh read as a triangle mesh fails in ReadTag instead
// of being misparsed.
const char TRIANGLE_MESH_TAG[4] = {'S', 'D', 'T', 'M'};
const char CONVEX_MESH_TAG[4] = {'S', 'D', 'C', 'M'};
// Written after the tag and checked on read; the readers accept only this exact value.
const std::uint32_t FORMAT_VERSION = 1;

// Points sit `stride` bytes apart, so callers can pass arrays of larger vertex records, of which
// only the first three floats are read. The offset is widened to size_t before multiplying so it
// does not wrap in 32 bits.
const float* PointAt(const void* points, std::uint32_t stride, std::uint32_t i)
{
    return reinterpret_cast<const float*>(static_cast<const unsigned char*>(points) + std::size_t(i) * stride);
}

// The same stride walk as PointAt, over records whose first three dwords are vertex indices.
const std::uint32_t* TriangleAt(const void* triangles, std::uint32_t stride, std::uint32_t i)
{
    return reinterpret_cast<const std::uint32_t*>(static_cast<const unsigned char*>(triangles) + std::size_t(i) * stride);
}

bool PointsAreValid(std::uint32_t count, const void* points, std::uint32_t stride)
{
    // A stride under 12 bytes would make consecutive points overlap, so it is refused along with
    // an empty or null array.
    if (count == 0 || !points || stride < 3 * sizeof(float))
        return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        const float* p = PointAt(points, stride, i);
        if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]))
            return false;
    }
    return true;
}

void StorePoints(IStream& out, std::uint32_t count, const void* points, std::uint32_t stride)
{
    for (std::uint32_t i = 0; i < count; ++i) {
        const float* p = PointAt(points, stride, i);
        out.StoreFloat(p[0]).StoreFloat(p[1]).StoreFloat(p[2]);
    }
}

// Consumes the tag and the version dword; on return the stream is at the first count.
void ReadTag(const IStream& in, const char (&tag)[4], const char* what)
{
    char read[4];
    in.ReadBuffer(read, sizeof read);
    if (std::memcmp(read, tag, sizeof read) != 0)
        throw std::runtime_error(std::string("not a cooked ") + what);
    const std::uint32_t version = in.ReadDword();
    if (version != FORMAT_VERSION)
        throw std::runtime_error(std::string("cooked ") + what + " of unknown version " + std::to_string(version));
}

// Reads element by element, so that a count larger than the bytes behind it
// fails at the end of the bytes instead of allocating for the count.
void ReadPoints(const IStream& in, std::uint32_t count, std::vector<sds::CVector>& points)
{
    if (count == 0)
        throw std::runtime_error("cooked mesh without points");
    // The reserve is capped at 65536 points, so a huge count in the header reserves no more than
    // that up front.
    points.reserve(std::min<std::uint32_t>(count, 1u << 16));
    for (std::uint32_t i = 0; i < count; ++i) {
        sds::CVector p;
        p.x = in.ReadFloat();
        p.y = in.ReadFloat();
        p.z = in.ReadFloat();
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            throw std::runtime_error("cooked mesh with a non-finite point");
        points.push_back(p);
    }
}

} // namespace

bool CookTriangleMesh(const CTriangleMeshDesc& desc, IStream& out)
{
    // Every point and every index is checked before the first byte is stored, so a false return
    // leaves the stream untouched.
    if (!PointsAreValid(desc.m_NumVertices, desc.m_Points, desc.m_PointStrideBytes) || desc.m_NumTriangles == 0 ||
        !desc.m_Triangles || desc.m_TriangleStrideBytes < 3 * sizeof(std::uint32_t))
        return false;
    for (std::uint32_t i = 0; i < desc.m_NumTriangles; ++i) {
        const std::uint32_t* t = TriangleAt(desc.m_Triangles, desc.m_TriangleStrideBytes, i);
        if (t[0] >= desc.m_NumVertices || t[1] >= desc.m_NumVertices || t[2] >= desc.m_NumVertices)
            return false;
    }

    out.StoreBuffer(TRIANGLE_MESH_TAG, sizeof TRIANGLE_MESH_TAG);
    out.StoreDword(FORMAT_VERSION).StoreDword(desc.m_NumVertices).StoreDword(desc.m_NumTriangles);
    StorePoints(out, desc.m_NumVertices, desc.m_Points, desc.m_PointStrideBytes);
    for (std::uint32_t i = 0; i < desc.m_NumTriangles; ++i) {
        const std::uint32_t* t = TriangleAt(desc.m_Triangles, desc.m_TriangleStrideBytes, i);
        out.StoreDword(t[0]).StoreDword(t[1]).StoreDword(t[2]);
    }
    return true;
}

bool CookConvexMesh(const CConvexMeshDesc& desc, IStream& out)
{
    if (!PointsAreValid(desc.m_NumVertices, desc.m_Points, desc.m_PointStrideBytes))
        return false;
    out.StoreBuffer(CONVEX_MESH_TAG, sizeof CONVEX_MESH_TAG);
    out.StoreDword(FORMAT_VERSION).StoreDword(desc.m_NumVertices);
    StorePoints(out, desc.m_NumVertices, desc.m_Points, desc.m_PointStrideBytes);
    return true;
}

CCookedMesh ReadCookedTriangleMesh(const IStream& in)
{
    // Both counts come before the points, in the order CookTriangleMesh writes them.
    ReadTag(in, TRIANGLE_MESH_TAG, "triangle mesh");
    const std::uint32_t vertexCount = in.ReadDword();
    const std::uint32_t triangleCount = in.ReadDword();
    CCookedMesh mesh;
    ReadPoints(in, vertexCount, mesh.m_Points);
    // Checked after the points are read, so a mesh without points is reported first.
    if (triangleCount == 0)
        throw std::runtime_error("cooked triangle mesh without triangles");
    mesh.m_Indices.reserve(std::min<std::uint32_t>(triangleCount, 1u << 16) * 3);
    // The bound is computed in 64 bits: 0x60000000 triangles times 3 would wrap a 32-bit product
    // to 0x20000000 and read too few indices.
    for (std::uint64_t i = 0; i < triangleCount * 3ull; ++i) {
        const std::uint32_t index = in.ReadDword();
        if (index >= vertexCount)
            throw std::runtime_error("cooked triangle mesh with index " + std::to_string(index) + " past its " +
                                     std::to_string(vertexCount) + " points");
        mesh.m_Indices.push_back(index);
    }
    return mesh;
}

CCookedMesh ReadCookedConvexMesh(const IStream& in)
{
    ReadTag(in, CONVEX_MESH_TAG, "convex mesh");
    CCookedMesh mesh;
    // The single count in a convex header is read inline as the point count; no triangles follow.
    ReadPoints(in, in.ReadDword(), mesh.m_Points);
    return mesh;
}

} // namespace physics::sdk
