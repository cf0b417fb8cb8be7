/*
 * Reads a mesh's geometry back from its hardware buffers into plain vectors. ReadMeshGeometry
 * walks the sub-meshes in order and gets each one's vertex source through ReadVertices, which
 * locks one buffer per vertex element (positions, normals, texture coordinates) through
 * ReadElement. For triangle lists it also gets the indices through ReadIndices. The shared vertex
 * data is read at most once, and every sub-mesh that uses it points at that same source index.
 */
#include "graphics/ogre/MeshGeometry.h"

#include <OGRE/OgreHardwareBufferManager.h>
#include <OGRE/OgreSubMesh.h>

namespace wrappers {

namespace {

// Reads one element of every vertex, as floats, through `store`.
template <class Store>
void ReadElement(const Ogre::VertexData& data, const Ogre::VertexElement* element, Store&& store)
{
    if (!element)
        return;
    const Ogre::HardwareVertexBufferSharedPtr buffer = data.vertexBufferBinding->getBuffer(element->getSource());
    Ogre::HardwareBufferLockGuard lock(buffer, Ogre::HardwareBuffer::HBL_READ_ONLY);
    // The data starts vertexStart whole vertices into the buffer: with vertexStart 10 and a vertex
    // size of 32 bytes, reading begins 320 bytes in.
    const auto* base = static_cast<const unsigned char*>(lock.pData) + data.vertexStart * buffer->getVertexSize();
    for (std::size_t i = 0; i < data.vertexCount; ++i) {
        float* values = nullptr;
        // This call adds the element's offset within the vertex. The buffer is locked read-only,
        // so the const_cast only serves the call's signature and nothing is written through it.
        element->baseVertexPointerToElement(const_cast<unsigned char*>(base + i * buffer->getVertexSize()), &values);
        store(values);
    }
}

CMeshGeometry::CVertices ReadVertices(const Ogre::VertexData& data)
{
    CMeshGeometry::CVertices vertices;
    vertices.m_Positions.reserve(data.vertexCount);
    const Ogre::VertexDeclaration& declaration = *data.vertexDeclaration;
    // A source without a given element leaves that vector empty, so the three vectors may differ
    // in length.
    ReadElement(data, declaration.findElementBySemantic(Ogre::VES_POSITION),
                [&](const float* v) { vertices.m_Positions.emplace_back(v[0], v[1], v[2]); });
    ReadElement(data, declaration.findElementBySemantic(Ogre::VES_NORMAL),
                [&](const float* v) { vertices.m_Normals.emplace_back(v[0], v[1], v[2]); });
    // Two numbers are read: coordinates of one, or of bytes or shorts, would
    // be read past their vertex, the last vertex's past the buffer.
    const Ogre::VertexElement* texCoords = declaration.findElementBySemantic(Ogre::VES_TEXTURE_COORDINATES);
    if (texCoords && Ogre::VertexElement::getBaseType(texCoords->getType()) == Ogre::VET_FLOAT1 &&
        Ogre::VertexElement::getTypeCount(texCoords->getType()) >= 2)
        ReadElement(data, texCoords, [&](const float* v) { vertices.m_TexCoords.emplace_back(v[0], v[1]); });
    return vertices;
}

std::vector<std::uint32_t> ReadIndices(const Ogre::IndexData& data)
{
    std::vector<std::uint32_t> indices;
    const Ogre::HardwareIndexBufferSharedPtr& buffer = data.indexBuffer;
    if (!buffer || data.indexCount == 0)
        return indices;
    indices.reserve(data.indexCount);
    Ogre::HardwareBufferLockGuard lock(buffer, Ogre::HardwareBuffer::HBL_READ_ONLY);
    if (buffer->getType() == Ogre::HardwareIndexBuffer::IT_32BIT) {
        // indexStart counts indices, not bytes, because the offset is added to a typed pointer.
        const auto* values = static_cast<const std::uint32_t*>(lock.pData) + data.indexStart;
        indices.assign(values, values + data.indexCount);
    } else {
        const auto* values = static_cast<const std::uint16_t*>(lock.pData) + data.indexStart;
        indices.assign(values, values + data.indexCount);
    }
    // A trailing partial triangle is dropped: 8 indices become 8 / 3 * 3 = 6.
    indices.resize(indices.size() / 3 * 3);
    return indices;
}

} // namespace

CMeshGeometry ReadMeshGeometry(const Ogre::Mesh& mesh)
{
    CMeshGeometry geometry;
    // SIZE_MAX means the shared vertex data has not been read yet.
    std::size_t sharedSource = SIZE_MAX;
    for (const Ogre::SubMesh* sub : mesh.getSubMeshes()) {
        CMeshGeometry::CSubMesh part;
        part.m_Material = sub->getMaterialName();
        if (sub->useSharedVertices) {
            if (sharedSource == SIZE_MAX) {
                sharedSource = geometry.m_Sources.size();
                geometry.m_Sources.push_back(ReadVertices(*mesh.sharedVertexData));
            }
            part.m_Source = sharedSource;
        } else {
            part.m_Source = geometry.m_Sources.size();
            geometry.m_Sources.push_back(ReadVertices(*sub->vertexData));
        }
        // Other operation types still get their vertex source, but their m_Indices stays empty.
        if (sub->operationType == Ogre::RenderOperation::OT_TRIANGLE_LIST)
            part.m_Indices = ReadIndices(*sub->indexData);
        geometry.m_SubMeshes.push_back(std::move(part));
    }
    return geometry;
}

} // namespace wrappers
