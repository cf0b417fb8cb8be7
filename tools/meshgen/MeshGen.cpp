// Writes the project's meshes, skeletons and textures through the rendering
// engine's serializers, with no window:
//   meshgen <mesh folder> <texture folder> <test folder> <physics sources folder>
// The skinned models (tools/meshgen/Models.h) take their bones from the rag
// dolls' physics sources.

#include <cmath>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include <OGRE/Ogre.h>
#include <OGRE/OgreDefaultHardwareBufferManager.h>
#include <OGRE/OgreMeshSerializer.h>
#include <OGRE/OgreSkeletonSerializer.h>

#include "core/XmlFile.h"
#include "meshgen/MeshBuilder.h"
#include "meshgen/Models.h"
#include "meshgen/Textures.h"

namespace {

// The resource group that main creates before any mesh is made. Meshes, skeletons and placeholder
// materials are registered in it.
const char* const kGroup = "MeshGen";

// One vertex as AddSubMesh streams it: position, normal and texture coordinate, eight floats in
// all.
struct CVertex
{
    Ogre::Vector3 m_Pos;
    Ogre::Vector3 m_Normal;
    Ogre::Vector2 m_Uv;
};

// Triangle lists with 16-bit indices, so one geometry may hold at most 65536 vertices. Each added
// face gets vertices of its own, so faces share no normals and edges stay hard.
struct CGeometry
{
    std::vector<CVertex> m_Vertices;
    std::vector<Ogre::uint16> m_Indices;

    // A quad of four corners in counter-clockwise order seen from its front.
    void AddQuad(const Ogre::Vector3& a, const Ogre::Vector3& b, const Ogre::Vector3& c, const Ogre::Vector3& d)
    {
        // All four corners share one flat normal, the cross product of two edges. The order of the
        // corners decides which side it faces.
        const Ogre::Vector3 normal = (b - a).crossProduct(c - a).normalisedCopy();
        const auto first = static_cast<Ogre::uint16>(m_Vertices.size());
        m_Vertices.push_back({a, normal, {0, 1}});
        m_Vertices.push_back({b, normal, {1, 1}});
        m_Vertices.push_back({c, normal, {1, 0}});
        m_Vertices.push_back({d, normal, {0, 0}});
        // Two triangles, a-b-c and a-c-d, indexed from the first new vertex.
        for (int i : {0, 1, 2, 0, 2, 3})
            m_Indices.push_back(static_cast<Ogre::uint16>(first + i));
    }

    void AddTriangle(const Ogre::Vector3& a, const Ogre::Vector3& b, const Ogre::Vector3& c)
    {
        const Ogre::Vector3 normal = (b - a).crossProduct(c - a).normalisedCopy();
        const auto first = static_cast<Ogre::uint16>(m_Vertices.size());
        m_Vertices.push_back({a, normal, {0, 1}});
        m_Vertices.push_back({b, normal, {1, 1}});
        // The apex takes the middle of the texture's top edge.
        m_Vertices.push_back({c, normal, {0.5f, 0}});
        for (int i : {0, 1, 2})
            m_Indices.push_back(static_cast<Ogre::uint16>(first + i));
    }

    // An axis-aligned box between two corners, faces outwards.
    void AddBox(const Ogre::Vector3& low, const Ogre::Vector3& high)
    {
        // Corners 0 to 3 lie on the low-z face and 4 to 7 on the high-z face, each set going round
        // from the low-x, low-y corner. Six quads of four vertices give 24 vertices and 36
        // indices.
        const Ogre::Vector3 p[8] = {
            {low.x, low.y, low.z},   {high.x, low.y, low.z},   {high.x, high.y, low.z},   {low.x, high.y, low.z},
            {low.x, low.y, high.z},  {high.x, low.y, high.z},  {high.x, high.y, high.z},  {low.x, high.y, high.z}};
        AddQuad(p[4], p[5], p[6], p[7]); // +z
        AddQuad(p[1], p[0], p[3], p[2]); // -z
        AddQuad(p[5], p[1], p[2], p[6]); // +x
        AddQuad(p[0], p[4], p[7], p[3]); // -x
        AddQuad(p[7], p[6], p[2], p[3]); // +y
        AddQuad(p[0], p[1], p[5], p[4]); // -y
    }
};
// A sub-mesh of its own vertices in one material.
Ogre::SubMesh* AddSubMesh(Ogre::Mesh& mesh, const CGeometry& geometry, const std::string& material)
{
    // Each sub-mesh has its own vertex data rather than the mesh's shared vertices.
    Ogre::SubMesh* sub = mesh.createSubMesh();
    sub->useSharedVertices = false;
    // The serializer writes the name of a material that exists; the real one
    // comes from the scripts when the mesh is loaded.
    if (!Ogre::MaterialManager::getSingleton().resourceExists(material, kGroup))
        Ogre::MaterialManager::getSingleton().create(material, kGroup);
    sub->setMaterialName(material, kGroup);
    sub->vertexData = new Ogre::VertexData();
    sub->vertexData->vertexCount = geometry.m_Vertices.size();
    Ogre::VertexDeclaration* declaration = sub->vertexData->vertexDeclaration;
    size_t offset = 0;
    // The running offset ends as the vertex size: 12 + 12 + 8 = 32 bytes, matching the eight
    // floats packed per vertex below.
    offset += declaration->addElement(0, offset, Ogre::VET_FLOAT3, Ogre::VES_POSITION).getSize();
    offset += declaration->addElement(0, offset, Ogre::VET_FLOAT3, Ogre::VES_NORMAL).getSize();
    offset += declaration->addElement(0, offset, Ogre::VET_FLOAT2, Ogre::VES_TEXTURE_COORDINATES, 0).getSize();

    std::vector<float> data;
    for (const CVertex& v : geometry.m_Vertices)
        data.insert(data.end(), {v.m_Pos.x, v.m_Pos.y, v.m_Pos.z, v.m_Normal.x, v.m_Normal.y, v.m_Normal.z,
                                 v.m_Uv.x, v.m_Uv.y});
    // The buffer is sized as vertex size times vertex count. It is static and write-only, filled
    // once in whole with discard.
    Ogre::HardwareVertexBufferSharedPtr vertices = Ogre::HardwareBufferManager::getSingleton().createVertexBuffer(
        offset, geometry.m_Vertices.size(), Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY);
    vertices->writeData(0, vertices->getSizeInBytes(), data.data(), true);
    sub->vertexData->vertexBufferBinding->setBinding(0, vertices);

    // The indices are 16-bit, matching CGeometry's index type.
    Ogre::HardwareIndexBufferSharedPtr indices = Ogre::HardwareBufferManager::getSingleton().createIndexBuffer(
        Ogre::HardwareIndexBuffer::IT_16BIT, geometry.m_Indices.size(), Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY);
    indices->writeData(0, indices->getSizeInBytes(), geometry.m_Indices.data(), true);
    sub->indexData->indexBuffer = indices;
    sub->indexData->indexCount = geometry.m_Indices.size();
    sub->indexData->indexStart = 0;
    return sub;
}
void Save(const Ogre::MeshPtr& mesh, const std::string& folder)
{
    // The file takes the mesh's own name, such as "Cube.mesh", under the folder.
    Ogre::MeshSerializer().exportMesh(mesh.get(), folder + "/" + mesh->getName());
}
Ogre::Vector3 ToOgre(const sds::CVector& v)
{
    return Ogre::Vector3(v.x, v.y, v.z);
}

Ogre::Quaternion ToOgre(const sds::CQuaternion& q)
{
    // Ogre's quaternion constructor takes w first.
    return Ogre::Quaternion(q.w, q.x, q.y, q.z);
}

// Writes a model's mesh and, when it has bones, its skeleton: one sub-mesh per
// material, each vertex carried by its one bone.
void SaveModel(const meshgen::CMeshModel& model, const std::string& folder)
{
    // A model with no bones gets no skeleton file, no bone assignments and no skeleton name.
    const bool skinned = !model.m_Bones.empty();
    const std::string skeletonName = model.m_Name + ".skeleton";
    if (skinned) {
        Ogre::SkeletonPtr skeleton = Ogre::SkeletonManager::getSingleton().create(skeletonName, kGroup, true);
        for (std::size_t i = 0; i < model.m_Bones.size(); ++i) {
            const meshgen::CBone& desc = model.m_Bones[i];
            // Bone handles are their indices in m_Bones, and a parent is looked up by its handle.
            // Each parent must therefore come before its children in the list, and a negative
            // parent makes a root.
            Ogre::Bone* bone = skeleton->createBone(desc.m_Name, static_cast<unsigned short>(i));
            if (desc.m_Parent >= 0)
                skeleton->getBone(static_cast<unsigned short>(desc.m_Parent))->addChild(bone);
            bone->setPosition(ToOgre(desc.m_Pos));
            bone->setOrientation(ToOgre(desc.m_Orientation));
        }
        // Records the positions and orientations just set as the pose that animation and skinning
        // start from, so it must follow the last bone.
        skeleton->setBindingPose();
        for (const meshgen::CAnimation& desc : model.m_Animations) {
            Ogre::Animation* animation = skeleton->createAnimation(desc.m_Name, desc.m_Length);
            for (const meshgen::CTrack& trackDesc : desc.m_Tracks) {
                // Tracks are keyed by bone handle, so m_Bone is an index into m_Bones.
                Ogre::NodeAnimationTrack* track =
                    animation->createNodeTrack(trackDesc.m_Bone, skeleton->getBone(trackDesc.m_Bone));
                for (const meshgen::CKeyFrame& key : trackDesc.m_KeyFrames) {
                    Ogre::TransformKeyFrame* frame = track->createNodeKeyFrame(key.m_Time);
                    frame->setTranslate(ToOgre(key.m_Translate));
                    frame->setRotation(ToOgre(key.m_Rotate));
                }
            }
        }
        // The skeleton is written before the mesh that names it.
        Ogre::SkeletonSerializer().exportSkeleton(skeleton.get(), folder + "/" + skeletonName);
    }

    Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().createManual(model.m_Name + ".mesh", kGroup);
    for (const meshgen::CSubMesh& subDesc : model.m_SubMeshes) {
        CGeometry geometry;
        for (const meshgen::CVertex& v : subDesc.m_Vertices)
            geometry.m_Vertices.push_back({ToOgre(v.m_Pos), ToOgre(v.m_Normal), {v.m_U, v.m_V}});
        // Indices are copied as they are, so they refer to this sub-mesh's own vertices.
        geometry.m_Indices = subDesc.m_Indices;
        Ogre::SubMesh* sub = AddSubMesh(*mesh, geometry, subDesc.m_Material);
        if (skinned) {
            // Rigid skinning: each vertex follows its one bone with full weight.
            for (std::size_t i = 0; i < subDesc.m_Vertices.size(); ++i) {
                Ogre::VertexBoneAssignment assignment;
                assignment.vertexIndex = static_cast<unsigned int>(i);
                assignment.boneIndex = subDesc.m_Vertices[i].m_Bone;
                assignment.weight = 1.0f;
                sub->addBoneAssignment(assignment);
            }
        }
    }
    const sds::CBoundingBox bounds = model.Bounds();
    const Ogre::AxisAlignedBox box(ToOgre(bounds.m_Min), ToOgre(bounds.m_Max));
    // The bounds come from the model, not from the vertex buffers. The sphere radius is the larger
    // of the distances from the origin to the box's min and max corners.
    mesh->_setBounds(box, false);
    mesh->_setBoundingSphereRadius(std::max(box.getMaximum().length(), box.getMinimum().length()));
    if (skinned) {
        mesh->setSkeletonName(skeletonName);
        // Compiles the assignments into the vertex data, so every sub-mesh's assignments must
        // already be added.
        mesh->_compileBoneAssignments();
    }
    Save(mesh, folder);
}

// A white texture: the fader and the loading bars tint it.
void SaveWhiteTexture(const std::string& folder)
{
    // Writes an 8 by 8 image as White.dds into the texture folder.
    meshgen::CImage(8, 8).SaveDds(folder + "/White.dds");
}

} // namespace

int main(int argc, char** argv)
{
    // Exit status is 2 for wrong arguments, 1 for any std::exception while writing and 0
    // otherwise.
    if (argc != 5) {
        std::cerr << "Usage: meshgen <mesh folder> <texture folder> <test folder> <physics sources folder>"
                  << std::endl;
        return 2;
    }
    const std::string folder = argv[1];
    const std::string textureFolder = argv[2];
    const std::string testFolder = argv[3];
    const std::string physicsSources = argv[4];
    // The XML layer's statistics are not worth a line in the build's output.
    xml::MessageHandler = [](const std::string&) {};
    try {
        // Created before Root, so Root uses this log manager. "meshgen.log" becomes the default
        // log, but the last argument suppresses its file output.
        auto* logs = new Ogre::LogManager();
        logs->createLog("meshgen.log", true, false, true);
        // Empty plugin, configuration and log file names, so no plugins or render system are
        // loaded.
        Ogre::Root root("", "", "");
        // Supplies system-memory vertex and index buffers, which AddSubMesh needs when there is no
        // render system.
        Ogre::DefaultHardwareBufferManager buffers;
        Ogre::ResourceGroupManager::getSingleton().createResourceGroup(kGroup);

        // Cube is written under two names that differ only in case.
        for (const meshgen::CMeshDesc& mesh :
             {meshgen::Cube("Cube.mesh"), meshgen::Cube("cube.mesh"), meshgen::SimpleSphere(), meshgen::UnitArrow(),
              meshgen::Tree(), meshgen::Pine(), meshgen::Bush(), meshgen::Target(), meshgen::ForceFieldTarget(),
              meshgen::TrafficCone(),
              meshgen::Barrel(), meshgen::WindSock(), meshgen::BoundaryWall()})
            meshgen::SaveMesh(mesh, folder, kGroup);
        // Project models go to the mesh folder and test models to the test folder.
        for (const meshgen::CMeshModel& model : meshgen::ProjectModels(physicsSources))
            SaveModel(model, folder);
        for (const meshgen::CMeshModel& model : meshgen::TestModels())
            SaveModel(model, testFolder);
        SaveWhiteTexture(textureFolder);
        meshgen::SaveObjectTextures(textureFolder);
        // Drops the created meshes and skeletons from their managers while Root and the buffer
        // manager still exist.
        Ogre::MeshManager::getSingleton().removeAll();
        Ogre::SkeletonManager::getSingleton().removeAll();
    } catch (const std::exception& e) {
        std::cerr << "meshgen: " << e.what() << std::endl;
        return 1;
    }
    return 0;
}
