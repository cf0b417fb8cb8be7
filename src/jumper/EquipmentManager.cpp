/*
 * Serves the equipment tree the manager was built with: it lists and finds models by tag and
 * "Name" or "Id", checks the numbers and suspension-line counts of the whole tree, and builds
 * altimeters, canopies, pilot chutes and containers from the model a jumper's element names. Every
 * Create method goes through ModelOf, so an unknown model name throws in the lookup before any
 * part is built. CheckModels walks the tree recursively and is meant to run before the first jump
 * reads these values.
 */
#include "jumper/EquipmentManager.h"

#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "core/Exception.h"
#include "core/ScenePosition.h"
#include "jumper/AltimasterIII.h"
#include "jumper/DigitalAltimeter.h"
#include "jumper/Canopy.h"
#include "jumper/Container.h"
#include "jumper/PilotChute.h"

namespace sds {

CEquipmentManager& CEquipmentManager::Get()
{
    CEquipmentManager* instance = GetSingleton();
    // SDS_ASSERT guards the null instance before it is dereferenced: a null here means no manager
    // has been constructed yet.
    SDS_ASSERT(instance && "No equipment manager is made");
    return *instance;
}

std::vector<std::string> CEquipmentManager::GetNames(const std::string& tag) const
{
    std::vector<std::string> names;
    // Only the direct children named `tag` are visited, and each must carry a "Name", since its
    // value is read without a check.
    for (auto it = m_Equipment->GetChildrenBegin(tag); it != m_Equipment->GetChildrenEnd(tag); ++it)
        names.push_back(it->second->GetAttribute("Name")->GetValue());
    return names;
}

xml::CNodePtr CEquipmentManager::GetModelNode(const std::string& tag, const std::string& name) const
{
    // The "Name,Id" list lets a model be found by either attribute.
    return m_Equipment->GetChildById(tag, name, "Name,Id");
}

xml::CNodePtr CEquipmentManager::ModelOf(const std::string& tag, const xml::CNodePtr& element) const
{
    // The jumper's element names its model in "Model"; that value is the lookup key among the
    // models of `tag`.
    return GetModelNode(tag, element->GetAttribute("Model")->GetValue());
}

namespace {

// The numbers of the equipment file by attribute: a nan, a negative speed or
// an unreachable place would reach the rig's animations and the physics.
const char* const kAmounts[] = {"Distance",          "Speed",          "NearClipDistance",   "FarClipDistance",
                                "SliderDownSpeed",   "SliderDownDistance", "ExtractDBagSpeed", "ExtractDBagDist",
                                "ExtractCanopySpeed", "ExtractCanopyDist", "DeploySpeed",     "DeployDistance",
                                "CatchAirTime",      "AnimationBlending", "MinAltitude",      "MaxAltitude"};
// Read through ReadScenePosition with CVector::ZERO as the default, so the reader's rules apply to
// each of these attributes an element has.
const char* const kPlaces[] = {"Offset",   "Position", "CameraPos",         "CameraRotation",  "Rotation",
                               "RotationFromCanopy", "OffsetFromCanopy", "ContainerOffset", "ConnectionOffset",
                               "CanopyOffset"};
const char* const kOrientations[] = {"Orientation", "TempFix"};

// Checks one element and, by recursion, its whole subtree; the values read are discarded, and only
// a throw on a bad one matters.
void CheckNumbers(const xml::CNode& element)
{
    // Amounts must lie in [0, MAX_SCENE_COORDINATE]: for example, a "Speed" of -3 throws.
    for (const char* name : kAmounts)
        if (element.HasAttribute(name))
            ReadNumberInRange(element, name, 0.0f, MAX_SCENE_COORDINATE);
    // Width and Height must lie in 1..8192, so a size of zero throws.
    for (const char* name : {"Width", "Height"})
        if (element.HasAttribute(name))
            ReadNumberInRange(element, name, 1.0f, 8192.0f);
    for (const char* name : kPlaces)
        ReadScenePosition(element, name, CVector::ZERO);
    for (const char* name : kOrientations)
        ReadSceneOrientation(element, name, CQuaternion::IDENTITY);
    ReadSceneScale(element, "Scale", CVector::UNIT_SCALE);
    for (const auto& child : element.GetChildren())
        CheckNumbers(*child.second);
}

} // namespace

void CEquipmentManager::CheckModels() const
{
    // Numbers are checked first, over the whole tree, so a bad value anywhere throws before the
    // structural checks below.
    CheckNumbers(*m_Equipment);
    if (!m_Equipment->HasChild("Canopy"))
        throw CException("it has no \"Canopy\"");
    for (auto it = m_Equipment->GetChildrenBegin("Canopy"); it != m_Equipment->GetChildrenEnd("Canopy"); ++it) {
        // A canopy without "SuspensionLines" has no counts to check.
        if (!it->second->HasChild("SuspensionLines"))
            continue;
        const xml::CNodePtr lines = it->second->GetChild("SuspensionLines");
        std::size_t attachments = 0;
        // The number of "Attachment" children is the upper bound for both counts below.
        xml::ForEachChild(*lines, "Attachment", [&attachments](const xml::CNodePtr&) { ++attachments; });
        for (const char* count : {"AttachmentsPerSide", "NumControlLines"}) {
            if (!lines->HasAttribute(count))
                continue;
            const std::string text = lines->GetAttribute(count)->GetValue();
            char* end = nullptr;
            // strtol reads a leading base-10 integer, and end equal to the start means no digits
            // at all. With 4 attachments, "5" and "0" both throw and "3" passes; with no
            // attachments, every value throws.
            const long value = std::strtol(text.c_str(), &end, 10);
            // The cast to size_t comes after value < 1 has been ruled out, so a negative value
            // never wraps to a huge size.
            if (end == text.c_str() || value < 1 || static_cast<std::size_t>(value) > attachments)
                throw CException(PathInFile(*lines) + " \"" + count + "\" is '" + text + "'; it must be a count from 1 to " +
                                 std::to_string(attachments) + ", the canopy's \"Attachment\" elements");
        }
    }
}

CAltimeterPtr CEquipmentManager::CreateAltimeter(const xml::CNodePtr& altimeter, const CGfxObjPtr& body,
                                                 float referenceHeight)
{
    // The model, not the jumper's element, carries "Type" and the attachment places.
    const xml::CNodePtr model = ModelOf("Altimeter", altimeter);
    const std::string type = model->GetAttribute("Type")->GetValue();
    // The type is checked before the attachment place is looked up.
    if (type != "Analog" && type != "Digital")
        throw std::runtime_error("!\"Unknown type of the Altimeter\"");
    // The element's "Attachment" names a child of the model's "Attachments"; that node is the
    // altimeter's place on the body.
    const xml::CNodePtr place =
        model->GetChild("Attachments")->GetChild(altimeter->GetAttribute("Attachment")->GetValue());
    // "Analog" builds a CAltimasterIII; the only other type that passed the check above is
    // "Digital".
    if (type == "Analog")
        return std::make_shared<CAltimasterIII>(model, place, body, referenceHeight);
    return std::make_shared<CDigitalAltimeter>(model, place, body, referenceHeight);
}

CCanopyPtr CEquipmentManager::CreateCanopy(const xml::CNodePtr& mainCanopy, const CGfxObjPtr& parent)
{
    return std::make_shared<CCanopy>(ModelOf("Canopy", mainCanopy), parent);
}

CPilotChutePtr CEquipmentManager::CreatePilotChute(const xml::CNodePtr& pilotChute, const CGfxObjPtr& parent)
{
    return std::make_shared<CPilotChute>(ModelOf("PilotChute", pilotChute), parent);
}

CContainerPtr CEquipmentManager::CreateContainer(const xml::CNodePtr& container, const CGfxObjPtr&,
                                                 const CGfxObjPtr& leftHand, const CGfxObjPtr& rightHand)
{
    // Both the model and the element's own "MainCanopy" child are passed, so the canopy choice
    // lives on the jumper's element.
    return std::make_shared<CContainer>(ModelOf("Container", container), container->GetChild("MainCanopy"), leftHand,
                                        rightHand);
}

} // namespace sds
