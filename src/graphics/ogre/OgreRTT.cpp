/*
 * Builds a render-to-texture target. It makes a manual RGBA texture that names this object as its
 * loader, and a camera on its own node in the given scene manager, turned by the description's
 * rotation. A viewport on the texture clears colour and depth every frame, and a material shows
 * the texture with alpha blending. Generated names for the material, texture and camera let
 * several targets coexist. The destructor takes these apart only while the engine root still
 * exists, and it consults the scene token so it leaves alone a node that a reset already took.
 */
#include "graphics/ogre/OgreRTT.h"

#include <OGRE/OgreHardwarePixelBuffer.h>
#include <OGRE/OgreMaterialManager.h>
#include <OGRE/OgreRenderTexture.h>
#include <OGRE/OgreRoot.h>
#include <OGRE/OgreTechnique.h>
#include <OGRE/OgreTextureManager.h>
#include <OGRE/OgreViewport.h>

#include "core/Helpers.h"
#include "core/ILogMgr.h"
#include "graphics/ogre/OgreConvert.h"

namespace wrappers {

namespace {

// Messages are dropped when no log manager exists, so construction and teardown work without one.
void LogRttMessage(const std::string& text)
{
    if (sds::ILogMgr* log = sds::ILogMgr::GetSingleton())
        log->LogMessage(text);
}

} // namespace

COgreRTT::COgreRTT(Ogre::SceneManager* sceneManager, const sds::CRenderTargetDesc& desc, const sds::CVector& cameraPos,
                   bool overlays, const std::weak_ptr<const bool>& scene)
    : m_MaterialName(sds::MakeUniqueName("RttMat")),
      m_TextureName(sds::MakeUniqueName("RttTex")),
      m_Width(desc.m_Width),
      m_Height(desc.m_Height),
      m_pSceneManager(sceneManager),
      m_Scene(scene)
{
    LogRttMessage("Creating RTT: " + m_MaterialName);
    const std::string& group = Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME;
    // Passing this as the manual loader makes the texture manager call loadResource whenever it
    // loads or reloads the texture; the mip count is zero.
    m_Texture = Ogre::TextureManager::getSingleton().createManual(m_TextureName, group, Ogre::TEX_TYPE_2D, m_Width,
                                                                  m_Height, 0, Ogre::PF_R8G8B8A8, Ogre::TU_RENDERTARGET,
                                                                  this);
    // The viewport added below draws into the texture's first surface through this render target.
    m_pRenderTarget = m_Texture->getBuffer()->getRenderTarget();

    m_pCamera = m_pSceneManager->createCamera(sds::MakeUniqueName("RttTexCamera"));
    m_pCameraNode = m_pSceneManager->getRootSceneNode()->createChildSceneNode(ToOgre(cameraPos));
    m_pCameraNode->attachObject(m_pCamera);
    // As a free camera turns: pitch and roll about its own axes, yaw about the vertical.
    m_pCameraNode->pitch(Ogre::Degree(desc.m_CameraRotation.x), Ogre::Node::TS_LOCAL);
    m_pCameraNode->yaw(Ogre::Degree(desc.m_CameraRotation.y), Ogre::Node::TS_PARENT);
    m_pCameraNode->roll(Ogre::Degree(desc.m_CameraRotation.z), Ogre::Node::TS_LOCAL);
    m_pCamera->setNearClipDistance(desc.m_NearClip);
    m_pCamera->setFarClipDistance(desc.m_FarClip);
    // The aspect follows the texture size: for example, 256 by 128 gives 2.
    m_pCamera->setAspectRatio(Ogre::Real(m_Width) / Ogre::Real(m_Height));

    Ogre::Viewport* viewport = m_pRenderTarget->addViewport(m_pCamera, desc.m_ZOrder);
    // Colour and depth are both cleared each frame, so the previous picture never shows through
    // transparent background.
    viewport->setClearEveryFrame(true, Ogre::FBT_COLOUR | Ogre::FBT_DEPTH);
    viewport->setBackgroundColour(ToOgreColour(desc.m_Background));
    viewport->setOverlaysEnabled(overlays);

    Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().create(m_MaterialName, group);
    Ogre::Pass* pass = material->getTechnique(0)->getPass(0);
    pass->setSceneBlending(Ogre::SBT_TRANSPARENT_ALPHA);
    pass->setDepthWriteEnabled(true);
    pass->setDepthCheckEnabled(true);
    Ogre::TextureUnitState* unit = pass->createTextureUnitState(m_TextureName);
    // The texture's colour is multiplied by the pass's current colour; the two manual colours and
    // the factor go unused by this operation.
    unit->setColourOperationEx(Ogre::LBX_MODULATE, Ogre::LBS_TEXTURE, Ogre::LBS_CURRENT, Ogre::ColourValue::White,
                               Ogre::ColourValue::White, 0.0f);
    // With filtering off, texels are sampled as they are, without blending neighbours.
    unit->setTextureFiltering(Ogre::TFO_NONE);

    // Registered last, once the viewport and material exist; the destructor removes all listeners
    // first.
    m_pRenderTarget->addListener(this);
}

COgreRTT::~COgreRTT()
{
    // Everything here belongs to the engine, which ends after the program's graphics.
    if (Ogre::Root::getSingletonPtr()) {
        m_pRenderTarget->removeAllListeners();
        m_pRenderTarget->removeAllViewports();
        Ogre::MaterialManager::getSingleton().remove(m_MaterialName, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
        // A scene reset took the camera's node but left the camera.
        if (!m_Scene.expired())
            m_pSceneManager->destroySceneNode(m_pCameraNode);
        // The camera is looked up by name first, so one already gone from the scene manager is not
        // destroyed twice.
        if (m_pSceneManager->hasCamera(m_pCamera->getName()))
            m_pSceneManager->destroyCamera(m_pCamera);
        Ogre::TextureManager::getSingleton().remove(m_Texture);
    }
    // Drops this object's texture reference even when the engine has already ended.
    m_Texture.reset();
    LogRttMessage("Destroying RTT: " + m_MaterialName);
}

// Only the texture created above names this object as its loader, so the cast holds.
void COgreRTT::loadResource(Ogre::Resource* resource)
{
    static_cast<Ogre::Texture*>(resource)->createInternalResources();
}

} // namespace wrappers
