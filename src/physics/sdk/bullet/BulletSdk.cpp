/*
 * Implements the SDK entry point on Bullet: it owns every scene it creates and every triangle and
 * convex mesh built from a cooked stream, and hands callers raw pointers into that ownership. Each
 * scene receives the skin width current at its creation. Meshes are kept as shared pointers keyed
 * by their own address, so a shape that got one through FindTriangleMesh or FindConvexMesh keeps
 * it alive after the mesh is released here. A release naming an object this SDK does not hold, a
 * bad cooked stream or a bad parameter is reported to the output stream and otherwise ignored.
 */
#include "physics/sdk/bullet/BulletSdk.h"

#include <algorithm>
#include <exception>

#include "physics/sdk/CookedFormat.h"
#include "physics/sdk/bullet/BulletConvexMesh.h"
#include "physics/sdk/bullet/BulletMath.h"
#include "physics/sdk/bullet/BulletScene.h"
#include "physics/sdk/bullet/BulletTriangleMesh.h"
#include "physics/sdk/bullet/Report.h"

namespace physics::sdk {

std::unique_ptr<ISdk> CreatePhysicsSdk(IUserOutputStream* output)
{
    return std::make_unique<CBulletSdk>(output);
}

CBulletSdk::CBulletSdk(IUserOutputStream* output) : m_Output(output) {}

CBulletSdk::~CBulletSdk()
{
    // Clearing in the body destroys the scenes before any member of the SDK is destroyed, while
    // the scenes still hold a reference to this SDK.
    m_Scenes.clear();
}

IScene* CBulletSdk::CreateScene(const CSceneDesc& desc)
{
    // The returned pointer stays valid until ReleaseScene or the SDK's destruction.
    m_Scenes.push_back(std::make_unique<CBulletScene>(*this, desc, m_SkinWidth));
    return m_Scenes.back().get();
}

void CBulletSdk::ReleaseScene(IScene& scene)
{
    // Matching by address means a scene from another SDK, or one already released, is reported
    // rather than erased.
    auto found = std::find_if(m_Scenes.begin(), m_Scenes.end(),
                              [&scene](const std::unique_ptr<CBulletScene>& own) { return own.get() == &scene; });
    if (found == m_Scenes.end()) {
        SDK_REPORT(m_Output, ERR_INVALID_OPERATION, "ReleaseScene: the scene is not of this SDK");
        return;
    }
    m_Scenes.erase(found);
}

ITriangleMesh* CBulletSdk::CreateTriangleMesh(const IStream& cooked)
{
    try {
        // Reading the cooked stream may throw; the catch turns any std::exception into a report
        // and a null return, so nothing is registered for a bad stream.
        auto mesh = std::make_shared<CBulletTriangleMesh>(ReadCookedTriangleMesh(cooked));
        // The mesh's own address is the key that the Release and Find methods look up.
        m_TriangleMeshes[mesh.get()] = mesh;
        return mesh.get();
    } catch (const std::exception& e) {
        SDK_REPORT(m_Output, ERR_INVALID_PARAMETER, std::string("CreateTriangleMesh: ") + e.what());
        return nullptr;
    }
}

void CBulletSdk::ReleaseTriangleMesh(ITriangleMesh& mesh)
{
    // erase returns the count removed, so zero means the mesh was never registered here or was
    // already released.
    if (!m_TriangleMeshes.erase(&mesh))
        SDK_REPORT(m_Output, ERR_INVALID_OPERATION, "ReleaseTriangleMesh: the mesh is not of this SDK");
}

IConvexMesh* CBulletSdk::CreateConvexMesh(const IStream& cooked)
{
    try {
        auto mesh = std::make_shared<CBulletConvexMesh>(ReadCookedConvexMesh(cooked));
        m_ConvexMeshes[mesh.get()] = mesh;
        return mesh.get();
    } catch (const std::exception& e) {
        SDK_REPORT(m_Output, ERR_INVALID_PARAMETER, std::string("CreateConvexMesh: ") + e.what());
        return nullptr;
    }
}

void CBulletSdk::ReleaseConvexMesh(IConvexMesh& mesh)
{
    if (!m_ConvexMeshes.erase(&mesh))
        SDK_REPORT(m_Output, ERR_INVALID_OPERATION, "ReleaseConvexMesh: the mesh is not of this SDK");
}

std::shared_ptr<CBulletTriangleMesh> CBulletSdk::FindTriangleMesh(const ITriangleMesh* mesh) const
{
    auto found = m_TriangleMeshes.find(mesh);
    // An unknown pointer, null included, gives an empty shared pointer.
    return found == m_TriangleMeshes.end() ? nullptr : found->second;
}

std::shared_ptr<CBulletConvexMesh> CBulletSdk::FindConvexMesh(const IConvexMesh* mesh) const
{
    auto found = m_ConvexMeshes.find(mesh);
    return found == m_ConvexMeshes.end() ? nullptr : found->second;
}

void CBulletSdk::SetParameter(ESdkParameter parameter, float value)
{
    // Only the skin width is settable; any other parameter, a value IsFinite rejects or a negative
    // value is reported and dropped, so 0 is kept but -0.01 is not.
    if (parameter != PARAM_SKIN_WIDTH || !IsFinite(value) || value < 0.0f) {
        SDK_REPORT(m_Output, ERR_INVALID_PARAMETER, "SetParameter: " + ToText(value) + " dropped");
        return;
    }
    m_SkinWidth = value;
}

float CBulletSdk::GetParameter(ESdkParameter parameter) const
{
    // Every parameter other than the skin width reads as 0.
    return parameter == PARAM_SKIN_WIDTH ? m_SkinWidth : 0.0f;
}

} // namespace physics::sdk
