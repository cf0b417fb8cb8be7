/*
 * CPhyTriMesh turns a triangle mesh into a physics actor. It checks the mesh, copies its vertices
 * and indices into members, and describes them to the SDK. It then cooks the description into a
 * memory buffer and creates an SDK triangle mesh from that buffer. Finally it creates an actor
 * with one mesh shape carrying the mesh's graphics material, then drops its own reference to the
 * mesh.
 */
#include "physics/PhyTriMesh.h"

#include <string>

#include "physics/MemoryReadBuffer.h"
#include "physics/MemoryWriteBuffer.h"
#include "physics/PhyException.h"
#include "physics/PhyMgr.h"
#include "physics/sdk/ActorDesc.h"
#include "physics/sdk/Cooking.h"
#include "physics/sdk/ISdk.h"
#include "physics/sdk/TriangleMeshDesc.h"
#include "core/services/TriangleMesh.h"

namespace physics {

namespace {

void CheckMesh(const sds::CTriangleMesh& mesh)
{
    // A mesh with no vertices or no indices is rejected.
    if (mesh.m_Vertices.empty() || mesh.m_Indices.empty())
        throw CPhyException("CPhyTriMesh is initialized with an empty mesh");
    // Indices come three per triangle, so 7 indices are rejected.
    if (mesh.m_Indices.size() % 3 != 0)
        throw CPhyException("CPhyTriMesh: the mesh has " + std::to_string(mesh.m_Indices.size()) +
                            " indices, which is not three per triangle");
    // Each index must name a vertex: with 4 vertices, an index of 4 throws and names its position.
    for (std::size_t i = 0; i < mesh.m_Indices.size(); ++i)
        if (mesh.m_Indices[i] >= mesh.m_Vertices.size())
            throw CPhyException("CPhyTriMesh: index " + std::to_string(i) + " is " + std::to_string(mesh.m_Indices[i]) +
                                ", past the mesh's " + std::to_string(mesh.m_Vertices.size()) + " vertices");
}

} // namespace

CPhyTriMesh::CPhyTriMesh(const sds::CTriangleMesh& mesh)
{
    CheckMesh(mesh);
    // The description below points at these member copies, not at the caller's mesh.
    m_Vertices = mesh.m_Vertices;
    m_Indices = mesh.m_Indices;

    sdk::CTriangleMeshDesc desc;
    desc.m_NumVertices = std::uint32_t(m_Vertices.size());
    desc.m_Points = m_Vertices.data();
    // Points are packed CVectors, and each triangle is three 32-bit indices, 12 bytes.
    desc.m_PointStrideBytes = sizeof(sds::CVector);
    desc.m_NumTriangles = std::uint32_t(m_Indices.size() / 3);
    desc.m_Triangles = m_Indices.data();
    desc.m_TriangleStrideBytes = 3 * sizeof(std::uint32_t);

    CPhyMgr& world = *CPhyMgr::GetSingleton();
    const std::uint16_t material = world.GetGfxMaterialIndex(mesh.m_MaterialName);

    details::MemoryWriteBuffer cooked;
    sdk::ITriangleMesh* triangles = nullptr;
    // A failed cook and a failed creation both leave triangles null and raise the same exception.
    if (sdk::CookTriangleMesh(desc, cooked)) {
        details::MemoryReadBuffer reader(cooked.GetData(), cooked.GetCurrentSize());
        triangles = world.GetSdk().CreateTriangleMesh(reader);
    }
    if (!triangles)
        throw CPhyException("Error creating terrain from polygons");

    sdk::CActorDesc actor;
    actor.m_Shapes.push_back(sdk::CShapeDesc::TriangleMesh(triangles));
    actor.m_Shapes.back().m_Material = material;
    try {
        CreateActor(actor);
    } catch (...) {
        world.GetSdk().ReleaseTriangleMesh(*triangles);
        throw;
    }
    // The shape keeps the mesh.
    world.GetSdk().ReleaseTriangleMesh(*triangles);
}

} // namespace physics
