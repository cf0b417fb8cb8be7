/*
 * Loads a level's drop zone and keeps it running for the level's life. Load builds three loaders
 * in a fixed order: the graphics zone, then the physics resources, then the engine loader, which
 * is built on the first two. Between stages and inside each loader's steps, a quit request can
 * stop the load. On any failure the constructor unloads what was made and rethrows, turning XML
 * and other errors into messages the user reads. Update, Restart and the editor's queries pass
 * through the stored loaders, with the engine loader read at index 2.
 */
#include "level/DZLoaderMod.h"

#include <cctype>
#include <sstream>

#include "app/BindingMgr.h"
#include "app/CountDownState.h"
#include "app/Profile.h"
#include "app/ProfileMgr.h"
#include "app/QuitSignals.h"
#include "core/Exception.h"
#include "core/ILogMgr.h"
#include "core/IResourceMgr.h"
#include "core/XmlException.h"
#include "core/XmlFile.h"
#include "core/services/IApplication.h"
#include "core/services/IEventMgr.h"
#include "forcefields/IEditorSimObj.h"
#include "jumper/SimObj.h"
#include "graphics/IFader.h"
#include "graphics/IGfxMgr.h"
#include "graphics/ILoadingProgressBar.h"
#include "mods/ILevelHost.h"
#include "mods/PhyEnabledMod.h"
#include "physics/IPhyMgr.h"
#include "scene/DropZoneLevel.h"
#include "scene/SceneLook.h"

namespace sds {

namespace {

// A level's simulated object as the editor drags it.
class CEditorSimObj : public DovuvUvozeVozediza::IEditorSimObj
{
public:
    // Holding a shared pointer keeps the simulated object alive for as long as the editor holds
    // this wrapper.
    explicit CEditorSimObj(const std::shared_ptr<CSimObj>& simObj) : m_SimObj(simObj) {}
    CGfxObjPtr GetGfxObj() const override { return m_SimObj->GetGfxObj(); }
    void SetGfxDriven(bool gfxDriven) override { m_SimObj->SetGfxDriven(gfxDriven); }

private:
    std::shared_ptr<CSimObj> m_SimObj;
};

// The scene as its graphics draw it: a scene written before scenes had a sky
// and a ground takes them from the edition's template of new scenes, when
// the edition has one.
xml::CNodePtr SceneToDraw(const xml::CNodePtr& scene)
{
    // A scene with its own sky and ground is drawn as it stands.
    if (HasOwnLook(*scene))
        return scene;
    // Each step down Application, Configs and EditorTemplate is optional; if any is missing, the
    // scene is drawn unchanged.
    const xml::CNodePtr config = IApplication::GetSingleton()->GetConfig();
    const xml::CNodePtr application = config->HasChild("Application") ? config->GetChild("Application") : nullptr;
    const xml::CNodePtr configs =
        application && application->HasChild("Configs") ? application->GetChild("Configs") : nullptr;
    if (!configs || !configs->HasChild("EditorTemplate"))
        return scene;
    const std::string path = configs->GetChild("EditorTemplate")->GetAttribute("Path")->GetValue();
    // A template that fails to load only costs the sky and ground, so it is logged as a warning
    // instead of failing the level.
    try {
        return WithDefaultLook(scene, IResourceMgr::GetSingleton()->LoadXml(path)->GetChild("scene"));
    } catch (const std::exception& e) {
        ILogMgr::GetSingleton()->LogWarning("The scene is drawn without the sky and ground of " + path + ": " +
                                            e.what());
        return scene;
    }
}

void StopIfAskedToEnd()
{
    // The thrown request unwinds Load up to the constructor, which unloads and rethrows it
    // untouched.
    if (CQuitSignals::GetReceived())
        throw CQuitRequest();
}

std::string Capitalised(std::string text)
{
    // The cast to unsigned char keeps std::toupper defined for bytes above 127.
    if (!text.empty())
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

// A file the level needs that cannot be read or used: the file and the
// reader's reason come first, since the drop zone's own file may well be sound.
std::string DescribeUnreadable(const xml::CLoadException& failure, const CDropZoneLevel& dropZone)
{
    const std::string prefix = "Could not load ";
    const std::string what = failure.what();
    // For example, "Could not load data/dz.xml" gives "data/dz.xml"; a message without the prefix
    // is used whole as the file.
    const std::string file = what.compare(0, prefix.size(), prefix) == 0 ? what.substr(prefix.size()) : what;
    // Only when the unreadable file is the drop zone's own is the drop zone itself blamed.
    if (file == dropZone.GetPath())
        return dropZone.GetFullName() + " (" + file + ") cannot be loaded.\n" + Capitalised(failure.GetReason());
    return "The file " + file + " cannot be used (" + failure.GetReason() + "),\nso " + dropZone.GetFullName() +
           " cannot be loaded.";
}

} // namespace

CDZLoaderMod::CDZLoaderMod(const CDropZoneLevel& dropZone, ILoadingProgressBar& progress,
                           const CLevelContext& context)
    : IDZLoaderMod("Drop zone loader")
{
    // The destructor does not run when the constructor throws, so each handler calls Unload
    // itself. Quit requests pass through unchanged, and load failures are caught ahead of the
    // general clause so their file and reason can be named.
    try {
        Load(dropZone, progress, context);
    } catch (const CQuitRequest&) {
        Unload();
        throw;
    } catch (const xml::CLoadException& e) {
        Unload();
        throw CException(DescribeUnreadable(e, dropZone));
    } catch (const std::exception& e) {
        Unload();
        // The user sees this in a message box: which drop zone, which file and what in it.
        throw CException(dropZone.GetFullName() + " (" + dropZone.GetPath() + ") cannot be loaded.\n" +
                         Capitalised(e.what()));
    } catch (...) {
        Unload();
        throw;
    }
}

CDZLoaderMod::~CDZLoaderMod()
{
    Unload();
}

// The context is taken by value, so filling in the world, ground and jumpers leaves the caller's
// copy alone.
void CDZLoaderMod::Load(const CDropZoneLevel& dropZone, ILoadingProgressBar& progress, CLevelContext context)
{
    const xml::CNodePtr tree = dropZone.GetWorkingTree();
    ILogMgr* log = ILogMgr::GetSingleton();
    const bool outputConfigs = IApplication::GetSingleton()
                                   ->GetConfig()
                                   ->GetChild("Application")
                                   ->GetAttribute("OutputConfigs")
                                   ->GetValue<bool>();
    if (tree && outputConfigs) {
        std::ostringstream text;
        xml::WriteNode(text, *tree, "");
        log->LogMessage(text.str());
    }

    CPhyEnabledMod* physics = CPhyEnabledMod::GetSingleton();
    // This check runs before any loader exists, so nothing has been made that would need
    // releasing.
    if (!physics)
        throw CException("A level is loaded without its physics mod");
    context.World = &physics->GetPhyMgr();
    context.Ground = &physics->GetGround();
    context.Jumpers = &m_JumperMgr;

    // A load takes seconds: a request to end the program stops it between its steps.
    const auto stage = [&progress](const std::string& message, float share) {
        StopIfAskedToEnd();
        progress.SetProgress(message, share);
    };
    // Each loader reports its sub-steps through this callback, so a quit request is also checked
    // inside the long stages.
    const LoadingProgressCallback callback = [&progress](const std::string& message, float fraction) {
        StopIfAskedToEnd();
        progress.SetStepProgress(message, fraction);
    };
    const xml::CNodePtr scene = tree->GetChild("scene");

    stage("Creating graphical scene", 0.6f);
    const xml::CNodePtr drawn = SceneToDraw(scene);
    // The lowest ground is taken from the drawn scene, so a sky and ground borrowed from the
    // template count toward it.
    context.LowestGround = LowestGround(*drawn);
    m_Loaders.push_back(IGfxMgr::GetSingleton()->LoadZone(drawn, callback));

    stage("Creating physical scene", 0.2f);
    const xml::CNodePtr preset = scene->GetChild("Preset");
    m_Loaders.push_back(context.World->CreateResourceLoader(preset, callback));

    stage("Loading drop zone", 0.2f);
    // The indexes 0 and 1 are the graphics and physics loaders pushed just above; the push order
    // fixes them.
    m_Loaders.push_back(std::make_shared<CEngineLoader>(scene, preset, m_Loaders[0], m_Loaders[1], callback, context));

    StopIfAskedToEnd();
    log->LogMessage("Drop zone is loaded");
}

void CDZLoaderMod::Unload()
{
    // Unload tolerates a partial load: each step checks what exists.
    if (IFader* fader = IFader::GetSingleton())
        fader->StopFade();
    if (CPhyEnabledMod* physics = CPhyEnabledMod::GetSingleton())
        physics->Reset();
    // Popping from the back releases the engine loader first, then physics, then graphics, the
    // reverse of their creation.
    while (!m_Loaders.empty())
        m_Loaders.pop_back();
}

void CDZLoaderMod::Update(const CTiming& timing)
{
    // Loaders update before the jumpers, so the jumpers see this frame's scene.
    for (const std::shared_ptr<ILevelResourceLoader>& loader : m_Loaders)
        loader->Update(timing);
    m_JumperMgr.UpdateAll(timing);
}

void CDZLoaderMod::Restart()
{
    for (const std::shared_ptr<ILevelResourceLoader>& loader : m_Loaders)
        loader->Restart();
}

void CDZLoaderMod::StartCountDown()
{
    GetEngineLoader().StartCountDown();
}

void CDZLoaderMod::Reset()
{
    GetEngineLoader().RecordJump();
}

std::shared_ptr<DovuvUvozeVozediza::IEditorSimObj> CDZLoaderMod::GetNearestSimObj(const CVector& point)
{
    // Fewer than three loaders means the load never finished, and GetEngineLoader would throw.
    if (m_Loaders.size() < 3)
        return nullptr;
    const std::shared_ptr<CSimObj> nearest = GetEngineLoader().GetNearestSimObj(point);
    return nearest ? std::make_shared<CEditorSimObj>(nearest) : nullptr;
}

CEngineLoader& CDZLoaderMod::GetEngineLoader() const
{
    // at throws std::out_of_range if there are fewer than three loaders; the reference
    // dynamic_cast throws std::bad_cast if the third is not an engine loader.
    return dynamic_cast<CEngineLoader&>(*m_Loaders.at(2));
}

CDZLoaderFactory CDZLoaderMod::Factory()
{
    // Without a running engine, the level gets no count-down and no input modes, and the jumper
    // keeps the default name.
    return [](ILevelHost& host, ILoadingProgressBar& progress) -> std::shared_ptr<IDZLoaderMod> {
        CLevelContext context;
        context.Host = &host;
        context.Events = IEventMgr::GetSingleton();
        if (CEngine* engine = CEngine::GetSingleton()) {
            context.Engine = engine;
            context.MakeCountDown = [engine](const xml::CNodePtr& config) -> std::shared_ptr<IEngineState> {
                return std::make_shared<EngineStates::CCountDownState>(engine, config);
            };
            context.InputModes = &engine->GetBindingMgr();
            if (const std::shared_ptr<CProfile>& profile = engine->GetProfileMgr().GetCurrentProfile())
                context.JumperName = profile->GetName();
        }
        // The host must have a drop zone, since it is dereferenced here.
        return std::make_shared<CDZLoaderMod>(*host.GetDropZone(), progress, context);
    };
}

} // namespace sds
