/*
 * Builds the physics world of a level from its physics configuration and materials file, then
 * advances it in fixed steps of MaxTimeStep. Update adds each frame's time to an accumulator and
 * runs up to kMaxStepsPerFrame steps from it. During a step the scene reports contacts and
 * triggers to OnContactNotify and OnTrigger, which only queue calls. Once the results are fetched,
 * the queue runs, then the jumpers, moving bodies and windsocks are updated. Queued calls reach
 * objects by id through RegisterObject's table, so an object gone in between is skipped. Step and
 * frame counts, draw callbacks and object ids are shared by all worlds of a run.
 */
#include "physics/PhyMgr.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "core/Helpers.h"
#include "core/ScenePosition.h"
#include "core/XmlException.h"
#include "physics/BoxActor.h"
#include "physics/IPhyJumper.h"
#include "physics/IWindRegion.h"
#include "physics/PhyException.h"
#include "physics/PhyLog.h"
#include "physics/PhyMovingBody.h"
#include "physics/PhyObj.h"
#include "physics/PhyProbe.h"
#include "physics/PhyResourceLoader.h"
#include "physics/PhyRagDoll.h"
#include "physics/PhyTriMesh.h"
#include "physics/PhyWindSock.h"
#include "physics/sdk/ActorDesc.h"
#include "physics/sdk/IActor.h"
#include "physics/sdk/IScene.h"
#include "physics/sdk/ISdk.h"
#include "physics/sdk/IShape.h"
#include "physics/sdk/IUserData.h"
#include "physics/sdk/SceneDesc.h"

namespace physics {

std::uint64_t CPhyMgr::ms_StepCount = 0;
std::uint64_t CPhyMgr::ms_FrameCount = 0;
constexpr int CPhyMgr::kMaxStepsPerFrame;
IPhyMgr::CShapeDrawCallback CPhyMgr::ms_ShapeDrawCallback;
IPhyMgr::CForceDrawCallback CPhyMgr::ms_ForceDrawCallback;

namespace {

// Reads MaxTimeStep in seconds. An infinite step is refused as well, since Update would then
// return at every frame without stepping.
float ReadMaxTimeStep(const xml::CNodePtr& physics)
{
    const xml::CNodePtr attribute = physics->GetAttribute("MaxTimeStep");
    const float step = attribute->GetValue<float>();
    // A step of 0 or less would never use up the frame time.
    if (!std::isfinite(step) || step <= 0.0f)
        throw xml::CBadValueException("MaxTimeStep must be a positive number of seconds, not '" + attribute->GetValue() +
                                      "'");
    return step;
}

// Returns 1, 2, 3 and so on across every world of the run, so no two worlds share a serial.
std::uint64_t NextSerial()
{
    static std::uint64_t next = 1;
    return next++;
}

// The most a friction coefficient may be: far above any surface's, far below
// what the solver takes for a number.
const float kMaxFriction = 100.0f;

// A material's bounce and friction; a nan or a negative one would leave its
// contacts out and a landing on it never judged.
sdk::CMaterialDesc ReadMaterial(const xml::CNodePtr& node)
{
    sdk::CMaterialDesc desc;
    desc.m_Restitution = sds::ReadNumberInRange(*node, "Restitution", 0.0f, 1.0f);
    desc.m_StaticFriction = sds::ReadNumberInRange(*node, "StaticFriction", 0.0f, kMaxFriction);
    desc.m_DynamicFriction = sds::ReadNumberInRange(*node, "DynamicFriction", 0.0f, kMaxFriction);
    return desc;
}

// What `read` reads from the file of `root`; a value it cannot use is refused
// naming the file, which the level that needs it does not.
template <class Read>
auto ReadFromFile(const xml::CNodePtr& root, const Read& read) -> decltype(read())
{
    // Only the XML layer's exceptions are rewrapped; any other exception from read passes through
    // unchanged.
    try {
        return read();
    } catch (const xml::CException& e) {
        // A root with no source name is named by its element instead, in quotes, e.g. "Physics".
        const std::string file = root->GetSourceName();
        throw CPhyMgrException("The file " + (file.empty() ? "\"" + root->GetName() + "\"" : file) +
                               " cannot be used (" + e.what() + ")");
    }
}

} // namespace

// The constructor is private, so worlds are made only here; an XML error in either step is refused
// naming the physics file.
std::shared_ptr<CPhyMgr> CPhyMgr::Create(const xml::CNodePtr& physics, const xml::CNodePtr& materials)
{
    // Checked before the world takes the singleton's place.
    const float maxTimeStep = ReadFromFile(physics, [&physics] { return ReadMaxTimeStep(physics); });
    // Refusals of the materials name their file first: they pass this one as they are.
    return ReadFromFile(physics, [&] { return std::shared_ptr<CPhyMgr>(new CPhyMgr(physics, materials, maxTimeStep)); });
}

// Until SetLogCallbacks replaces them, errors go to standard error, warnings and messages go to
// standard output, and collisions are told to no one.
CPhyMgr::CPhyMgr(const xml::CNodePtr& physics, const xml::CNodePtr& materials, float maxTimeStep)
    : m_Serial(NextSerial()),
      m_MaxTimeStep(maxTimeStep),
      m_Config(physics),
      m_ErrorCallback([](const std::string& text) { std::cerr << text << std::endl; }),
      m_WarningCallback([](const std::string& text) { std::cout << text << std::endl; }),
      m_MessageCallback([](const std::string& text) { std::cout << text << std::endl; }),
      m_CollisionCallback([](const IPhyCollisionEvent&) {}),
      m_ErrorStream(*this),
      m_WindMgr(physics->GetChild("WindMgr")->GetAttribute<float>("MaxWindStrength", 10.0f)),
      m_AirDensity(physics->GetChildById("Table", "AirDensity", "Name,Id"))
{
    // The SDK reports its errors through m_ErrorStream, which is built earlier and forwards them
    // to this world's log callbacks.
    m_Sdk = sdk::CreatePhysicsSdk(&m_ErrorStream);
    if (!m_Sdk)
        throw CPhyMgrException("Failed to create Physics SDK.");
    CreateScene(materials);
    Update(sds::CTiming());
}

// Because serials are compared as well as addresses, a serial kept from a destroyed world gets
// null even when a new world sits at the same address.
CPhyMgr* CPhyMgr::GetLiveWorld(std::uint64_t serial)
{
    CPhyMgr* world = GetSingleton();
    return world && world->m_Serial == serial ? world : nullptr;
}

// Objects, windsocks and wind regions are let go while the scene and SDK still exist; the scene is
// then released through the SDK, and the SDK goes last.
CPhyMgr::~CPhyMgr()
{
    m_WindSocks.clear();
    m_Objects.clear();
    m_WindMgr.GetRegions().clear();
    ForgetExpired();
    m_ResourceLoader.reset();
    if (m_Scene)
        m_Sdk->ReleaseScene(*m_Scene);
    m_Scene = nullptr;
    m_Sdk.reset();
}

void CPhyMgr::CreateScene(const xml::CNodePtr& materials)
{
    m_Sdk->SetParameter(sdk::PARAM_SKIN_WIDTH, m_Config->GetAttribute("SkinWidth")->GetValue<float>());
    sdk::CSceneDesc desc;
    desc.m_Gravity = m_Config->GetAttribute("Gravity")->GetValue<sds::CVector>();
    desc.m_MaxIterations = m_Config->GetAttribute("maxIter")->GetValue<int>();
    desc.m_ContactReport = this;
    desc.m_TriggerReport = this;
    m_Scene = m_Sdk->CreateScene(desc);
    if (!m_Scene)
        throw CPhyMgrException("Failed to create scene.");
    // Every pair of actors in the default group reports when a touch begins.
    m_Scene->SetActorGroupPairFlags(0, 0, sdk::NOTIFY_ON_START_TOUCH);

    // Materials are made in the scene, so they are read only now; their errors are refused naming
    // the materials file.
    ReadFromFile(materials, [this, &materials] { ReadMaterials(materials); });
}

void CPhyMgr::ReadMaterials(const xml::CNodePtr& materials)
{
    // Slot 0 holds DefaultMaterial, the index every unknown material name falls back to.
    m_Scene->SetMaterial(0, ReadMaterial(materials->GetChild("DefaultMaterial")));
    if (materials->HasChild("Material"))
        for (auto it = materials->GetChildrenBegin("Material"); it != materials->GetChildrenEnd("Material"); ++it) {
            // A repeated Name keeps the later material's index; the earlier one stays in the scene
            // under no name.
            const std::uint16_t index = m_Scene->CreateMaterial(ReadMaterial(it->second));
            m_Materials[it->second->GetAttribute("Name")->GetValue()] = index;
        }
    for (auto it = materials->GetChildrenBegin("Surface"); it != materials->GetChildrenEnd("Surface"); ++it) {
        // A Type that names no Material gives index 0, the default material.
        const std::uint16_t index = GetMaterialIndex(it->second->GetAttribute("Type")->GetValue());
        // Materials is a comma list with spaces trimmed: "grass, mud" maps both render materials,
        // and one listed under two Surfaces keeps the later index.
        for (const std::string& name : sds::SplitString(it->second->GetAttribute("Materials")->GetValue(), ","))
            m_GfxMaterials[sds::Trim(name)] = index;
    }
}

// The draw callbacks are static, so they serve every world and stay set after this one is gone.
void CPhyMgr::SetDebugDrawCallbacks(CShapeDrawCallback shapes, CForceDrawCallback forces)
{
    ms_ShapeDrawCallback = std::move(shapes);
    ms_ForceDrawCallback = std::move(forces);
}

// An empty message or warning callback drops its text; an empty error callback sends it to
// standard error.
void CPhyMgr::SetLogCallbacks(CLogCallback message, CLogCallback warning, CLogCallback error)
{
    m_MessageCallback = std::move(message);
    m_WarningCallback = std::move(warning);
    m_ErrorCallback = std::move(error);
}

void CPhyMgr::SetCollisionCallback(CCollisionCallback callback)
{
    // An empty callback becomes a no-op, so queued collision calls can call it without checking.
    m_CollisionCallback = callback ? std::move(callback) : [](const IPhyCollisionEvent&) {};
}

void CPhyMgr::LogMessage(const std::string& text) const
{
    if (m_MessageCallback)
        m_MessageCallback(text);
}

void CPhyMgr::LogWarning(const std::string& text) const
{
    if (m_WarningCallback)
        m_WarningCallback(text);
}

void CPhyMgr::LogError(const std::string& text) const
{
    if (m_ErrorCallback)
        m_ErrorCallback(text);
    else
        std::cerr << text << std::endl;
}

// With MaxTimeStep 0.01, a frame of 0.025 s runs two steps and carries 0.005 s. A frame of 0.5 s
// runs 15 steps, then the remaining 0.35 s is cut below one step, so that time is lost rather than
// owed to later frames.
void CPhyMgr::Update(const sds::CTiming& timing)
{
    // A nan, infinite or negative frame is logged and dropped without being counted as a frame.
    if (!std::isfinite(timing.m_Elapsed) || timing.m_Elapsed < 0.0f) {
        LogError("Physics frame time " + sds::ToString(timing.m_Elapsed) + " ignored");
        return;
    }
    ++ms_FrameCount;
    m_Accumulator += timing.m_Elapsed;
    // An accumulator exactly equal to one step passes this test but not the loop's, so it waits
    // for the next frame.
    if (m_Accumulator < m_MaxTimeStep)
        return;
    sds::CTiming step;
    step.m_Elapsed = m_MaxTimeStep;
    step.m_Global = timing.m_Global;
    for (int steps = 0; m_Accumulator > m_MaxTimeStep; ++steps) {
        if (steps == kMaxStepsPerFrame) {
            m_Accumulator = std::fmod(m_Accumulator, m_MaxTimeStep);
            break;
        }
        m_Accumulator -= m_MaxTimeStep;
        Step(step);
    }
}

namespace {

template <class T>
void EraseExpired(std::vector<std::weak_ptr<T>>& list)
{
    list.erase(std::remove_if(list.begin(), list.end(), [](const std::weak_ptr<T>& entry) { return entry.expired(); }),
               list.end());
}

} // namespace

void CPhyMgr::ForgetExpired()
{
    EraseExpired(m_Jumpers);
    EraseExpired(m_MovingBodies);
}

void CPhyMgr::Step(const sds::CTiming& step)
{
    ++ms_StepCount;
    ForgetExpired();
    // Cleared each step so that QueueWind admits every body again.
    m_InWind.clear();
    m_Scene->Simulate(m_MaxTimeStep);
    // FetchResults(false) is polled without blocking until the step's results are in; the loop
    // spins meanwhile.
    while (!m_Scene->FetchResults(false)) {
    }

    // The step's contacts and triggers, then the jumpers, the moving bodies and the windsocks.
    // Calls queued by these go to the next step.
    m_Running.clear();
    // After the swap, m_Running holds the queued calls and m_Deferred the emptied old storage.
    // Calls queued while these run wait for the next step, and neither vector gives up its room.
    m_Running.swap(m_Deferred);
    for (const auto& call : m_Running)
        call(step);
    m_Running.clear();
    // The loop is indexed only up to the size at its start. A jumper added during an Update may
    // grow the list, which a range loop could not survive, and that jumper is first updated in the
    // next step.
    for (std::size_t i = 0, n = m_Jumpers.size(); i < n; ++i)
        if (std::shared_ptr<IPhyJumper> jumper = m_Jumpers[i].lock())
            jumper->Update(step);
    for (std::size_t i = 0, n = m_MovingBodies.size(); i < n; ++i)
        if (std::shared_ptr<CPhyMovingBody> body = m_MovingBodies[i].lock())
            body->Update(step);
    if (!m_WindSocks.empty()) {
        // Where the jumpers are, for the windsocks they may wake.
        m_JumperPositions.clear();
        for (const std::weak_ptr<IPhyJumper>& kept : m_Jumpers)
            if (const std::shared_ptr<IPhyJumper> jumper = kept.lock())
                m_JumperPositions.push_back(jumper->GetPos());
    }
    for (std::size_t i = 0, n = m_WindSocks.size(); i < n; ++i) {
        m_WindSocks[i]->Watch(m_JumperPositions, m_WindMgr);
        m_WindSocks[i]->Update(step);
    }
}

// An up-facing plane through the origin with no body; m_Objects keeps it for the world's life.
void CPhyMgr::CreateGroundPlane()
{
    sdk::CActorDesc desc;
    desc.m_Shapes.push_back(sdk::CShapeDesc::Plane(sds::CVector::UNIT_Y, 0.0f));
    m_Objects.push_back(std::make_shared<CPhyObj>(desc));
}

std::size_t CPhyMgr::GetBodyCount() const
{
    return m_Scene ? m_Scene->GetActors().size() : 0;
}

// An unknown name gives 0 silently; GetGfxMaterialIndex warns instead.
std::uint16_t CPhyMgr::GetMaterialIndex(const std::string& name) const
{
    auto found = m_Materials.find(name);
    return found == m_Materials.end() ? 0 : found->second;
}

std::uint16_t CPhyMgr::GetGfxMaterialIndex(const std::string& name) const
{
    auto found = m_GfxMaterials.find(name);
    if (found != m_GfxMaterials.end())
        return found->second;
    physics::LogWarning("Gfx material '" + name + "' does not have corresponding physical material");
    return 0;
}

// With the drop zone at 1500 m, a height of 200 m reads the table at 1700 m.
float CPhyMgr::GetAirDensity(float altitude) const { return m_AirDensity.GetValue(m_DropZoneElevation + altitude); }

std::shared_ptr<IPhyObj> CPhyMgr::CreateScyPhy(const std::string& file, const sds::CVector& position,
                                               const sds::CQuaternion& orientation, const CObjectCallback& ragDolls)
{
    return m_Instancer.Create(file, position, orientation, ragDolls);
}

std::shared_ptr<IPhyObj> CPhyMgr::CreateWindSock(const std::string& file, const sds::CVector& position,
                                                 const sds::CQuaternion& orientation, const CObjectCallback& ragDolls)
{
    // The windsock is built on the made object seen as an IPhyRagDoll; an object of another kind
    // is handed in as null.
    const std::shared_ptr<IPhyObj> object = m_Instancer.Create(file, position, orientation, ragDolls);
    auto windSock = std::make_shared<CPhyWindSock>(m_Config->GetChild("WindSock"),
                                                   std::dynamic_pointer_cast<IPhyRagDoll>(object));
    m_WindSocks.push_back(windSock);
    return windSock;
}

void CPhyMgr::LoadScyPhy(const std::string& file, const sds::CVector& position, const sds::CQuaternion& orientation,
                         const CObjectCallback& models, const CObjectCallback& ragDolls, const std::string& material)
{
    m_Instancer.Load(file, position, orientation, models, ragDolls, false, material);
}

std::shared_ptr<IPhyObj> CPhyMgr::CreateTriMesh(const sds::CTriangleMesh& mesh)
{
    // The world does not keep the mesh object; the caller's pointer alone keeps it alive.
    return std::make_shared<CPhyTriMesh>(mesh);
}

std::shared_ptr<IPhyObj> CPhyMgr::CreateBox(const sds::CVector& position, const sds::CVector& dimensions,
                                            float density, const std::string& material)
{
    sdk::CActorDesc desc;
    // Half the dimensions are passed, so 2 x 4 x 6 gives 1, 2, 3.
    desc.m_Shapes.push_back(sdk::CShapeDesc::Box(dimensions * 0.5f));
    desc.m_Shapes.back().m_Material = GetMaterialIndex(material);
    desc.m_GlobalPosition = position;
    // Only a positive density gives the actor a body and a density; zero or less leaves it without
    // a body.
    if (density > 0.0f) {
        desc.m_Body = sdk::CBodyDesc();
        desc.m_Density = density;
    }
    auto box = std::make_shared<CPhyObj>(desc);
    m_Objects.push_back(box);
    return box;
}

std::shared_ptr<IPhyObj> CPhyMgr::CreateProbe(const sds::CVector& position, float dragArea)
{
    const xml::CNodePtr probe = m_Config->GetChild("Probe");
    auto body = std::make_shared<CPhyProbe>(probe->GetChildById("ForceGravity", "Gravity", "Name,Id"),
                                            probe->GetChildById("ForceDrag", "Drag", "Name,Id"), m_WindMgr);
    // The configuration stays as it was read; only this probe has the area.
    body->GetDrag().SetArea(dragArea);
    CreateBoxActor(*body, probe->GetChild("Shape"), probe->GetChild("Actor"), position);
    // A probe may be thrown at any speed at the ground.
    body->GetActor()->RaiseBodyFlag(sdk::BF_CONTINUOUS_COLLISION);
    // The world holds the probe weakly: it is updated after each step only while the caller keeps
    // it.
    AddMovingBody(body);
    return body;
}

std::shared_ptr<IPhyJumper> CPhyMgr::CreateJumper(const std::string& name, bool logData, int index,
                                                  const sds::CVector& position, const sds::CQuaternion& orientation,
                                                  float exitWeight, float canopySize, const std::string& canopyModel,
                                                  const std::string& inputConversion, bool showPilotChute)
{
    const xml::CNodePtr config = m_Config->GetChild("PhyJumper");
    if (!m_JumperFactory)
        throw CPhyMgrException("No jumper factory is set: the world cannot build a jumper's body");
    CPhyJumperDesc desc;
    desc.m_Name = name;
    desc.m_LogData = logData;
    desc.m_Index = index;
    desc.m_Position = position;
    desc.m_Orientation = orientation;
    desc.m_ExitWeight = exitWeight;
    desc.m_CanopySize = canopySize;
    desc.m_CanopyModel = canopyModel;
    desc.m_InputConversion = inputConversion;
    desc.m_ShowPilotChute = showPilotChute;
    // Each body takes its own copy, so that one's overrides never reach the next.
    std::shared_ptr<IPhyJumper> jumper = m_JumperFactory(xml::CNode::Clone(config), desc);
    // Held weakly: the caller's pointer keeps the jumper alive and updated.
    AddJumper(jumper);
    return jumper;
}

void CPhyMgr::AddJumper(const std::shared_ptr<IPhyJumper>& jumper) { m_Jumpers.push_back(jumper); }

void CPhyMgr::AddMovingBody(const std::shared_ptr<CPhyMovingBody>& body) { m_MovingBodies.push_back(body); }

void CPhyMgr::DrawDebug(bool drawForces)
{
    if (ms_ShapeDrawCallback)
        for (sdk::IActor* actor : m_Scene->GetActors()) {
            // Whether the actor takes part in contact response, passed to the callback with each
            // of its shapes.
            const bool responds = !actor->ReadActorFlag(sdk::AF_DISABLE_RESPONSE);
            const std::vector<sdk::IShape*>& shapes = actor->GetShapes();
            for (auto it = shapes.rbegin(); it != shapes.rend(); ++it) {
                const sdk::IShape& shape = **it;
                sds::CVector size;
                sds::CFourFloats colour;
                // Sizes are full extents: a sphere of radius 0.5 is 1 across, a box's half
                // dimensions are doubled, and a capsule of radius 0.3 and height 1 is 0.6 by 1.6
                // by 0.6.
                switch (shape.GetType()) {
                case sdk::SHAPE_SPHERE:
                    size = sds::CVector(2, 2, 2) * shape.GetRadius();
                    colour = {{0.3f, 0.5f, 0.5f, 1.0f}};
                    break;
                case sdk::SHAPE_BOX:
                    size = shape.GetDimensions() * 2.0f;
                    colour = {{0.5f, 0.5f, 0.5f, (shape.GetFlags() & sdk::SF_TRIGGER_ENABLE) ? 0.4f : 1.0f}};
                    break;
                case sdk::SHAPE_CAPSULE:
                    size = sds::CVector(2 * shape.GetRadius(), shape.GetHeight() + 2 * shape.GetRadius(),
                                        2 * shape.GetRadius());
                    colour = {{0.5f, 0.5f, 0.3f, 1.0f}};
                    break;
                default: continue;
                }
                ms_ShapeDrawCallback(shape, shape.GetType(), shape.GetGlobalPosition(), size,
                                     shape.GetGlobalOrientation(), colour, responds);
            }
        }
    if (!drawForces)
        return;
    for (const auto& weak : m_Jumpers)
        if (std::shared_ptr<IPhyJumper> jumper = weak.lock())
            jumper->DrawForces();
    for (const auto& weak : m_MovingBodies)
        if (std::shared_ptr<CPhyMovingBody> body = weak.lock())
            body->DrawForces();
    for (const auto& windSock : m_WindSocks)
        windSock->DrawForces();
}

std::shared_ptr<sds::ILevelResourceLoader> CPhyMgr::CreateResourceLoader(const xml::CNodePtr& physics,
                                                                         const sds::LoadingProgressCallback& progress)
{
    if (progress)
        progress("Loading wind information", 0.0f);
    auto loader = std::make_shared<CPhyResourceLoader>(physics, m_WindMgr, *this);
    // Kept weakly, so GetResourceLoader gives null once the level lets the loader go.
    m_ResourceLoader = loader;
    return loader;
}

// The counter is static, so ids never repeat across worlds. FindObject returns the stored pointer
// as it is, so an object has to be unregistered before it is destroyed.
std::uint64_t CPhyMgr::RegisterObject(CPhyObj& object)
{
    static std::uint64_t nextId = 1;
    const std::uint64_t id = nextId++;
    m_LiveObjects[id] = &object;
    return id;
}

void CPhyMgr::UnregisterObject(std::uint64_t id) { m_LiveObjects.erase(id); }

CPhyObj* CPhyMgr::FindObject(std::uint64_t id) const
{
    auto found = m_LiveObjects.find(id);
    return found == m_LiveObjects.end() ? nullptr : found->second;
}

void CPhyMgr::OnContactNotify(const sdk::CContactPair& pair, std::uint32_t events)
{
    // Only a report that is nothing but an end of touch is dropped; one with a start of touch
    // among its events goes on.
    if (events == sdk::NOTIFY_ON_END_TOUCH)
        return;
    for (const sdk::CContactPoint& point : pair.m_Points) {
        const std::uint16_t a = point.m_Shapes[0]->GetMaterial();
        const std::uint16_t b = point.m_Shapes[1]->GetMaterial();
        // Touches of the default material on both sides are not worth telling.
        if (a == 0 && b == 0)
            continue;
        IPhyCollisionEvent event;
        event.m_Point = point.m_Position;
        // Materials are ordered low first: 3 against 1 gives 1 and 3, whichever shape is listed
        // first.
        event.m_FirstMaterial = std::min(a, b);
        event.m_SecondMaterial = std::max(a, b);
        for (sdk::IActor* actor : pair.m_Actors)
            if (auto* owner = dynamic_cast<CPhyObj*>(actor->GetUserData())) {
                const std::uint64_t id = owner->GetId();
                m_Deferred.push_back([this, id, event](const sds::CTiming&) {
                    if (CPhyObj* object = FindObject(id))
                        object->OnCollision(event);
                });
            }
        // The callback is copied now, so a SetCollisionCallback before the queue runs does not
        // change calls already queued. Each contact point queues its own calls.
        const CCollisionCallback callback = m_CollisionCallback;
        m_Deferred.push_back([callback, event](const sds::CTiming&) { callback(event); });
    }
}

void CPhyMgr::OnTrigger(sdk::IShape& triggerShape, sdk::IShape& otherShape, std::uint32_t status)
{
    // Leaving a trigger goes no further; entering and staying do.
    if (!(status & (sdk::TRIGGER_ON_ENTER | sdk::TRIGGER_ON_STAY)))
        return;
    // Every step asks this of every body in a region's wind, hence the remembered casts.
    const auto* owner = OwnerAs<CPhyObj>(otherShape.GetActor().GetUserData());
    if (!owner)
        return;
    sdk::IUserData* triggerData = triggerShape.GetActor().GetUserData();
    if (OwnerAs<IWindRegion>(triggerData)) {
        QueueWind(*owner);
        return;
    }
    // An earlier call of this step may release either actor. The call finds both
    // shapes again through their owners, and is dropped when either owner has
    // gone or holds another actor; a trigger that is no object's could not be
    // found again, and tells no one.
    const auto* triggerOwner = OwnerAs<CPhyObj>(triggerData);
    if (!triggerOwner)
        return;
    // A shape not in its actor's list gives the list's size, which the bounds check refuses when
    // the call runs.
    const auto indexOf = [](const sdk::IShape& shape) {
        const std::vector<sdk::IShape*>& shapes = shape.GetActor().GetShapes();
        return std::size_t(std::find(shapes.begin(), shapes.end(), &shape) - shapes.begin());
    };
    const std::uint64_t triggerId = triggerOwner->GetId();
    const std::uint64_t otherId = owner->GetId();
    const std::size_t triggerIndex = indexOf(triggerShape);
    const std::size_t otherIndex = indexOf(otherShape);
    const sdk::IActor* triggerActor = &triggerShape.GetActor();
    const sdk::IActor* otherActor = &otherShape.GetActor();
    // Everything is captured by value, since the shapes themselves may be gone when the call runs.
    m_Deferred.push_back([=](const sds::CTiming&) {
        CPhyObj* trigger = FindObject(triggerId);
        CPhyObj* other = FindObject(otherId);
        if (!trigger || !other || trigger->GetActor() != triggerActor || other->GetActor() != otherActor)
            return;
        const std::vector<sdk::IShape*>& triggerShapes = triggerActor->GetShapes();
        const std::vector<sdk::IShape*>& otherShapes = otherActor->GetShapes();
        // The call is dropped if an actor has fewer shapes by then.
        if (triggerIndex < triggerShapes.size() && otherIndex < otherShapes.size())
            other->OnTrigger(*triggerShapes[triggerIndex], *otherShapes[otherIndex], status);
    });
}

// Entries are keyed by the object's dynamic type, where its user data sits in it, and the target
// type. With IUserData 16 bytes from the object's start and T at 0, the entry stores 16 and a
// shift of -16. Misses are remembered too, so a class that is no T is searched once.
template <class T>
T* CPhyMgr::OwnerAs(sdk::IUserData* data)
{
    if (!data)
        return nullptr;
    const std::type_info& type = typeid(*data);
    char* const at = reinterpret_cast<char*>(data);
    const std::ptrdiff_t dataAt = at - static_cast<char*>(dynamic_cast<void*>(data));
    // By address: a class whose type_info another library holds a copy of is only remembered twice.
    for (const CKnownCast& known : m_KnownCasts)
        if (known.m_Class == &type && known.m_Target == &typeid(T) && known.m_DataAt == dataAt)
            return known.m_Hits ? reinterpret_cast<T*>(at + known.m_Shift) : nullptr;
    T* const cast = dynamic_cast<T*>(data);
    m_KnownCasts.push_back({&type, dataAt, &typeid(T), cast != nullptr, cast ? reinterpret_cast<char*>(cast) - at : 0});
    return cast;
}

// Only the id is queued; the body gets the wind from m_WindMgr when the queue runs, if it is still
// registered.
void CPhyMgr::QueueWind(const CPhyObj& owner)
{
    const std::uint64_t id = owner.GetId();
    // However many of its shapes or regions overlap, a body is given the wind once a step.
    if (std::find(m_InWind.begin(), m_InWind.end(), id) != m_InWind.end())
        return;
    m_InWind.push_back(id);
    m_Deferred.push_back([this, id](const sds::CTiming&) {
        if (CPhyObj* object = FindObject(id))
            object->ApplyWind(m_WindMgr);
    });
}

void CPhyMgr::CErrorOutputStream::ReportError(sdk::EErrorCode code, const std::string& message,
                                              const std::string& file, int line)
{
    // Codes from DB_INFO on are the SDK's information and warnings.
    if (code >= sdk::DB_INFO)
        return;
    m_World.LogError("SDK error code = " + std::to_string(code) + "; message = '" + message + "'; file = '" + file +
                     "'; line = " + std::to_string(line));
}

void CPhyMgr::CErrorOutputStream::Print(const std::string& message)
{
    m_World.LogError("Physics SDK says: " + message);
}

} // namespace physics
