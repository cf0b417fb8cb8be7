/*
 * Checks a mesh file's chunks against each other before the engine loads them, reporting through
 * Damaged or Refuse counts, indices and references that point past what the file holds. WalkMesh
 * runs one CMeshWalk over a CBytes reader: Walk takes the mesh chunk and hands each child chunk to
 * ReadPart, which passes it to the reader for geometry, sub-meshes, levels of detail, edge lists,
 * poses or animations. Across chunks the walk keeps the shared vertices, the sub-meshes read so
 * far with their level-of-detail index counts, the number of levels, each pose's target and
 * running totals checked against the buffer, sub-mesh, pose and key-frame limits. Chunk order
 * matters: bone assignments need the geometry before them, names, extremes, levels and targets can
 * only name sub-meshes already read, an edge list read before the levels may only name level 0,
 * and a pose key frame can only take poses read before it.
 */
#include "core/ogre/MeshFileWalk.h"

#include <OgreAnimationTrack.h>
#include <OgreHardwareVertexBuffer.h>
#include <OgreMeshFileFormat.h>
#include <OgreRenderOperation.h>
#include <OgreSkeleton.h>
#include <OgreSkeletonFileFormat.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace wrappers {
namespace meshfile {

namespace {

// One vertex element as the file gives it: the binding of the buffer it lies in, its type and
// meaning in the engine's VertexElementType and VertexElementSemantic numbering, and its byte
// offset within one vertex.
struct CElement
{
    std::uint16_t m_Source;
    std::uint16_t m_Type;
    std::uint16_t m_Semantic;
    // With its type's size, the offset must fit inside its buffer's vertex size; ReadGeometry
    // checks this once every buffer of the set is read.
    std::uint16_t m_Offset;
};

// A set of vertices as the file describes them: how many, their elements and
// the vertex size of each buffer, by the index it is bound to.
struct CVertices
{
    // Bone assignments, faces, edges, poses and morphs all check their vertex indices against this
    // count.
    std::uint32_t m_Count = 0;
    std::vector<CElement> m_Elements;
    // Keyed by binding; ReadVertexBuffer refuses a second buffer on a binding, so each binding has
    // one size.
    std::map<std::uint16_t, std::uint16_t> m_VertexSizes;

    // The engine takes the first element of a meaning.
    const CElement* Find(Ogre::VertexElementSemantic semantic) const
    {
        // The pointer is into m_Elements, so it holds only while nothing more is added; elements
        // are added only in ReadGeometry's declaration loop, before any Find.
        for (const CElement& element : m_Elements)
            if (element.m_Semantic == semantic)
                return &element;
        return nullptr;
    }
};

// What later chunks need of a sub-mesh: its own vertices, and the index counts its levels of
// detail may borrow from.
struct CSubMesh
{
    // Null when the sub-mesh uses the shared vertices.
    std::unique_ptr<CVertices> m_Own;
    // The number of indices of each lower level of detail's buffer.
    std::vector<std::uint64_t> m_LodIndexCounts;
};

// Byte size of an element type by the engine's own table, e.g. 12 for VET_FLOAT3; it is called
// only on elements that have passed ReadElement's type check.
std::size_t TypeSize(std::uint16_t type)
{
    return Ogre::VertexElement::getTypeSize(static_cast<Ogre::VertexElementType>(type));
}

// Walks a mesh's chunks as the engine's mesh reader does (MeshSerializerImpl
// and its older versions): it reads each chunk's contents, not its length,
// and a loop of chunks ends at the first id it does not take there. The
// lengths the engine writes are short where an animation holds a base key
// frame or a morph key frame a flag, so they are judged only against the file.
class CMeshWalk
{
public:
    // Holds the reader by reference, so the CBytes must outlive the walk; the version picks the
    // layout of the chunks whose fields changed between formats.
    CMeshWalk(CBytes& bytes, EMeshVersion version) : m_Bytes(bytes), m_Version(version) {}

    // After the loop, anything left in the bytes, such as a chunk of an id the loop does not take,
    // goes to RefuseRest.
    void Walk()
    {
        if (!m_Bytes.NextChunk({Ogre::M_MESH}))
            Damaged("no mesh follows its header");
        // The mesh chunk's single flag is read only to move past it.
        m_Bytes.Bool("the mesh");
        // NextChunk fills these with the id and length of each chunk it takes.
        std::uint16_t id = 0;
        std::uint32_t length = 0;
        while (m_Bytes.NextChunk({Ogre::M_GEOMETRY, Ogre::M_SUBMESH, Ogre::M_MESH_SKELETON_LINK,
                                  Ogre::M_MESH_BONE_ASSIGNMENT, Ogre::M_MESH_LOD_LEVEL, Ogre::M_MESH_BOUNDS,
                                  Ogre::M_SUBMESH_NAME_TABLE, Ogre::M_EDGE_LISTS, Ogre::M_POSES, Ogre::M_ANIMATIONS,
                                  Ogre::M_TABLE_EXTREMES},
                                 id, length))
            ReadPart(id, length);
        if (!m_Bytes.AtEnd())
            m_Bytes.RefuseRest();
    }

private:
    // True for the given version and every later one, as EMeshVersion orders them.
    bool Since(EMeshVersion version) const { return m_Version >= version; }

    // NextChunk has already read the chunk's header; length is the whole chunk's, header included,
    // and only the extremes use it. Ids Walk cannot pass fall to the default and are ignored.
    void ReadPart(std::uint16_t id, std::uint32_t length)
    {
        switch (id) {
        case Ogre::M_GEOMETRY:
            // A second set would replace the one that sub-meshes and bone assignments were already
            // checked against.
            if (m_Shared)
                Damaged("its shared vertices are given twice");
            m_Shared = std::make_unique<CVertices>();
            ReadGeometry(*m_Shared);
            break;
        case Ogre::M_SUBMESH:
            ReadSubMesh();
            break;
        case Ogre::M_MESH_SKELETON_LINK:
            // Only the name's bytes are consumed; the skeleton is not opened here.
            m_Bytes.Line("the skeleton's name");
            break;
        case Ogre::M_MESH_BONE_ASSIGNMENT:
            // Mesh-level assignments move shared vertices, so the geometry chunk must come before
            // them.
            if (!m_Shared)
                Damaged("a bone moves shared vertices, but there are none");
            ReadBoneAssignment(*m_Shared);
            break;
        case Ogre::M_MESH_LOD_LEVEL:
            ReadLevelsOfDetail();
            break;
        case Ogre::M_MESH_BOUNDS:
            ReadBounds();
            break;
        case Ogre::M_SUBMESH_NAME_TABLE:
            // Names are consumed but not kept; each index must name a sub-mesh already read, so
            // the table must follow the sub-meshes.
            while (m_Bytes.NextChunk({Ogre::M_SUBMESH_NAME_TABLE_ELEMENT})) {
                const std::uint16_t index = m_Bytes.U16("a sub-mesh's name");
                m_Bytes.Line("a sub-mesh's name");
                if (index >= m_SubMeshes.size())
                    Damaged("a name is given to sub-mesh " + Text(index) + " of " + Text(m_SubMeshes.size()));
            }
            break;
        case Ogre::M_EDGE_LISTS:
            while (m_Bytes.NextChunk({Ogre::M_EDGE_LIST_LOD}))
                ReadEdgeList();
            break;
        case Ogre::M_POSES:
            while (m_Bytes.NextChunk({Ogre::M_POSE}))
                ReadPose();
            break;
        case Ogre::M_ANIMATIONS:
            while (m_Bytes.NextChunk({Ogre::M_ANIMATION}))
                ReadAnimation();
            break;
        case Ogre::M_TABLE_EXTREMES: {
            // The reader takes the number of points from the chunk's length.
            const std::uint16_t index = m_Bytes.U16("the extreme points");
            if (index >= m_SubMeshes.size())
                Damaged("extreme points are given for sub-mesh " + Text(index) + " of its " + Text(m_SubMeshes.size()));
            // The length counts the header and the 2-byte index, and the rest must be whole
            // 12-byte points; the first test keeps the subtraction from wrapping below zero. E.g.
            // header + 2 + 36 bytes is three points, header + 2 + 30 is refused.
            if (length < kChunkHeaderSize + 2 || (length - kChunkHeaderSize - 2) % 12 != 0)
                Damaged("extreme points of " + Text(length) + " bytes are no whole points");
            m_Bytes.Skip(length - kChunkHeaderSize - 2, "the extreme points");
            break;
        }
        default:
            break;
        }
    }

    // The reader makes a box of the corners, which the engine asserts are in order.
    void ReadBounds()
    {
        float corners[6];
        for (float& value : corners)
            value = m_Bytes.Finite("a corner of the bounds");
        // The radius is only checked to be finite; nothing compares it with the box.
        m_Bytes.Finite("the bounds' radius");
        // Equal corners pass, so a flat box or a single point is taken.
        if (corners[0] > corners[3] || corners[1] > corners[4] || corners[2] > corners[5])
            Damaged("its bounds' lower corner lies past their upper one");
    }

    // Counts buffers over the whole mesh: one for each vertex buffer, each non-empty sub-mesh
    // index list, each generated level's own index buffer and each morph key frame.
    void CountBuffer()
    {
        if (++m_Buffers > kMaxBuffers)
            Refuse("of more than the " + Text(kMaxBuffers) + " vertex and index buffers one may have");
    }

    // Declarations and buffers may come in any order until another id, but a buffer is measured
    // against the elements declared before it; the elements are checked against the buffers only
    // after the loop.
    void ReadGeometry(CVertices& vertices)
    {
        vertices.m_Count = m_Bytes.U32("the vertices");
        std::uint16_t id = 0;
        std::uint32_t length = 0;
        while (m_Bytes.NextChunk({Ogre::M_GEOMETRY_VERTEX_DECLARATION, Ogre::M_GEOMETRY_VERTEX_BUFFER}, id, length)) {
            if (id == Ogre::M_GEOMETRY_VERTEX_DECLARATION) {
                while (m_Bytes.NextChunk({Ogre::M_GEOMETRY_VERTEX_ELEMENT}))
                    vertices.m_Elements.push_back(ReadElement());
            } else {
                // A buffer read before its declaration finds no elements, sums to 0 and is refused
                // in ReadVertexBuffer.
                ReadVertexBuffer(vertices);
            }
        }
        // E.g. a count of 0 with no buffer passes; a count of 4 with none is refused.
        if (vertices.m_Count > 0 && vertices.m_VertexSizes.empty())
            Damaged(Text(vertices.m_Count) + " vertices have no buffer");
        for (const CElement& element : vertices.m_Elements) {
            const auto buffer = vertices.m_VertexSizes.find(element.m_Source);
            if (buffer == vertices.m_VertexSizes.end())
                Damaged("a vertex element is in buffer " + Text(element.m_Source) + ", which the vertices do not have");
            // E.g. a VET_FLOAT3 at offset 12 needs a vertex of at least 24 bytes.
            if (element.m_Offset + TypeSize(element.m_Type) > buffer->second)
                Damaged("a vertex element at byte " + Text(element.m_Offset) + " reaches past its vertex of " +
                        Text(buffer->second) + " bytes");
        }
        // The program reads every mesh's positions and normals as three
        // numbers each (collision), and so does the engine when it animates them.
        const CElement* position = vertices.Find(Ogre::VES_POSITION);
        // An empty set may lack positions; any vertices must have them.
        if (vertices.m_Count > 0 && !position)
            Damaged("vertices have no positions");
        const CElement* normal = vertices.Find(Ogre::VES_NORMAL);
        if ((position && position->m_Type != Ogre::VET_FLOAT3) || (normal && normal->m_Type != Ogre::VET_FLOAT3))
            Damaged("vertices' positions or normals are not three numbers each");
    }

    // Reads an element chunk's five 16-bit fields; the fifth is read and not kept.
    CElement ReadElement()
    {
        CElement element{};
        element.m_Source = m_Bytes.U16("a vertex element");
        element.m_Type = m_Bytes.U16("a vertex element");
        element.m_Semantic = m_Bytes.U16("a vertex element");
        element.m_Offset = m_Bytes.U16("a vertex element");
        m_Bytes.U16("a vertex element");
        // Both checks rest on the engine's enum order: types up to VET_USHORT4_NORM and meanings
        // from VES_POSITION to VES_TANGENT are taken.
        if (element.m_Type > Ogre::VET_USHORT4_NORM)
            Damaged("a vertex element is of an unknown type (" + Text(element.m_Type) + ")");
        if (element.m_Semantic < Ogre::VES_POSITION || element.m_Semantic > Ogre::VES_TANGENT)
            Damaged("a vertex element has an unknown meaning (" + Text(element.m_Semantic) + ")");
        return element;
    }

    // The stated vertex size must equal the summed sizes of the elements declared for this
    // binding, e.g. a VET_FLOAT3 position and a VET_FLOAT3 normal on binding 0 need exactly 24.
    void ReadVertexBuffer(CVertices& vertices)
    {
        const std::uint16_t binding = m_Bytes.U16("a vertex buffer");
        const std::uint16_t vertexSize = m_Bytes.U16("a vertex buffer");
        std::size_t elementsSize = 0;
        for (const CElement& element : vertices.m_Elements)
            if (element.m_Source == binding)
                elementsSize += TypeSize(element.m_Type);
        if (vertexSize == 0 || vertexSize != elementsSize)
            Damaged("a vertex buffer's vertices of " + Text(vertexSize) + " bytes do not match their elements' " +
                    Text(elementsSize));
        if (!vertices.m_VertexSizes.emplace(binding, vertexSize).second)
            Damaged("two vertex buffers are bound to " + Text(binding));
        // The data chunk must be the very next one.
        if (!m_Bytes.NextChunk({Ogre::M_GEOMETRY_VERTEX_BUFFER_DATA}))
            Damaged("a vertex buffer has no data");
        CountBuffer();
        m_Bytes.NeedItems(vertices.m_Count, vertexSize, "vertices");
        // The product is formed in 64 bits, since a 32-bit count times a 16-bit size can pass 32
        // bits.
        m_Bytes.Skip(std::uint64_t(vertices.m_Count) * vertexSize, "vertices");
    }

    // Reads the material name, the shared flag, the index count and width, the indices, its own
    // geometry when not shared, and then any operation, bone and texture-alias chunks.
    void ReadSubMesh()
    {
        // Each call adds one sub-mesh, so testing for equality before reading keeps the count at
        // most kMaxSubMeshes.
        if (m_SubMeshes.size() == kMaxSubMeshes)
            Refuse("of more than the " + Text(kMaxSubMeshes) + " sub-meshes one may have");
        // The levels of detail are given for the sub-meshes read before them.
        if (m_HasLevelsOfDetail)
            Damaged("a sub-mesh follows the levels of detail");
        m_Bytes.Line("a sub-mesh's material");
        const bool shared = m_Bytes.Bool("a sub-mesh");
        const std::uint32_t count = m_Bytes.U32("a sub-mesh");
        const bool wide = m_Bytes.Bool("a sub-mesh");
        // The span is used as one past the highest index read: with 10 vertices a span of 10
        // passes and 11 is reported as vertex 10.
        const std::uint64_t span = m_Bytes.IndexSpan(count, wide);
        // An empty index list makes no buffer and is not counted.
        if (count > 0)
            CountBuffer();
        CSubMesh sub;
        if (!shared) {
            // Own geometry must be the chunk right after the indices.
            if (!m_Bytes.NextChunk({Ogre::M_GEOMETRY}))
                Damaged("a sub-mesh has no vertices");
            sub.m_Own = std::make_unique<CVertices>();
            ReadGeometry(*sub.m_Own);
        } else if (!m_Shared) {
            Damaged("a sub-mesh uses shared vertices, but there are none");
        }
        const CVertices& vertices = shared ? *m_Shared : *sub.m_Own;
        if (span > vertices.m_Count)
            Damaged("a sub-mesh's faces use vertex " + Text(span - 1) + " of its " + Text(vertices.m_Count));
        std::uint16_t id = 0;
        std::uint32_t length = 0;
        while (m_Bytes.NextChunk(
            {Ogre::M_SUBMESH_OPERATION, Ogre::M_SUBMESH_BONE_ASSIGNMENT, Ogre::M_SUBMESH_TEXTURE_ALIAS}, id, length)) {
            if (id == Ogre::M_SUBMESH_OPERATION) {
                const std::uint16_t operation = m_Bytes.U16("a sub-mesh's drawing");
                // Only the operation types from OT_POINT_LIST to OT_TRIANGLE_FAN in the engine's
                // numbering are taken.
                if (operation < Ogre::RenderOperation::OT_POINT_LIST ||
                    operation > Ogre::RenderOperation::OT_TRIANGLE_FAN)
                    Damaged("a sub-mesh is drawn in an unknown way (" + Text(operation) + ")");
            } else if (id == Ogre::M_SUBMESH_BONE_ASSIGNMENT) {
                // A shared sub-mesh has no own vertices (m_Own is null) for bones to move.
                if (shared)
                    Damaged("a sub-mesh of shared vertices has bones of its own");
                ReadBoneAssignment(*sub.m_Own);
            } else {
                // A texture alias is two strings, both read and not kept.
                m_Bytes.Line("a texture alias");
                m_Bytes.Line("a texture alias");
            }
        }
        // Added only once all its chunks are read, so indices into m_SubMeshes count whole
        // sub-meshes in file order.
        m_SubMeshes.push_back(std::move(sub));
    }

    // Each assignment names a vertex index and a bone index; the weight after them is only checked
    // to be finite.
    void ReadBoneAssignment(const CVertices& vertices)
    {
        const std::uint32_t vertex = m_Bytes.U32("a bone assignment");
        const std::uint16_t bone = m_Bytes.U16("a bone assignment");
        m_Bytes.Finite("a bone assignment");
        if (vertex >= vertices.m_Count)
            Damaged("a bone moves vertex " + Text(vertex) + " of " + Text(vertices.m_Count));
        if (bone >= OGRE_MAX_NUM_BONES)
            Damaged("a vertex is moved by bone " + Text(bone) + ", past the " + Text(OGRE_MAX_NUM_BONES) +
                    " a skeleton may have");
    }

    // The vertices of a sub-mesh's faces, for its levels of detail.
    const CVertices& FaceVertices(const CSubMesh& sub) const { return sub.m_Own ? *sub.m_Own : *m_Shared; }

    // The layout depends on the version: from 1.41 a string comes first, before 1.100 a manual
    // flag follows the count, and from 1.100 each level says by its own chunk id whether it is
    // manual or generated.
    void ReadLevelsOfDetail()
    {
        // A second set would be added to the first, which the reader does not expect.
        if (m_HasLevelsOfDetail)
            Damaged("its levels of detail are given twice");
        m_HasLevelsOfDetail = true;
        bool manual = false;
        if (Since(EMeshVersion::V1_41))
            m_Bytes.Line("the levels of detail");
        const std::uint16_t levels = m_Bytes.U16("the levels of detail");
        if (!Since(EMeshVersion::V1_100))
            manual = m_Bytes.Bool("the levels of detail");
        // The mesh itself is the first level.
        if (levels == 0)
            Damaged("its levels of detail number 0, without even the mesh itself");
        // Kept so edge lists can be checked against the number of levels.
        m_LodLevels = levels;
        // Level 0 is the mesh itself, so only levels 1 to levels - 1 have data: e.g. a count of 3
        // reads two levels.
        for (std::uint16_t level = 1; level < levels; ++level) {
            const std::string what = "level of detail " + Text(level);
            std::uint16_t id = 0;
            std::uint32_t length = 0;
            if (Since(EMeshVersion::V1_100)) {
                if (!m_Bytes.NextChunk({Ogre::M_MESH_LOD_MANUAL, Ogre::M_MESH_LOD_GENERATED}, id, length))
                    Damaged(what + " is missing");
                // Four bytes the walk does not check.
                m_Bytes.Skip(4, kLevel);
                if (id == Ogre::M_MESH_LOD_MANUAL)
                    RefuseManualLevel(m_Bytes.Line(kLevel));
                // Newer layout: within the level's chunk, one block of faces for each sub-mesh, in
                // sub-mesh order.
                for (CSubMesh& sub : m_SubMeshes)
                    ReadGeneratedFaces(sub, level, what);
            } else {
                if (!m_Bytes.NextChunk({Ogre::M_MESH_LOD_USAGE}))
                    Damaged(what + " is missing");
                m_Bytes.Skip(4, kLevel);
                if (manual) {
                    if (!m_Bytes.NextChunk({Ogre::M_MESH_LOD_MANUAL}))
                        Damaged(what + " is missing");
                    RefuseManualLevel(m_Bytes.Line(kLevel));
                }
                // Older layout: one generated chunk for each sub-mesh, in sub-mesh order.
                for (CSubMesh& sub : m_SubMeshes) {
                    if (!m_Bytes.NextChunk({Ogre::M_MESH_LOD_GENERATED}))
                        Damaged(what + " is missing for a sub-mesh");
                    const std::uint32_t count = m_Bytes.U32(kLevel);
                    const bool wide = m_Bytes.Bool(kLevel);
                    CheckFaces(sub, m_Bytes.IndexSpan(count, wide), what);
                    // Both layouts add one count to each sub-mesh per level, so m_LodIndexCounts[k
                    // - 1] is level k's count, which ReadGeneratedFaces indexes by a borrowed
                    // level's number.
                    sub.m_LodIndexCounts.push_back(count);
                }
            }
        }
    }

    // A level of detail that is another mesh: when that one cannot be loaded,
    // the engine makes an entity of no mesh and fails.
    [[noreturn]] static void RefuseManualLevel(const std::string& mesh)
    {
        Refuse("whose far levels of detail are other meshes (" + mesh + "), which the program does not take");
    }

    // Reads one sub-mesh's faces at one generated level: the count and start of the indices drawn,
    // and then either a new index buffer (borrowed is -1) or the number of an earlier level whose
    // buffer is drawn from.
    void ReadGeneratedFaces(CSubMesh& sub, std::uint16_t level, const std::string& what)
    {
        const std::uint32_t count = m_Bytes.U32(kLevel);
        const std::uint32_t start = m_Bytes.U32(kLevel);
        // All 32 bits taken as signed, so 0xFFFFFFFF reads as -1.
        const auto borrowed = static_cast<std::int32_t>(m_Bytes.U32(kLevel));
        std::uint64_t bufferCount = 0;
        if (borrowed == -1) {
            const bool wide = m_Bytes.Bool(kLevel);
            const std::uint32_t indices = m_Bytes.U32(kLevel);
            CheckFaces(sub, m_Bytes.IndexSpan(indices, wide), what);
            CountBuffer();
            bufferCount = indices;
        } else {
            // The faces of a lower level, by its number.
            if (borrowed < 1 || borrowed >= level)
                Damaged(what + " takes the faces of level " + Text(static_cast<std::uint32_t>(borrowed)) +
                        ", which it cannot");
            bufferCount = sub.m_LodIndexCounts[static_cast<std::size_t>(borrowed) - 1];
        }
        // Summed in 64 bits so a start near the 32-bit limit cannot wrap; e.g. with a buffer of
        // 300 indices, start 270 and count 30 pass, count 31 is refused.
        if (std::uint64_t(start) + count > bufferCount)
            Damaged(what + " draws indices " + Text(start) + " to " + Text(std::uint64_t(start) + count) + " of " +
                    Text(bufferCount));
        // The whole buffer's count is stored, not the count drawn, so a level borrowing this one
        // is checked against the full buffer.
        sub.m_LodIndexCounts.push_back(bufferCount);
    }

    void CheckFaces(const CSubMesh& sub, std::uint64_t span, const std::string& what) const
    {
        const CVertices& vertices = FaceVertices(sub);
        if (span > vertices.m_Count)
            Damaged(what + " uses vertex " + Text(span - 1) + " of " + Text(vertices.m_Count));
    }

    // The vertices an edge group names: with shared vertices, 0 are those
    // and n the sub-mesh n - 1's, else n the sub-mesh n's.
    const CVertices& EdgeGroupVertices(std::uint32_t set) const
    {
        if (m_Shared && set == 0)
            return *m_Shared;
        // Set 0 was taken above when there are shared vertices, so set - 1 cannot fall below 0.
        const std::uint64_t index = m_Shared ? set - std::uint64_t(1) : set;
        // A sub-mesh on shared vertices has no set of its own to name.
        if (index >= m_SubMeshes.size() || !m_SubMeshes[index].m_Own)
            Damaged("an edge group names vertices the mesh does not have (" + Text(set) + ")");
        return *m_SubMeshes[index].m_Own;
    }

    // What the group checks need of an edge triangle: its vertex set and one past its highest
    // vertex index.
    struct CTriangle
    {
        std::uint32_t m_Set;
        std::uint64_t m_Span;
    };

    // Reads one level's edge list: its level and manual flag, then the triangles, then each group
    // with its edges, checking triangles and edges against the vertices of the group they are in.
    void ReadEdgeList()
    {
        const char* const what = "an edge list";
        const std::uint16_t level = m_Bytes.U16(what);
        // A manual level has its edges in its own mesh.
        if (m_Bytes.Bool(what))
            return;
        // Readers of the older formats put the edges at that level whatever
        // the levels are, and all drop those given before without freeing them.
        if (level >= m_LodLevels)
            Damaged("edges are given for level of detail " + Text(level) + " of " + Text(m_LodLevels));
        // m_EdgeLevels makes a level given twice a fault here, not a second list.
        if (!m_EdgeLevels.insert(level).second)
            Damaged("edges are given twice for level of detail " + Text(level));
        // From 1.40 one more flag follows, read and not kept.
        if (Since(EMeshVersion::V1_40))
            m_Bytes.Bool(what);
        const std::uint32_t triangleCount = m_Bytes.U32(what);
        const std::uint32_t groupCount = m_Bytes.U32(what);
        // 4 + 4 + 12 + 12 + 16 = 48 bytes, matching what the loop below reads and skips per
        // triangle.
        const std::uint64_t triangleSize = 4 + 4 + 3 * 4 + 3 * 4 + 4 * 4;
        // Must stay before the vector below, which is sized from the count in the file.
        m_Bytes.NeedItems(triangleCount, triangleSize, "edge triangles");
        std::vector<CTriangle> triangles(triangleCount);
        for (CTriangle& triangle : triangles) {
            m_Bytes.U32(what);
            triangle.m_Set = m_Bytes.U32(what);
            triangle.m_Span = m_Bytes.IndexSpan(3, true);
            m_Bytes.Skip(3 * 4 + 4 * 4, what);
        }
        // Each group holds its set and its edge count, plus its first triangle and triangle count
        // from 1.40: 8 or 16 bytes after its chunk header.
        const std::uint64_t groupSize = kChunkHeaderSize + (Since(EMeshVersion::V1_40) ? 16 : 8);
        m_Bytes.NeedItems(groupCount, groupSize, "edge groups");
        // Each group's vertex set and its number of vertices.
        std::vector<std::pair<std::uint32_t, std::uint32_t>> groups;
        std::uint64_t grouped = 0;
        for (std::uint32_t group = 0; group < groupCount; ++group) {
            if (!m_Bytes.NextChunk({Ogre::M_EDGE_GROUP}))
                Damaged("an edge list lacks its groups");
            const std::uint32_t set = m_Bytes.U32(what);
            const CVertices& vertices = EdgeGroupVertices(set);
            groups.emplace_back(set, vertices.m_Count);
            if (Since(EMeshVersion::V1_40)) {
                const std::uint32_t first = m_Bytes.U32(what);
                const std::uint32_t count = m_Bytes.U32(what);
                // Summed in 64 bits so first near the 32-bit limit cannot wrap.
                if (std::uint64_t(first) + count > triangleCount)
                    Damaged("an edge group's triangles reach past the " + Text(triangleCount) + " of its list");
                // The engine goes through every group's triangles for each
                // shadow: groups sharing them would multiply the work.
                grouped += count;
                if (grouped > triangleCount)
                    Damaged("edge groups share their triangles");
                // The check above keeps first + count within triangleCount, so this 32-bit sum
                // does not wrap.
                for (std::uint32_t t = first; t < first + count; ++t)
                    if (triangles[t].m_Set != set || triangles[t].m_Span > vertices.m_Count)
                        Damaged("an edge group's triangle uses vertices it does not have");
            }
            const std::uint32_t edgeCount = m_Bytes.U32(what);
            // Each edge is six 4-byte numbers and a 1-byte flag: 25 bytes.
            m_Bytes.NeedItems(edgeCount, 6 * 4 + 1, "edges");
            for (std::uint32_t edge = 0; edge < edgeCount; ++edge) {
                const std::uint32_t first = m_Bytes.U32(what);
                const std::uint32_t second = m_Bytes.U32(what);
                const std::uint64_t span = m_Bytes.IndexSpan(2, true);
                m_Bytes.Skip(2 * 4, what);
                const bool degenerate = m_Bytes.Bool(what);
                // A degenerate edge has only one triangle, so its second index is not checked.
                if (first >= triangleCount || (!degenerate && second >= triangleCount) || span > vertices.m_Count)
                    Damaged("an edge joins triangles or vertices the edge list does not have");
            }
        }
        // Before groups named their triangles, the reader put each in the
        // group its vertex set numbers (all in one, when there is one), and
        // the engine asserts that the sets agree.
        if (!Since(EMeshVersion::V1_40))
            for (const CTriangle& triangle : triangles) {
                // E.g. with groups for sets 0 and 1, a triangle of set 1 goes to group 1 and must
                // fit its vertices; with one group, every triangle goes there and must carry that
                // group's set.
                const std::size_t group = groups.size() == 1 ? 0 : triangle.m_Set;
                if (group >= groups.size() || groups[group].first != triangle.m_Set ||
                    triangle.m_Span > groups[group].second)
                    Damaged("an edge list's triangle uses vertices it does not have");
            }
    }

    // The vertices an animation or a pose moves: 0 the shared ones, n those of sub-mesh n - 1.
    const CVertices& Target(std::uint16_t target, const std::string& what) const
    {
        if (target == 0) {
            if (!m_Shared)
                Damaged(what + " moves shared vertices, but there are none");
            return *m_Shared;
        }
        // Sub-meshes are numbered from 1 here, so a target equal to the number of sub-meshes names
        // the last one.
        if (target > m_SubMeshes.size())
            Damaged(what + " moves sub-mesh " + Text(target - 1) + " of " + Text(m_SubMeshes.size()));
        if (!m_SubMeshes[target - 1].m_Own)
            Damaged(what + " moves a sub-mesh of shared vertices as its own");
        return *m_SubMeshes[target - 1].m_Own;
    }

    // The pose's target is stored at the pose's index in m_Poses, which is the number pose key
    // frames give to take it.
    void ReadPose()
    {
        if (m_Poses.size() == kMaxPoses)
            Refuse("of more than the " + Text(kMaxPoses) + " poses one may have");
        m_Bytes.Line("a pose");
        const std::uint16_t target = m_Bytes.U16("a pose");
        const bool normals = Since(EMeshVersion::V1_8) && m_Bytes.Bool("a pose");
        const CVertices& vertices = Target(target, "a pose");
        if (normals && !vertices.Find(Ogre::VES_NORMAL))
            Damaged("a pose moves normals its vertices do not have");
        while (m_Bytes.NextChunk({Ogre::M_POSE_VERTEX})) {
            const std::uint32_t vertex = m_Bytes.U32("a pose");
            // Three floats of offset per vertex, or six when the pose also moves normals.
            m_Bytes.Finites(normals ? 6 : 3, "a pose");
            if (vertex >= vertices.m_Count)
                Damaged("a pose moves vertex " + Text(vertex) + " of " + Text(vertices.m_Count));
        }
        m_Poses.push_back(target);
    }

    // Each track must be morph or pose, must match its key frames' kind, and may move a target
    // only once within this animation; track and key-frame totals run over the whole mesh.
    void ReadAnimation()
    {
        ReadAnimationHead(m_Bytes, m_Animations, Ogre::M_ANIMATION_BASEINFO);
        std::set<std::uint16_t> targets;
        while (m_Bytes.NextChunk({Ogre::M_ANIMATION_TRACK})) {
            CountTrack(m_Tracks);
            const std::uint16_t type = m_Bytes.U16("an animation track");
            const std::uint16_t target = m_Bytes.U16("an animation track");
            if (type != Ogre::VAT_MORPH && type != Ogre::VAT_POSE)
                Damaged("an animation track is of an unknown kind (" + Text(type) + ")");
            // The set is per animation, so two animations may move the same vertices.
            if (!targets.insert(target).second)
                Damaged("an animation moves the same vertices in two tracks");
            const CVertices& vertices = Target(target, "an animation");
            std::uint16_t id = 0;
            std::uint32_t length = 0;
            while (m_Bytes.NextChunk({Ogre::M_ANIMATION_MORPH_KEYFRAME, Ogre::M_ANIMATION_POSE_KEYFRAME}, id, length)) {
                if (++m_KeyFrames > kMaxKeyFrames)
                    Refuse("of more than the " + Text(kMaxKeyFrames) + " key frames one may have");
                if ((id == Ogre::M_ANIMATION_MORPH_KEYFRAME) != (type == Ogre::VAT_MORPH))
                    Damaged("an animation track holds key frames of another kind");
                // The key frame's time is only checked to be finite.
                m_Bytes.Finite("a key frame");
                if (id == Ogre::M_ANIMATION_MORPH_KEYFRAME)
                    ReadMorphKeyFrame(vertices, target);
                else
                    ReadPoseKeyFrame(target);
            }
        }
    }

    // The engine moves the vertices by every pose a key frame takes, each
    // frame: a pose taken again and again would multiply the work.
    void ReadPoseKeyFrame(std::uint16_t target)
    {
        // Per key frame, so one pose may appear in several key frames but only once in each.
        std::set<std::uint16_t> taken;
        while (m_Bytes.NextChunk({Ogre::M_ANIMATION_POSE_REF})) {
            const std::uint16_t pose = m_Bytes.U16("a key frame");
            m_Bytes.Finite("a key frame");
            // A pose must already be read and move the same vertices as the track.
            if (pose >= m_Poses.size() || m_Poses[pose] != target)
                Damaged("a key frame takes pose " + Text(pose) + ", which is not of its vertices");
            if (!taken.insert(pose).second)
                Damaged("a key frame takes pose " + Text(pose) + " twice");
        }
    }

    void ReadMorphKeyFrame(const CVertices& vertices, std::uint16_t target)
    {
        const bool normals = Since(EMeshVersion::V1_8) && m_Bytes.Bool("a key frame");
        // The engine morphs the positions (and normals) of a buffer that holds
        // only them, and takes every key frame of the vertices as it takes the first.
        const auto morph = m_MorphNormals.emplace(target, normals);
        if (morph.first->second != normals)
            Damaged("some key frames of a morph move normals and some do not");
        const CElement* position = vertices.Find(Ogre::VES_POSITION);
        const CElement* normal = vertices.Find(Ogre::VES_NORMAL);
        // ReadGeometry has already checked that each element's binding is in m_VertexSizes.
        const std::size_t size = position ? vertices.m_VertexSizes.at(position->m_Source) : 0;
        // Positions alone mean offset 0 in a 12-byte vertex; with normals, positions at 0 and
        // normals at 12 of the same 24-byte vertex.
        const bool alone =
            position && position->m_Offset == 0 &&
            (normals ? size == 24 && normal && normal->m_Source == position->m_Source && normal->m_Offset == 12
                     : size == 12);
        if (!alone)
            Damaged("a morph animation moves positions that do not have a buffer to themselves");
        CountBuffer();
        // Each key frame holds a full copy of the vertices: 12 or 24 bytes each.
        m_Bytes.NeedItems(vertices.m_Count, normals ? 24 : 12, "morphed vertices");
        m_Bytes.Skip(std::uint64_t(vertices.m_Count) * (normals ? 24 : 12), "morphed vertices");
    }

    CBytes& m_Bytes;
    EMeshVersion m_Version;
    // Null until a geometry chunk at the mesh level.
    std::unique_ptr<CVertices> m_Shared;
    std::vector<CSubMesh> m_SubMeshes;
    bool m_HasLevelsOfDetail = false;
    // 1 until a level-of-detail chunk is read, as the mesh itself is level 0.
    std::size_t m_LodLevels = 1;
    // The levels of detail edges are given for.
    std::set<std::uint16_t> m_EdgeLevels;
    // Each pose's target.
    std::vector<std::uint16_t> m_Poses;
    // Whether each morphed target's key frames move normals.
    std::map<std::uint16_t, bool> m_MorphNormals;
    // These totals run over the whole mesh and are checked against their limits as each item is
    // read.
    std::size_t m_Animations = 0;
    std::size_t m_Tracks = 0;
    std::size_t m_KeyFrames = 0;
    std::size_t m_Buffers = 0;
};

} // namespace

// A fresh walk per call, so no state is carried from one mesh to the next.
void WalkMesh(CBytes& in, EMeshVersion version)
{
    CMeshWalk(in, version).Walk();
}

} // namespace meshfile
} // namespace wrappers
