#include "forcefields/ForceFunctions.h"

#include <cmath>
#include <memory>

#include "core/Helpers.h"
#include "core/IResourceMgr.h"
#include "core/UserFile.h"
#include "core/script/ScriptBudget.h"
#include "core/script/ScriptMgr.h"
#include "core/services/IApplication.h"
#include "forcefields/ForceVisualization.h"
#include "physics/PhyMgr.h"

namespace sds {
namespace DovuvUvozeVozediza {

namespace {

const char* const kIdNames = "Name,Id";
const char* const kRadiusIds[] = {"1", "2", "3"};
// The stretch of the x axis the check's calls of "CalculateForce" sample.
const float kTestRange = 300.0f;
// The jumper's bodies that ask for the wind in a physics step: under the
// canopy its three cells and the pilot chute; fewer in free fall and in an
// opening (his body, the pilot chute and the opening's forces). One more for
// good measure.
const int kJumperBodiesInWind = 5;

void RemoveChildren(const xml::CNodePtr& node, const std::string& name)
{
    while (node->HasChild(name))
        node->RemoveChild(node->GetChild(name));
}

// Runs `call` and turns its failure into "<what>: <why>", or "<what>" alone
// for a failure that carries no text. Why a script failed is its reason.
template <class Call>
std::string Try(const std::string& what, Call&& call)
{
    try {
        call();
    } catch (const CScriptException& e) {
        return what + ": " + e.GetReason();
    } catch (const std::exception& e) {
        return what + ": " + e.what();
    } catch (...) {
        return what;
    }
    return std::string();
}

// What the create dialog lists and applies of a template; throws
// xml::CNoNodeException naming what is missing.
void CheckTemplate(const xml::CNode& entry)
{
    const bool type = entry.GetName() == "ForceField";
    if (!type && entry.GetName() != "ForceFieldTiming")
        return;
    entry.GetAttribute("Name");
    entry.GetChild("Description");
    entry.GetChild("Function");
    if (type)
        for (const char* id : kRadiusIds)
            entry.GetChildById("Radius", id, kIdNames);
}

} // namespace

int FlightQueriesPerFrame()
{
    int particles = 0;
    IApplication* application = IApplication::GetSingleton();
    const xml::CNodePtr config = application ? application->GetConfig() : nullptr;
    if (config && config->HasChild("Scene") && config->GetChild("Scene")->HasChild("ForceFieldVisualization")) {
        const float most =
            config->GetChild("Scene")->GetChild("ForceFieldVisualization")->GetAttribute<float>("MaxParticles", 0.0f);
        particles = CForceVisualization::ParticleCount(most, 1.0f);
    }
    return particles + kJumperBodiesInWind * physics::CPhyMgr::kMaxStepsPerFrame;
}

std::string LoadTemplateFile(const std::string& path, const xml::CNodePtr& catalogue)
{
    return UseUserFile(*IResourceMgr::GetSingleton(), path, "ForceFieldFunctions",
                       [&catalogue](const xml::CNodePtr& functions) {
                           for (const auto& child : functions->GetChildren())
                               CheckTemplate(*child.second);
                           for (const auto& child : functions->GetChildren())
                               xml::CNode::Clone(child.second, catalogue.get());
                       });
}

void ApplyTemplate(const xml::CNodePtr& field, const xml::CNodePtr& type, const xml::CNodePtr& timing)
{
    const std::string description =
        type->GetChild("Description")->GetValue() + "\n" + timing->GetChild("Description")->GetValue();
    const std::string function =
        type->GetChild("Function")->GetValue() + "\n" + timing->GetChild("Function")->GetValue() + "\n";
    SetForceFunction(field, function, description, type);
}

void SetForceFunction(const xml::CNodePtr& field, const std::string& function, const std::string& description,
                      const xml::CNodePtr& type)
{
    RemoveChildren(field, "Function");
    RemoveChildren(field, "Description");
    field->AddChild("Function")->SetValue(function);
    field->AddChild("Description", description);
    if (!type)
        return;

    // A type without radius handles fails here, before the field loses its own.
    const auto first = type->GetChildrenBegin("Radius");
    RemoveChildren(field, "Radius");
    for (auto radius = first; radius != type->GetChildrenEnd("Radius"); ++radius)
        xml::CNode::Clone(radius->second, field.get());

    const CVector shapePosition = field->GetChild("Shape")->GetAttribute("Position", CVector::ZERO);
    for (const char* id : kRadiusIds) {
        const xml::CNodePtr position = field->GetChildById("Radius", id, kIdNames)->GetAttribute("Position");
        position->SetValue(position->GetValue<CVector>() + shapePosition);
    }
}

namespace {

// The busiest frame of flight. Flight updates a field before it asks it for forces; so does the check.
std::string CheckFrame(CScriptMgr& script)
{
    std::string error = Try("Error in Update()", [&script] {
        script.CallFunction("Update", {{"Time", 1.0f}, {"DeltaTime", 0.1f}});
    });
    const int calls = FlightQueriesPerFrame();
    for (int i = 0; i < calls && error.empty(); ++i) {
        const float x = GetRandomUnit();
        const float y = GetRandomUnit();
        const float z = GetRandomUnit();
        const CVector position(kTestRange * x - kTestRange / 2, 0.0f * y, 0.0f * z);
        error = Try("Error in CalculateForce()", [&] {
            // As flight asks for it: a CVector, of finite numbers, or the field is switched off.
            const CVector force = script.CallVectorFunction(
                "CalculateForce", {{"Pos", position}, {"Velocity", CVector::ZERO}, {"Acceleration", CVector::ZERO}});
            if (!std::isfinite(force.x) || !std::isfinite(force.y) || !std::isfinite(force.z))
                throw CException("CalculateForce() returned the CVector " + VectorToString(force) + " at " +
                                 VectorToString(position) + ", whose numbers are not all finite");
        });
    }
    return error;
}

} // namespace

std::string CheckForceFunction(const std::string& function)
{
    // A state of its own, gone when the check returns. The check asks of the
    // function what the busiest frame of flight asks, in the time the field's
    // script has in a frame: a function that could not keep up there fails here.
    CScriptMgr script("dofile");
    const auto budget = std::make_shared<CScriptBudget>();
    script.SetBudget(budget);
    script.SetGlobals({{"FieldCenter", CVector(1.0f, 1.0f, 1.0f)},
                       {"Radius1Pos", CVector(1.0f, 0.0f, 0.0f)},
                       {"Radius1", 1.0f},
                       {"Radius2Pos", CVector(0.0f, 5.0f, 0.0f)},
                       {"Radius2", 2.0f},
                       {"Radius3Pos", CVector(3.0f, 3.0f, 3.0f)},
                       {"Radius3", 2.0f}});

    // Lua's own message names the chunk by its first line and says what is
    // wrong where; the text itself is in the editor.
    std::string error = Try("While loading script", [&] { script.RunScript(function); });
    if (!error.empty())
        return error;

    // As in flight, a frame spent once is taken again; spent twice, the function fails.
    do {
        budget->Start();
        error = CheckFrame(script);
    } while (error.find(budget->GetMessage()) != std::string::npos && !budget->StopsForGood());
    return error;
}

} // namespace DovuvUvozeVozediza
} // namespace sds
