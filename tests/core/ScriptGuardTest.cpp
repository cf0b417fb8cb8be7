// A drop zone's folder may hold any script the engine compiles (materials,
// programs, particle systems, overlays): one that would crash the compiler,
// keep it busy for minutes or make it declare a shader is refused by name and
// why, and the folder's other scripts are compiled as ever.

#include <sys/stat.h>

#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <OGRE/Overlay/OgreOverlaySystem.h>
#include <OgreLogManager.h>
#include <OgreMaterialManager.h>
#include <OgreParticleSystemManager.h>
#include <OgrePass.h>
#include <OgreResourceGroupManager.h>
#include <OgreRoot.h>
#include <OgreTechnique.h>
#include <gtest/gtest.h>

#include "core/ogre/GuardedArchive.h"
#include "core/ogre/ScriptGuard.h"
#include "support/TempDir.h"

namespace {

using CFiles = std::vector<std::pair<std::string, std::string>>;

// Returns "" when times is zero or less.
std::string Repeated(const std::string& text, int times)
{
    std::string repeated;
    for (int i = 0; i < times; ++i)
        repeated += text;
    return repeated;
}

// Counts the lines of the engine's log that tell of a script's errors.
class CErrorCount : public Ogre::LogListener
{
public:
    void messageLogged(const Ogre::String& message, Ogre::LogMessageLevel, bool, const Ogre::String&, bool&) override
    {
        // Adds 1 for each message naming the script compiler, and 0 otherwise.
        m_Lines += message.find("ScriptCompiler - ") != std::string::npos;
    }
    int m_Lines = 0;
};

class ScriptGuardTest : public ::testing::Test
{
protected:
    // The log manager comes first, so the root takes it as its log manager.
    ScriptGuardTest() : m_Logs(new Ogre::LogManager)
    {
        // The log is made the default, with debugger output off and file output suppressed, so no
        // file is written. The listener sees every message.
        m_Logs->createLog("ScriptGuardTest.log", true, false, true)->addListener(&m_Errors);
        m_Root.reset(new Ogre::Root("", "", ""));
        // The emitters and affectors a drop zone's particle systems use.
        m_Root->loadPlugin(SDS_OGRE_PLUGIN_DIR "/Plugin_ParticleFX");
        // Overlays and fonts are scripts of every group too; particle systems
        // need the default material and renderer a renderer's start makes.
        m_Overlays.reset(new Ogre::OverlaySystem);
        // No renderer is started, so what its start would set up is set up here by hand.
        Ogre::MaterialManager::getSingleton().initialise();
        Ogre::ParticleSystemManager::getSingleton()._initialise();
    }
    ~ScriptGuardTest() override
    {
        // The overlay system goes before the root it was made after. Since members die in reverse
        // order, m_Logs and then m_Errors outlive the root.
        m_Overlays.reset();
        m_Root.reset();
    }

    // Writes `files` into a folder of their own and initialises it as a
    // user's group: the first refusal's text, or "initialised".
    std::string Initialise(const CFiles& files)
    {
        // A new group and folder per call, "Zone1", "Zone2" and so on, so that cases in one test
        // do not collide.
        m_Group = "Zone" + std::to_string(++m_Groups);
        m_Path = m_Folder.File(m_Group);
        ::mkdir(m_Path.c_str(), 0755);
        for (const auto& file : files)
            std::ofstream(m_Path + "/" + file.first) << file.second;
        // Registered with the guarded archive's type, so the group's files are read through it.
        Ogre::ResourceGroupManager::getSingleton().addResourceLocation(m_Path, wrappers::CGuardedArchive::Type(),
                                                                       m_Group);
        try {
            wrappers::InitialiseUserResourceGroup(m_Group);
            return "initialised";
        } catch (const Ogre::Exception& e) {
            // The first refused script stops initialising, and its text is returned.
            return e.getDescription();
        }
    }

    Ogre::MaterialPtr Material(const std::string& name) const
    {
        // Looked up only in the current group. The result is null when the material was not made.
        return Ogre::MaterialManager::getSingleton().getByName(name, m_Group);
    }

    CTempDir m_Folder;
    CErrorCount m_Errors;
    std::unique_ptr<Ogre::LogManager> m_Logs;
    std::unique_ptr<Ogre::Root> m_Root;
    std::unique_ptr<Ogre::OverlaySystem> m_Overlays;
    int m_Groups = 0;
    std::string m_Group;
    std::string m_Path;
};

// A material that compiles. Each refusal case adds it, to show the folder's other scripts are
// still compiled.
const std::string kGood = "material Good { technique { pass { } } }\n";

// Seven variables, each ten of the one before: ten to the seventh entries.
std::string VariablesOfVariables()
{
    std::string text = "material A {\nset $v0 \"one\"\n";
    // $v1 is "$v0 " ten times, and each later variable is ten of the one before. $v7 therefore
    // stands for ten to the seventh copies of "one".
    for (int i = 1; i < 8; ++i)
        text += "set $v" + std::to_string(i) + " \"" + Repeated("$v" + std::to_string(i - 1) + " ", 10) + "\"\n";
    return text + "technique { pass { scene_blend $v7 } }\n}\n";
}

// A thousand passes inherited a thousand times.
std::string HeirsOfALargeObject()
{
    // One base with a thousand passes and a thousand heirs of it, so about a million passes are
    // copied in through inheritance.
    std::string text = "material Base { technique { " + Repeated("pass { }\n", 1000) + "} }\n";
    for (int i = 0; i < 1000; ++i)
        text += "material Heir" + std::to_string(i) + " : Base { }\n";
    return text;
}

} // namespace

TEST_F(ScriptGuardTest, AScriptTheCompilerCouldNotSurviveIsRefusedAndTheOthersAreCompiled)
{
    // 100000 nested blocks, far past the 64 a script may nest.
    const std::string deep = "material Deep " + Repeated("{ a ", 100000) + Repeated("} ", 100000) + "\n";
    const struct
    {
        CFiles Files;
        // The file the refusal must name, which may be an imported file rather than the one that
        // imports it.
        const char* Culprit;
        std::string Reason;
        // What the text ends with, where its middle is a count.
        const char* Ending = nullptr;
    } cases[] = {
        {{{"A.material", "import * from \"A.material\"\n" + kGood}}, "A.material", "it imports itself"},
        {{{"Smoke.particle", "import * from \"Smoke.particle\"\nparticle_system Smoke { quota 10 }\n"}},
         "Smoke.particle",
         "it imports itself"},
        {{{"A.material", "import * from \"B.inc\"\n"}, {"B.inc", "import * from \"A.material\"\n"}},
         "A.material",
         "it imports B.inc, which imports it"},
        {{{"A.material", "import * from \"B.inc\"\n"},
          {"B.inc", "import * from \"C.inc\"\n"},
          {"C.inc", "import * from \"B.inc\"\n"}},
         "A.material",
         "B.inc, which it imports, imports C.inc, which imports B.inc"},
        {{{"A.material", deep}}, "A.material", "its blocks nest 100000 deep, more than the 64 a script may"},
        {{{"A.material", "import * from \"B.inc\"\n"}, {"B.inc", deep}},
         "B.inc",
         "its blocks nest 100000 deep, more than the 64 a script may"},
        {{{"HUD.overlay", "overlay HUD " + Repeated("{ a ", 100000) + Repeated("} ", 100000)}},
         "HUD.overlay",
         "its blocks nest 100000 deep, more than the 64 a script may"},
        {{{"A.material", "material A {\nset $a \"$b\"\nset $b \"x $a\"\ntechnique { pass { scene_blend $a } }\n}\n"}},
         "A.material",
         "its variable $a is made of itself through $b"},
        {{{"A.material", VariablesOfVariables()}},
         "A.material",
         "it makes 10000035 entries once its objects take in what they inherit and its variables what they stand "
         "for, more than the ",
         "250000 a drop zone's scripts may make together"},
        {{{"A.material", HeirsOfALargeObject()}},
         "A.material",
         "it makes 30",
         "250000 a drop zone's scripts may make together"},
        {{{"A.material", "material A : B { }\nmaterial B : A { }\n"}},
         "A.material",
         "its object A inherits from itself through B"},
        {{{"Loop.program", "fragment_program Loop glsl { source Loop.frag }\n"},
          {"Loop.frag", "void main() { for (;;); }\n"}},
         "Loop.program",
         "it declares the shader program Loop, and a drop zone is drawn without shaders of its own"},
        {{{"Rain.particle", "particle_system Rain { quota 100000000 }\n"}},
         "Rain.particle",
         "its particle system Rain holds up to 100000000 particles, more than the 100000 one may"},
        {{{"Rain.particle", "particle_system Rain { quota -1 }\n"}},
         "Rain.particle",
         "its particle system Rain holds up to 4294967295 particles, more than the 100000 one may"},
        {{{"Rain.particle", "particle_system Rain { emit_emitter_quota 100000000 }\n"}},
         "Rain.particle",
         "its particle system Rain emits up to 100000000 emitters, more than the 1000 one may"},
        {{{"A.material", "material A { technique { pass { texture_unit { anim_texture x.png 100000000 1 } } } }\n"}},
         "A.material",
         "it animates a texture by 100000000 frames, more than the 1000 one may"},
        {{{"A.material", "import * from \"B.inc\"\nmaterial A : B { }\n"},
          {"B.inc", "material B { set $n -1\ntechnique { pass { iteration $n } } }\n"}},
         "B.inc",
         "it draws a pass 4294967295 times a frame, more than the 64 one may"},
        // The engine asserts on these as it compiles them, or on the bounds
        // of the particles they carry once drawn.
        {{{"Rain.particle", "particle_system Rain { particle_width nan }\n"}},
         "Rain.particle",
         "its particle system Rain sets particle_width to nan; it must be a number from 0 to 1000000"},
        {{{"Rain.particle", "particle_system Rain { particle_height -1 }\n"}},
         "Rain.particle",
         "its particle system Rain sets particle_height to -1; it must be a number from 0 to 1000000"},
        {{{"Rain.particle", "particle_system Rain { emitter Point { time_to_live -1 } }\n"}},
         "Rain.particle",
         "its particle system Rain sets time_to_live to -1; it must be a number from 0 to 1000000"},
        {{{"Rain.particle", "particle_system Rain { emitter Point { velocity_min 1e39 } }\n"}},
         "Rain.particle",
         "its particle system Rain sets velocity_min to 1e39; it must be a number of at most 1000000 in size"},
        {{{"Rain.particle", "particle_system Rain { emitter Box { position \"0 inf 0\" } }\n"}},
         "Rain.particle",
         "its particle system Rain sets position to inf; it must be a number of at most 1000000 in size"},
        {{{"Rain.particle", "particle_system Rain { affector LinearForce { force_vector 0 -1e38 0 } }\n"}},
         "Rain.particle",
         "its particle system Rain sets force_vector to -1e38; it must be a number of at most 1000000 in size"},
        {{{"Rain.particle", "import * from \"B.inc\"\nparticle_system Rain : Base { }\n"},
          {"B.inc", "particle_system Base { set $size -nan\nparticle_width $size }\n"}},
         "B.inc",
         "its particle system Rain sets particle_width to -nan; it must be a number from 0 to 1000000"},
        {{{"A.material", "// " + std::string((1 << 20) + 1, 'x') + "\n"}},
         "A.material",
         "it holds more than the 1 MB a drop zone's scripts may hold together"},
    };
    for (const auto& c : cases) {
        CFiles files = c.Files;
        // Every case also carries Good.material.
        files.emplace_back("Good.material", kGood);
        const std::string outcome = Initialise(files);
        // find returning 0 means the outcome begins with the full path, the culprit and the
        // reason.
        EXPECT_EQ(0, outcome.find("The script " + m_Path + "/" + c.Culprit + " cannot be used: " + c.Reason))
            << c.Culprit << ": " << outcome;
        if (c.Ending) {
            // The ending must sit at the very end of the outcome, so whatever count stands between
            // the reason and the ending is left unchecked.
            EXPECT_EQ(outcome.size() - std::string(c.Ending).size(), outcome.rfind(c.Ending)) << outcome;
        }
        EXPECT_TRUE(Material("Good")) << c.Culprit << ": " << outcome;
        // A refused script leaves no Rain template, even in the cases where Rain is declared.
        EXPECT_FALSE(Ogre::ParticleSystemManager::getSingleton().getTemplate("Rain")) << c.Culprit;
        // The group is destroyed so that the next case's Good and Rain start from nothing.
        Ogre::ResourceGroupManager::getSingleton().destroyResourceGroup(m_Group);
    }
    // The engine's listeners are its own again.
    EXPECT_EQ(nullptr, Ogre::ResourceGroupManager::getSingleton().getLoadingListener());
    EXPECT_EQ(nullptr, Ogre::ScriptCompilerManager::getSingleton().getListener());
}

TEST_F(ScriptGuardTest, ImportsInheritanceAndVariablesCompileAsEver)
{
    // Lit reads $light, which Base sets to "on". Grass overrides it with "off".
    const std::string library = "abstract pass Lit { lighting $light }\n"
                                "material Base { set $light \"on\" technique { pass : Lit { } } }\n";
    ASSERT_EQ("initialised",
              Initialise({{"Library.inc", library},
                          {"Grass.material", "import * from \"Library.inc\"\n"
                                             "material Grass : Base { set $light \"off\" }\n"
                                             "material Two { technique { pass { } pass { } } }\n"
                                             "material Three : Two { technique { pass Third { } } }\n"},
                          {"Rock.material", "import Base from \"Library.inc\"\nmaterial Rock : Base { }\n"}}));
    ASSERT_TRUE(Material("Grass") && Material("Rock") && Material("Three"));
    // Grass sees its own "off" through the inherited abstract pass.
    EXPECT_FALSE(Material("Grass")->getTechnique(0)->getPass(0)->getLightingEnabled());
    EXPECT_TRUE(Material("Rock")->getTechnique(0)->getPass(0)->getLightingEnabled());
    // Three keeps Two's two passes and adds a third of its own.
    EXPECT_EQ(3, Material("Three")->getTechnique(0)->getNumPasses());
}

TEST_F(ScriptGuardTest, AScriptOfNothingButErrorsLogsFiftyOfThem)
{
    // Two thousand bad lines still leave the material initialised; the errors are only logged.
    EXPECT_EQ("initialised", Initialise({{"A.material", "material A { technique { pass {\n" +
                                                            Repeated("scene_blend nonsense\n", 2000) + "} } }\n"}}));
    // Fifty error lines are expected, with room for one line more.
    EXPECT_LE(m_Errors.m_Lines, 51);
    EXPECT_GE(m_Errors.m_Lines, 50);
}
