/*
 * Makes, for each mesh, one texture of views from kAngles directions and one material that
 * impostor pages draw with. The first get for a mesh calls Render, which draws the mesh in a
 * separate scene manager lit like the level, into a render-target strip with one viewport per
 * angle. The strip is read back and rebuilt as a static texture whose mipmaps are made here by
 * Halve. An unlit, alpha-tested material is then built over it. Results are cached by mesh name,
 * and frameFor chooses which strip frame faces the viewer. Textures and materials are removed from
 * their managers when the set is destroyed.
 */
#include "scene/ogre/paging/ImpostorTextures.h"

#include <cmath>

#include <OGRE/OgreCamera.h>
#include <OGRE/OgreEntity.h>
#include <OGRE/OgreHardwarePixelBuffer.h>
#include <OGRE/OgreLight.h>
#include <OGRE/OgreMaterialManager.h>
#include <OGRE/OgreMesh.h>
#include <OGRE/OgrePass.h>
#include <OGRE/OgreRenderTexture.h>
#include <OGRE/OgreRoot.h>
#include <OGRE/OgreSceneManager.h>
#include <OGRE/OgreSceneNode.h>
#include <OGRE/OgreTechnique.h>
#include <OGRE/OgreTextureManager.h>
#include <OGRE/OgreViewport.h>

#include "core/Helpers.h"

namespace Forests {

namespace {

// Every texture and material made here lives in the default resource group.
const Ogre::String& kGroup = Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME;

// The level's own light, so that the pictures look like the near geometry:
// its ambient light and its first directional light, or a high sun.
void LightLikeTheLevel(Ogre::SceneManager* level, Ogre::SceneManager* studio)
{
    studio->setAmbientLight(level->getAmbientLight());
    Ogre::Light* sun = studio->createLight();
    sun->setType(Ogre::Light::LT_DIRECTIONAL);
    Ogre::Vector3 direction(-0.4f, -1.0f, -0.3f);
    Ogre::ColourValue colour(0.8f, 0.8f, 0.75f);
    // The first visible directional light met while walking the level's lights gives the direction
    // and colour. If there is none, the default high sun stays.
    for (const auto& entry : level->getMovableObjects("Light")) {
        const auto* light = static_cast<const Ogre::Light*>(entry.second);
        if (light->getType() == Ogre::Light::LT_DIRECTIONAL && light->isVisible()) {
            direction = light->getDerivedDirection();
            colour = light->getDiffuseColour();
            break;
        }
    }
    Ogre::SceneNode* node = studio->getRootSceneNode()->createChildSceneNode();
    // The light takes its direction from the node it hangs on.
    node->setDirection(direction.normalisedCopy(), Ogre::Node::TS_WORLD);
    node->attachObject(sun);
    sun->setDiffuseColour(colour);
}

// Halves a picture: each pixel the average of four, the colours weighted by
// their cover so that the empty background does not bleed in, the cover
// raised a little so that far trees do not thin away under the alpha test.
std::vector<Ogre::ColourValue> Halve(const std::vector<Ogre::ColourValue>& pixels, std::size_t width, std::size_t height)
{
    // Each side is halved but never drops below one pixel. At an odd edge, reads clamp to the last
    // row or column.
    const std::size_t w = std::max<std::size_t>(width / 2, 1), h = std::max<std::size_t>(height / 2, 1);
    std::vector<Ogre::ColourValue> half(w * h);
    for (std::size_t y = 0; y < h; ++y) {
        for (std::size_t x = 0; x < w; ++x) {
            Ogre::ColourValue sum(0, 0, 0, 0);
            float cover = 0;
            for (std::size_t dy = 0; dy < 2; ++dy) {
                for (std::size_t dx = 0; dx < 2; ++dx) {
                    const Ogre::ColourValue& p = pixels[std::min(2 * y + dy, height - 1) * width + std::min(2 * x + dx, width - 1)];
                    sum += p * p.a;
                    cover += p.a;
                }
            }
            Ogre::ColourValue& out = half[y * w + x];
            // A block with no cover keeps its top-left pixel's colour, at alpha 0.
            out = cover > 0 ? sum / cover : pixels[std::min(2 * y, height - 1) * width + std::min(2 * x, width - 1)];
            // With two of four pixels opaque, the colour is their average and alpha is min(1, 2/4
            // × 1.3) = 0.65, which passes the material's alpha test at 128. One of four gives
            // 0.325, which fails it.
            out.a = std::min(1.0f, cover / 4 * 1.3f);
        }
    }
    return half;
}

} // namespace

Ogre::TexturePtr ImpostorTextures::KeepWithMipmaps(const std::string& name, const Ogre::Image& picture)
{
    std::size_t width = picture.getWidth(), height = picture.getHeight();
    std::vector<Ogre::ColourValue> level(width * height);
    for (std::size_t y = 0; y < height; ++y)
        for (std::size_t x = 0; x < width; ++x)
            level[y * width + x] = picture.getColourAt(x, y, 0);
    int levels = 0;
    // Levels counts the halvings of the height down to one. A 128-high strip gives 7, so 8 levels
    // are written, the last of them 8 × 1 for a 1024-wide strip.
    while ((height >> levels) > 1)
        ++levels;
    Ogre::TexturePtr texture = Ogre::TextureManager::getSingleton().createManual(
        name, kGroup, Ogre::TEX_TYPE_2D, static_cast<Ogre::uint>(width), static_cast<Ogre::uint>(height), levels,
        Ogre::PF_A8R8G8B8, Ogre::TU_STATIC_WRITE_ONLY);
    // Each level is passed as float RGBA, which blitFromMemory converts to the texture's format,
    // and is then halved to make the next level.
    for (int mip = 0; mip <= levels; ++mip) {
        const Ogre::PixelBox box(static_cast<Ogre::uint32>(width), static_cast<Ogre::uint32>(height), 1,
                                 Ogre::PF_FLOAT32_RGBA, level.data());
        texture->getBuffer(0, mip)->blitFromMemory(box);
        level = Halve(level, width, height);
        width = std::max<std::size_t>(width / 2, 1);
        height = std::max<std::size_t>(height / 2, 1);
    }
    return texture;
}

ImpostorTextures::ImpostorTextures(Ogre::SceneManager* sceneMgr) : m_SceneMgr(sceneMgr)
{
}

ImpostorTextures::~ImpostorTextures()
{
    for (const Ogre::MaterialPtr& material : m_Materials)
        Ogre::MaterialManager::getSingleton().remove(material);
    for (const Ogre::TexturePtr& texture : m_Textures)
        Ogre::TextureManager::getSingleton().remove(texture);
}

const ImpostorTextures::Impostor& ImpostorTextures::get(Ogre::Entity* entity)
{
    const Ogre::MeshPtr& mesh = entity->getMesh();
    // Every entity of one mesh shares one impostor. The returned reference stays valid, since
    // std::map entries do not move.
    auto found = m_Impostors.find(mesh->getName());
    if (found == m_Impostors.end())
        found = m_Impostors.emplace(mesh->getName(), Render(mesh)).first;
    return found->second;
}

int ImpostorTextures::frameFor(Ogre::Real yaw, const Ogre::Vector3& toViewer)
{
    const Ogre::Real step = Ogre::Math::TWO_PI / kAngles;
    // atan2(x, z) measures the angle about y from +z towards +x, the same way Render places its
    // cameras. For toViewer (1, 0, 0) and yaw 0: π/2 over π/4 rounds to frame 2, and -π/2 gives
    // -2, which wraps to 6.
    const Ogre::Real angle = std::atan2(toViewer.x, toViewer.z) - yaw;
    // std::lround of no number is unspecified.
    if (!std::isfinite(angle))
        return 0;
    const int frame = static_cast<int>(std::lround(angle / step)) % kAngles;
    return frame < 0 ? frame + kAngles : frame;
}

ImpostorTextures::Impostor ImpostorTextures::Render(const Ogre::MeshPtr& mesh)
{
    const Ogre::AxisAlignedBox& box = mesh->getBounds();
    const Ogre::Vector3 extent = box.getSize();
    Impostor impostor;
    impostor.m_Centre = box.getCenter();
    // Wide enough for the box seen from any side.
    impostor.m_Size = std::max(Ogre::Math::Sqrt(extent.x * extent.x + extent.z * extent.z), extent.y);
    const Ogre::Real distance = impostor.m_Size * 2;

    // Named after the mesh, so that the order in which the engine draws the
    // pictures is the same on every run.
    std::string name = "Impostor/" + mesh->getName();
    // A name already held by a material is replaced by what sds::MakeUniqueName returns for it.
    if (Ogre::MaterialManager::getSingleton().resourceExists(name, kGroup))
        name = sds::MakeUniqueName(name);
    // Drawn into a render target, then kept as an ordinary texture with a full
    // chain of mipmaps: far billboards sample the small levels.
    Ogre::TexturePtr canvas = Ogre::TextureManager::getSingleton().createManual(
        name + "_Canvas", kGroup, Ogre::TEX_TYPE_2D, kFrameSize * kAngles, kFrameSize, 0, Ogre::PF_A8R8G8B8,
        Ogre::TU_RENDERTARGET);

    // A scene manager of its own, so that only this mesh and the copied light appear in the
    // pictures.
    Ogre::SceneManager* studio =
        Ogre::Root::getSingleton().createSceneManager(Ogre::DefaultSceneManagerFactory::FACTORY_TYPE_NAME);
    LightLikeTheLevel(m_SceneMgr, studio);
    Ogre::Entity* model = studio->createEntity(mesh);
    studio->getRootSceneNode()->createChildSceneNode()->attachObject(model);

    Ogre::RenderTexture* target = canvas->getBuffer()->getRenderTarget();
    // The canvas is drawn only by the single update below, never once per frame.
    target->setAutoUpdated(false);
    for (int i = 0; i < kAngles; ++i) {
        const Ogre::Real angle = i * Ogre::Math::TWO_PI / kAngles;
        Ogre::Camera* camera = studio->createCamera(name + "_" + sds::ToString(i));
        camera->setProjectionType(Ogre::PT_ORTHOGRAPHIC);
        camera->setOrthoWindow(impostor.m_Size, impostor.m_Size);
        camera->setNearClipDistance(distance * 0.25f);
        camera->setFarClipDistance(distance * 2);
        Ogre::SceneNode* eye = studio->getRootSceneNode()->createChildSceneNode(
            impostor.m_Centre + Ogre::Vector3(std::sin(angle), 0, std::cos(angle)) * distance);
        eye->lookAt(impostor.m_Centre, Ogre::Node::TS_WORLD);
        eye->attachObject(camera);
        // Viewport i covers the i-th of kAngles equal strips across the canvas, so frame i starts
        // at column i × kFrameSize.
        Ogre::Viewport* view =
            target->addViewport(camera, i, static_cast<float>(i) / kAngles, 0.0f, 1.0f / kAngles, 1.0f);
        // Background alpha 0 leaves the space around the mesh transparent. Halve weights colour by
        // cover, so this colour stays out of covered blocks.
        view->setBackgroundColour(Ogre::ColourValue(0.25f, 0.3f, 0.2f, 0.0f));
        view->setOverlaysEnabled(false);
        view->setSkiesEnabled(false);
        view->setShadowsEnabled(false);
        camera->setAspectRatio(1.0f);
    }
    target->update();
    // Once drawn, the viewports go, and the studio is destroyed along with its cameras, light and
    // entity.
    target->removeAllViewports();
    Ogre::Root::getSingleton().destroySceneManager(studio);

    Ogre::Image picture;
    // The pixels are read back to memory before the render target is removed; the kept texture is
    // built from this image.
    canvas->convertToImage(picture);
    Ogre::TextureManager::getSingleton().remove(canvas);
    m_Textures.push_back(KeepWithMipmaps(name, picture));

    Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().create(name, kGroup);
    m_Materials.push_back(material);
    Ogre::Pass* pass = material->getTechnique(0)->getPass(0);
    // Lighting is off because the pictures already hold the level's light. CULL_NONE shows the
    // quad from either side. Clamp addressing stops samples at the strip's outer edges from
    // wrapping to the opposite end.
    pass->setLightingEnabled(false);
    pass->setAlphaRejectSettings(Ogre::CMPF_GREATER_EQUAL, 128);
    pass->setCullingMode(Ogre::CULL_NONE);
    Ogre::TextureUnitState* unit = pass->createTextureUnitState();
    unit->setTexture(m_Textures.back());
    unit->setTextureAddressingMode(Ogre::TextureUnitState::TAM_CLAMP);
    material->load();
    impostor.m_Material = name;
    return impostor;
}

} // namespace Forests
