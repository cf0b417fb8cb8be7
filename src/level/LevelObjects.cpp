// The level objects made from the drop zone's scene and preset.
#include "level/EngineLoader.h"

#include <cmath>
#include <string>

#include "core/DataFile.h"
#include "core/Exception.h"
#include "core/Helpers.h"
#include "core/Quaternion.h"
#include "core/ScenePosition.h"
#include "core/XmlException.h"
#include "core/services/IApplication.h"
#include "graphics/ICamera.h"
#include "graphics/IGfxMgr.h"
#include "jumper/Airplane.h"
#include "jumper/EquipmentManager.h"
#include "jumper/Jumper.h"
#include "jumper/JumperMgr.h"
#include "jumper/ObjGround.h"
#include "jumper/RagDollObj.h"
#include "jumper/SimObj.h"
#include "mods/ILevelHost.h"
#include "physics/IPhyMgr.h"
#include "physics/IPhyRagDoll.h"

namespace sds {

namespace {

const xml::CNodePtr& Config()
{
    return IApplication::GetSingleton()->GetConfig();
}

CVector PositionOf(const xml::CNode& element, const char* name)
{
    return ReadScenePosition(element, name, CVector::ZERO);
}

CQuaternion OrientationOf(const xml::CNode& element)
{
    return ReadSceneOrientation(element, "Orientation", CQuaternion::IDENTITY);
}

xml::CNodePtr Info(const xml::CNode& preset, const std::string& name)
{
    return preset.GetChildById("Info", name, "Name,Id");
}

// The jumpers and canopies the flight model flies soundly, well beyond the
// drop-zone menu's lists: 20 kg under 100 m² or 1 kg under any canopy is
// flung off at thousands of metres a second, and a weight of 1e30 kg or a
// canopy of 1e30 m² ends the jump at once with infinite speeds in its record.
const float kLightestJumper = 40.0f, kHeaviestJumper = 200.0f; // kg
const float kSmallestCanopy = 10.0f, kLargestCanopy = 60.0f;   // m²

// The row `name` of the preset, a number from `min` to `max` in `units`;
// anything else is refused naming the preset, the row and its text.
float JumpValue(const xml::CNode& preset, const std::string& name, float min, float max, const char* units)
{
    const std::string text = Info(preset, name)->GetValue();
    float value = 0.0f;
    if (!ReadNumber(text, value, {kBlanks, min, max}))
        throw xml::CBadValueException(PathInFile(preset) + " \"" + name + "\" is '" + text +
                                      "'; it must be a number from " + ToString(min) + " to " + ToString(max) + " (" +
                                      units + ")");
    return value;
}

// How far from the scene's origin a jump may start. Its flight then stays in
// the places a scene and a trajectory hold (eight hours in the strongest wind
// carry it some 860 km) and comes down, under the largest canopy, in the hours
// a trajectory records: a start 1,000,000 m out left a trajectory the jump
// player refuses, one 1,000,000 m up a canopy ride of some 70 hours.
const float kFarthestStart = 100000.0f; // m, across
const float kHighestStart = 20000.0f;   // m

CVector JumperStart(const xml::CNode& jumper)
{
    const CVector start = PositionOf(jumper, "Position");
    if (std::fabs(start.x) > kFarthestStart || std::fabs(start.z) > kFarthestStart || start.y > kHighestStart)
        throw xml::CBadValueException(PathInFile(jumper) + " \"Position\" is '" +
                                      jumper.GetAttribute("Position")->GetValue() +
                                      "'; a jump starts no farther than " + ToString(kFarthestStart) +
                                      " m from the scene's origin in x and z, and no higher than " +
                                      ToString(kHighestStart) + " m");
    return start;
}

// The row `name` of the preset, which must name a `tag` of `offered`;
// anything else is refused naming the preset, the row, its text and the names
// it may take.
std::string NameIn(const xml::CNode& preset, const std::string& name, const xml::CNode& offered, const char* tag)
{
    const std::string text = Info(preset, name)->GetValue();
    if (offered.HasChildById(tag, text, "Name,Id"))
        return text;
    std::string names;
    xml::ForEachChild(offered, tag, [&names](const xml::CNodePtr& one) {
        names += (names.empty() ? "" : ", ") + one->GetAttribute("Name", std::string());
    });
    throw xml::CBadValueException(PathInFile(preset) + " \"" + name + "\" is '" + text + "'; it must be one of " +
                                  names);
}

} // namespace

void CEngineLoader::CreateObjects(const xml::CNodePtr& element)
{
    LoadObjects(*element, SceneDataFile(*element, "File", element->GetAttribute("File")->GetValue()),
                element->GetAttribute("Material", ""));
}

void CEngineLoader::CreateTarget(const xml::CNodePtr& element)
{
    LoadObjects(*element, SceneDataFile(*element, "File", element->GetAttribute("File", "../data/physics/Target.phs")),
                element->GetAttribute("Material", "Target"));
}

void CEngineLoader::LoadObjects(const xml::CNode& element, const std::string& file, const std::string& material)
{
    m_Context.World->LoadScyPhy(
        file, PositionOf(element, "Position"), OrientationOf(element),
        [this](const std::string& mesh, const std::shared_ptr<physics::IPhyObj>& body) { CreateSimObj(mesh, body); },
        [this](const std::string& mesh, const std::shared_ptr<physics::IPhyObj>& body) {
            CreateRagDollObj(mesh, body);
        },
        material);
}

void CEngineLoader::CreateSimObj(const std::string& mesh, const std::shared_ptr<physics::IPhyObj>& body)
{
    const CGfxObjPtr object = IGfxMgr::GetSingleton()->CreateObject(mesh, CGfxObjPtr());
    m_SimObjs.push_back(std::make_shared<CSimObj>(object, body));
}

void CEngineLoader::CreateRagDollObj(const std::string& mesh, const std::shared_ptr<physics::IPhyObj>& ragDoll)
{
    const CGfxObjPtr object = IGfxMgr::GetSingleton()->CreateObject(mesh, CGfxObjPtr());
    // The rag-doll object poses the physical bones from the model as it is
    // made: a model left at the origin would carry the windsock there.
    object->SetPos(ragDoll->GetPos());
    object->SetOrientation(ragDoll->GetOrientation());
    m_RagDollObjs.push_back(
        std::make_shared<CRagDollObj>(object, std::dynamic_pointer_cast<physics::IPhyRagDoll>(ragDoll), true));
}

void CEngineLoader::CreateWindSock(const xml::CNodePtr& element)
{
    // The world keeps the windsock; its sock arrives here as a rag doll to show.
    m_Context.World->CreateWindSock(
        SceneDataFile(*element, "File", element->GetAttribute("File")->GetValue()), PositionOf(*element, "Position"),
        OrientationOf(*element),
        [this](const std::string& mesh, const std::shared_ptr<physics::IPhyObj>& body) {
            CreateRagDollObj(mesh, body);
        });
}

void CEngineLoader::CreateTrees(const xml::CNodePtr& scene)
{
    // Each is an object of its own, drawn by itself every frame: a zone places
    // woods in its surface objects' files. 33,000 took 130 MB and a second to
    // load before every frame drew each of them. Home Field places 4.
    const std::size_t maxTrees = 4096;
    std::size_t trees = 0;
    xml::ForEachChild(*scene, "Tree", [&trees](const xml::CNodePtr&) { ++trees; });
    if (trees > maxTrees)
        throw CException("it places more than the " + std::to_string(maxTrees) +
                         " trees a drop zone may place one by one");
    const std::string mesh = Config()->GetChild("Scene")->GetAttribute("TreeMesh", "Tree.mesh");
    xml::ForEachChild(*scene, "Tree", [this, &mesh](const xml::CNodePtr& tree) {
        // Both are required: GetAttribute refuses a tree without one, naming it.
        tree->GetAttribute("Pos");
        tree->GetAttribute("Scale");
        const CVector pos = ReadScenePosition(*tree, "Pos", CVector::ZERO);
        const CVector scale = ReadSceneScale(*tree, "Scale", CVector::UNIT_SCALE);
        const CGfxObjPtr object = IGfxMgr::GetSingleton()->CreateObject(mesh, CGfxObjPtr());
        m_Trees.push_back(object);
        CObjGround::Register(object);
        object->SetPos(pos);
        object->SetScale(scale);
    });
}

void CEngineLoader::CreateJumper(const xml::CNodePtr& jumper, const xml::CNodePtr& preset,
                                 const xml::CNodePtr& collision)
{
    if (!jumper->GetAttribute<bool>("Create", true))
        return;
    const xml::CNodePtr& config = Config();
    const xml::CNodePtr copy = xml::CNode::Clone(config->GetChild("Jumper"));
    if (copy->HasChild("Altimeter") && preset->HasChildById("Info", "Altimeter", "Name,Id")) {
        const CEquipmentManager* equipment = CEquipmentManager::GetSingleton();
        const std::string model = equipment ? NameIn(*preset, "Altimeter", *equipment->GetEquipment(), "Altimeter")
                                            : Info(*preset, "Altimeter")->GetValue();
        xml::ForEachChild(*copy, "Altimeter",
                          [&model](const xml::CNodePtr& altimeter) { altimeter->GetAttribute("Model")->SetValue(model); });
    } else {
        while (copy->HasChild("Altimeter"))
            copy->RemoveChild(copy->GetChild("Altimeter"));
    }
    // The preset may start its jump otherwise than the configuration: the
    // canopy-approach lesson starts under the open canopy, where it says.
    if (jumper->HasAttribute("StartState"))
        copy->GetChild("JumperStates")
            ->GetAttribute("StartState")
            ->SetValue(jumper->GetAttribute("StartState")->GetValue());
    m_JumperConfig = copy;

    const xml::CNodePtr configuration = config->GetChild("Configuration");
    const std::string inputType =
        configuration->GetChildById("InputType", NameIn(*preset, "Input type", *configuration, "InputType"), "Name,Id")
            ->GetAttribute("Value")
            ->GetValue();
    const xml::CNodePtr rules = config->GetChild("Rules");
    const std::string canopyModel = rules->GetAttribute("CanopyModel")->GetValue();
    const bool showPilotChute = rules->GetAttribute<bool>("ShowPilotChute", true);
    const float canopySize = JumpValue(*preset, "Canopy size", kSmallestCanopy, kLargestCanopy, "m²");
    const float exitWeight = JumpValue(*preset, "Exit weight", kLightestJumper, kHeaviestJumper, "kg");
    const int index = static_cast<int>(m_Context.Jumpers->GetJumpers().size());
    const bool logData = copy->GetAttribute<bool>("LogData", false);

    CJumperLinks links;
    if (m_Airplane)
        links.Aircraft = m_Airplane->GetGfxObj();
    links.InputModes = m_Context.InputModes;
    links.JumpEnd = &m_Context.Host->GetJumpEndDisplay();
    links.LandingCamera = &m_LandingCamera;
    links.JudgeFactory = m_Context.Host->GetCollisionJudgeFactory();
    links.TrajectoryName = m_FullName;
    links.AltimeterReference = GetJumperHeight();

    auto created = std::make_shared<CJumper>(m_Context.JumperName, logData, index, copy, collision,
                                             JumperStart(*jumper), OrientationOf(*jumper), exitWeight, canopySize,
                                             canopyModel, inputType, showPilotChute, true, links);
    m_Context.Jumpers->AddToUpdateList(created);
    if (ICamera* camera = IGfxMgr::GetSingleton()->GetCamera())
        camera->Attach(created->GetHelperObj());
}

} // namespace sds
