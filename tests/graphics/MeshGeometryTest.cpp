// A mesh's geometry read back from its buffers, as the paged trees' batches
// and the collision meshes take it.

#include <cstdint>
#include <string>
#include <vector>

#include <OGRE/OgreHardwareBufferManager.h>
#include <OGRE/OgreMeshManager.h>
#include <OGRE/OgreSubMesh.h>
#include <gtest/gtest.h>

#include "graphics/ogre/MeshGeometry.h"
#include "support/OgreTestEnvironment.h"

namespace {

// A triangle of one buffer: each vertex its position, then texture
// coordinates of `type` as its last element. The buffer holds the floats 1, 2, 3, ...
Ogre::MeshPtr Triangle(Ogre::VertexElementType type)
{
    COgreTestEnvironment::Get();
    Ogre::MeshPtr mesh =
        Ogre::MeshManager::getSingleton().createManual("TexCoords" + std::to_string(type) + ".mesh", Ogre::RGN_DEFAULT);
    Ogre::SubMesh* sub = mesh->createSubMesh();
    sub->useSharedVertices = false;
    sub->vertexData = new Ogre::VertexData();
    sub->vertexData->vertexCount = 3;
    Ogre::VertexDeclaration* declaration = sub->vertexData->vertexDeclaration;
    declaration->addElement(0, 0, Ogre::VET_FLOAT3, Ogre::VES_POSITION);
    declaration->addElement(0, 12, type, Ogre::VES_TEXTURE_COORDINATES);
    const std::size_t vertexSize = declaration->getVertexSize(0);
    Ogre::HardwareVertexBufferSharedPtr buffer = Ogre::HardwareBufferManager::getSingleton().createVertexBuffer(
        vertexSize, 3, Ogre::HardwareBuffer::HBU_STATIC, true);
    std::vector<float> values(3 * vertexSize / sizeof(float));
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<float>(i + 1);
    buffer->writeData(0, values.size() * sizeof(float), values.data());
    sub->vertexData->vertexBufferBinding->setBinding(0, buffer);
    const std::uint16_t faces[] = {0, 1, 2};
    sub->indexData->indexBuffer = Ogre::HardwareBufferManager::getSingleton().createIndexBuffer(
        Ogre::HardwareIndexBuffer::IT_16BIT, 3, Ogre::HardwareBuffer::HBU_STATIC, true);
    sub->indexData->indexBuffer->writeData(0, sizeof faces, faces);
    sub->indexData->indexCount = 3;
    return mesh;
}

} // namespace

// Texture coordinates are two numbers of a float element; one of a single
// number, of shorts, bytes or doubles gives none (the batches take zero), not
// what lies past the vertex and, for the last vertex, past the buffer.
TEST(MeshGeometry, TextureCoordinatesOnlyFromTwoFloatsOrMore)
{
    const struct
    {
        Ogre::VertexElementType m_Type;
        bool m_Read;
    } cases[] = {{Ogre::VET_FLOAT1, false},  {Ogre::VET_SHORT2, false}, {Ogre::VET_UBYTE4_NORM, false},
                 {Ogre::VET_DOUBLE2, false}, {Ogre::VET_FLOAT2, true},  {Ogre::VET_FLOAT3, true},
                 {Ogre::VET_FLOAT4, true}};
    for (const auto& c : cases) {
        const Ogre::MeshPtr mesh = Triangle(c.m_Type);
        const wrappers::CMeshGeometry geometry = wrappers::ReadMeshGeometry(*mesh);
        ASSERT_EQ(1u, geometry.m_Sources.size());
        const wrappers::CMeshGeometry::CVertices& vertices = geometry.m_Sources[0];
        EXPECT_EQ(3u, vertices.m_Positions.size()) << c.m_Type;
        EXPECT_EQ(std::vector<std::uint32_t>({0, 1, 2}), geometry.m_SubMeshes[0].m_Indices) << c.m_Type;
        if (!c.m_Read) {
            EXPECT_TRUE(vertices.m_TexCoords.empty()) << c.m_Type;
        } else {
            // Each vertex's fourth and fifth floats.
            const float stride =
                static_cast<float>(mesh->getSubMesh(0)->vertexData->vertexDeclaration->getVertexSize(0) / 4);
            ASSERT_EQ(3u, vertices.m_TexCoords.size()) << c.m_Type;
            for (int v = 0; v < 3; ++v)
                EXPECT_EQ(Ogre::Vector2(v * stride + 4, v * stride + 5), vertices.m_TexCoords[v]) << c.m_Type;
        }
        Ogre::MeshManager::getSingleton().remove(mesh);
    }
}
