/*
 * Checks, on a three-joint rig made by the graphics service, how joints are looked up and how
 * animation states behave. The states covered are sharing, time clamping and looping, frame
 * updates, weighted blending, manual joint control, rotation in joint spaces and bone attachments.
 * Each test makes its own rig through MakeRig on the world's manager, so no state carries from one
 * test to the next. Every TYPED_TEST_P must also be named in REGISTER_TYPED_TEST_SUITE_P at the
 * end.
 */
#pragma once

// Skeletons, joints and animations, run against every implementation of the
// graphics service (instantiated with a world type in each test binary).

#include <cmath>

#include <gtest/gtest.h>

#include "support/VectorNear.h"

#include "core/Exception.h"
#include "graphics/IGfxMgr.h"
#include "support/CapturingLogMgr.h"
#include "support/Frames.h"

template <class TWorld>
class SkeletonAnimationTest : public ::testing::Test
{
protected:
    // Makes the test mesh with no parent. The tests rely on its joints Root, Arm and Hand (handles
    // 0 to 2) and on its animations Lift, Move, Still and Turn. Their lengths follow from the
    // checks: 4, 2, 0 and 1 s.
    sds::CGfxObjPtr MakeRig() { return m_World.Mgr().CreateObject("SkeletonTest", nullptr); }

    // The service under test; its Mgr() makes, finds and roots the objects.
    TWorld m_World;
};

TYPED_TEST_SUITE_P(SkeletonAnimationTest);


TYPED_TEST_P(SkeletonAnimationTest, JointsAreFoundByHandleAndName)
{
    const sds::CGfxObjPtr rig = this->MakeRig();
    // A shared pointer to the skeleton view; a mesh without a skeleton gives an empty one, as
    // checked at the end.
    const sds::CSkeletonPtr skeleton = rig->GetSkeleton();
    ASSERT_TRUE(skeleton);
    ASSERT_EQ(3u, skeleton->GetNumJoints());
    const char* names[] = {"Root", "Arm", "Hand"};
    // For each handle, the joint reports that handle, the expected name, and is the very object
    // that a lookup by name returns.
    for (std::uint16_t i = 0; i < 3; ++i) {
        EXPECT_EQ(i, skeleton->GetJoint(i)->GetHandle());
        EXPECT_EQ(names[i], skeleton->GetJoint(i)->GetName());
        EXPECT_EQ(skeleton->GetJoint(i), skeleton->GetJoint(names[i]));
    }
    EXPECT_TRUE(skeleton->GetJoint(0)->IsRoot());
    EXPECT_EQ("", skeleton->GetJoint(0)->GetParentName());
    EXPECT_EQ("Arm", skeleton->GetJoint(2)->GetParentName());
    // Root sits at the origin, Arm 1 above it (its rest position (0,1,0) is seen below) and Hand 1
    // above Arm, so Hand's world position is (0,2,0).
    EXPECT_VECTOR_NEAR(sds::CVector(0, 2, 0), skeleton->GetJoint(2)->GetWorldPos(), 1e-4f);

    try {
        // The cast picks the handle overload rather than the name one; handle 3 is one past the
        // last joint, and the message carries it as a number.
        skeleton->GetJoint(std::uint16_t(3));
        FAIL() << "no exception";
    } catch (const sds::CException& e) {
        EXPECT_STREQ("Joint does not exist: 3", e.what());
    }
    try {
        // The name overload fails with the name in its message.
        skeleton->GetJoint("Foot");
        FAIL() << "no exception";
    } catch (const sds::CException& e) {
        EXPECT_STREQ("Joint does not exist: Foot", e.what());
    }
    // A mesh without skeleton has no skeleton view.
    EXPECT_FALSE(this->m_World.Mgr().CreateObject("Cube", nullptr)->GetSkeleton());
}

TYPED_TEST_P(SkeletonAnimationTest, AnimationIsSharedWhileHeldAndNewAfterRelease)
{
    const sds::CGfxObjPtr rig = this->MakeRig();
    // After the name come speed, auto-update, loop and enabled, as the checks on the same values
    // show below.
    sds::CAnimationPtr first = rig->GetAnimation("Move", 1.0f, true, false, true);
    // While a pointer is held, a second request gives the same state and its arguments are
    // ignored: speed 1, auto-update and enabled stay, and loop stays off.
    sds::CAnimationPtr again = rig->GetAnimation("Move", 3.0f, false, true, false);
    EXPECT_EQ(first, again);
    EXPECT_TRUE(again->IsAutoUpdate());
    EXPECT_FLOAT_EQ(1.0f, again->GetSpeed());
    EXPECT_TRUE(again->IsEnabled());
    EXPECT_FALSE(again->GetLoop());

    // Only once every pointer is released does the next request build a new state from its own
    // arguments.
    first.reset();
    again.reset();
    const sds::CAnimationPtr fresh = rig->GetAnimation("Move", 3.0f, false, true, false);
    EXPECT_FALSE(fresh->IsAutoUpdate());
    EXPECT_FLOAT_EQ(3.0f, fresh->GetSpeed());
    EXPECT_FALSE(fresh->IsEnabled());
    EXPECT_EQ("Move", fresh->GetAnimationName());

    // An unknown name throws even with the remaining arguments left at their defaults.
    EXPECT_ANY_THROW(rig->GetAnimation("NoSuchAnimation"));
}

TYPED_TEST_P(SkeletonAnimationTest, AddTimeStopsAtEitherEnd)
{
    const sds::CGfxObjPtr rig = this->MakeRig();
    const sds::CAnimationPtr move = rig->GetAnimation("Move", 1.0f, true, false, true);
    // With a 2 s length, a relative position of 0.1 is 0.2 s.
    ASSERT_FLOAT_EQ(2.0f, move->GetLength());

    move->SetRelativePosition(0.9f); // 1.8 s
    // 1.8 s + 0.5 s = 2.3 s is past the 2 s end, so a non-looping state clamps to relative 1.
    move->AddTime(0.5f);
    EXPECT_FLOAT_EQ(1.0f, move->GetRelativePosition());
    move->SetRelativePosition(0.15f); // 0.3 s
    // 0.3 s - 0.5 s = -0.2 s clamps to the start, relative 0.
    move->AddTime(-0.5f);
    EXPECT_FLOAT_EQ(0.0f, move->GetRelativePosition());

    // Looping, the end reached exactly starts again at 0; the rest is not carried.
    move->SetLoop(true);
    move->SetRelativePosition(0.9f);
    // Looping, 2.3 s restarts at 0 rather than carrying 0.3 s on to relative 0.15.
    move->AddTime(0.5f);
    EXPECT_FLOAT_EQ(0.0f, move->GetRelativePosition());

    // Lift is 4 s long: relative 0.5 is 2 s, plus 1 s gives 3 s, which is relative 0.75.
    const sds::CAnimationPtr lift = rig->GetAnimation("Lift");
    lift->SetRelativePosition(0.5f);
    EXPECT_FLOAT_EQ(0.5f, lift->GetRelativePosition());
    lift->AddTime(1.0f);
    EXPECT_FLOAT_EQ(0.75f, lift->GetRelativePosition());
}

TYPED_TEST_P(SkeletonAnimationTest, ZeroLengthAnimationStaysAtZero)
{
    const sds::CGfxObjPtr rig = this->MakeRig();
    for (bool loop : {false, true}) {
        // still leaves scope at the end of each pass, so the second pass gets a new state built
        // with loop on.
        const sds::CAnimationPtr still = rig->GetAnimation("Still", 1.0f, true, loop, true);
        EXPECT_FLOAT_EQ(0.0f, still->GetLength());
        still->SetRelativePosition(0.5f);
        still->AddTime(1.0f);
        // Neither the manual AddTime nor a frame update may move a zero-length state. EXPECT_EQ
        // needs exactly 0, which a NaN position would also fail.
        rig->Update(sds::test::Frame(0.5f));
        EXPECT_EQ(0.0f, still->GetRelativePosition()) << "loop " << loop;
    }
}

TYPED_TEST_P(SkeletonAnimationTest, FrameUpdateAdvancesLiveEnabledAutoUpdatedAnimations)
{
    const sds::CGfxObjPtr root = this->m_World.Mgr().GetRootObject();
    const sds::CGfxObjPtr rig = this->MakeRig();
    // Speed 2 with auto-update on: a 0.25 s frame adds 0.5 s to the 4 s Lift, giving relative
    // 0.125.
    sds::CAnimationPtr fast = rig->GetAnimation("Lift", 2.0f, true, false, true);
    // Disabled, so frames leave it at 0 although it is auto-updated.
    const sds::CAnimationPtr disabled = rig->GetAnimation("Move", 1.0f, true, false, false);
    // Auto-update off, so frames leave it at 0 although it is enabled.
    const sds::CAnimationPtr manual = rig->GetAnimation("Turn", 1.0f, false, false, true);

    // The root's update reaches the rig through the scene graph.
    root->Update(sds::test::Frame(0.25f));
    EXPECT_FLOAT_EQ(0.125f, fast->GetRelativePosition());
    EXPECT_FLOAT_EQ(0.0f, disabled->GetRelativePosition());
    EXPECT_FLOAT_EQ(0.0f, manual->GetRelativePosition());

    // Clears the enabled flag of every state of the rig, so the next frame leaves fast at 0.125.
    rig->DisableAllAnimations();
    EXPECT_FALSE(fast->IsEnabled());
    EXPECT_FALSE(manual->IsEnabled());
    root->Update(sds::test::Frame(0.25f));
    EXPECT_FLOAT_EQ(0.125f, fast->GetRelativePosition());

    // Let go, the first drops out of the updates; those made after it advance
    // once a frame, that frame and the next.
    fast.reset();
    // Turn is 1 s long, so each 0.25 s frame adds relative 0.25 once it is both enabled and
    // auto-updated.
    manual->SetEnabled(true);
    manual->SetAutoUpdate(true);
    root->Update(sds::test::Frame(0.25f));
    EXPECT_FLOAT_EQ(0.25f, manual->GetRelativePosition());
    root->Update(sds::test::Frame(0.25f));
    EXPECT_FLOAT_EQ(0.5f, manual->GetRelativePosition());
    // Move stays at 0 throughout: it was made disabled and nothing enabled it again.
    EXPECT_FLOAT_EQ(0.0f, disabled->GetRelativePosition());
}

TYPED_TEST_P(SkeletonAnimationTest, EnabledAnimationsBlendCumulatively)
{
    const sds::CGfxObjPtr rig = this->MakeRig();
    // Auto-update is off, so only the explicit UpdateAnimation call below applies the poses and no
    // time passes.
    const sds::CAnimationPtr move = rig->GetAnimation("Move", 1.0f, false, false, true);
    const sds::CAnimationPtr lift = rig->GetAnimation("Lift", 1.0f, false, false, true);
    move->SetRelativePosition(0.5f); // Arm +1 along X
    lift->SetRelativePosition(0.5f); // Arm +2 along Z
    // Weight 0.5 halves Lift's offset of Arm to +1 along Z.
    lift->SetWeight(0.5f);
    EXPECT_FLOAT_EQ(0.5f, lift->GetWeight());
    // Applies every enabled state's pose to the skeleton now, without advancing time.
    rig->UpdateAnimation();

    const sds::CJointPtr arm = rig->GetSkeleton()->GetJoint("Arm");
    // Added up, not averaged: weights of 1 and 0.5 give the full sum.
    EXPECT_VECTOR_NEAR(sds::CVector(1, 1, 1), arm->GetPos(), 1e-4f);
    // Hand follows the blended Arm: (1,1,1) plus its own offset (0,1,0) gives (1,2,1).
    EXPECT_VECTOR_NEAR(sds::CVector(1, 2, 1), rig->GetSkeleton()->GetJoint("Hand")->GetWorldPos(), 1e-4f);

    move->SetEnabled(false);
    lift->SetEnabled(false);
    rig->UpdateAnimation();
    // With no state enabled, Arm returns to its rest position (0,1,0) instead of keeping the last
    // blend.
    EXPECT_VECTOR_NEAR(sds::CVector(0, 1, 0), arm->GetPos(), 1e-4f);
}

TYPED_TEST_P(SkeletonAnimationTest, ManuallyControlledJointKeepsItsPose)
{
    const sds::CGfxObjPtr rig = this->MakeRig();
    const sds::CJointPtr arm = rig->GetSkeleton()->GetJoint("Arm");
    const sds::CAnimationPtr move = rig->GetAnimation("Move", 1.0f, false, false, true);
    move->SetRelativePosition(0.5f);
    // A manually controlled joint keeps what SetPos gives it through UpdateAnimation, though Move
    // at half would move it.
    arm->SetManuallyControlled(true);
    arm->SetPos(sds::CVector(5, 5, 5));
    rig->UpdateAnimation();
    EXPECT_VECTOR_NEAR(sds::CVector(5, 5, 5), arm->GetPos(), 1e-4f);

    arm->SetManuallyControlled(false);
    rig->UpdateAnimation();
    // Released, Arm takes Move's pose again: rest (0,1,0) plus +1 along X gives (1,1,0).
    EXPECT_VECTOR_NEAR(sds::CVector(1, 1, 0), arm->GetPos(), 1e-4f);
}

TYPED_TEST_P(SkeletonAnimationTest, JointRotatesInItsSpaces)
{
    const sds::CGfxObjPtr rig = this->MakeRig();
    const sds::CSkeletonPtr skeleton = rig->GetSkeleton();
    const sds::CJointPtr arm = skeleton->GetJoint("Arm");
    const sds::CJointPtr hand = skeleton->GetJoint("Hand");
    // Manual control keeps any animation from overriding the rotations below.
    arm->SetManuallyControlled(true);
    sds::CQuaternion quarterZ;
    // A quarter turn, pi/2 radians, about Z.
    quarterZ.FromAngleAxis(1.5707963f, sds::CVector::UNIT_Z);

    // 7 is no valid space, so Arm does not turn and Hand stays at (0,2,0).
    arm->Rotate(quarterZ, 7); // no such space
    EXPECT_VECTOR_NEAR(sds::CVector(0, 2, 0), hand->GetWorldPos(), 1e-4f);
    // In Arm's local space the turn takes Hand's offset (0,1,0) to (-1,0,0); added to Arm at
    // (0,1,0), that puts Hand at (-1,1,0).
    arm->Rotate(quarterZ, sds::IJoint::SPACE_LOCAL);
    // The hand hangs 1 above the arm, now turned a quarter about Z.
    EXPECT_VECTOR_NEAR(sds::CVector(-1, 1, 0), hand->GetWorldPos(), 1e-4f);
    const sds::CQuaternion parent = hand->GetParentWorldOrientation();
    // Absolute values are compared because q and -q are the same rotation, so either sign is
    // right.
    EXPECT_NEAR(std::fabs(parent.w), std::fabs(quarterZ.w), 1e-4f);
    EXPECT_NEAR(std::fabs(parent.z), std::fabs(quarterZ.z), 1e-4f);
    // Root is never turned, so its initial orientation is the identity, whose w is 1 in size.
    EXPECT_NEAR(1.0f, std::fabs(skeleton->GetJoint("Root")->GetInitialOrientation().w), 1e-6f);
}

TYPED_TEST_P(SkeletonAnimationTest, ChildHangsOnABone)
{
    const sds::CGfxObjPtr rig = this->MakeRig();
    // The whole rig is moved 10 along X.
    rig->SetPos(sds::CVector(10, 0, 0));
    const sds::CGfxObjPtr tool = this->m_World.Mgr().CreateObject("Cube", nullptr);
    // Hangs the cube on bone 2 (Hand), 0.5 above it: (10,0,0) + (0,2,0) + (0,0.5,0) gives
    // (10,2.5,0).
    rig->AttachToBone(tool, 2, sds::CVector(0, 0.5f, 0), sds::CQuaternion::IDENTITY, false, false);
    // The world position is read only after the rig's transform is updated.
    rig->UpdateTransform();
    EXPECT_VECTOR_NEAR(sds::CVector(10, 2.5f, 0), tool->GetWorldPos(), 1e-4f);

    // Detached, the cube's own position is its world position again.
    rig->DetachFromBone(tool);
    tool->SetPos(sds::CVector(0, -3, 0));
    EXPECT_VECTOR_NEAR(sds::CVector(0, -3, 0), tool->GetWorldPos(), 1e-4f);
}

TYPED_TEST_P(SkeletonAnimationTest, ReleasedBodyHandsItsBoneChildrenBack)
{
    sds::CGfxObjPtr rig = this->MakeRig();
    const sds::CGfxObjPtr tool = this->m_World.Mgr().CreateObject("Cube", nullptr);
    // The name is kept so the check below can tell that the cube comes back under the same name.
    const std::string name = tool->GetName();
    rig->AttachToBone(tool, 2, sds::CVector(0, 0.5f, 0), sds::CQuaternion::IDENTITY, false, false);
    // Releases the only pointer held to the rig, so its bone children must be handed back to the
    // root.
    rig.reset();

    // Back on its own node, which it moves again.
    EXPECT_EQ(name, tool->GetName());
    EXPECT_EQ(tool, this->m_World.Mgr().FindObject(name));
    EXPECT_EQ(this->m_World.Mgr().GetRootObject(), tool->GetParent());
    tool->SetPos(sds::CVector(0, -3, 0));
    // Its own transform update moves it again, so its own position is its world position.
    tool->UpdateTransform();
    EXPECT_VECTOR_NEAR(sds::CVector(0, -3, 0), tool->GetWorldPos(), 1e-4f);
    EXPECT_TRUE(tool->IsVisible());
}

TYPED_TEST_P(SkeletonAnimationTest, AnimationStatesAreLoggedForTheAnimCategoryOnly)
{
    // Captures every log line written while it lives.
    CCapturingLogMgr log;
    const sds::CGfxObjPtr rig = this->MakeRig();
    rig->GetAnimation("Move", 1.0f, true, false, true)->SetRelativePosition(0.5f);
    // Another category writes nothing at all.
    rig->PrintAnimationStates("physics");
    EXPECT_TRUE(log.m_Lines.empty());
    rig->PrintAnimationStates("anim");
    // A header line, then one line per state in name order. Move at relative 0.5 of 2 s shows 1
    // first, and each line ends with the state's length (4, 2, 0, 1).
    const std::vector<std::string> expected = {"Printing animation states for: " + rig->GetName(), "Lift 0 1 0 4 ",
                                               "Move 1 1 1 2 ", "Still 0 1 0 0 ", "Turn 0 1 0 1 "};
    EXPECT_EQ(expected, log.m_Lines);
}

// Must name every TYPED_TEST_P defined above; gtest checks this list against the tests that were
// defined.
REGISTER_TYPED_TEST_SUITE_P(SkeletonAnimationTest, JointsAreFoundByHandleAndName,
                            AnimationIsSharedWhileHeldAndNewAfterRelease, AddTimeStopsAtEitherEnd,
                            ZeroLengthAnimationStaysAtZero, FrameUpdateAdvancesLiveEnabledAutoUpdatedAnimations,
                            EnabledAnimationsBlendCumulatively, ManuallyControlledJointKeepsItsPose,
                            JointRotatesInItsSpaces, ChildHangsOnABone, ReleasedBodyHandsItsBoneChildrenBack,
                            AnimationStatesAreLoggedForTheAnimCategoryOnly);
