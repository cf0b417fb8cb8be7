/*
 * Tests CSkyBox in the shared Ogre test environment by rendering it and reading pixels. Each test
 * builds a material whose first texture unit holds one plain-colour frame per colour, makes a sky
 * box of it, then turns the camera, which sits at the origin, toward each face and reads the
 * centre pixel to see which frame that face shows. The tests also check that a bad material throws
 * with a message and leaves the scene counts unchanged, and that a destroyed box leaves its
 * per-face materials and meshes behind for the next box. The fixture resets the level scene after
 * each test, so no sky box node outlives its test.
 */
#include <memory>
#include <stdexcept>
#include <vector>

#include <OGRE/OgreCamera.h>
#include <OGRE/OgreMaterialManager.h>
#include <OGRE/OgreMeshManager.h>
#include <OGRE/OgrePass.h>
#include <OGRE/OgreTechnique.h>
#include <OGRE/OgreTextureManager.h>
#include <gtest/gtest.h>

#include "scene/SceneCounts.h"
#include "scene/ogre/SkyBox.h"
#include "scene/ogre/SkyBoxFaces.h"
#include "support/OgreTestEnvironment.h"
#include "support/Pictures.h"

using wrappers::CSkyBox;

namespace {

// One colour per face, and the first test expects face i to show the colour at index i. All six
// colours differ, so two faces swapped or given the same frame show up as a wrong colour.
const Ogre::ColourValue kFrameColours[CSkyBox::kFaces] = {
    Ogre::ColourValue(1, 0, 0), Ogre::ColourValue(0, 1, 0), Ogre::ColourValue(0, 0, 1),
    Ogre::ColourValue(1, 1, 0), Ogre::ColourValue(1, 0, 1), Ogre::ColourValue(0, 1, 1),
};

// A material whose first texture unit has a frame of plain colour for each colour given.
std::string FramesMaterial(const std::string& name, const std::vector<Ogre::ColourValue>& colours)
{
    // Frame texture names are the material name plus "_0", "_1" and so on, so each material gets
    // its own set of textures in the "General" group.
    std::vector<Ogre::String> frames;
    for (size_t i = 0; i < colours.size(); ++i) {
        Ogre::Image image;
        // A 4x4 image is enough because the whole texture is one colour, and any pixel the face
        // samples has it.
        image.create(Ogre::PF_BYTE_RGBA, 4, 4);
        for (Ogre::uint32 y = 0; y < 4; ++y)
            for (Ogre::uint32 x = 0; x < 4; ++x)
                image.setColourAt(colours[i], x, y, 0);
        frames.push_back(name + "_" + std::to_string(i));
        Ogre::TextureManager::getSingleton().loadImage(frames.back(), "General", image);
    }
    Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().create(name, "General");
    Ogre::Pass* pass = material->getTechnique(0)->getPass(0);
    pass->setLightingEnabled(false);
    // A frame duration of 0 means Ogre never advances the frames by time. The frame a face shows
    // is chosen by the current-frame setting and not by the clock.
    pass->createTextureUnitState()->setAnimatedTextureName(frames, 0);
    // Returns the name so a call can be passed straight into the CSkyBox constructor.
    return name;
}

class SkyBoxTest : public ::testing::Test
{
protected:
    // The environment is a process-wide singleton, so m_Scene is the same level scene manager in
    // every test. That is why the destructor must reset it.
    SkyBoxTest() : m_Env(COgreTestEnvironment::Get()), m_Scene(*m_Env.m_Level)
    {
        // The camera sits at the box's centre, so looking at any face fills the middle of the
        // window with that face, whatever the box size (50 or 80 here).
        m_Env.m_Camera->getParentSceneNode()->setPosition(Ogre::Vector3::ZERO);
    }
    ~SkyBoxTest() override { m_Env.ResetLevelScene(); }

    // The colour at the middle of the window with the camera looking at the face.
    Ogre::ColourValue Seen(int face)
    {
        // Negating the normal gives the direction from the centre toward the face, so the normals
        // point inward. For example, a normal of (0,0,1) gives (0,0,-1), the camera's default
        // view, and no rotation.
        const float* n = wrappers::kSkyBoxFaces[face].m_Normal;
        const Ogre::Vector3 towards(-n[0], -n[1], -n[2]);
        m_Env.m_Camera->getParentSceneNode()->setOrientation(Ogre::Vector3::NEGATIVE_UNIT_Z.getRotationTo(towards));
        m_Env.RenderFrame();
        // Renders one frame first so the pixel reflects the new orientation.
        return ReadPixel(*m_Env.m_Window, COgreTestEnvironment::kWidth / 2, COgreTestEnvironment::kHeight / 2);
    }

    COgreTestEnvironment& m_Env;
    Ogre::SceneManager& m_Scene;
};

} // namespace

TEST_F(SkyBoxTest, FaceIShowsFrameIInTheEarlySkyGroupOnly)
{
    const std::string material =
        FramesMaterial("SkyBoxTest/SixFrames", std::vector<Ogre::ColourValue>(kFrameColours, kFrameColours + 6));
    const CSkyBox box(material, 50.0f, &m_Scene);
    for (int face = 0; face < CSkyBox::kFaces; ++face)
        EXPECT_EQ(kFrameColours[face], Seen(face)) << wrappers::kSkyBoxFaces[face].m_Word;

    // In INCLUDE mode with only the early sky queue listed, just that queue is drawn. Face 3 still
    // showing yellow proves the box lives in it.
    m_Scene.setSpecialCaseRenderQueueMode(Ogre::SceneManager::SCRQM_INCLUDE);
    m_Scene.addSpecialCaseRenderQueue(Ogre::RENDER_QUEUE_SKIES_EARLY);
    EXPECT_EQ(kFrameColours[3], Seen(3)) << "drawn with the early sky group alone";
    // EXCLUDE with the same list draws every queue except the early sky queue. Black here means no
    // part of the box is drawn from another queue.
    m_Scene.setSpecialCaseRenderQueueMode(Ogre::SceneManager::SCRQM_EXCLUDE);
    EXPECT_EQ(Ogre::ColourValue::Black, Seen(3)) << "and not in any other group";
}

TEST_F(SkyBoxTest, AMaterialMissingOrWithNothingToDrawThrowsAndLeavesNothing)
{
    // A zone's script may make a material of no technique, or of one without a pass.
    Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
    // These two materials exist under their names but give the constructor no pass, unlike the
    // first case, where no material exists at all.
    materials.create("SkyBoxTest/NoTechnique", "General")->removeAllTechniques();
    materials.create("SkyBoxTest/NoPass", "General")->getTechnique(0)->removeAllPasses();
    const struct
    {
        const char* Material;
        const char* Thrown;
    } cases[] = {
        {"SkyBoxTest/NoSuchMaterial", "Sky box material not found: SkyBoxTest/NoSuchMaterial"},
        {"SkyBoxTest/NoTechnique", "Sky box material SkyBoxTest/NoTechnique has no pass to draw the sky with"},
        {"SkyBoxTest/NoPass", "Sky box material SkyBoxTest/NoPass has no pass to draw the sky with"},
    };
    // Snapshot of the scene's counts, compared after each failed construction to prove nothing was
    // left half-built.
    const CSceneCounts before(&m_Scene);
    for (const auto& c : cases) {
        try {
            CSkyBox box(c.Material, 50.0f, &m_Scene);
            ADD_FAILURE() << "made a sky box of " << c.Material;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(c.Thrown, e.what());
        }
        // The box's scene node name is checked directly, in addition to the counts.
        EXPECT_FALSE(m_Scene.hasSceneNode("CustomSkyBoxNode")) << c.Material;
        EXPECT_EQ(before, CSceneCounts(&m_Scene)) << c.Material;
    }
    // The next zone's sky box is not stopped by the failed one.
    const CSkyBox box(FramesMaterial("SkyBoxTest/AfterFailure", {Ogre::ColourValue::Red}), 50.0f, &m_Scene);
    // Face 0 showing red shows a sky box still works after three failed attempts.
    EXPECT_EQ(Ogre::ColourValue::Red, Seen(0));
}

TEST_F(SkyBoxTest, NextSkyBoxReusesTheFacesWithItsOwnPicture)
{
    const std::string six =
        FramesMaterial("SkyBoxTest/First", std::vector<Ogre::ColourValue>(kFrameColours, kFrameColours + 6));
    const CSceneCounts before(&m_Scene);
    // Builds and destroys a box at once. The scene must return to its earlier counts, but the
    // materials and meshes checked below are meant to stay.
    std::make_unique<CSkyBox>(six, 50.0f, &m_Scene).reset();
    EXPECT_FALSE(m_Scene.hasSceneNode("CustomSkyBoxNode"));
    EXPECT_EQ(before, CSceneCounts(&m_Scene));
    for (int face = 0; face < CSkyBox::kFaces; ++face) {
        // The per-face materials are named CustomSkyBoxPlane0 to CustomSkyBoxPlane5, and the
        // meshes are named SkyBoxPlane_ plus each face's word.
        EXPECT_TRUE(Ogre::MaterialManager::getSingleton().resourceExists("CustomSkyBoxPlane" + std::to_string(face)));
        EXPECT_TRUE(Ogre::MeshManager::getSingleton().resourceExists(
            std::string("SkyBoxPlane_") + wrappers::kSkyBoxFaces[face].m_Word));
    }

    // One frame: every face shows it.
    const Ogre::ColourValue grey(0.4f, 0.4f, 0.4f);
    // A single-frame material at a different size of 80. With one frame, every face has only that
    // frame to show.
    const CSkyBox second(FramesMaterial("SkyBoxTest/Second", {grey}), 80.0f, &m_Scene);
    for (int face = 0; face < CSkyBox::kFaces; ++face) {
        const Ogre::ColourValue seen = Seen(face);
        // A tolerance of 0.01 allows for 8-bit rounding of 0.4 in the read-back pixel.
        EXPECT_NEAR(grey.r, seen.r, 0.01f) << wrappers::kSkyBoxFaces[face].m_Word;
        EXPECT_NEAR(grey.b, seen.b, 0.01f) << wrappers::kSkyBoxFaces[face].m_Word;
    }
}
