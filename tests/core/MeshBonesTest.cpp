// A mesh's bones are judged against its skeleton once the engine has read
// both from a drop zone's folder: a vertex moved by a bone the skeleton lacks
// would be drawn by a bone matrix past the skeleton's. The engine without a
// window is MeshFileCheckTest's.

#include <cstdint>
#include <string>

#include <OGRE/OgreMesh.h>
#include <OGRE/OgreResourceGroupManager.h>
#include <OGRE/OgreSkeleton.h>
#include <gtest/gtest.h>

#include "core/ogre/GuardedArchive.h"
#include "support/SkinnedTriangle.h"
#include "support/TempDir.h"

TEST(MeshBones, AMeshMovedByABoneItsSkeletonLacksIsRefusedByName)
{
    const struct
    {
        const char* m_Name;
        std::uint16_t m_Bone;
        std::uint16_t m_Bones;
        bool m_Shared;
        // What the refusal says after the mesh's path, or "" for a mesh that loads.
        std::string m_Reason;
    } cases[] = {
        {"the last bone there is", 9, 10, false, ""},
        {"the last bone there is, of shared vertices", 9, 10, true, ""},
        {"the first bone past the skeleton's", 10, 10, false,
         "its vertices are moved by bone 10, but its skeleton Rig.skeleton has 10 bones"},
        {"shared vertices far past the skeleton's", 200, 10, true,
         "its vertices are moved by bone 200, but its skeleton Rig.skeleton has 10 bones"},
        {"a skeleton of one bone", 1, 1, false,
         "its vertices are moved by bone 1, but its skeleton Rig.skeleton has 1 bone"},
        // The engine leaves a mesh whose skeleton it cannot read still.
        {"no skeleton to read", 200, 0, false, ""},
    };
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    for (const auto& c : cases) {
        CTempDir folder;
        WriteSkinnedTriangle(folder.Path(), c.m_Bone, c.m_Bones, c.m_Shared);
        groups.createResourceGroup("Zone");
        groups.addResourceLocation(folder.Path(), wrappers::CGuardedArchive::Type(), "Zone");
        groups.initialiseResourceGroup("Zone");
        // Asked again, as another page of trees would, it is refused again, not
        // handed out half read.
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                const Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().load("Skin.mesh", "Zone");
                EXPECT_EQ("", c.m_Reason) << c.m_Name;
                EXPECT_EQ(c.m_Bones, mesh->getSkeleton() ? mesh->getSkeleton()->getNumBones() : 0) << c.m_Name;
            } catch (const Ogre::Exception& e) {
                EXPECT_EQ("The mesh " + folder.File("Skin.mesh") + " cannot be used: " + c.m_Reason, e.getDescription())
                    << c.m_Name;
            }
        }
        groups.destroyResourceGroup("Zone");
    }
}

// The program's own models are read through the same folders, each with its skeleton.
TEST(MeshBones, EveryShippedModelLoadsWithItsSkeleton)
{
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    int skinned = 0;
    for (const char* folder : {"../data/gfx/meshes", "../data/gfx/test"}) {
        groups.createResourceGroup("Shipped");
        groups.addResourceLocation(folder, wrappers::CGuardedArchive::Type(), "Shipped");
        groups.initialiseResourceGroup("Shipped");
        const Ogre::StringVectorPtr names = groups.findResourceNames("Shipped", "*.mesh");
        for (const std::string& name : *names) {
            Ogre::MeshPtr mesh;
            EXPECT_NO_THROW(mesh = Ogre::MeshManager::getSingleton().load(name, "Shipped")) << folder << "/" << name;
            skinned += mesh && mesh->getSkeleton() ? 1 : 0;
        }
        groups.destroyResourceGroup("Shipped");
    }
    // The body, the canopy, the container and the others the mesh tool writes.
    EXPECT_GE(skinned, 7);
}
