/*
 * Tests that binding the jumper's body to its landing rag doll puts each physical bone where the
 * animated skeleton holds it, that posing again or handing over to physics in the same frame moves
 * nothing, and that a model without a skeleton is refused. The fixture places and turns the body
 * and applies a walking pose, all before any test builds a CRagDollObj. Two helpers give world
 * poses by bone name, one from the skeleton and one from the doll's actors, so tests can compare
 * the two maps name by name.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "graphics/IAnimation.h"
#include "graphics/ISkeleton.h"
#include "jumper/RagDollObj.h"
#include "physics/ILandingState.h"
#include "physics/PhyRagDoll.h"
#include "JumperWorld.h"

using sds::CQuaternion;
using sds::CRagDollObj;

namespace {

struct CPose
{
    CVector m_Pos;
    CQuaternion m_Orientation;
};

// The same turn, whichever sign the quaternion has.
void ExpectSameTurn(const CQuaternion& expected, const CQuaternion& actual, float tolerance)
{
    // Both turns are unit quaternions, and q and -q give the same turn, so only the size of the
    // dot product counts: q against -q gives -1, whose absolute value 1 passes.
    const float dot =
        expected.w * actual.w + expected.x * actual.x + expected.y * actual.y + expected.z * actual.z;
    EXPECT_NEAR(1.0f, std::fabs(dot), tolerance);
}

} // namespace

// The jumper's body, mid-stride at (10, 1000, 5) and turned a quarter about y,
// bound to the jumper's landing rag doll.
class RagDollObjTest : public JumperTest
{
protected:
    RagDollObjTest() : m_Jumper(Make()), m_Body(m_Jumper->GetBodyObj())
    {
        m_Body->SetPos({10, 1000, 5});
        m_Body->SetOrientation(CQuaternion(0.707107f, 0, 0.707107f, 0));
        m_Body->UpdateTransform();
        const sds::CAnimationPtr walking = m_Jumper->ReadBodyAnimation("Walking");
        walking->SetEnabled(true);
        walking->SetWeight(1.0f);
        // Sets the walk 30% into its length; the UpdateAnimation call below applies that pose to
        // the skeleton before any test reads it.
        walking->SetRelativePosition(0.3f);
        m_Body->UpdateAnimation();
    }

    std::shared_ptr<physics::CPhyRagDoll> Doll() const
    {
        return m_Jumper->GetPhyJumper()->GetLandingState()->GetJumperRagDoll();
    }
    // Each skeleton bone's pose in the world, by name.
    std::map<std::string, CPose> SkeletonPoses() const
    {
        std::map<std::string, CPose> poses;
        const sds::CSkeletonPtr skeleton = m_Body->GetSkeleton();
        for (std::uint16_t i = 0; i < skeleton->GetNumJoints(); ++i) {
            const sds::CJointPtr joint = skeleton->GetJoint(i);
            // Joint poses are in the model's space, so each is turned by the body's orientation
            // and then offset by its position to give the bone's world pose.
            poses[joint->GetName()] = {m_Body->GetWorldPos() + m_Body->GetWorldOrientation() * joint->GetWorldPos(),
                                       m_Body->GetWorldOrientation() * joint->GetWorldOrientation()};
        }
        return poses;
    }
    // The physical bones the skeleton poses: every actor but the skeleton's root.
    std::map<std::string, CPose> PhysicalPoses() const
    {
        std::map<std::string, CPose> poses;
        const sds::CSkeletonPtr skeleton = m_Body->GetSkeleton();
        for (std::uint16_t i = 0; i < skeleton->GetNumJoints(); ++i) {
            const sds::CJointPtr joint = skeleton->GetJoint(i);
            // The root joint is left out, and so is any joint with no actor of its name, so each
            // key here also has an entry in SkeletonPoses.
            if (!joint->IsRoot() && Doll()->HasActor(joint->GetName()))
                poses[joint->GetName()] = {Doll()->GetBonePos(joint->GetName()),
                                           Doll()->GetBoneOrientation(joint->GetName())};
        }
        return poses;
    }

    std::unique_ptr<CJumper> m_Jumper;
    CGfxObjPtr m_Body;
};

TEST_F(RagDollObjTest, PosingPutsEachPhysicalBoneAtItsSkeletonBoneAndPosingAgainChangesNothing)
{
    CRagDollObj ragDoll(m_Body, Doll(), false);
    const std::map<std::string, CPose> first = PhysicalPoses();
    // Needs more than three matched bones, so a doll that shares few names with the skeleton
    // cannot pass the loop below unchecked.
    ASSERT_GT(first.size(), 3u);
    const std::map<std::string, CPose> skeleton = SkeletonPoses();
    for (const auto& [name, pose] : first) {
        SCOPED_TRACE(name);
        EXPECT_VECTOR_NEAR(skeleton.at(name).m_Pos, pose.m_Pos, 1e-3f);
        ExpectSameTurn(skeleton.at(name).m_Orientation, pose.m_Orientation, 1e-4f);
    }
    ragDoll.PosePhysicsFromSkeleton();
    for (const auto& [name, pose] : PhysicalPoses()) {
        SCOPED_TRACE(name);
        EXPECT_VECTOR_NEAR(first.at(name).m_Pos, pose.m_Pos, 1e-5f);
        ExpectSameTurn(first.at(name).m_Orientation, pose.m_Orientation, 1e-6f);
    }
}

TEST_F(RagDollObjTest, HandingOverToPhysicsInTheFrameOfThePoseMovesNoBone)
{
    CRagDollObj ragDoll(m_Body, Doll(), false);
    // Both updates use the same m_Frame, so the handover happens within the frame of the pose it
    // starts from.
    ragDoll.Update(m_Frame);
    const std::map<std::string, CPose> posed = SkeletonPoses();
    ragDoll.SwitchToPhysics();
    ragDoll.Update(m_Frame);
    EXPECT_TRUE(ragDoll.IsPhysicsDriven());
    EXPECT_VECTOR_NEAR(Doll()->GetPos(), m_Body->GetPos(), 1e-6f);
    for (const auto& [name, pose] : SkeletonPoses()) {
        SCOPED_TRACE(name);
        EXPECT_LT((posed.at(name).m_Pos - pose.m_Pos).Length(), 0.01f);
    }
}

TEST_F(RagDollObjTest, AModelWithoutASkeletonIsRefused)
{
    try {
        CRagDollObj ragDoll(m_Gfx.CreateObject(">novis", nullptr), Doll(), false);
        ADD_FAILURE() << "no exception";
    } catch (const std::logic_error& e) {
        // The exception's message is the text of the failed check, so this string must match it
        // exactly.
        EXPECT_STREQ("GetGfxObj()->HasSkeleton() && \"Model must have a skeleton\"", e.what());
    }
}
