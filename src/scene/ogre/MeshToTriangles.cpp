/*
 * Turns an Ogre mesh placed with a position, rotation and scale into world-space triangle meshes,
 * one per sub-mesh, each keyed by the mesh name, the placement's exact float bits and the sub-mesh
 * number. Sub-meshes whose key `isBaked` accepts are skipped, and if none remain the mesh geometry
 * is never read. `TriangleMeshKey` builds the same key for one sub-mesh, so callers can test it
 * before converting.
 */
#include "scene/ogre/MeshToTriangles.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "graphics/ogre/MeshGeometry.h"

namespace wrappers {

namespace {

// Writes the float's raw bits as a comma and eight hex digits, so keys match only for bit-equal
// values; 1.0f gives ",3f800000". Ten chars hold the comma, eight digits and the terminator.
void AppendBits(std::string& key, float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    char text[10];
    std::snprintf(text, sizeof text, ",%08x", static_cast<unsigned>(bits));
    key += text;
}

// The mesh's name and the placement; the sub-mesh's number goes after it.
std::string PlacementKey(const Ogre::Mesh& mesh, const Ogre::Vector3& position, const Ogre::Quaternion& rotation,
                         const Ogre::Vector3& scale)
{
    std::string key = mesh.getName() + "@";
    for (float value : {position.x, position.y, position.z, rotation.w, rotation.x, rotation.y, rotation.z, scale.x,
                        scale.y, scale.z})
        AppendBits(key, value);
    return key;
}

} // namespace

std::string TriangleMeshKey(const Ogre::Mesh& mesh, std::size_t subMesh, const Ogre::Vector3& position,
                            const Ogre::Quaternion& rotation, const Ogre::Vector3& scale)
{
    return PlacementKey(mesh, position, rotation, scale) + "#" + std::to_string(subMesh);
}

void MeshToTriangles(const Ogre::Mesh& mesh, CTriangleMeshes& output, const Ogre::Vector3& position,
                     const Ogre::Quaternion& rotation, const Ogre::Vector3& scale, const sds::CIsBaked& isBaked)
{
    const std::string placement = PlacementKey(mesh, position, rotation, scale);
    std::vector<std::string> keys;
    bool wanted = false;
    // A baked sub-mesh keeps an empty key as its slot, so indices still line up with the
    // geometry's sub-meshes below.
    for (std::size_t i = 0; i < mesh.getNumSubMeshes(); ++i) {
        keys.push_back(placement + "#" + std::to_string(i));
        if (isBaked && isBaked(keys.back()))
            keys.back().clear();
        else
            wanted = true;
    }
    if (!wanted)
        return;

    CMeshGeometry geometry = ReadMeshGeometry(mesh);
    std::vector<std::vector<sds::CVector>> placed(geometry.m_Sources.size());
    for (std::size_t s = 0; s < geometry.m_Sources.size(); ++s) {
        placed[s].reserve(geometry.m_Sources[s].m_Positions.size());
        for (const Ogre::Vector3& p : geometry.m_Sources[s].m_Positions) {
            // Scale is applied first, then rotation, then translation.
            const Ogre::Vector3 world = rotation * (p * scale) + position;
            placed[s].emplace_back(world.x, world.y, world.z);
        }
    }
    // The last sub-mesh of a source takes its points rather than a copy.
    std::vector<std::size_t> users(placed.size());
    // Both bounds apply because the key count comes from the mesh and the sub-mesh count from the
    // read geometry.
    for (std::size_t i = 0; i < geometry.m_SubMeshes.size() && i < keys.size(); ++i)
        if (!keys[i].empty())
            ++users[geometry.m_SubMeshes[i].m_Source];
    for (std::size_t i = 0; i < geometry.m_SubMeshes.size() && i < keys.size(); ++i) {
        if (keys[i].empty())
            continue;
        CMeshGeometry::CSubMesh& sub = geometry.m_SubMeshes[i];
        auto triangles = std::make_shared<sds::CTriangleMesh>();
        triangles->m_MaterialName = sub.m_Material;
        // Counting down, only the source's last wanted sub-mesh moves the points; earlier ones
        // copy them.
        if (--users[sub.m_Source] == 0)
            triangles->m_Vertices = std::move(placed[sub.m_Source]);
        else
            triangles->m_Vertices = placed[sub.m_Source];
        triangles->m_Indices = std::move(sub.m_Indices);
        triangles->m_Key = keys[i];
        output.push_back(std::move(triangles));
    }
}

} // namespace wrappers
