// A drop zone's meshes and skeletons are checked before the rendering engine
// reads them: every file the program ships and every part the engine writes,
// in each format it reads, pass; hostile files are refused with their reason,
// the same from memory and from an open file read a window at a time.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <OGRE/Ogre.h>
#include <OGRE/OgreDefaultHardwareBufferManager.h>
#include <OGRE/OgreDistanceLodStrategy.h>
#include <OGRE/OgreEdgeListBuilder.h>
#include <OGRE/OgreLodStrategy.h>
#include <OGRE/OgreMeshSerializer.h>
#include <OGRE/OgreSkeletonSerializer.h>
#include <boost/filesystem.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/ogre/MeshFileCheck.h"
#include "support/TempDir.h"

namespace {

// The engine without a window, for the whole test program: meshes are made
// in memory and written by the engine's own writer. The replay of the fuzz
// target's seeds reads through it too.
class CEngine : public ::testing::Environment
{
public:
    // The log manager is made before the root, so the root takes it instead of making its own; its
    // one log is the default, written neither to the debugger nor to a file. The root gets no
    // plugin, configuration or log file names, and the default buffer manager keeps vertex and
    // index buffers in ordinary memory, which is all a test without a render system or window can
    // have.
    void SetUp() override
    {
        (new Ogre::LogManager())->createLog("MeshFileCheck", true, false, true);
        m_Root = std::make_unique<Ogre::Root>("", "", "");
        m_Buffers = std::make_unique<Ogre::DefaultHardwareBufferManager>();
    }

    // Undoes SetUp in reverse. Loaded meshes and skeletons hold buffers, so both managers are
    // emptied while the buffer manager still exists; the root goes next, and the log manager, made
    // by hand, is deleted by hand last.
    void TearDown() override
    {
        Ogre::MeshManager::getSingleton().removeAll();
        Ogre::SkeletonManager::getSingleton().removeAll();
        m_Buffers.reset();
        m_Root.reset();
        delete Ogre::LogManager::getSingletonPtr();
    }

private:
    // Owned here so that TearDown decides the order in which the root and the buffer manager go.
    std::unique_ptr<Ogre::Root> m_Root;
    std::unique_ptr<Ogre::DefaultHardwareBufferManager> m_Buffers;
};

// gtest takes ownership of the environment, runs its SetUp before the first test and its TearDown
// after the last; the constant exists only so the call runs during static initialisation.
[[maybe_unused]] ::testing::Environment* const kEngine = ::testing::AddGlobalTestEnvironment(new CEngine);

// Reads the whole file in binary, so no byte is altered; a file that cannot be opened gives an
// empty string.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string CheckBytes(const std::string& bytes)
{
    // The check takes a byte pointer and a count; an empty string passes a count of 0.
    return wrappers::CheckMeshFile(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

// As the resource folders check a file: open, and left at its start.
std::string CheckOpenFile(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    const std::string reason = wrappers::CheckMeshFile(file);
    // The check may read the file, but must leave its position at byte 0, so that the reader after
    // it still starts at the header.
    EXPECT_EQ(0, std::ftell(file)) << path;
    std::fclose(file);
    return reason;
}

// Both ways in, which must agree.
std::string Check(const std::string& bytes)
{
    // The bytes go to a temporary file so the same input reaches both ways in; a disagreement
    // fails the test, and the reason from memory is the one returned.
    CTempDir folder;
    std::ofstream(folder.File("file"), std::ios::binary) << bytes;
    const std::string reason = CheckBytes(bytes);
    EXPECT_EQ(reason, CheckOpenFile(folder.File("file")));
    return reason;
}

// Little-endian, low byte first: U16(0x1000) is the byte 0x00 and then 0x10.
std::string U16(std::uint16_t value)
{
    return std::string{static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}

std::string U32(std::uint32_t value)
{
    // Low half first, so 0x12345678 becomes the bytes 78 56 34 12.
    return U16(static_cast<std::uint16_t>(value & 0xFFFF)) + U16(static_cast<std::uint16_t>(value >> 16));
}

std::uint32_t Get32(const std::string& bytes, std::size_t at)
{
    // Copies four bytes in the host's order instead of casting the pointer, so a field at an odd
    // offset is read without an unaligned access.
    std::uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

void Put16(std::string& bytes, std::size_t at, std::uint16_t value)
{
    // Two bytes are replaced by two, so nothing after them moves.
    bytes.replace(at, 2, U16(value));
}

void Put32(std::string& bytes, std::size_t at, std::uint32_t value)
{
    // Four bytes replaced by four, so every offset found earlier still holds.
    bytes.replace(at, 4, U32(value));
}

// A chunk as the engine writes one: its id, its length with the header, its contents.
std::string Chunk(std::uint16_t id, const std::string& contents)
{
    // The length counts the six bytes of id and length too: Chunk(0x7777, "xxxx") is ten bytes
    // long and says 10.
    return U16(id) + U32(static_cast<std::uint32_t>(6 + contents.size())) + contents;
}

// Puts `replacement` for `length` bytes at `at`, and mends the lengths of the chunks around it.
void Splice(std::string& bytes, std::size_t at, std::size_t length, const std::string& replacement,
            const std::vector<std::size_t>& around)
{
    // The change in size is added to the length field two bytes into each enclosing chunk;
    // unsigned arithmetic wraps, so a shorter replacement lowers the length by the right amount.
    // Splicing in the ten-byte unknown part adds 10 to the mesh chunk's length at byte 28.
    bytes.replace(at, length, replacement);
    for (const std::size_t chunk : around)
        Put32(bytes, chunk + 2, static_cast<std::uint32_t>(Get32(bytes, chunk + 2) + replacement.size() - length));
}

// The header has an id but no length: 2 bytes of id, 23 of version text and a newline, so the mesh
// chunk after it starts at byte 26, the byte the damaged-part reasons name.
const std::string kMeshHeader = U16(0x1000) + "[MeshSerializer_v1.100]\n";
const std::size_t kMeshChunk = kMeshHeader.size();

// Where the mesh's first part of the id is, by the lengths of those before it
// (the engine writes them right up to the animations).
std::size_t MeshPart(const std::string& bytes, std::uint16_t id)
{
    // Starts past the mesh chunk's six-byte header and its one-byte flag, at byte 33, then hops
    // from chunk to chunk by their lengths; the low 16 bits of the four bytes at a chunk's start
    // are its id. The walk ends only when it finds the id, so the part must be in the file.
    std::size_t at = kMeshChunk + 6 + 1;
    while (Get32(bytes, at) % 0x10000 != id)
        at += Get32(bytes, at + 2);
    return at;
}
// Relative to the directory the tests run in, as every data path here is.
const std::string kMeshes = "../data/gfx/meshes/";

// The shipped cube and where its parts are: one sub-mesh of 16-bit indices
// and vertices of its own, then its drawing, bounds and name table.
struct CCube
{
    // Each offset follows from the one before: the sub-mesh starts at 33; its material name ends
    // at a newline and the shared-vertices flag follows; then a four-byte index count, a one-byte
    // width flag and the 16-bit indices, two bytes each; then the geometry chunk, whose first
    // vertex element lies past its header, vertex count, declaration header and element header.
    // The drawing and the bounds are reached by skipping whole chunks by their lengths.
    CCube() : m_Bytes(ReadFile(kMeshes + "Cube.mesh"))
    {
        m_SubMesh = kMeshChunk + 6 + 1;
        m_Shared = m_Bytes.find('\n', m_SubMesh + 6) + 1;
        m_IndexCount = m_Shared + 1;
        m_Indices = m_IndexCount + 4 + 1;
        m_Geometry = m_Indices + 2 * Get32(m_Bytes, m_IndexCount);
        m_FirstElement = m_Geometry + 6 + 4 + 6 + 6;
        m_Operation = m_Geometry + Get32(m_Bytes, m_Geometry + 2);
        m_Bounds = m_Operation + Get32(m_Bytes, m_Operation + 2);
    }

    std::string m_Bytes;
    // Offsets into m_Bytes; cases copy the bytes before writing at them, so the cube itself never
    // changes.
    std::size_t m_SubMesh, m_Shared, m_IndexCount, m_Indices, m_Geometry, m_FirstElement, m_Operation, m_Bounds;
};

// A shipped terrain tile and where its levels of detail are: the number of
// them, then each lower level's chunk of faces for every sub-mesh, the first
// sub-mesh's with a buffer of its own.
struct CTile
{
    // The level count follows the newline of the strategy's name, the first level's chunk follows
    // the two-byte count, and the second is found by skipping the first by its length.
    CTile() : m_Bytes(ReadFile("../data/Skorvel/HomeField/HomeField.0.0.0.mesh"))
    {
        m_Lod = MeshPart(m_Bytes, 0x8000);
        m_Levels = m_Bytes.find('\n', m_Lod + 6) + 1;
        m_FirstLevel = m_Levels + 2;
        m_SecondLevel = m_FirstLevel + Get32(m_Bytes, m_FirstLevel + 2);
    }

    // The first sub-mesh's faces of a level: their count, start, borrowed buffer, then a buffer's.
    static std::size_t Faces(std::size_t level) { return level + 6 + 4; }

    std::string m_Bytes;
    std::size_t m_Lod, m_Levels, m_FirstLevel, m_SecondLevel;
};

Ogre::HardwareVertexBufferSharedPtr VertexBuffer(std::size_t vertexSize, const std::vector<float>& values)
{
    // The vertex count comes from the bytes given: nine floats of 12-byte positions give 36 / 12 =
    // 3 vertices, and the buffer is then filled from exactly that many bytes, so the values must
    // make whole vertices.
    const std::size_t count = values.size() * sizeof(float) / vertexSize;
    Ogre::HardwareVertexBufferSharedPtr buffer = Ogre::HardwareBufferManager::getSingleton().createVertexBuffer(
        vertexSize, count, Ogre::HardwareBuffer::HBU_STATIC, true);
    buffer->writeData(0, buffer->getSizeInBytes(), values.data());
    return buffer;
}

Ogre::IndexData* Faces(Ogre::HardwareIndexBuffer::IndexType type, std::size_t start, std::size_t count)
{
    // Three indices, 0, 1 and 2, in the width asked for; start and count pick which of them are
    // drawn, so a level can draw part of a buffer.
    auto* faces = new Ogre::IndexData();
    faces->indexBuffer =
        Ogre::HardwareBufferManager::getSingleton().createIndexBuffer(type, 3, Ogre::HardwareBuffer::HBU_STATIC, true);
    const std::uint32_t wide[] = {0, 1, 2};
    const std::uint16_t narrow[] = {0, 1, 2};
    // The array of the matching width is written, since the buffer's size is three indices of that
    // width.
    faces->indexBuffer->writeData(0, faces->indexBuffer->getSizeInBytes(),
                                  type == Ogre::HardwareIndexBuffer::IT_32BIT ? static_cast<const void*>(wide)
                                                                              : narrow);
    faces->indexStart = start;
    faces->indexCount = count;
    return faces;
}

// Three vertices: positions in a buffer of their own (as a morph needs
// them), normals and texture coordinates in a second, unless `interleaved`.
Ogre::VertexData* Triangle(bool interleaved)
{
    // Positions are always source 0 at offset 0. Kept apart, normals sit at 0 and texture
    // coordinates at 12 of source 1, a 20-byte vertex; interleaved, they follow the position at 12
    // and 24 of source 0, a 32-byte vertex.
    auto* vertices = new Ogre::VertexData();
    vertices->vertexCount = 3;
    Ogre::VertexDeclaration* declaration = vertices->vertexDeclaration;
    const unsigned short second = interleaved ? 0 : 1;
    declaration->addElement(0, 0, Ogre::VET_FLOAT3, Ogre::VES_POSITION);
    declaration->addElement(second, interleaved ? 12 : 0, Ogre::VET_FLOAT3, Ogre::VES_NORMAL);
    declaration->addElement(second, interleaved ? 24 : 12, Ogre::VET_FLOAT2, Ogre::VES_TEXTURE_COORDINATES);
    const std::vector<float> positions = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    // Five floats per vertex, a normal then texture coordinates: every normal is 0, 0, 1 and the
    // coordinates are (0, 0), (1, 0) and (0, 1).
    const std::vector<float> rest = {0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 1, 0, 1};
    if (interleaved) {
        std::vector<float> all;
        // Three position floats then five others per vertex, 8 floats or 32 bytes, matching the
        // offsets declared above.
        for (int v = 0; v < 3; ++v) {
            all.insert(all.end(), positions.begin() + 3 * v, positions.begin() + 3 * v + 3);
            all.insert(all.end(), rest.begin() + 5 * v, rest.begin() + 5 * v + 5);
        }
        vertices->vertexBufferBinding->setBinding(0, VertexBuffer(32, all));
    } else {
        vertices->vertexBufferBinding->setBinding(0, VertexBuffer(12, positions));
        vertices->vertexBufferBinding->setBinding(1, VertexBuffer(20, rest));
    }
    return vertices;
}

// Own gives each sub-mesh vertices of its own, Shared makes both use the mesh's, Mixed makes the
// first share and the second keep its own.
enum class EVertices { Own, Shared, Mixed };

struct CMeshOptions
{
    // How the two sub-meshes get their vertices.
    EVertices m_Vertices = EVertices::Own;
    // Puts the second sub-mesh's positions in one buffer with its normals and coordinates, which
    // its morph then has to move.
    bool m_InterleavedMorph = false;
    // A change to make before the mesh is written.
    std::function<void(Ogre::Mesh&)> m_Spoil;
};

// A mesh of two sub-meshes with every part the engine writes: texture
// aliases, bones (the skeleton is not there), levels of detail (the lowest
// borrowing the faces of the one before it), bounds, names, extreme points,
// edge lists, poses and a pose animation of the first vertices, and a morph
// of the second sub-mesh's own ones. Sub-meshes have vertices of their own,
// share the mesh's, or (as the engine's reader cannot take with edge lists) one of each.
Ogre::MeshPtr MakeMesh(const CMeshOptions& options = CMeshOptions())
{
    // The manager will not hold two meshes of one name, so each call names its mesh anew:
    // Made1.mesh, Made2.mesh and so on.
    static int serial = 0;
    Ogre::MeshPtr mesh =
        Ogre::MeshManager::getSingleton().createManual("Made" + std::to_string(++serial) + ".mesh", Ogre::RGN_DEFAULT);
    // Formats before 1.41 take only distances.
    mesh->setLodStrategy(&Ogre::DistanceLodBoxStrategy::getSingleton());
    // Shared and Mixed both need the mesh's own vertices.
    const bool shared = options.m_Vertices != EVertices::Own;
    if (shared)
        mesh->sharedVertexData = Triangle(false);
    for (int s = 0; s < 2; ++s) {
        Ogre::SubMesh* sub = mesh->createSubMesh();
        sub->useSharedVertices =
            options.m_Vertices == EVertices::Shared || (options.m_Vertices == EVertices::Mixed && s == 0);
        if (!sub->useSharedVertices)
            sub->vertexData = Triangle(s == 1 && options.m_InterleavedMorph);
        // The new sub-mesh comes with index data of its own, freed here before the one made below
        // takes its place.
        delete sub->indexData;
        // The first sub-mesh gets 16-bit indices and the second 32-bit, so both widths are
        // written.
        sub->indexData =
            Faces(s == 0 ? Ogre::HardwareIndexBuffer::IT_16BIT : Ogre::HardwareIndexBuffer::IT_32BIT, 0, 3);
        sub->addTextureAlias("diffuse", "White.dds");
        // Own vertices are moved by bone 1 and the shared ones below by bone 0; a sub-mesh on
        // shared vertices gets no assignments of its own.
        for (unsigned v = 0; v < 3 && !sub->useSharedVertices; ++v)
            sub->addBoneAssignment(Ogre::VertexBoneAssignment{v, 1, 1.0f});
    }
    for (unsigned v = 0; v < 3 && shared; ++v)
        mesh->addBoneAssignment(Ogre::VertexBoneAssignment{v, 0, 1.0f});
    mesh->nameSubMesh("first", 0);
    mesh->nameSubMesh("second", 1);
    mesh->setSkeletonName("Made.skeleton");
    // Three levels: level 0 is the mesh itself, and levels 1 and 2 get their usages and faces
    // below.
    mesh->_setLodInfo(3);
    for (unsigned short level = 1; level < 3; ++level) {
        Ogre::MeshLodUsage usage;
        // Levels 1 and 2 start at 100 and 200; the strategy turns that into the value it compares.
        usage.userValue = 100.0f * level;
        usage.value = mesh->getLodStrategy()->transformUserValue(usage.userValue);
        mesh->_setLodUsage(level, usage);
        for (unsigned short s = 0; s < 2; ++s) {
            Ogre::IndexData* faces = Faces(Ogre::HardwareIndexBuffer::IT_16BIT, 0, 3);
            // Level 2 reuses the index buffer of level 1, kept at index 0 because the list holds
            // levels from 1 up, and draws only indices 1 and 2 of it.
            if (level == 2) {
                faces->indexBuffer = mesh->getSubMesh(s)->mLodFaceList[0]->indexBuffer;
                faces->indexStart = 1;
                faces->indexCount = 2;
            }
            mesh->_setSubMeshLodFaceList(s, level, faces);
        }
    }
    mesh->_setBounds(Ogre::AxisAlignedBox(0, 0, 0, 1, 1, 1));
    mesh->_setBoundingSphereRadius(1.0f);
    // Extremes are asked for on the second sub-mesh only, so the file holds them for one sub-mesh
    // and not the other.
    mesh->getSubMesh(1)->generateExtremes(4);
    // Built once every level's faces are in place, since edge lists are made for each level.
    mesh->buildEdgeList();
    // Poses and their animation move the shared vertices, or else the first sub-mesh's.
    const unsigned short posed = shared ? 0 : 1;
    // Pose target 0 is the shared vertices and 1 the first sub-mesh's; the second pose carries a
    // normal as well as an offset.
    mesh->createPose(posed, "up")->addVertex(0, Ogre::Vector3(0, 1, 0));
    mesh->createPose(posed, "side")->addVertex(1, Ogre::Vector3(1, 0, 0), Ogre::Vector3(0, 1, 0));
    Ogre::Animation* poses = mesh->createAnimation("Poses", 1.0f);
    Ogre::VertexAnimationTrack* poseTrack =
        poses->createVertexTrack(posed, mesh->getVertexDataByTrackHandle(posed), Ogre::VAT_POSE);
    // At time 0 the first pose is whole; at 1 the two are blended half and half, so both poses are
    // referred to by key frames.
    poseTrack->createVertexPoseKeyFrame(0.0f)->addPoseReference(0, 1.0f);
    Ogre::VertexPoseKeyFrame* blend = poseTrack->createVertexPoseKeyFrame(1.0f);
    blend->addPoseReference(0, 0.5f);
    blend->addPoseReference(1, 0.5f);
    // Only when the second sub-mesh has vertices of its own, as in Own and Mixed; its track
    // handle, 2, is its index plus one.
    if (!mesh->getSubMesh(1)->useSharedVertices) {
        Ogre::Animation* morph = mesh->createAnimation("Morph", 1.0f);
        morph->setUseBaseKeyFrame(true, 0.0f, "");
        Ogre::VertexAnimationTrack* morphTrack =
            morph->createVertexTrack(2, mesh->getSubMesh(1)->vertexData, Ogre::VAT_MORPH);
        // Two key frames, at times 0 and 1, each a buffer of three 12-byte positions; the first
        // vertex's z is k, 0 then 1.
        for (int k = 0; k < 2; ++k)
            morphTrack->createVertexMorphKeyFrame(1.0f * k)->setVertexBuffer(
                VertexBuffer(12, {0, 0, 1.0f * k, 1, 0, 0, 0, 1, 0}));
    }
    // Applied last, so each case breaks one thing in a mesh that has every other part.
    if (options.m_Spoil)
        options.m_Spoil(*mesh);
    return mesh;
}

std::string Written(const Ogre::Mesh& mesh, Ogre::MeshVersion version = Ogre::MESH_VERSION_LATEST,
                    Ogre::Serializer::Endian endian = Ogre::Serializer::ENDIAN_LITTLE)
{
    // The engine writes meshes only to files, so the mesh goes through a temporary one and is read
    // back; the latest format and little-endian unless asked otherwise.
    CTempDir folder;
    Ogre::MeshSerializer().exportMesh(&mesh, folder.File("Made.mesh"), version, endian);
    return ReadFile(folder.File("Made.mesh"));
}

std::string Written(const CMeshOptions& options)
{
    // A fresh mesh for every call, so one case's change never reaches another.
    return Written(*MakeMesh(options));
}

// Skeletons as the engine writes them: a bone's length leaves its name out.
const std::string kSkeletonHeader = U16(0x1000) + "[Serializer_v1.80]\n";

std::string Bone(std::uint16_t handle)
{
    // A bone is its name and newline, its handle, and 28 zero bytes: a position of 12 and a
    // rotation of 16. The length is then set to 36, 6 + 2 + 28, leaving the name out: Bone(0) is
    // 39 bytes but says 36.
    const std::string bone = Chunk(0x2000, "b" + std::to_string(handle) + "\n" + U16(handle) + std::string(28, '\0'));
    return bone.substr(0, 2) + U32(36) + bone.substr(6);
}

std::string Parent(std::uint16_t child, std::uint16_t parent)
{
    // Child first, then parent.
    return Chunk(0x3000, U16(child) + U16(parent));
}

std::string Track(std::uint16_t bone)
{
    // The track chunk holds its bone and one key frame of 32 zero bytes: a time of 4, a rotation
    // of 16 and a translation of 12.
    return Chunk(0x4100, U16(bone) + Chunk(0x4110, std::string(4 + 16 + 12, '\0')));
}

std::string Animation(const std::string& name, const std::string& tracks)
{
    // The name and newline, four zero bytes of length, then the tracks.
    return Chunk(0x4000, name + "\n" + std::string(4, '\0') + tracks);
}

// Bones 0, 1 and 2 in a chain: 1's parent is 0 and 2's is 1.
const std::string kThreeBones = Bone(0) + Bone(1) + Bone(2) + Parent(1, 0) + Parent(2, 1);

struct CCase
{
    const char* m_Name;
    // Made only when the case is checked, so each case gets bytes of its own.
    std::function<std::string()> m_Bytes;
    // What the refusal says, or "" for a file that passes.
    std::string m_Reason;
};

void ExpectReasons(const std::vector<CCase>& cases)
{
    for (const CCase& c : cases) {
        const std::string reason = Check(c.m_Bytes());
        // A passing file must give exactly nothing; a refusal need only start with the expected
        // words, as many reasons end with sizes found in the file.
        if (c.m_Reason.empty())
            EXPECT_EQ("", reason) << c.m_Name;
        else
            EXPECT_THAT(reason, ::testing::StartsWith(c.m_Reason)) << c.m_Name;
    }
}

} // namespace

TEST(MeshFileCheck, EveryShippedMeshAndSkeletonPasses)
{
    int meshes = 0, skeletons = 0;
    // Every mesh and skeleton under the data folder, at any depth, is checked as the resource
    // folders check one: from an open file.
    for (const auto& entry : boost::filesystem::recursive_directory_iterator("../data")) {
        const std::string kind = entry.path().extension().string();
        if (kind != ".mesh" && kind != ".skeleton")
            continue;
        // The extension picks which count goes up.
        ++(kind == ".mesh" ? meshes : skeletons);
        EXPECT_EQ("", CheckOpenFile(entry.path().string())) << entry.path();
    }
    // The models, the altimeters, the aircraft, the terrain tiles and the skeletons.
    EXPECT_GT(meshes, 0);
    // Both counts above zero, so a missing or empty data folder cannot pass unnoticed.
    EXPECT_GT(skeletons, 0);
}

TEST(MeshFileCheck, EveryPartTheEngineWritesPassesInEveryFormatItReads)
{
    // Every format the engine can still write, latest first; with both byte orders that is ten
    // files per mesh.
    const Ogre::MeshVersion versions[] = {Ogre::MESH_VERSION_LATEST, Ogre::MESH_VERSION_1_8, Ogre::MESH_VERSION_1_7,
                                          Ogre::MESH_VERSION_1_4, Ogre::MESH_VERSION_1_0};
    // Mixed is left out: its edge lists are refused, as the last hostile mesh case shows.
    for (const EVertices vertices : {EVertices::Own, EVertices::Shared}) {
        CMeshOptions options;
        options.m_Vertices = vertices;
        const Ogre::MeshPtr mesh = MakeMesh(options);
        for (const Ogre::MeshVersion version : versions)
            for (const auto endian : {Ogre::Serializer::ENDIAN_LITTLE, Ogre::Serializer::ENDIAN_BIG})
                EXPECT_EQ("", Check(Written(*mesh, version, endian)))
                    << "vertices " << static_cast<int>(vertices) << ", version " << version << ", endian " << endian;
    }

    // Made as a manual resource, so nothing is looked for on disk.
    const Ogre::SkeletonPtr skeleton =
        Ogre::SkeletonManager::getSingleton().create("Written.skeleton", Ogre::RGN_DEFAULT, true);
    skeleton->setBlendMode(Ogre::ANIMBLEND_CUMULATIVE);
    Ogre::Bone* root = skeleton->createBone("root", 0);
    Ogre::Bone* arm = skeleton->createBone("arm", 1);
    Ogre::Bone* hand = skeleton->createBone("hand", 2);
    // A scale other than 1 on the arm and a blend mode other than the default give the writer more
    // than default values to write.
    arm->setScale(2, 2, 2);
    root->addChild(arm);
    arm->addChild(hand);
    // The binding pose is set after the bones are linked, so it takes in the hierarchy.
    skeleton->setBindingPose();
    Ogre::Animation* wave = skeleton->createAnimation("Wave", 1.0f);
    wave->setUseBaseKeyFrame(true, 0.0f, "");
    Ogre::NodeAnimationTrack* track = wave->createNodeTrack(1, arm);
    track->createNodeKeyFrame(0.0f);
    track->createNodeKeyFrame(1.0f)->setScale(Ogre::Vector3(2, 2, 2));
    // The hand's track has one key frame, at 0.5, and Still has no tracks at all, so an empty
    // animation is written too.
    wave->createNodeTrack(2, hand)->createNodeKeyFrame(0.5f);
    skeleton->createAnimation("Still", 0.5f);
    // Three formats, each in both byte orders: six files.
    for (const auto version : {Ogre::SKELETON_VERSION_1_0, Ogre::SKELETON_VERSION_1_8, Ogre::SKELETON_VERSION_LATEST})
        for (const auto endian : {Ogre::Serializer::ENDIAN_LITTLE, Ogre::Serializer::ENDIAN_BIG}) {
            CTempDir folder;
            // The writer writes only files, so each skeleton goes to a temporary one and is read
            // back for the check.
            Ogre::SkeletonSerializer().exportSkeleton(skeleton.get(), folder.File("Made.skeleton"), version, endian);
            EXPECT_EQ("", Check(ReadFile(folder.File("Made.skeleton"))))
                << "version " << version << ", endian " << endian;
        }
}

TEST(MeshFileCheck, HostileMeshesAreRefusedWithTheirReason)
{
    // Read once; each case copies the bytes before changing them.
    const CCube cube;
    const CTile tile;
    // The byte before the indices is the 32-bit flag; m_Geometry counts two bytes per index, so it
    // must be 0.
    ASSERT_EQ(0, cube.m_Bytes[cube.m_Indices - 1]) << "the cube's indices are of 16 bits";
    // Takes the bytes by value, so the change lands on a copy and the cube and tile stay as read.
    const auto spoilt = [](std::string bytes, const std::function<void(std::string&)>& spoil) {
        spoil(bytes);
        return bytes;
    };
    // The change is captured by value, as ExpectReasons calls the returned lambda after the
    // argument is gone; the cube lives to the test's end and is taken by reference.
    const auto cubeWith = [&](const std::function<void(std::string&)>& spoil) {
        return [&cube, spoil, spoilt] { return spoilt(cube.m_Bytes, spoil); };
    };
    const auto tileWith = [&](const std::function<void(std::string&)>& spoil) {
        return [&tile, spoil, spoilt] { return spoilt(tile.m_Bytes, spoil); };
    };
    // Makes and writes a new mesh each time the case runs, with its change applied last.
    const auto madeWith = [](const std::function<void(Ogre::Mesh&)>& spoil) {
        return [spoil] {
            CMeshOptions options;
            options.m_Spoil = spoil;
            return Written(options);
        };
    };
    // A sub-mesh of the mesh's shared vertices and no faces, as small as one can be.
    const std::string emptySubMesh = Chunk(0x4000, std::string("\n\x01", 2) + U32(0) + std::string(1, '\0'));
    // The cube's whole geometry chunk, from its header up to the drawing that follows, reused
    // below as a mesh's shared vertices.
    const std::string cubeVertices = cube.m_Bytes.substr(cube.m_Geometry, cube.m_Operation - cube.m_Geometry);

    // Worked numbers: 4294967295 vertices of 32 bytes need 137438953440 bytes, and as many 16-bit
    // indices need 8589934590; byte 26 is the mesh chunk, right after the header; the unknown part
    // is spliced in at the bounds, so its byte is m_Bounds.
    ExpectReasons({
        {"the cube", cubeWith([](std::string&) {}), ""},
        {"a tile", tileWith([](std::string&) {}), ""},
        {"vertices claimed past the file", cubeWith([&](std::string& b) { Put32(b, cube.m_Geometry + 6, 0xFFFFFFFF); }),
         "it is a damaged mesh: 137438953440 bytes are needed for 4294967295 vertices of 32 bytes, but only"},
        {"indices claimed past the file", cubeWith([&](std::string& b) { Put32(b, cube.m_IndexCount, 0xFFFFFFFF); }),
         "it is a damaged mesh: 8589934590 bytes are needed for 4294967295 indices of 2 bytes, but only"},
        {"a face past the vertices", cubeWith([&](std::string& b) { Put16(b, cube.m_Indices, 60000); }),
         "it is a damaged mesh: a sub-mesh's faces use vertex 60000 of its 24"},
        {"a chunk past the file", cubeWith([&](std::string& b) { Put32(b, kMeshChunk + 2, 0xFFFFFFFF); }),
         "it is a damaged mesh: a part at byte 26 claims 4294967295 bytes, but"},
        {"cut short", cubeWith([&](std::string& b) { b.resize(cube.m_Geometry + 100); }),
         "it is a damaged mesh: a part at byte 26 claims"},
        {"a vertex element past its vertex",
         cubeWith([&](std::string& b) { Put16(b, cube.m_FirstElement + 6, 60000); }),
         "it is a damaged mesh: a vertex element at byte 60000 reaches past its vertex of 32 bytes"},
        {"a vertex element of no type", cubeWith([&](std::string& b) { Put16(b, cube.m_FirstElement + 2, 99); }),
         "it is a damaged mesh: a vertex element is of an unknown type (99)"},
        {"shared vertices that are not there", cubeWith([&](std::string& b) { b[cube.m_Shared] = 1; }),
         "it is a damaged mesh: a sub-mesh uses shared vertices, but there are none"},
        {"a name of a zero byte", cubeWith([&](std::string& b) { b[cube.m_SubMesh + 6] = '\0'; }),
         "it is a damaged mesh: a sub-mesh's material holds a zero byte"},
        {"a flag of neither 0 nor 1", cubeWith([&](std::string& b) { b[cube.m_Shared] = 5; }),
         "it is a damaged mesh: a sub-mesh holds a flag of neither 0 nor 1 (5)"},
        {"drawn in no known way", cubeWith([&](std::string& b) { Put16(b, cube.m_Operation + 6, 99); }),
         "it is a damaged mesh: a sub-mesh is drawn in an unknown way (99)"},
        // The engine asserts that the box of its bounds is one.
        {"bounds inside out", cubeWith([&](std::string& b) { Put32(b, cube.m_Bounds + 6, 0x7F7FFFFF); }),
         "it is a damaged mesh: its bounds' lower corner lies past their upper one"},
        {"bounds of no number", cubeWith([&](std::string& b) { Put32(b, cube.m_Bounds + 6, 0x7FC00000); }),
         "it is a damaged mesh: a corner of the bounds holds a value that is not a finite number"},
        {"a part of no known kind",
         cubeWith([&](std::string& b) { Splice(b, cube.m_Bounds, 0, Chunk(0x7777, "xxxx"), {kMeshChunk}); }),
         "it is a damaged mesh: a part of kind 0x7777 at byte " + std::to_string(cube.m_Bounds) + " is not read there"},
        {"an unknown format", cubeWith([](std::string& b) { b.replace(2, 23, "[MeshSerializer_v9.99]"); }),
         "it is a mesh of an unknown format ([MeshSerializer_v9.99])"},
        {"a format of before 2005", cubeWith([](std::string& b) { b.replace(2, 23, "[MeshSerializer_v1.20]"); }),
         "it is a mesh of the old format [MeshSerializer_v1.20], which the program does not take"},
        {"a sub-mesh bomb",
         [&] {
             std::string subMeshes;
             // 4097 sub-meshes, one past the 4096 allowed; each is an empty name, a shared flag of
             // 1, an index count of 0 and a width flag of 0, thirteen bytes in all.
             for (int s = 0; s < 4097; ++s)
                 subMeshes += emptySubMesh;
             // A mesh chunk: a zero flag, the cube's vertices as the shared ones, then the
             // sub-meshes that use them.
             return kMeshHeader + Chunk(0x3000, std::string(1, '\0') + cubeVertices + subMeshes);
         },
         "it is a mesh of more than the 4096 sub-meshes one may have"},
        {"no levels of detail at all", tileWith([&](std::string& b) { Put16(b, tile.m_Levels, 0); }),
         "it is a damaged mesh: its levels of detail number 0, without even the mesh itself"},
        {"levels of detail claimed past the file", tileWith([&](std::string& b) { Put16(b, tile.m_Levels, 65535); }),
         "it is a damaged mesh: level of detail 3 is missing"},
        {"a lower level's face past the vertices",
         tileWith([&](std::string& b) { Put16(b, CTile::Faces(tile.m_FirstLevel) + 4 + 4 + 4 + 1 + 4, 60000); }),
         "it is a damaged mesh: level of detail 1 uses vertex 60000 of"},
        {"a lower level's faces past its indices",
         tileWith([&](std::string& b) { Put32(b, CTile::Faces(tile.m_FirstLevel), 3000000); }),
         "it is a damaged mesh: level of detail 1 draws indices 0 to 3000000 of"},
        {"a lower level borrowing faces of no level",
         tileWith([&](std::string& b) { Put32(b, CTile::Faces(tile.m_SecondLevel) + 8, 5); }),
         "it is a damaged mesh: level of detail 2 takes the faces of level 5, which it cannot"},
        {"a lower level that is another mesh", tileWith([&](std::string& b) {
             // The second level's chunk is swapped whole for one naming another mesh, and the
             // lengths of the mesh chunk and the level-of-detail chunk are mended.
             Splice(b, tile.m_SecondLevel, Get32(b, tile.m_SecondLevel + 2),
                    Chunk(0x8110, std::string(4, '\0') + "Far.mesh\n"), {kMeshChunk, tile.m_Lod});
         }),
         "it is a mesh whose far levels of detail are other meshes (Far.mesh), which the program does not take"},
        {"every part the engine writes", madeWith([](Ogre::Mesh&) {}), ""},
        {"a pose of a vertex past the vertices",
         madeWith([](Ogre::Mesh& m) { m.getPoseList()[0]->addVertex(50000000, Ogre::Vector3::UNIT_X); }),
         "it is a damaged mesh: a pose moves vertex 50000000 of 3"},
        {"a key frame of no pose", madeWith([](Ogre::Mesh& m) {
             // Track 1 is the first sub-mesh's, as the made mesh has vertices of its own; the only
             // poses are 0 and 1.
             m.getAnimation("Poses")->getVertexTrack(1)->getVertexPoseKeyFrame(0)->addPoseReference(999, 1.0f);
         }),
         "it is a damaged mesh: a key frame takes pose 999, which is not of its vertices"},
        {"a key frame taking a pose twice", madeWith([](Ogre::Mesh& m) {
             // Key frame 1 already takes pose 0, at half weight.
             m.getAnimation("Poses")->getVertexTrack(1)->getVertexPoseKeyFrame(1)->addPoseReference(0, 1.0f);
         }),
         "it is a damaged mesh: a key frame takes pose 0 twice"},
        {"an animation of no sub-mesh",
         madeWith([](Ogre::Mesh& m) { m.getAnimation("Poses")->createVertexTrack(500, Ogre::VAT_POSE); }),
         "it is a damaged mesh: an animation moves sub-mesh 499 of 2"},
        {"an edge group of no vertices",
         madeWith([](Ogre::Mesh& m) { m.getEdgeList(0)->edgeGroups[0].vertexSet = 1000; }),
         "it is a damaged mesh: an edge group names vertices the mesh does not have (1000)"},
        {"edges of a level of detail the mesh does not have",
         [] {
             std::string bytes = Written(CMeshOptions());
             // Past the edge list chunk's header and its first level's chunk header, the two bytes
             // of that level's number become 7, while the mesh has levels 0 to 2.
             Put16(bytes, MeshPart(bytes, 0xB000) + 6 + 6, 7);
             return bytes;
         },
         "it is a damaged mesh: edges are given for level of detail 7 of 3"},
        {"edge groups sharing their triangles", madeWith([](Ogre::Mesh& m) {
             Ogre::EdgeData::EdgeGroupList& groups = m.getEdgeList(0)->edgeGroups;
             // A copy of the first group covers the same triangles a second time.
             groups.push_back(groups.front());
         }),
         "it is a damaged mesh: edge groups share their triangles"},
        {"an edge list's triangle past the vertices",
         madeWith([](Ogre::Mesh& m) { m.getEdgeList(0)->triangles[0].vertIndex[0] = 1000000; }),
         "it is a damaged mesh: an edge group's triangle uses vertices it does not have"},
        {"a bone moving a vertex past the vertices", madeWith([](Ogre::Mesh& m) {
             // Vertex 10000000 in a sub-mesh of three.
             m.getSubMesh(0)->addBoneAssignment(Ogre::VertexBoneAssignment{10000000, 0, 1});
         }),
         "it is a damaged mesh: a bone moves vertex 10000000 of 3"},
        {"a vertex moved by a bone past any skeleton's", madeWith([](Ogre::Mesh& m) {
             // Bone 300 is refused whatever skeleton the mesh names, by the limit of 256 alone.
             m.getSubMesh(0)->addBoneAssignment(Ogre::VertexBoneAssignment{0, 300, 1});
         }),
         "it is a damaged mesh: a vertex is moved by bone 300, past the 256 a skeleton may have"},
        {"a morph of positions sharing their buffer",
         [] {
             CMeshOptions options;
             // The second sub-mesh's positions share their 32-byte buffer with normals and
             // coordinates, and its morph still moves them.
             options.m_InterleavedMorph = true;
             return Written(options);
         },
         "it is a damaged mesh: a morph animation moves positions that do not have a buffer to themselves"},
        // The engine's reader takes edge group 1 for the first sub-mesh,
        // which has no vertices of its own, and its stencil shadows fail.
        {"edge lists of shared and own vertices, as the engine writes them",
         [] {
             CMeshOptions options;
             // The first sub-mesh shares and the second keeps its own; the engine's writer takes
             // this without complaint.
             options.m_Vertices = EVertices::Mixed;
             return Written(options);
         },
         "it is a damaged mesh: an edge group names vertices the mesh does not have (1)"},
    });
}

TEST(MeshFileCheck, HostileSkeletonsAreRefusedWithTheirReason)
{
    // Each case is the header followed by the chunks given, built when checked.
    const auto skeleton = [](const std::string& chunks) { return [chunks] { return kSkeletonHeader + chunks; }; };
    std::string animations;
    // 4097 animations without tracks, a0 to a4096, one past the 4096 allowed.
    for (int a = 0; a < 4097; ++a)
        animations += Animation("a" + std::to_string(a), "");
    // The shipped skeleton, checked whole and cut in half below.
    const std::string shipped = ReadFile(kMeshes + "Body.skeleton");

    ExpectReasons({
        {"three bones and an animation", skeleton(kThreeBones + Animation("Wave", Track(1))), ""},
        {"a loop of parents", skeleton(kThreeBones + Parent(0, 2)),
         "it is a damaged skeleton: bone 0 is its own ancestor"},
        {"a bone its own parent", skeleton(Bone(0) + Bone(1) + Parent(1, 1)),
         "it is a damaged skeleton: bone 1 is its own ancestor"},
        {"a bone of two parents", skeleton(kThreeBones + Parent(2, 0)),
         "it is a damaged skeleton: bone 2 has two parents"},
        {"a parent that is not there", skeleton(Bone(0) + Bone(1) + Parent(1, 999)),
         "it is a damaged skeleton: a bone's parent names bone 999, which is not there"},
        {"bones numbered with a gap", skeleton(Bone(0) + Bone(2)),
         "it is a damaged skeleton: bones are numbered with gaps (to 2 for 2 bones)"},
        {"two bones of one number", skeleton(Bone(0) + Bone(0)), "it is a damaged skeleton: two bones are numbered 0"},
        // The engine asserts on a bone's place that is no number.
        {"a bone's place of no number", skeleton([] {
             // The last 28 bytes are the position and then the rotation; the first float of the
             // position is written over.
             std::string bone = Bone(0);
             bone.replace(bone.size() - 28, 4, U32(0x7FC00000));
             return bone;
         }()),
         "it is a damaged skeleton: a bone holds a value that is not a finite number"},
        {"a key frame at an endless time", skeleton([] {
             std::string animation = Animation("Wave", Track(1));
             // A track's key frame is the animation's last 32 bytes, its time first; that time is
             // written over.
             animation.replace(animation.size() - 32, 4, U32(0x7F800000));
             return kThreeBones + animation;
         }()),
         "it is a damaged skeleton: a key frame holds a value that is not a finite number"},
        {"a bone past any skeleton's", skeleton(Bone(300)),
         "it is a damaged skeleton: a bone is numbered 300, past the 256 a skeleton may have"},
        {"an animation of a bone that is not there", skeleton(kThreeBones + Animation("Wave", Track(999))),
         "it is a damaged skeleton: an animation moves bone 999, which is not there"},
        {"animations taken from another skeleton",
         skeleton(kThreeBones + Chunk(0x5000, "Other.skeleton\n" + std::string(4, '\0'))),
         "it is a skeleton that takes animations from another (Other.skeleton), which the program does not take"},
        {"an animation bomb", skeleton(kThreeBones + animations),
         "it is a skeleton of more than the 4096 animations one may have"},
        {"the shipped body", [&] { return shipped; }, ""},
        {"the shipped body cut short", [&] { return shipped.substr(0, shipped.size() / 2); },
         "it is a damaged skeleton: "},
        {"an unknown format", [] { return U16(0x1000) + "[Serializer_v2.00]\n" + kThreeBones; },
         "it is a skeleton of an unknown format ([Serializer_v2.00])"},
    });
}

TEST(MeshFileCheck, OtherFilesAreLeftToTheirReaders)
{
    // An empty file, one zero byte, a PNG signature, a material script and a 0x1000 id with a
    // version text of neither kind: each passes, left to whatever reads it.
    for (const std::string& bytes : {std::string(), std::string(1, '\0'), std::string("\x89PNG\r\n\x1a\n", 8),
                                     std::string("material Zone/Grass\n{\n}\n"), U16(0x1000) + "[Other]\n"})
        EXPECT_EQ("", Check(bytes)) << bytes;
}
