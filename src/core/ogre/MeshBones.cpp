#include "core/ogre/MeshBones.h"

#include <algorithm>

#include <OgreException.h>
#include <OgreMesh.h>
#include <OgreMeshManager.h>
#include <OgreMeshSerializer.h>
#include <OgreResourceGroupManager.h>
#include <OgreSkeleton.h>
#include <OgreSubMesh.h>

namespace wrappers {

namespace {

// The mesh's file as the user knows it, by its folder; a mesh made in memory by its name.
std::string PathOf(const Ogre::Mesh& mesh)
{
    try {
        const Ogre::FileInfoListPtr files =
            Ogre::ResourceGroupManager::getSingleton().findResourceFileInfo(mesh.getGroup(), mesh.getName());
        for (const Ogre::FileInfo& file : *files)
            if (file.filename == mesh.getName() && file.archive)
                return file.archive->getName() + "/" + file.filename;
    } catch (const Ogre::Exception&) {
        // Its group is gone or was never there.
    }
    return mesh.getName();
}

// The engine's reader resolves the skeleton link as it meets it, so the
// skeleton is read by the time the mesh is.
class CBonesGuard : public Ogre::MeshSerializerListener
{
public:
    void processMaterialName(Ogre::Mesh*, Ogre::String*) override {}
    void processSkeletonName(Ogre::Mesh*, Ogre::String*) override {}
    void processMeshCompleted(Ogre::Mesh* mesh) override
    {
        const std::string reason = CheckMeshBones(*mesh);
        if (!reason.empty())
            OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS, "The mesh " + PathOf(*mesh) + " cannot be used: " + reason,
                        "CBonesGuard");
    }
};

} // namespace

std::string CheckMeshBones(const Ogre::Mesh& mesh)
{
    // A skeleton that could not be read leaves the mesh still, drawn as it stands.
    const Ogre::SkeletonPtr& skeleton = mesh.getSkeleton();
    if (!skeleton)
        return std::string();
    bool moved = false;
    unsigned highest = 0;
    const auto take = [&](const Ogre::Mesh::VertexBoneAssignmentList& assignments) {
        for (const auto& entry : assignments) {
            moved = true;
            highest = std::max<unsigned>(highest, entry.second.boneIndex);
        }
    };
    take(mesh.getBoneAssignments());
    for (const Ogre::SubMesh* sub : mesh.getSubMeshes())
        take(sub->getBoneAssignments());
    const unsigned bones = skeleton->getNumBones();
    if (!moved || highest < bones)
        return std::string();
    return "its vertices are moved by bone " + std::to_string(highest) + ", but its skeleton " + skeleton->getName() +
           " has " + (bones == 1 ? std::string("1 bone") : std::to_string(bones) + " bones");
}

void RefuseMeshesMovedByMissingBones()
{
    // It holds nothing: one serves every mesh manager there is.
    static CBonesGuard guard;
    Ogre::MeshManager::getSingleton().setListener(&guard);
}

} // namespace wrappers
