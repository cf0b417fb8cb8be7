#pragma once

#include <cstdint>
#include <string>

#include <OGRE/OgreHardwareBufferManager.h>
#include <OGRE/OgreMeshManager.h>
#include <OGRE/OgreMeshSerializer.h>
#include <OGRE/OgreSkeletonManager.h>
#include <OGRE/OgreSkeletonSerializer.h>
#include <OGRE/OgreSubMesh.h>

// Writes into `folder` a triangle, "Skin.mesh", linked to "Rig.skeleton" of
// `bones` bones (no skeleton file when 0), its first vertices moved by bone 0
// and its last by `bone`; the vertices are the mesh's shared ones or the
// sub-mesh's own. Made by the engine's own writers, on its running root,
// under names of their own: the engine may still hold a zone's "Skin.mesh".
inline void WriteSkinnedTriangle(const std::string& folder, std::uint16_t bone, std::uint16_t bones, bool shared)
{
    Ogre::SkeletonPtr skeleton =
        Ogre::SkeletonManager::getSingleton().create("Writing.skeleton", Ogre::RGN_DEFAULT, true);
    for (std::uint16_t b = 0; b < bones; ++b)
        skeleton->createBone("b" + std::to_string(b), b);
    skeleton->setBindingPose();
    if (bones > 0)
        Ogre::SkeletonSerializer().exportSkeleton(skeleton.get(), folder + "/Rig.skeleton");

    Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().createManual("Writing.mesh", Ogre::RGN_DEFAULT);
    auto* vertices = new Ogre::VertexData();
    vertices->vertexCount = 3;
    vertices->vertexDeclaration->addElement(0, 0, Ogre::VET_FLOAT3, Ogre::VES_POSITION);
    Ogre::HardwareBufferManager& buffers = Ogre::HardwareBufferManager::getSingleton();
    Ogre::HardwareVertexBufferSharedPtr positions =
        buffers.createVertexBuffer(12, 3, Ogre::HardwareBuffer::HBU_STATIC, true);
    const float corners[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    positions->writeData(0, sizeof corners, corners);
    vertices->vertexBufferBinding->setBinding(0, positions);
    Ogre::SubMesh* sub = mesh->createSubMesh();
    sub->useSharedVertices = shared;
    (shared ? mesh->sharedVertexData : sub->vertexData) = vertices;
    const std::uint16_t faces[] = {0, 1, 2};
    sub->indexData->indexBuffer =
        buffers.createIndexBuffer(Ogre::HardwareIndexBuffer::IT_16BIT, 3, Ogre::HardwareBuffer::HBU_STATIC, true);
    sub->indexData->indexBuffer->writeData(0, sizeof faces, faces);
    sub->indexData->indexCount = 3;
    for (unsigned v = 0; v < 3; ++v) {
        const Ogre::VertexBoneAssignment assignment{v, static_cast<std::uint16_t>(v == 2 ? bone : 0), 1.0f};
        if (shared)
            mesh->addBoneAssignment(assignment);
        else
            sub->addBoneAssignment(assignment);
    }
    mesh->setSkeletonName("Rig.skeleton");
    mesh->_setBounds(Ogre::AxisAlignedBox(0, 0, 0, 1, 1, 0));
    Ogre::MeshSerializer().exportMesh(mesh.get(), folder + "/Skin.mesh");
    Ogre::MeshManager::getSingleton().remove(mesh);
    Ogre::SkeletonManager::getSingleton().remove(skeleton);
}
