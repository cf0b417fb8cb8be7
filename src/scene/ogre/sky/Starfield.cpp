/*
 * Draws the stars as a textured sphere under the sky node, turned and dimmed on each update. The
 * constructor writes the sphere once. update tilts it by m_Inclination and spins it by the
 * sidereal angle. It then sets brightness by modulating the texture with a manual grey shade, and
 * hides the sphere at zero.
 */
#include "scene/ogre/sky/Starfield.h"

#include <OGRE/OgrePass.h>
#include <OGRE/OgreRenderQueue.h>
#include <OGRE/OgreSceneNode.h>
#include <OGRE/OgreTechnique.h>

#include "scene/ogre/sky/SkyObjects.h"

namespace caelum {

namespace {

const char* const kStarfieldMaterial = "CaelumStarfield";

} // namespace

Starfield::Starfield(Ogre::SceneManager* sceneMgr, Ogre::SceneNode* skyNode, const std::string& resourceGroup)
    : m_SceneMgr(sceneMgr), m_ResourceGroup(resourceGroup),
      m_Material(GetSkyMaterial(kStarfieldMaterial, resourceGroup)), m_Node(skyNode->createChildSceneNode()),
      m_Object(CreateSkyObject(*sceneMgr, *m_Node, Ogre::RENDER_QUEUE_SKIES_EARLY, 20, false))
{
    std::vector<float> elevations;
    for (int elevation = -90; elevation <= 90; elevation += 10)
        elevations.push_back(static_cast<float>(elevation));
    // The star picture wraps the sphere once: across by azimuth, down from the
    // pole over the star sphere's own zenith.
    WriteSkySphere(*m_Object, kStarfieldMaterial, m_ResourceGroup, elevations, 36,
                   [](Ogre::ManualObject& object, const Ogre::Vector3& direction, float around) {
                       // v runs from 0 at the zenith, through 0.5 at the horizon, to 1 at the
                       // nadir.
                       object.textureCoord(around, 0.5f - Ogre::Math::ASin(direction.y).valueDegrees() / 180.0f);
                   });
    // Angle 0 and brightness 0, so the stars stay hidden until the first real update.
    update(Ogre::Radian(0.0f), 0.0f);
}

Starfield::~Starfield()
{
    m_SceneMgr->destroyManualObject(m_Object);
    m_SceneMgr->destroySceneNode(m_Node);
}

void Starfield::update(Ogre::Radian siderealAngle, float brightness)
{
    const Ogre::Quaternion tilt(-m_Inclination, Ogre::Vector3::UNIT_X);
    const Ogre::Quaternion spin(siderealAngle, Ogre::Vector3::UNIT_Y);
    // tilt * spin turns the sphere about its own axis first, then tilts that axis.
    m_Node->setOrientation(tilt * spin);

    m_Brightness = Ogre::Math::Clamp(brightness, 0.0f, 1.0f);
    m_Object->setVisible(m_Brightness > 0.0f);
    const Ogre::ColourValue shade(m_Brightness, m_Brightness, m_Brightness);
    m_Material->getTechnique(0)->getPass(0)->getTextureUnitState(0)->setColourOperationEx(
        Ogre::LBX_MODULATE, Ogre::LBS_TEXTURE, Ogre::LBS_MANUAL, Ogre::ColourValue::White, shade);
}

} // namespace caelum
