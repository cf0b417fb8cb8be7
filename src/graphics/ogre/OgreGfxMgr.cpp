/*
 * Builds and tears down what the program draws, on top of the engine's scene manager: scene nodes,
 * entities, plane meshes, ropes, triangles, dials, trails and materials, throwing before anything
 * is made when a name is already taken. GetSceneToken hands out a token from m_Scene, which
 * ResetScene replaces and the destructor drops, so objects made earlier can tell that their scene
 * is gone. There is only one COgreCamera at a time, built in CreateCamera and dropped in
 * DestroyCamera, and between cameras the engine's rendering camera is parked on its own node.
 * CastRay mixes a sorted scene query with an optional terrain test, and the distance helpers are
 * built on it.
 */
#include "graphics/ogre/OgreGfxMgr.h"

#include <chrono>
#include <ctime>
#include <iomanip>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>

#include <OGRE/OgreDataStream.h>
#include <OGRE/OgreImage.h>
#include <OGRE/OgreAnimationState.h>
#include <OGRE/OgreMaterialManager.h>
#include <OGRE/OgreMeshManager.h>
#include <OGRE/OgreRoot.h>
#include <OGRE/Overlay/OgreOverlay.h>
#include <OGRE/Overlay/OgreOverlayManager.h>

#include "core/Exception.h"
#include "core/FileAccess.h"
#include "core/Helpers.h"
#include "core/ILogMgr.h"
#include "core/Node.h"
#include "core/UserSettings.h"
#include "graphics/DialDesc.h"
#include "graphics/ogre/Dial.h"
#include "graphics/ogre/DigitalDial.h"
#include "graphics/ogre/LoadingProgressBar.h"
#include "graphics/ogre/OgreCamera.h"
#include "graphics/ogre/OgreConvert.h"
#include "graphics/ogre/OgreGfxObj.h"
#include "graphics/ogre/OgreRope.h"
#include "graphics/ogre/OgreSimpleOverlayed.h"
#include "graphics/ogre/OgreStaticGeometry.h"
#include "graphics/ogre/OgreTriangle.h"
#include "graphics/ogre/RibbonTrail.h"

namespace wrappers {

namespace {

// CastRay returns this in every component when nothing is hit, so the distance helpers then give
// infinity too.
const float kInfinity = std::numeric_limits<float>::infinity();

// Parses the text as a three-component vector and uses it as red, green and blue; alpha is always
// 1.
Ogre::ColourValue ColourOf(const std::string& text)
{
    sds::CVector rgb;
    rgb.ParseVector3(text);
    return Ogre::ColourValue(rgb.x, rgb.y, rgb.z, 1.0f);
}

// Returns false when end is longer than text, and true when end is empty; for "a.mesh" and ".mesh"
// it compares from index 1 onwards.
bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The objects over the node and every node below it let go of those nodes,
// which are about to be destroyed; they keep their entities.
void ReleaseNodesBelow(const Ogre::Node* node)
{
    // Depth first: every descendant is released before the node itself.
    for (const Ogre::Node* child : node->getChildren())
        ReleaseNodesBelow(child);
    // Nodes with no registered object are passed over.
    if (COgreGfxObjBase* object = FindGfxObjByNode(node))
        object->ReleaseNode();
}

// The rendering engine destroys animation states without their blend masks,
// which the joints moved by hand gave them: they go first.
void DestroyBlendMasks(Ogre::Entity& entity)
{
    // An entity with no animations has no state set and is skipped.
    if (Ogre::AnimationStateSet* states = entity.getAllAnimationStates())
        for (const auto& state : states->getAnimationStates())
            state.second->destroyBlendMask();
}

// Always throws; callers need no return after calling it.
[[noreturn]] void NotAvailable(const std::string& what)
{
    throw sds::CException(what + " are not available in this version of the program");
}

} // namespace

COgreGfxMgr::COgreGfxMgr(Ogre::RenderWindow* window, Ogre::SceneManager* sceneManager, sds::IApplication* application)
    : m_pApplication(application), m_pSceneManager(sceneManager), m_pWindow(window)
{
    SDS_ASSERT(m_pApplication && m_pSceneManager && m_pWindow && "The graphics manager needs its scene and window");
    const xml::CNodePtr scene = m_pApplication->GetConfig()->GetChild("Scene");
    // Read before anything is made, so that a missing key leaves nothing behind.
    const std::string ambient = scene->GetAttribute("AmbientColor")->GetValue();
    // Shadows are applied only when a Type is given and it is not "None"; a missing Type counts as
    // "None".
    if (scene->HasChild("Shadows") && scene->GetChild("Shadows")->GetAttribute("Type", "None") != "None")
        ApplyShadows(scene->GetChild("Shadows"));
    // A single query, made once and reused: CastRay sets its ray and its masks again on every
    // call.
    m_pRayQuery = m_pSceneManager->createRayQuery(Ogre::Ray(), 0xFFFFFFFF);
    m_Scene = std::make_shared<const bool>(true);
    m_RootObject = new COgreGfxObj(m_pSceneManager->getRootSceneNode());
    m_pSceneManager->setAmbientLight(ColourOf(ambient));
}

// A Type that matches no entry leaves the engine's shadow technique as it was; the search stops at
// the first match.
void COgreGfxMgr::ApplyShadows(const xml::CNodePtr& shadows)
{
    static const std::pair<const char*, Ogre::ShadowTechnique> kTechniques[] = {
        {"StencilAdditive", Ogre::SHADOWTYPE_STENCIL_ADDITIVE},
        {"TextureModulative", Ogre::SHADOWTYPE_TEXTURE_MODULATIVE},
        {"TextureAdditive", Ogre::SHADOWTYPE_TEXTURE_ADDITIVE},
        {"StencilModulative", Ogre::SHADOWTYPE_STENCIL_MODULATIVE},
        {"TextureAdditiveIntegrated", Ogre::SHADOWTYPE_TEXTURE_ADDITIVE_INTEGRATED},
        {"TextureModulativeIntegrated", Ogre::SHADOWTYPE_TEXTURE_MODULATIVE_INTEGRATED},
    };
    const std::string type = shadows->GetAttribute("Type")->GetValue();
    for (const auto& technique : kTechniques) {
        if (type == technique.first) {
            m_pSceneManager->setShadowTechnique(technique.second);
            break;
        }
    }
    m_pSceneManager->setShadowColour(ColourOf(shadows->GetAttribute("ShadowColor")->GetValue()));
    m_pSceneManager->setShadowFarDistance(shadows->GetAttribute("ShadowDistance")->GetValue<float>());
    m_pSceneManager->setShowDebugShadows(shadows->GetAttribute("Debug")->GetValue<bool>());
    // Names are stored without ".mesh"; CreateEntity strips that ending before it looks a mesh up
    // here.
    xml::ForEachChild(*shadows, "NoShadow", [this](const xml::CNodePtr& mesh) {
        m_NoShadowMeshes.insert(mesh->GetAttribute("Mesh")->GetValue());
    });
}

COgreGfxMgr::~COgreGfxMgr()
{
    m_pSceneManager->destroyQuery(m_pRayQuery);
    // The camera goes first, while the nodes its chains hang on still exist.
    DestroyCamera();
    if (sds::ILogMgr* log = sds::ILogMgr::GetSingleton())
        log->LogMessage("GfxMgr is destroyed");
    m_RootObject.reset();
    m_ZoneLoader.reset();
    m_ObjectQueue.clear();
    // Objects still held elsewhere must not touch the scene after this.
    m_Scene.reset();
    // The registry is cleared last, after the root object, zone loader and queue have let go of
    // their objects.
    ClearGfxObjRegistry();
}

COgreGfxMgr& COgreGfxMgr::Get()
{
    sds::IGfxMgr* mgr = sds::IGfxMgr::GetSingleton();
    SDS_ASSERT(mgr && "The graphics manager must exist");
    // Only non-null is checked; the cast assumes the registered manager is this class.
    return static_cast<COgreGfxMgr&>(*mgr);
}

Ogre::SceneNode* COgreGfxMgr::CreateChildNode(Ogre::SceneNode* parent, const std::string& name)
{
    if (!name.empty() && m_pSceneManager->hasSceneNode(name))
        throw sds::CException("A scene object named '" + name + "' already exists");
    // An empty name lets the engine choose one; a taken name throws here instead of failing inside
    // the engine.
    return name.empty() ? parent->createChildSceneNode() : parent->createChildSceneNode(name);
}

Ogre::MeshPtr COgreGfxMgr::CreatePlaneMesh(const std::string& name, int xSegments, int ySegments, float uTile,
                                           float vTile)
{
    if (Ogre::MeshManager::getSingleton().resourceExists(name))
        throw sds::CException("A mesh named '" + name + "' already exists");
    // A 1 by 1 plane in XZ facing +Y, with texture v running along +Z; the segment counts
    // subdivide it and uTile and vTile repeat the texture across it.
    Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().createPlane(
        name, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME, Ogre::Plane(Ogre::Vector3::UNIT_Y, 0.0f), 1.0f,
        1.0f, xSegments, ySegments, true, 1, uTile, vTile, Ogre::Vector3::UNIT_Z, Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY,
        Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, true, true);
    // The exact extent, without the engine's padding, so sizes read back as made.
    mesh->_setBounds(Ogre::AxisAlignedBox(-0.5f, 0.0f, -0.5f, 0.5f, 0.0f, 0.5f), false);
    return mesh;
}

Ogre::Entity* COgreGfxMgr::CreateEntity(const std::string& entityName, const std::string& meshBase,
                                        const std::string& meshSuffix)
{
    // Entity names are "<base>.Entity". If "Box.Entity" is taken, the loop tries
    // MakeUniqueName("Box") + ".Entity" until it finds a free name; an empty name uses the base
    // "Empty".
    const std::string base = entityName.empty() ? sds::MakeUniqueName("Empty") : entityName;
    std::string name = base + ".Entity";
    while (m_pSceneManager->hasEntity(name))
        name = sds::MakeUniqueName(base) + ".Entity";
    Ogre::Entity* entity = m_pSceneManager->createEntity(name, meshBase + meshSuffix);
    // Flag 4 lies inside the mask 7 that CastRay queries with, so these entities can be hit by its
    // rays.
    entity->setQueryFlags(4);
    std::string mesh = entity->getMesh()->getName();
    // For example "tree.mesh" becomes "tree", which is then looked up in the NoShadow set.
    if (Ogre::StringUtil::endsWith(mesh, ".mesh"))
        mesh.resize(mesh.size() - 5);
    if (m_NoShadowMeshes.count(mesh))
        entity->setCastShadows(false);
    return entity;
}

void COgreGfxMgr::DestroyEntity(Ogre::Entity* entity)
{
    // Detached first, then the blend masks go, and only then is the entity destroyed; see
    // DestroyBlendMasks.
    if (entity->isAttached())
        entity->detachFromParent();
    DestroyBlendMasks(*entity);
    m_pSceneManager->destroyEntity(entity);
}

sds::CGfxObjPtr COgreGfxMgr::CreateGfxObj(Ogre::SceneNode* parentNode, const std::string& name, const std::string& mesh)
{
    // An empty mesh or ">novis" gives a bare node; when both name and mesh are empty there is no
    // object at all and a null pointer is returned.
    if (mesh.empty() || mesh == ">novis") {
        if (name.empty() && mesh.empty())
            return sds::CGfxObjPtr();
        return sds::CGfxObjPtr(new COgreGfxObj(CreateChildNode(parentNode, name)));
    }
    // A taken node name fails before anything is made.
    if (!name.empty() && m_pSceneManager->hasSceneNode(name))
        throw sds::CException("A scene object named '" + name + "' already exists");

    Ogre::MeshPtr planeMesh;
    Ogre::Entity* entity = nullptr;
    // ">plane" gets a plane mesh of its own with a unique name, and the object owns that mesh.
    if (mesh == ">plane") {
        planeMesh = CreatePlaneMesh(sds::MakeUniqueName(name), 1, 1, 1.0f, 1.0f);
        entity = CreateEntity(name, planeMesh->getName(), "");
    } else {
        // ".mesh" is added unless the name already ends with it.
        entity = CreateEntity(name, mesh, EndsWith(mesh, ".mesh") ? "" : ".mesh");
    }
    // Without a name there is no scene node: the object wraps the entity alone.
    COgreGfxObj* object = name.empty() ? new COgreGfxObj(entity)
                                       : new COgreGfxObj(nullptr, CreateChildNode(parentNode, name), entity);
    if (planeMesh)
        object->OwnResource(planeMesh);
    return sds::CGfxObjPtr(object);
}

std::shared_ptr<sds::IStaticGeometry> COgreGfxMgr::CreateStaticGeometry(const std::string& name)
{
    // A taken name throws before the engine is asked for the geometry.
    if (m_pSceneManager->hasStaticGeometry(name))
        throw sds::CException("A static geometry named '" + name + "' already exists");
    return std::make_shared<COgreStaticGeometry>(m_pSceneManager->createStaticGeometry(name), m_pSceneManager,
                                                 GetSceneToken());
}

sds::CGfxObjPtr COgreGfxMgr::CreateRope(float length, float width, unsigned segments, const sds::CGfxObjPtr& parent)
{
    // Without a parent the rope hangs under the root object; it is owned by that object, and its
    // node is numbered from the counter ("_RopeNode1" for the first).
    const sds::CGfxObjPtr& owner = parent ? parent : m_RootObject;
    Ogre::SceneNode* parentNode = static_cast<COgreGfxObjBase&>(*owner).GetAttachNode();
    SDS_ASSERT(parentNode && "The rope's parent must have a scene node");
    Ogre::SceneNode* node = CreateChildNode(parentNode, "_RopeNode" + sds::ToString(++m_RopeCount));
    return sds::CGfxObjPtr(new COgreRope(owner, node, length, width, segments));
}

sds::CGfxObjPtr COgreGfxMgr::CreateBox(const sds::CVector& size)
{
    // The box is made under the root, numbered "_Box1", "_Box2" and so on, and scaled by size on
    // each axis.
    sds::CGfxObjPtr box = GetRootObject()->CreateChild("_Box" + sds::ToString(++m_BoxCount), "Cube");
    box->SetScale(size);
    return box;
}

sds::CGfxObjPtr COgreGfxMgr::CreateSphere(float radius)
{
    sds::CGfxObjPtr sphere = GetRootObject()->CreateChild("_SimpleSphere" + sds::ToString(++m_SphereCount), "SimpleSphere");
    // The scale on each axis is twice the radius: a radius of 3 gives a scale of 6.
    sphere->SetScale(sds::CVector(2.0f * radius, 2.0f * radius, 2.0f * radius));
    return sphere;
}

sds::CGfxObjPtr COgreGfxMgr::CreateObject(const std::string& mesh, const sds::CGfxObjPtr& parent)
{
    // The name comes from the mesh name and is made unique, so the same mesh can be created many
    // times; the object goes under the parent when one is given, else under the root.
    const std::string name = sds::MakeUniqueName(mesh);
    if (parent)
        return parent->CreateChild(name, mesh);
    return GetRootObject()->CreateChild(name, mesh);
}

sds::CGfxObjPtr COgreGfxMgr::CreateMeshObject(const std::string& mesh)
{
    // These objects have no scene node. Unlike CreateGfxObj, ".mesh" is always added to the name
    // here.
    if (mesh != ">plane")
        return sds::CGfxObjPtr(new COgreGfxObj(CreateEntity("", mesh, ".mesh")));
    // The plane mesh is named by its counter alone ("1", "2", and so on) and is owned by the
    // object.
    const Ogre::MeshPtr planeMesh = CreatePlaneMesh(sds::ToString(++m_MeshPlaneCount), 1, 1, 1.0f, 1.0f);
    COgreGfxObj* object = new COgreGfxObj(CreateEntity("", planeMesh->getName(), ""));
    object->OwnResource(planeMesh);
    return sds::CGfxObjPtr(object);
}

sds::CGfxObjPtr COgreGfxMgr::CreateCube()
{
    sds::CGfxObjPtr cube = CreateMeshObject("cube");
    // The cube is made hidden.
    cube->SetVisible(false);
    return cube;
}

sds::CGfxObjPtr COgreGfxMgr::CreatePlane(int xSegments, int ySegments, float uTile, float vTile)
{
    // The mesh is named "plane1", "plane2" and so on, and its entity gets the matching ".Entity"
    // name; the node is unnamed and sits under the root.
    const std::string name = "plane" + sds::ToString(++m_PlaneCount);
    const Ogre::MeshPtr mesh = CreatePlaneMesh(name, xSegments, ySegments, uTile, vTile);
    Ogre::Entity* entity = CreateEntity(name, name, "");
    Ogre::SceneNode* node = m_pSceneManager->getRootSceneNode()->createChildSceneNode();
    COgreGfxObj* object = new COgreGfxObj(nullptr, node, entity);
    object->OwnResource(mesh);
    return sds::CGfxObjPtr(object);
}

sds::CGfxObjPtr COgreGfxMgr::CreateTriangle(const sds::CVector& a, const sds::CVector& b, const sds::CVector& c,
                                            const sds::CFourFloats& colour)
{
    // Triangles hang directly under the engine's root node, each on its own numbered node.
    Ogre::SceneNode* node =
        CreateChildNode(m_pSceneManager->getRootSceneNode(), "_TriangleNode" + sds::ToString(++m_TriangleCount));
    return sds::CGfxObjPtr(new COgreTriangle(node, a, b, c, colour));
}

sds::COverlayedPtr COgreGfxMgr::CreateOverlayed(const std::string& name)
{
    return sds::COverlayedPtr(new COgreSimpleOverlayed(name));
}

void COgreGfxMgr::GetSurfaceObjectsAround(const sds::CVector& point, float reach, float budget,
                                          const sds::CIsBaked& isBaked)
{
    // Does nothing when no zone loader is still alive.
    if (const std::shared_ptr<sds::IZoneGraphics> zone = m_ZoneLoader.lock())
        zone->GetSurfaceObjectsAround(m_ObjectQueue, point, reach, m_TerrainCollisionMultiplier, budget, isBaked);
}

std::shared_ptr<sds::ILevelResourceLoader> COgreGfxMgr::LoadZone(const xml::CNodePtr& zone,
                                                                   const sds::LoadingProgressCallback& progress)
{
    // Without a factory this always throws.
    if (!m_ZoneGraphicsFactory)
        NotAvailable("Drop-zone graphics");
    const std::shared_ptr<sds::IZoneGraphics> loader = m_ZoneGraphicsFactory(zone, progress);
    // Only a weak reference is kept here: the caller's pointer keeps the loader alive, and
    // GetSurfaceObjectsAround stops once it is gone.
    m_ZoneLoader = loader;
    return loader;
}

void COgreGfxMgr::ClearScene(const std::string& nodeName)
{
    Ogre::SceneNode* root = m_pSceneManager->getRootSceneNode();
    // The objects let go of the subtree's nodes before the engine destroys them.
    ReleaseNodesBelow(root->getChild(nodeName));
    root->removeAndDestroyChild(nodeName);
}

void COgreGfxMgr::CreateCamera()
{
    // One camera at a time: a zone loaded over another replaces its camera.
    DestroyCamera();
    const xml::CNodePtr& settings = m_pApplication->GetSettings();
    const bool invertY = sds::ReadUserSwitch(settings, sds::UserSettings::InvertY, false);
    const float lookSensitivity = sds::ReadUserSetting(settings, sds::UserSettings::LookSensitivity, 1.0f);
    const xml::CNodePtr config = m_pApplication->GetConfig()->GetChild("Camera");
    if (!m_pSceneManager->hasCamera(kRenderingCamera))
        throw sds::CException(std::string("The level scene has no camera '") + kRenderingCamera + "'");
    Ogre::Camera* camera = m_pSceneManager->getCamera(kRenderingCamera);
    Ogre::Viewport* viewport = nullptr;
    // Takes the first viewport of the window that shows the rendering camera; when there is none,
    // the viewport stays null.
    for (unsigned short i = 0; i < m_pWindow->getNumViewports() && !viewport; ++i) {
        if (m_pWindow->getViewport(i)->getCamera() == camera)
            viewport = m_pWindow->getViewport(i);
    }
    try {
        m_Camera = std::make_shared<COgreCamera>(camera, viewport, m_pSceneManager, this, config, invertY,
                                                 lookSensitivity);
    } catch (...) {
        // A failed constructor can leave the rendering camera on a half-built chain, so it is
        // moved back to its home node before the error goes on.
        ParkRenderingCamera();
        throw;
    }
}

void COgreGfxMgr::DestroyCamera()
{
    if (!m_Camera)
        return;
    // The followed object is released before the camera itself is dropped.
    m_Camera->Attach(sds::CGfxObjPtr());
    m_Camera.reset();
    ParkRenderingCamera();
}

sds::ICamera* COgreGfxMgr::GetCamera()
{
    return m_Camera.get();
}

void COgreGfxMgr::UpdateCamera(const sds::CTiming& timing)
{
    if (m_Camera)
        m_Camera->Update(timing);
}

void COgreGfxMgr::ParkRenderingCamera()
{
    if (!m_pSceneManager->hasCamera(kRenderingCamera))
        return;
    Ogre::Camera* camera = m_pSceneManager->getCamera(kRenderingCamera);
    Ogre::SceneNode* root = m_pSceneManager->getRootSceneNode();
    // The home node is made if it is missing, and put back under the root if it has lost its
    // parent.
    Ogre::SceneNode* home = m_pSceneManager->hasSceneNode(kRenderingCameraNode)
                                ? m_pSceneManager->getSceneNode(kRenderingCameraNode)
                                : root->createChildSceneNode(kRenderingCameraNode);
    if (!home->getParent())
        root->addChild(home);
    // When the camera already hangs on its home node, nothing is moved.
    if (camera->getParentSceneNode() == home)
        return;
    if (camera->isAttached())
        camera->detachFromParent();
    home->attachObject(camera);
}

std::string COgreGfxMgr::QueryRenderTarget(const std::string& prefix, const std::string& suffix)
{
    // The file is named as the engine names its own, but written from the
    // buffer the frames are drawn into: left to choose, the engine reads a
    // full-screen window's front buffer, which a driver may never fill (a
    // black picture).
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // Only the millisecond part of the current second is kept: 7 ms is written as "007", after the
    // date and time in the YYYYMMDD_HHMMSS format.
    const auto milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    std::ostringstream name;
    name << prefix << std::put_time(&local, "%Y%m%d_%H%M%S") << std::setw(3) << std::setfill('0') << milliseconds
         << suffix;
    Ogre::Image picture(m_pWindow->suggestPixelFormat(), m_pWindow->getWidth(), m_pWindow->getHeight());
    m_pWindow->copyContentsToMemory(Ogre::Box(0, 0, m_pWindow->getWidth(), m_pWindow->getHeight()),
                                    picture.getPixelBox(), Ogre::RenderTarget::FB_BACK);
    // Encoded here and written as every file of the program is: new, never
    // through a link that stands in its place.
    const std::string file = name.str();
    // The text after the last '.' of the file name picks the encoder.
    const std::string bytes = picture.encode(file.substr(file.find_last_of('.') + 1))->getAsString();
    int error = 0;
    if (!sds::WriteNewFile(file, bytes, error))
        throw sds::CException("Could not write " + file + " (" + sds::DescribeFileError(error) + ")");
    // Writing the picture holds the frame up 0.1-0.3 s, more on a busy
    // machine, with nothing new on the screen: the jump stands still over it
    // rather than flying that time unseen in the next frame (a read-out mark
    // near the ground never showed).
    Ogre::Root::getSingleton().clearEventTimes();
    return file;
}

void COgreGfxMgr::ShowOverlay(bool show)
{
    Ogre::Overlay* overlay = Ogre::OverlayManager::getSingleton().getByName("FPSOverlay");
    // A missing overlay is ignored.
    if (!overlay)
        return;
    if (show)
        overlay->show();
    else
        overlay->hide();
}

std::shared_ptr<sds::ILoadingProgressBar> COgreGfxMgr::CreateLoadingProgressBar(const std::string& overlayName)
{
    return std::make_shared<CLoadingProgressBar>(m_pSceneManager, m_pWindow, overlayName);
}

std::shared_ptr<sds::IDial> COgreGfxMgr::CreateDial(const xml::CNodePtr& renderTarget, const xml::CNodePtr& dial,
                                                     const xml::CNodePtr& needle)
{
    // Each dial advances the offset by 100: the first non-digital dial sits at x = 100, the next
    // at x = 200. Digital dials advance it as well but do not use it.
    m_DialOffset += 100.0f;
    Ogre::SceneManager* rtt = Ogre::Root::getSingleton().getSceneManager("RTT Scene Manager");
    if (sds::CDigitalDialDesc::IsDigital(dial))
        return std::make_shared<CDigitalDial>(rtt, renderTarget, dial, GetSceneToken());
    return std::make_shared<CDial>(rtt, renderTarget, dial, needle, sds::CVector(m_DialOffset, 0.0f, 0.0f),
                                   GetSceneToken());
}

sds::CGfxObjPtr COgreGfxMgr::FindObject(const std::string& name)
{
    // A node name is tried first, then an entity name; otherwise, or when the entity hangs on no
    // node, a null pointer is returned.
    if (m_pSceneManager->hasSceneNode(name))
        return sds::CGfxObjPtr(FindGfxObjByNode(m_pSceneManager->getSceneNode(name)));
    // A ray query names the entity it hit: the object is the one on the entity's node.
    if (m_pSceneManager->hasEntity(name))
        if (const Ogre::SceneNode* node = m_pSceneManager->getEntity(name)->getParentSceneNode())
            return sds::CGfxObjPtr(FindGfxObjByNode(node));
    return sds::CGfxObjPtr();
}

std::shared_ptr<sds::IRibbonTrail> COgreGfxMgr::CreateRibbonTrail(const xml::CNodePtr& config,
                                                                   const sds::CGfxObjPtr& anchor)
{
    return std::make_shared<CRibbonTrail>(m_pSceneManager, anchor, sds::CRibbonTrailDesc::Read(config),
                                          GetSceneToken());
}

void COgreGfxMgr::CopyMaterial(const std::string& source, const std::string& target)
{
    Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
    Ogre::MaterialPtr material = materials.getByName(source);
    // Throws when the source is missing or the target name is taken, so nothing is cloned over an
    // existing material.
    if (!material)
        throw sds::CException("Material does not exist: " + source);
    if (materials.resourceExists(target))
        throw sds::CException("Material '" + target + "' already exists");
    material->clone(target);
}

void COgreGfxMgr::RemoveMaterial(const std::string& name)
{
    Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
    // An unknown name does nothing.
    if (Ogre::MaterialPtr material = materials.getByName(name))
        materials.remove(material);
}

Ogre::Vector3 COgreGfxMgr::CastRay(const sds::CVector& origin, const sds::CVector& direction)
{
    // The ray and the query are reused from call to call; results are sorted nearest first, with
    // no limit on their number.
    m_Ray.setOrigin(ToOgre(origin));
    m_Ray.setDirection(ToOgre(direction));
    m_pRayQuery->setRay(m_Ray);
    m_pRayQuery->setSortByDistance(true, 0);
    m_pRayQuery->setQueryMask(7);
    m_pRayQuery->setQueryTypeMask(Ogre::SceneManager::ENTITY_TYPE_MASK | Ogre::SceneManager::STATICGEOMETRY_TYPE_MASK |
                                  Ogre::SceneManager::FX_TYPE_MASK);
    // The terrain is no part of the scene query: its own test answers when it
    // is hit before a result of the query.
    std::optional<sds::ITerrainRayTest::CHit> terrain;
    const float length = direction.Length();
    if (GetTerrainRayTest() && length > 0.0f)
        terrain = GetTerrainRayTest()->RayTest(origin, direction);
    for (const Ogre::RaySceneQueryResultEntry& entry : m_pRayQuery->execute()) {
        // Query distances count in lengths of the direction as given.
        if (terrain && terrain->m_Distance <= entry.distance * length)
            break;
        // A hit object gives its node's world position, not the point where the ray met it;
        // objects with no node are skipped.
        if (entry.movable) {
            if (const Ogre::Node* node = entry.movable->getParentNode())
                return node->_getDerivedPosition();
        } else if (entry.worldFragment) {
            return entry.worldFragment->singleIntersection;
        }
    }
    m_pRayQuery->clearResults();
    if (terrain)
        return ToOgre(terrain->m_Point);
    return Ogre::Vector3(kInfinity, kInfinity, kInfinity);
}

float COgreGfxMgr::GetDistanceBelow(const sds::CVector& point)
{
    // Only the vertical gap counts, so a hit off to the side still gives its height difference; a
    // miss gives infinity.
    const Ogre::Vector3 hit = CastRay(point, sds::CVector::NEGATIVE_UNIT_Y);
    return (Ogre::Vector3(point.x, hit.y, point.z) - ToOgre(point)).length();
}

float COgreGfxMgr::GetDistanceAlong(const sds::CVector& point, const sds::CVector& direction)
{
    // The distance to what CastRay returns, which for an object is its node's position; a miss
    // gives infinity.
    return (CastRay(point, direction) - ToOgre(point)).length();
}

void COgreGfxMgr::ResetScene()
{
    // The camera's chains and what it follows live in the scene that goes.
    DestroyCamera();
    // The eye's pose is saved before clearScene destroys its node, then restored on the new node.
    Ogre::Vector3 eyePosition = Ogre::Vector3::ZERO;
    Ogre::Quaternion eyeOrientation = Ogre::Quaternion::IDENTITY;
    if (m_pSceneManager->hasSceneNode(kRenderingCameraNode)) {
        const Ogre::SceneNode* eye = m_pSceneManager->getSceneNode(kRenderingCameraNode);
        eyePosition = eye->getPosition();
        eyeOrientation = eye->getOrientation();
    }
    m_RootObject.reset();
    // A new token, so objects made before the reset can tell their scene is gone.
    m_Scene = std::make_shared<const bool>(true);
    ClearGfxObjRegistry();
    // Blend masks go before clearScene destroys the entities; see DestroyBlendMasks.
    for (const auto& entity : m_pSceneManager->getMovableObjects("Entity"))
        DestroyBlendMasks(*static_cast<Ogre::Entity*>(entity.second));
    m_pSceneManager->clearScene();
    Ogre::Root* root = Ogre::Root::getSingletonPtr();
    if (root && root->hasSceneManager("RTT Scene Manager"))
        root->getSceneManager("RTT Scene Manager")->clearScene();
    m_RootObject = new COgreGfxObj(m_pSceneManager->getRootSceneNode());
    // The scene's nodes are gone, the node of the window's camera with them.
    if (m_pSceneManager->hasCamera(kRenderingCamera)) {
        // The camera is known to exist here, so ParkRenderingCamera makes or finds its home node
        // and getSceneNode then finds it.
        ParkRenderingCamera();
        Ogre::SceneNode* eye = m_pSceneManager->getSceneNode(kRenderingCameraNode);
        eye->setPosition(eyePosition);
        eye->setOrientation(eyeOrientation);
    }
}

} // namespace wrappers
