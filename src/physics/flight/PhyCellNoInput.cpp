/*
 * A canopy cell's rigid body, carrying its lift, drag and velocity-vector forces and fixed to the
 * canopy body. The constructor sizes the drag, derives the cell's up direction, creates a box
 * actor turned to the initial trim and joins it to the body with a fixed joint. It keeps the
 * world's serial so that the destructor releases the joint only while that world lives. Wind
 * passed in through ApplyWind counts only if it comes before ApplyForces, because the lift clears
 * its wind on each Apply. LogData writes a fixed set of 21 columns per cell.
 */
#include "physics/flight/PhyCellNoInput.h"

#include <cmath>

#include "core/DataLog.h"
#include "physics/FlagNames.h"
#include "physics/IWindMgr.h"
#include "physics/PhyMgr.h"
#include "physics/flight/BadCast.h"
#include "physics/sdk/ActorDesc.h"
#include "physics/sdk/IActor.h"
#include "physics/sdk/IJoint.h"
#include "physics/sdk/IScene.h"
#include "physics/sdk/JointDesc.h"

namespace physics {

namespace {

sds::CVector Normalised(sds::CVector v)
{
    v.Normalize();
    return v;
}

} // namespace

CPhyCellNoInput::CBoostForce::CBoostForce(const xml::CNodePtr& node) : CForceAtLocalPos(node)
{
    m_Color = sds::CFourFloats{{1.0f, 1.0f, 0.0f, 1.0f}};
}

CPhyCellNoInput::CPhyCellNoInput(sdk::IActor& body, const xml::CNodePtr& shape, const xml::CNodePtr& actor,
                                 const xml::CNodePtr& lift, const xml::CNodePtr& drag, const xml::CNodePtr& svg,
                                 const CCellDesc& desc)
    : m_BaseTrim(lift->GetAttribute("Trim")->GetValue<float>()),
      m_ToggleDownAngle(lift->GetAttribute<float>("ToggleDownAngle", 0.0f)),
      m_Lift(lift, svg),
      m_Drag(drag),
      m_Boost(lift),
      m_Desc(desc),
      m_VelocityVector(lift)
{
    // This is done first, so every later read of the drag's areas, including the toggle's blend,
    // sees canopy-sized values.
    m_Drag.ScaleAreas(m_Desc.m_AreaScale);
    // The cell's up runs from the canopy's centre through the cell's drag point.
    const sds::CVector up =
        Normalised(actor->GetAttribute("Position")->GetValue<sds::CVector>() + m_Drag.GetPosition() - m_Desc.m_Center);
    m_Lift.SetUpDirection(up);

    const float trim = m_FrontRiserTrim + m_BaseTrim + m_RearRiserTrim;
    // The actor's shapes are turned so that Y points along the up tilted by the sine of the
    // initial trim on X; the half turn is applied before that alignment.
    const sds::CQuaternion alignUp = sds::GetRotationTo(sds::CVector::UNIT_Y, {-std::sin(trim), up.y, up.z});
    const sds::CQuaternion halfTurn(0.0f, 1.0f, 0.0f, 0.0f);
    CreateCellActor(body, shape, actor, alignUp * halfTurn);

    sdk::CJointDesc joint(sdk::JOINT_FIXED);
    joint.m_Actors[0] = &body;
    joint.m_Actors[1] = GetActor();
    m_Joint = body.GetScene().CreateJoint(joint);
    // The serial lets the destructor tell whether this world still exists.
    m_World = CPhyMgr::GetSingleton()->GetSerial();
    if (!m_Joint || m_Joint->GetType() != sdk::JOINT_FIXED)
        throw CBadCast();
}

CPhyCellNoInput::~CPhyCellNoInput()
{
    // Left to the scene, the joint of every cell ever made would stay until the world goes.
    if (CPhyMgr* world = CPhyMgr::GetLiveWorld(m_World); world && m_Joint)
        world->GetScene().ReleaseJoint(*m_Joint);
}

void CPhyCellNoInput::CreateCellActor(sdk::IActor& body, const xml::CNodePtr& shape, const xml::CNodePtr& actor,
                                      const sds::CQuaternion& rotation)
{
    // Dimensions are full sizes and the box takes half extents, so Dimensions (2, 1, 4) make a box
    // with half sizes (1, 0.5, 2).
    sdk::CShapeDesc box = sdk::CShapeDesc::Box(shape->GetAttribute("Dimensions")->GetValue<sds::CVector>() * 0.5f);
    box.m_LocalPosition = shape->GetAttribute("Position")->GetValue<sds::CVector>();
    // The trim alignment is applied on top of the shape's own orientation.
    box.m_LocalOrientation = rotation * shape->GetAttribute("Orientation")->GetValue<sds::CQuaternion>();
    box.m_Material = CPhyMgr::GetSingleton()->GetMaterialIndex(shape->GetAttribute("Material")->GetValue());

    sdk::CActorDesc desc;
    desc.m_Shapes.push_back(box);
    desc.m_Body = sdk::CBodyDesc();
    desc.m_Body->m_Mass = shape->GetAttribute("Mass")->GetValue<float>();
    // Flags start empty, and each BodyFlag child adds one by name.
    desc.m_Body->m_Flags = 0;
    xml::ForEachChild(*actor, "BodyFlag", [&desc](const xml::CNodePtr& flag) {
        AddFlagByName(desc.m_Body->m_Flags, flag->GetAttribute("Name")->GetValue());
    });
    const sds::CQuaternion orientation = body.GetGlobalOrientation();
    // The actor's Position is given in the body's frame, and the actor starts with the body's
    // orientation.
    desc.m_GlobalPosition =
        body.GetGlobalPosition() + orientation * actor->GetAttribute("Position")->GetValue<sds::CVector>();
    desc.m_GlobalOrientation = orientation;
    CreateActor(desc);

    sdk::IActor& created = *GetActor();
    created.SetLinearDamping(actor->GetAttribute("LinearDamping")->GetValue<float>());
    created.SetAngularDamping(actor->GetAttribute("AngularDamping")->GetValue<float>());
    // InitialVelocity is added to the body's velocity without being rotated, so the cell leaves at
    // the canopy's speed plus that offset in world axes.
    created.SetLinearVelocity(actor->GetAttribute("InitialVelocity")->GetValue<sds::CVector>() +
                              body.GetLinearVelocity());
}

void CPhyCellNoInput::ApplyWind(IWindMgr& source)
{
    // A cell without an actor gets no wind.
    if (const sdk::IActor* actor = GetActor()) {
        const sds::CVector wind = source.GetWind(actor->GetGlobalPosition());
        m_Lift.AddWind(wind);
        m_Drag.AddWind(wind);
    }
}

void CPhyCellNoInput::ApplyForces(sdk::IActor&)
{
    sdk::IActor* actor = GetActor();
    if (!actor)
        return;
    // The trim is summed again on every step, so riser pulls set since the last step take effect
    // now.
    m_Lift.SetTrim(m_FrontRiserTrim + m_BaseTrim + m_RearRiserTrim);
    m_Lift.Apply(*actor, m_Desc.m_LiftScale);
    m_Drag.Apply(*actor, m_Desc.m_DragScale);
    // The velocity vector is scaled by the lift scale, not by the drag scale.
    m_VelocityVector.Apply(*actor, m_Desc.m_LiftScale);
}

void CPhyCellNoInput::DrawForces()
{
    sdk::IActor* actor = GetActor();
    if (!actor)
        return;
    m_Lift.Draw(*actor);
    m_Drag.Draw(*actor);
    m_VelocityVector.Draw(*actor);
    m_Boost.Draw(*actor);
}

void CPhyCellNoInput::LogData(sds::CDataLog& log, float time, int base, const std::string& prefix) const
{
    // Column names join base + k with the prefix and the suffix: base 100, prefix Cell3 and k 2
    // give 102_Cell3_Lift_y.
    auto column = [&](int k, const char* suffix) -> std::string {
        return std::to_string(base + k) + "_" + prefix + suffix;
    };
    auto put = [&](int k, const char* suffix, float value) { log.SetCell(column(k, suffix), time, value); };
    auto zero = [&](int k, const char* suffix) { log.GetColumn(column(k, suffix)).SetValue(time, 0); };

    // The lift and its point are as the last Apply left them; the point is in world coordinates.
    const sds::CVector& lift = m_Lift.GetForce();
    const sds::CVector& point = m_Lift.GetWorldPosition();
    const sdk::IActor* actor = GetActor();
    // A cell without an actor logs zero velocity.
    const sds::CVector velocity = actor ? actor->GetLinearVelocity() : sds::CVector::ZERO;
    put(0, "_Drag_Mag", m_Drag.GetForce().Length());
    put(1, "_Lift_x", lift.x);
    put(2, "_Lift_y", lift.y);
    put(3, "_Lift_z", lift.z);
    put(4, "_AngleOfAttack", m_Lift.GetAngleOfAttack());
    put(5, "_Lift_Coef", m_Lift.GetCoefficientCurve().GetLastValue());
    put(6, "_ToggleInput", GetRawToggle());
    put(7, "_x", point.x);
    put(8, "_y", point.y);
    put(9, "_z", point.z);
    // The thrust and pressure columns are written as zero, so every cell's log keeps the same 21
    // columns.
    zero(10, "_Thrust_x");
    zero(11, "_Thrust_y");
    zero(12, "_Thrust_z");
    zero(13, "_Thrust_coef");
    put(14, "_Velocity_x", velocity.x);
    put(15, "_Velocity_y", velocity.y);
    put(16, "_Velocity_z", velocity.z);
    put(17, "_FrontRiser", GetRawFrontRiser());
    put(18, "_RearRiser", GetRawRearRiser());
    put(19, "_Trim", m_Lift.GetTrim());
    zero(20, "_PressureSpeed");
}

} // namespace physics
