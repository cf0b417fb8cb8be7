/*
 * Runs the drop-zone mesh check on the bytes both from memory and through a memory-backed FILE,
 * and demands the same reason string from both. When the check passes and the bytes carry an
 * engine serializer header, an engine without a window is started once per process and the bytes
 * are imported as a manual mesh or skeleton through CLoader. The loaded resource is then walked to
 * confirm that vertex elements, faces, detail levels, edge lists, poses, vertex tracks and bones
 * stay within what was read. Engine exceptions are accepted as answers, while any failed Check
 * stops the run. Each resource gets a fresh name and is removed after its check.
 */
#include "fuzz/core/MeshFileFuzz.h"

#include <cstdio>
#include <cstring>
#include <string>

#include <OgreAnimation.h>
#include <OgreAnimationTrack.h>
#include <OgreBone.h>
#include <OgreDefaultHardwareBufferManager.h>
#include <OgreEdgeListBuilder.h>
#include <OgreKeyFrame.h>
#include <OgreLogManager.h>
#include <OgreMesh.h>
#include <OgreMeshManager.h>
#include <OgreMeshSerializer.h>
#include <OgrePose.h>
#include <OgreRoot.h>
#include <OgreSkeleton.h>
#include <OgreSkeletonManager.h>
#include <OgreSkeletonSerializer.h>
#include <OgreSubMesh.h>

#include "core/ogre/MeshFileCheck.h"
#include "fuzz/FuzzTarget.h"

namespace sds {
namespace fuzz {

namespace {

// The engine without a window, made once and kept; a test replaying the
// seeds brings its own.
void StartEngine()
{
    // Skipped when a Root already exists, such as one brought by a test replaying the seeds; the
    // objects made here are never deleted, so they last the process.
    if (Ogre::Root::getSingletonPtr())
        return;
    (new Ogre::LogManager())->createLog("fuzz", true, false, true);
    new Ogre::Root("", "", "");
    new Ogre::DefaultHardwareBufferManager();
}

std::string UniqueName(const char* kind)
{
    // Counts up across the run, so the names "fuzz1.mesh", "fuzz2.skeleton" and so on never repeat
    // within a manager.
    static unsigned serial = 0;
    return "fuzz" + std::to_string(++serial) + kind;
}

bool StartsWith(const std::uint8_t* data, std::size_t size, const char* text)
{
    const std::size_t length = std::strlen(text);
    // The header text is compared from offset 2, past the first two bytes; an input too short to
    // hold it never matches.
    return size >= 2 + length && std::memcmp(data + 2, text, length) == 0;
}

// The vertices exist, and each element lies within a vertex of a buffer bound to it.
void CheckVertices(const Ogre::VertexData* vertices)
{
    // A missing vertex set fails outright, so a sub-mesh on shared vertices fails when the mesh
    // has none.
    Check(vertices != nullptr);
    for (const Ogre::VertexElement& element : vertices->vertexDeclaration->getElements()) {
        Check(vertices->vertexBufferBinding->isBufferBound(element.getSource()));
        const Ogre::HardwareVertexBufferSharedPtr& buffer =
            vertices->vertexBufferBinding->getBuffer(element.getSource());
        // Example: a 12-byte element at offset 8 needs a vertex size of at least 20.
        Check(element.getOffset() + element.getSize() <= buffer->getVertexSize());
        Check(buffer->getNumVertices() >= vertices->vertexStart + vertices->vertexCount);
    }
}

// The faces lie in their buffer and use the vertices there are.
void CheckFaces(const Ogre::IndexData* faces, const Ogre::VertexData* vertices)
{
    Check(faces != nullptr);
    // An empty face list needs no buffer at all.
    if (faces->indexCount == 0)
        return;
    const Ogre::HardwareIndexBufferSharedPtr& buffer = faces->indexBuffer;
    Check(buffer && faces->indexStart + faces->indexCount <= buffer->getNumIndexes());
    Ogre::HardwareBufferLockGuard lock(buffer, Ogre::HardwareBuffer::HBL_READ_ONLY);
    for (std::size_t i = faces->indexStart; i < faces->indexStart + faces->indexCount; ++i) {
        // The index width follows the buffer type, reading the locked data as 32-bit or 16-bit
        // values.
        const std::size_t index = buffer->getType() == Ogre::HardwareIndexBuffer::IT_32BIT
                                      ? static_cast<const Ogre::uint32*>(lock.pData)[i]
                                      : static_cast<const Ogre::uint16*>(lock.pData)[i];
        // Each index must name one of the vertexCount vertices of the data the faces use.
        Check(index < vertices->vertexCount);
    }
}

// The vertices an animation track or pose names: 0 the shared ones, n those of sub-mesh n - 1.
const Ogre::VertexData* Target(const Ogre::Mesh& mesh, unsigned short target)
{
    if (target == 0)
        return mesh.sharedVertexData;
    // Example: target 3 needs at least three sub-meshes, and sub-mesh 2 must have its own
    // vertices, because shared vertices are named by 0.
    Check(target <= mesh.getNumSubMeshes() && !mesh.getSubMesh(target - 1)->useSharedVertices);
    return mesh.getSubMesh(target - 1)->vertexData;
}

void CheckMeshAsRead(Ogre::Mesh& mesh)
{
    if (mesh.sharedVertexData)
        CheckVertices(mesh.sharedVertexData);
    for (const Ogre::SubMesh* sub : mesh.getSubMeshes()) {
        const Ogre::VertexData* vertices = sub->useSharedVertices ? mesh.sharedVertexData : sub->vertexData;
        CheckVertices(vertices);
        CheckFaces(sub->indexData, vertices);
        // Level 0 uses indexData, so a mesh with n levels needs at least n - 1 entries in
        // mLodFaceList before the loop below indexes them.
        Check(sub->mLodFaceList.size() + 1 >= mesh.getNumLodLevels());
        for (unsigned short level = 1; level < mesh.getNumLodLevels(); ++level)
            CheckFaces(sub->mLodFaceList[level - 1], vertices);
    }
    for (const auto& name : mesh.getSubMeshNameMap())
        Check(name.second < mesh.getNumSubMeshes());
    for (unsigned short level = 0; level < mesh.getNumLodLevels(); ++level) {
        // Levels without an edge list are skipped.
        const Ogre::EdgeData* edges = mesh.getEdgeList(level);
        if (!edges)
            continue;
        for (const Ogre::EdgeData::EdgeGroup& group : edges->edgeGroups) {
            CheckVertices(group.vertexData);
            // The group's triangle range must lie within the shared triangle list before the loop
            // indexes it.
            Check(group.triStart + group.triCount <= edges->triangles.size());
            for (std::size_t t = group.triStart; t < group.triStart + group.triCount; ++t)
                for (const std::size_t vertex : edges->triangles[t].vertIndex)
                    Check(vertex < group.vertexData->vertexCount);
            for (const Ogre::EdgeData::Edge& edge : group.edges) {
                Check(edge.triIndex[0] < edges->triangles.size());
                // A degenerate edge has only one triangle, so its second index is not checked.
                Check(edge.degenerate || edge.triIndex[1] < edges->triangles.size());
                Check(edge.vertIndex[0] < group.vertexData->vertexCount);
                Check(edge.vertIndex[1] < group.vertexData->vertexCount);
            }
        }
    }
    const Ogre::PoseList& poses = mesh.getPoseList();
    for (const Ogre::Pose* pose : poses) {
        const Ogre::VertexData* vertices = Target(mesh, pose->getTarget());
        CheckVertices(vertices);
        for (const auto& offset : pose->getVertexOffsets())
            Check(offset.first < vertices->vertexCount);
    }
    // Only vertex tracks are checked here; each track's handle picks its vertices as Target does
    // for poses.
    for (unsigned short a = 0; a < mesh.getNumAnimations(); ++a) {
        for (const auto& track : mesh.getAnimation(a)->_getVertexTrackList()) {
            const Ogre::VertexData* vertices = Target(mesh, track.first);
            CheckVertices(vertices);
            // The track must point at the very vertex data that its handle names.
            Check(track.second->getAssociatedVertexData() == vertices);
            for (unsigned short k = 0; k < track.second->getNumKeyFrames(); ++k) {
                // A morph key frame carries a whole buffer; any other frame is read as a pose key
                // frame, whose references must name existing poses of the same target.
                if (track.second->getAnimationType() == Ogre::VAT_MORPH) {
                    const auto* frame = static_cast<const Ogre::VertexMorphKeyFrame*>(track.second->getKeyFrame(k));
                    Check(frame->getVertexBuffer()->getNumVertices() >= vertices->vertexCount);
                } else {
                    const auto* frame = static_cast<const Ogre::VertexPoseKeyFrame*>(track.second->getKeyFrame(k));
                    for (const Ogre::VertexPoseKeyFrame::PoseRef& reference : frame->getPoseReferences())
                        Check(reference.poseIndex < poses.size() &&
                              poses[reference.poseIndex]->getTarget() == track.first);
                }
            }
        }
    }
    // Mixing kinds of vertex animation on one set of vertices is refused here.
    mesh._determineAnimationTypes();
}

void CheckSkeletonAsRead(const Ogre::Skeleton& skeleton)
{
    const unsigned short count = skeleton.getNumBones();
    for (unsigned short handle = 0; handle < count; ++handle) {
        const Ogre::Bone* bone = skeleton.getBone(handle);
        // Handles run from 0 to count - 1 with no gaps, and each bone must report its own handle.
        Check(bone != nullptr && bone->getHandle() == handle);
        // One tree: a bone's ancestors are fewer than the bones.
        unsigned short ancestors = 0;
        for (const Ogre::Node* up = bone->getParent(); up; up = up->getParent())
            Check(++ancestors < count);
    }
    for (unsigned short a = 0; a < skeleton.getNumAnimations(); ++a)
        for (const auto& track : skeleton.getAnimation(a)->_getNodeTrackList())
            Check(track.first < count);
}

// Loads the bytes into the resource, as a file of a resource folder would be
// loaded, so that the engine keeps and frees it as it does a file's.
class CLoader : public Ogre::ManualResourceLoader
{
public:
    // The stream wraps the caller's bytes without taking ownership (freeOnClose false) and is
    // read-only, so the bytes must outlive every load through this loader.
    CLoader(const std::uint8_t* data, std::size_t size)
        : m_Stream(OGRE_NEW Ogre::MemoryDataStream(const_cast<std::uint8_t*>(data), size, false, true))
    {
    }

    void loadResource(Ogre::Resource* resource) override
    {
        // Whatever is not a mesh is taken as a skeleton; this loader is only given to meshes and
        // skeletons.
        if (auto* mesh = dynamic_cast<Ogre::Mesh*>(resource))
            Ogre::MeshSerializer().importMesh(m_Stream, mesh);
        else
            Ogre::SkeletonSerializer().importSkeleton(m_Stream, static_cast<Ogre::Skeleton*>(resource));
    }

private:
    Ogre::DataStreamPtr m_Stream;
};

void ReadAsTheEngine(const std::uint8_t* data, std::size_t size)
{
    StartEngine();
    // The loader lives on the stack, so each resource made with it is removed below before the
    // loader goes out of scope.
    CLoader loader(data, size);
    // Mesh headers go to the mesh manager; any other input that reaches here carries the general
    // serializer header and becomes a skeleton.
    if (StartsWith(data, size, "[MeshSerializer_v")) {
        Ogre::MeshPtr mesh =
            Ogre::MeshManager::getSingleton().createManual(UniqueName(".mesh"), Ogre::RGN_DEFAULT, &loader);
        try {
            mesh->load();
            CheckMeshAsRead(*mesh);
        } catch (const Ogre::Exception&) {
            // The engine's own refusal is an answer too.
        }
        // Removal runs whether or not the load threw, so the manager keeps no resource whose
        // loader is gone.
        Ogre::MeshManager::getSingleton().remove(mesh);
    } else {
        Ogre::SkeletonPtr skeleton =
            Ogre::SkeletonManager::getSingleton().create(UniqueName(".skeleton"), Ogre::RGN_DEFAULT, true, &loader);
        try {
            skeleton->load();
            CheckSkeletonAsRead(*skeleton);
        } catch (const Ogre::Exception&) {
        }
        Ogre::SkeletonManager::getSingleton().remove(skeleton);
    }
}

} // namespace

int FuzzMeshFile(const std::uint8_t* data, std::size_t size)
{
    // An empty reason means that the check accepts the bytes.
    const std::string reason = wrappers::CheckMeshFile(data, size);
    // An empty input is checked from memory only.
    if (size > 0) {
        std::FILE* file = ::fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
        Check(file != nullptr);
        // The FILE path must give exactly the same reason string, whether it is empty or not.
        Check(wrappers::CheckMeshFile(file) == reason);
        std::fclose(file);
    }
    // Only files with an engine serializer header go to the engine; other formats the check
    // accepts stop here.
    const bool engineFile = StartsWith(data, size, "[MeshSerializer_v") || StartsWith(data, size, "[Serializer_v");
    if (reason.empty() && engineFile)
        ReadAsTheEngine(data, size);
    return 0;
}

} // namespace fuzz
} // namespace sds

SDS_FUZZ_EXPORT(sds::fuzz::FuzzMeshFile)
