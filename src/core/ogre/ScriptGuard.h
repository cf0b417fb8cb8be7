#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <OgreResourceGroupManager.h>
#include <OgreScriptCompiler.h>

namespace wrappers {

// Judges the scripts of a resource group whose folders are a user's (a drop
// zone's materials, particle systems and the like) before the engine's script
// compiler builds anything of them. The compiler recurses without a bound: a
// script importing itself, a variable made of itself or blocks nested some
// 20,000 deep overflowed its stack, and a few lines inheriting a large object,
// or variables made of variables, made it build millions of entries for
// minutes and gigabytes. A particle system's number that is not finite, of
// more than MAX_SCENE_COORDINATE in size, or a negative size or life, made
// the engine assert as it compiled the script or drew its particles. A script
// refused makes nothing, and says why.
//
// While it lives it is the engine's loading listener and its script
// compiler's listener, and puts back those it found when it ends: it is made
// around one initialisation of its group (InitialiseUserResourceGroup).
class CScriptGuard : public Ogre::ResourceLoadingListener, public Ogre::ScriptCompilerListener
{
public:
    explicit CScriptGuard(const std::string& group);
    ~CScriptGuard() override;
    CScriptGuard(const CScriptGuard&) = delete;
    CScriptGuard& operator=(const CScriptGuard&) = delete;

    // Takes out the particle systems the group's scripts made that would set
    // aside more than a drop zone's may (refused as the scripts are); once
    // the group is initialised.
    void JudgeParticleSystems();
    // Why scripts were refused, in the order met, each
    // "The script <path> cannot be used: <reason>".
    const std::vector<std::string>& GetRefusals() const { return m_Refusals; }

    void resourceStreamOpened(const Ogre::String& name, const Ogre::String& group, Ogre::Resource* resource,
                              Ogre::DataStreamPtr& stream) override;
    void preConversion(Ogre::ScriptCompiler* compiler, Ogre::ConcreteNodeListPtr nodes) override;
    bool postConversion(Ogre::ScriptCompiler* compiler, const Ogre::AbstractNodeListPtr& nodes) override;
    Ogre::ConcreteNodeListPtr importFile(Ogre::ScriptCompiler* compiler, const Ogre::String& name) override;
    void handleError(Ogre::ScriptCompiler* compiler, Ogre::uint32 code, const Ogre::String& file, int line,
                     const Ogre::String& message) override;
    bool handleEvent(Ogre::ScriptCompiler* compiler, Ogre::ScriptCompilerEvent* event, void* result) override;

private:
    // The path of a script of the group, for the user's eyes.
    std::string PathOf(const std::string& name) const;
    void Refuse(const std::string& name, const std::string& reason);
    // Reads and parses the scripts `root` imports, and theirs; false when one
    // could not be read (refused already).
    bool ReadImports(const Ogre::ConcreteNodeList& root);
    void ReleaseImports();

    std::string m_Group;
    Ogre::ResourceLoadingListener* m_FormerLoading;
    Ogre::ScriptCompilerListener* m_FormerCompiling;
    std::vector<std::string> m_Refusals;
    // The text read so far, and the entries the scripts compiled so far make.
    std::size_t m_Bytes = 0;
    std::uint64_t m_Entries = 0;
    int m_Errors = 0;
    // By name, the parsed scripts the script being compiled imports, handed
    // to the compiler as it asks for them.
    std::map<std::string, Ogre::ConcreteNodeListPtr> m_Imports;
    // The particle systems the scripts made, with the script of each.
    std::vector<std::pair<std::string, std::string>> m_ParticleSystems;
};

// Initialises `group` under a CScriptGuard. Throws Ogre::InvalidParametersException
// with the first refusal (each is logged), the group then initialised without
// the scripts refused.
void InitialiseUserResourceGroup(const std::string& group);

} // namespace wrappers
