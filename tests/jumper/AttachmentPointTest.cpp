/*
 * Checks the rig's attachment points. Each point works out a world position m_Pos in Update from
 * an object, a joint of a mesh, another point or a set of points, and some points also move an
 * object onto it. Points that follow other points read their targets' m_Pos, so a test updates the
 * targets before their followers. Fixed points made by At() need no update at all. Object() gives
 * a plain object at a local position, and the RigTest base supplies the graphics, the frame timing
 * and the XML parsing used throughout.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "core/Exception.h"
#include "jumper/AlignedAttached.h"
#include "jumper/CopyAttached.h"
#include "jumper/IndirectAttachment.h"
#include "jumper/JointAttached.h"
#include "jumper/MergeAttached.h"
#include "jumper/ObjAttached.h"
#include "jumper/OffsetAttached.h"
#include "jumper/Rope.h"
#include "jumper/ToggleAttached.h"
#include "RigWorld.h"

using sds::CAttachmentPointPtr;
using sds::CGfxObjPtr;
using sds::CQuaternion;
using sds::CVector;

namespace {

// A point at a fixed place, for the points that follow points.
class CFixedPoint : public sds::IAttachmentPoint
{
public:
    // Update leaves m_Pos alone, so the point stays where it was built until a test writes m_Pos
    // itself, as the offset test does.
    explicit CFixedPoint(const CVector& pos) { m_Pos = pos; }
    void Update(const sds::CTiming&) override {}
};

// Coordinates left out are zero, so At(8) is the point (8, 0, 0) and At(0, 10) is (0, 10, 0).
CAttachmentPointPtr At(float x, float y = 0.0f, float z = 0.0f)
{
    return std::make_shared<CFixedPoint>(CVector(x, y, z));
}

} // namespace

class AttachmentPointTest : public RigTest
{
protected:
    // The object has no parent, so the position given is also its world position.
    CGfxObjPtr Object(const CVector& pos)
    {
        const CGfxObjPtr object = m_Gfx.CreateObject(">novis", nullptr);
        object->SetPos(pos);
        return object;
    }
};

TEST_F(AttachmentPointTest, AnObjectPointHidesATinyMarkerAtItsOffset)
{
    const CGfxObjPtr parent = Object({0, 10, 0});
    const xml::CNodePtr element = Xml("<RiserAttachment Offset=\"0,-0.15,0.1\" />");
    // The marker is made under the parent at the third argument plus the element's Offset: (1, 1,
    // 1) + (0, -0.15, 0.1) = (1, 0.85, 1.1).
    sds::CObjAttached point(element, parent, {1, 1, 1});
    sds::CObjAttached other(element, parent, CVector::ZERO);
    const CGfxObjPtr marker = point.GetObject();
    EXPECT_EQ(parent, marker->GetParent());
    EXPECT_VECTOR_NEAR(CVector(1, 0.85f, 1.1f), marker->GetPos(), 1e-6f);
    EXPECT_EQ(CVector(0.001f, 0.001f, 0.001f), marker->GetScale());
    EXPECT_FALSE(marker->IsVisible());
    // Two points built from one element still get markers with different names.
    EXPECT_NE(marker->GetName(), other.GetObject()->GetName());
    // m_Pos stays zero until the first Update. Only then does it take the marker's world position,
    // (0, 10, 0) + (1, 0.85, 1.1) = (1, 10.85, 1.1).
    EXPECT_EQ(CVector::ZERO, point.m_Pos);
    point.Update(m_Frame);
    EXPECT_VECTOR_NEAR(CVector(1, 10.85f, 1.1f), point.m_Pos, 1e-5f);
    // Offset is required: an element without it throws on construction.
    EXPECT_THROW(sds::CObjAttached(Xml("<RiserAttachment />"), parent, CVector::ZERO), xml::CNoNodeException);
}

TEST_F(AttachmentPointTest, ACopyPointTakesItsObjectsWorldPosition)
{
    const CGfxObjPtr object = Object(CVector::ZERO);
    // Each Update copies the object's world position into m_Pos, and nothing else changes it.
    sds::CCopyAttached point(object);
    point.Update(m_Frame);
    EXPECT_EQ(CVector::ZERO, point.m_Pos);
    object->SetPos({1, 2, 3});
    EXPECT_EQ(CVector::ZERO, point.m_Pos); // until its next update
    point.Update(m_Frame);
    EXPECT_EQ(CVector(1, 2, 3), point.m_Pos);
}

TEST_F(AttachmentPointTest, ARetargetedTogglePointMovesItsToggleAtTheNextUpdate)
{
    const CGfxObjPtr riser = Object({0, 5, 0});
    const CGfxObjPtr hand = Object({2, 4, 0});
    hand->SetOrientation(CQuaternion(0, 0, 1, 0));
    const CGfxObjPtr toggle = Object(CVector::ZERO);
    // Copy points serve as the toggle's targets: one stowed on the riser, one held in the hand.
    const auto stowed = std::make_shared<sds::CCopyAttached>(riser);
    const auto held = std::make_shared<sds::CCopyAttached>(hand);
    sds::CToggleAttached point(stowed, toggle);
    // The targets are updated before the toggle point, which places the toggle from the target's
    // m_Pos and, once retargeted, takes the held point's orientation from the hand.
    stowed->Update(m_Frame);
    held->Update(m_Frame);
    point.Update(m_Frame);
    EXPECT_EQ(CVector(0, 5, 0), toggle->GetPos());
    // SetTarget only swaps the target; the toggle object stays where it was until the next Update.
    point.SetTarget(held);
    EXPECT_EQ(CVector(0, 5, 0), toggle->GetPos());
    point.Update(m_Frame);
    EXPECT_EQ(CVector(2, 4, 0), toggle->GetPos());
    EXPECT_EQ(CQuaternion(0, 0, 1, 0), toggle->GetOrientation());
    sds::CToggleAttached(nullptr, toggle).Update(m_Frame); // nothing to follow: nothing happens
}

TEST_F(AttachmentPointTest, AJointPointFollowsItsBoneWhereverTheObjectStands)
{
    // The test mesh: Root at the origin, Arm 1 up; "Move" takes the Arm 2 along +x.
    const CGfxObjPtr object = m_Gfx.CreateObject("SkeletonTest", nullptr);
    object->SetPos({0, 1000, 0});
    // The Offset of 1.5 up, the object's 1000 and the extra 0.25 in z give (0, 1001.5, 0.25); the
    // Arm joint's height in the mesh is not added on top.
    sds::CJointAttached point(Xml("<Attachment Joint=\"Arm\" Offset=\"0, 1.5, 0\" />"), object, {0, 0, 0.25f});
    // The point's marker object is hidden, as with object points.
    EXPECT_FALSE(point.GetMarker()->IsVisible());
    point.Update(m_Frame);
    EXPECT_VECTOR_NEAR(CVector(0, 1001.5f, 0.25f), point.m_Pos, 1e-3f);

    const sds::CAnimationPtr move = object->GetAnimation("Move", 1.0f, false, false, true);
    move->SetRelativePosition(1.0f);
    // The skeleton is updated before the point, so the point reads the bone at the new animation
    // time; with Move at its end the point shifts 2 along x with the bone.
    object->UpdateAnimation();
    point.Update(m_Frame);
    EXPECT_VECTOR_NEAR(CVector(2, 1001.5f, 0.25f), point.m_Pos, 1e-3f);

    // An unknown joint name throws an sds::CException that names the joint.
    try {
        sds::CJointAttached(Xml("<Attachment Joint=\"Foot\" Offset=\"0, 0, 0\" />"), object, CVector::ZERO);
        ADD_FAILURE();
    } catch (const sds::CException& e) {
        EXPECT_STREQ("Joint does not exist: Foot", e.what());
    }
    // A missing Offset throws, as it does for object points.
    EXPECT_THROW(sds::CJointAttached(Xml("<Attachment Joint=\"Arm\" />"), object, CVector::ZERO), xml::CNoNodeException);
}

TEST_F(AttachmentPointTest, AnIndirectPointCopiesWhicheverPointItFollows)
{
    const CAttachmentPointPtr rest = At(1, 2, 3);
    const CAttachmentPointPtr hand = At(4, 5, 6);
    // The indirect point copies its current target's m_Pos on each Update; SetTarget switches
    // which point it reads.
    sds::CIndirectAttachment point(rest);
    point.Update(m_Frame);
    EXPECT_EQ(CVector(1, 2, 3), point.m_Pos);
    point.SetTarget(hand);
    point.Update(m_Frame);
    EXPECT_EQ(CVector(4, 5, 6), point.m_Pos);
}

TEST_F(AttachmentPointTest, MergedPointsWeighEachLaterSourceAsAllBeforeIt)
{
    // Distance 0 leaves the merged point where the averaging put it.
    const xml::CNodePtr atSources = Xml("<LAB Distance=\"0\" />");
    const CAttachmentPointPtr anchor = At(0, 10);
    // Each source is averaged at equal weight with the result of all the sources before it, so the
    // sources 0, 0, 0 and then 8 give (0 + 8) / 2 = 4.
    sds::CMergeAttached last(atSources, anchor, {At(0), At(0), At(0), At(8)});
    last.Update(m_Frame);
    EXPECT_EQ(CVector(4, 0, 0), last.m_Pos);
    // With 8 first the result halves at each 0 that follows: 8, 4, 2, 1.
    sds::CMergeAttached first(atSources, anchor, {At(8), At(0), At(0), At(0)});
    first.Update(m_Frame);
    EXPECT_EQ(CVector(1, 0, 0), first.m_Pos);
    // Two sources give their midpoint: (0 + 2) / 2 = 1.
    sds::CMergeAttached pair(atSources, anchor, At(0), At(2));
    pair.Update(m_Frame);
    EXPECT_EQ(CVector(1, 0, 0), pair.m_Pos);

    // A riser's end: its attachment carried the distance towards the anchor.
    sds::CMergeAttached riser(Xml("<LFR Distance=\"0.4\" />"), At(3, 4), At(0));
    // With Distance 0.4 the merged point moves that far towards the anchor: the unit direction to
    // (3, 4) is (0.6, 0.8), and 0.4 times it is (0.24, 0.32).
    riser.Update(m_Frame);
    EXPECT_VECTOR_NEAR(CVector(0.24f, 0.32f, 0), riser.m_Pos, 1e-6f);
    // With the anchor on the merged point there is no direction to move in, so the point stays at
    // zero.
    sds::CMergeAttached onTheAnchor(Xml("<LFR Distance=\"0.4\" />"), At(0), At(0));
    onTheAnchor.Update(m_Frame);
    EXPECT_EQ(CVector::ZERO, onTheAnchor.m_Pos);
    // Distance is required, like Offset for the other points.
    EXPECT_THROW(sds::CMergeAttached(Xml("<LFR />"), anchor, At(0)), xml::CNoNodeException);
}

TEST_F(AttachmentPointTest, ARopeStretchesItsPieceFromTheFirstEndToTheSecond)
{
    const CGfxObjPtr piece = m_Gfx.CreateObject("Riser", nullptr);
    piece->SetScale({0.04f, 1, 0.01f});
    // The piece sits at the midpoint of the two ends, its y scale becomes their distance and its x
    // and z scales are kept: ends 2 apart give (0, -1, 0) and a y scale of 2.
    sds::CRope rope(piece, At(0, -2), At(0));
    rope.Update(m_Frame);
    EXPECT_EQ(CVector(0, -1, 0), piece->GetPos());
    EXPECT_EQ(CVector(0.04f, 2, 0.01f), piece->GetScale());
    // The piece's +y axis runs from the first end towards the second.
    EXPECT_VECTOR_NEAR(CVector(0, 1, 0), piece->GetOrientation() * CVector(0, 1, 0), 1e-6f);

    sds::CRope swapped(piece, At(0), At(0, -2));
    swapped.Update(m_Frame);
    // Swapping the ends turns the piece upside down.
    EXPECT_VECTOR_NEAR(CVector(0, -1, 0), piece->GetOrientation() * CVector(0, 1, 0), 1e-6f);

    sds::CRope slanted(piece, At(3, 4), At(0));
    slanted.Update(m_Frame);
    // From (3, 4) to the origin the direction is (-0.6, -0.8) and the length is 5.
    EXPECT_VECTOR_NEAR(CVector(-0.6f, -0.8f, 0), piece->GetOrientation() * CVector(0, 1, 0), 1e-6f);
    EXPECT_NEAR(5.0f, piece->GetScale().y, 1e-6f);

    sds::CRope together(piece, At(1), At(1));
    together.Update(m_Frame);
    // Ends on one spot give zero length and the identity turn, not a turn towards a zero vector.
    EXPECT_EQ(0.0f, piece->GetScale().y);
    EXPECT_NEAR(1.0f, piece->GetOrientation().w, 1e-6f);

    // Turned exactly as the general turn from its -y axis would turn it, whichever way it runs.
    for (const CVector& span : {CVector(0.3f, -7.1f, 2.2f), CVector(-1e-3f, 25.0f, 1e-4f), CVector(4, 0, -3),
                                CVector(0, -1e-6f, 0), CVector(-0.2f, 0.9f, -0.4f), CVector(1e-20f, -1.0f, 0)})
    {
        // The orientation must equal GetRotationTo from -y to the span (first end minus second)
        // exactly, for near-vertical, opposite and tiny spans alike.
        sds::CRope spanned(piece, At(span.x, span.y, span.z), At(0));
        spanned.Update(m_Frame);
        EXPECT_EQ(sds::GetRotationTo(CVector::NEGATIVE_UNIT_Y, span), piece->GetOrientation())
            << sds::VectorToString(span);
    }

    // Between two objects the rope keeps its own ends up to date.
    const CGfxObjPtr a = m_Gfx.CreateObject(">novis", nullptr);
    const CGfxObjPtr b = m_Gfx.CreateObject(">novis", nullptr);
    // A rope built from two objects reads them on every Update, so a move made after construction
    // still counts: ends at (0, 3, 0) and the origin give a midpoint at 1.5 and a length of 3.
    sds::CRope between(piece, a, b);
    a->SetPos({0, 3, 0});
    between.Update(m_Frame);
    EXPECT_EQ(CVector(0, 1.5f, 0), piece->GetPos());
    EXPECT_EQ(3.0f, piece->GetScale().y);
}

TEST_F(AttachmentPointTest, AnOffsetPointKeepsWorldAxesWhateverItFollows)
{
    const auto target = std::make_shared<CFixedPoint>(CVector(1, 2, 3));
    // The offset is added in world axes to the target's m_Pos, and nothing turns it.
    sds::COffsetAttached point(target, {-0.0075f, 0, 0});
    point.Update(m_Frame);
    EXPECT_VECTOR_NEAR(CVector(0.9925f, 2, 3), point.m_Pos, 1e-6f);
    // The target is read again on every Update, so its new position moves the point.
    target->m_Pos = {0, 0, 0};
    point.Update(m_Frame);
    EXPECT_VECTOR_NEAR(CVector(-0.0075f, 0, 0), point.m_Pos, 1e-6f);
}

TEST_F(AttachmentPointTest, AnAlignedPointCarriesAndTurnsItsObjectTowardsTheAnchor)
{
    const CGfxObjPtr slider = Object({5, 5, 5});
    // The point lies Distance from the reference (the last argument) towards the anchor: 0.36 up
    // from the origin towards (0, 10, 0).
    sds::CAlignedAttached point(Xml("<Slider Distance=\"0.36\" Orientation=\"1, 0, 0, 0\" />"), slider, At(0, 10),
                                At(0));
    point.Update(m_Frame);
    EXPECT_VECTOR_NEAR(CVector(0, 0.36f, 0), point.m_Pos, 1e-6f);
    EXPECT_VECTOR_NEAR(point.m_Pos, slider->GetPos(), 1e-6f);
    // Its −y axis points up at the anchor.
    EXPECT_VECTOR_NEAR(CVector(0, 1, 0), slider->GetOrientation() * CVector(0, -1, 0), 1e-5f);

    // "Orientation" turns it further, after the alignment; anchor and
    // reference in one place leave it at the reference.
    const CQuaternion quarter(0.70710677f, 0, 0.70710677f, 0);
    // Distance 2 from the origin towards (3, 0, 0) gives (2, 0, 0). The element's Orientation is
    // applied after the alignment turn, so the expected turn is aligned * quarter.
    sds::CAlignedAttached turned(Xml("<Slider Distance=\"2\" Orientation=\"0.70710677, 0, 0.70710677, 0\" />"),
                                 slider, At(3, 0, 0), At(0, 0, 0));
    turned.Update(m_Frame);
    EXPECT_VECTOR_NEAR(CVector(2, 0, 0), slider->GetPos(), 1e-6f);
    const CQuaternion aligned = sds::GetRotationTo(CVector(0, -1, 0), CVector(1, 0, 0));
    EXPECT_VECTOR_NEAR((aligned * quarter) * CVector(0, 0, 1), slider->GetOrientation() * CVector(0, 0, 1), 1e-5f);
    // An anchor and reference both at (1, 0, 0) leave no direction, so the object is placed on the
    // reference.
    sds::CAlignedAttached still(Xml("<Slider Distance=\"2\" Orientation=\"1, 0, 0, 0\" />"), slider, At(1), At(1));
    still.Update(m_Frame);
    EXPECT_VECTOR_NEAR(CVector(1, 0, 0), slider->GetPos(), 1e-6f);

    // A missing Orientation throws a missing-node error, and an empty Distance throws a bad-value
    // error.
    EXPECT_THROW(sds::CAlignedAttached(Xml("<Slider Distance=\"1\" />"), slider, At(0), At(1)), xml::CNoNodeException);
    EXPECT_THROW(sds::CAlignedAttached(Xml("<Slider Distance=\"\" Orientation=\"1,0,0,0\" />"), slider, At(0), At(1)),
                 xml::CBadValueException);
}

// Under a moved and turned parent the object still lands on the point in the
// world with its top to the anchor. A lean of the anchor to any side of
// straight above tilts it a little and never swings it round its height.
TEST_F(AttachmentPointTest, AnAlignedPointPlacesItsObjectThroughItsParentWithoutSwinging)
{
    const CGfxObjPtr rig = Object({10, 1000, -4});
    CQuaternion heading;
    heading.FromAngleAxis(1.2f, CVector::UNIT_Y);
    rig->SetOrientation(heading);
    // The parent is raised and turned 1.2 rad about y, and its transform is brought up to date
    // before the child under it is placed.
    rig->UpdateTransform();
    const CGfxObjPtr slider = Object(CVector::ZERO);
    rig->AddChild(slider);
    // With this Orientation the slider's +y axis ends up along the direction to the canopy, as
    // checked below.
    const xml::CNodePtr element = Xml("<Slider Distance=\"0.36\" Orientation=\"0, 0, 0, 1\" />");
    const CAttachmentPointPtr base = At(10, 1000, -4);
    for (const CVector& lean : {CVector(0, 0, 0), CVector(0.01f, 0, 0), CVector(-0.01f, 0, 0), CVector(0, 0, 0.01f),
                                CVector(0, 0, -0.01f), CVector(0.7f, 0, 0.7f)}) {
        SCOPED_TRACE(::testing::Message() << lean.x << ", " << lean.z);
        CVector up = lean + CVector(0, 5, 0);
        // The canopy is 5 up from the base plus the lean, and up is then normalized to serve as
        // the expected direction.
        const CAttachmentPointPtr canopy = At(10 + up.x, 1000 + up.y, -4 + up.z);
        up.Normalize();
        sds::CAlignedAttached point(element, slider, canopy, base);
        point.Update(m_Frame);
        // The slider's transform is updated before its world position and orientation are read.
        slider->UpdateTransform();
        // The expected position is the base plus 0.36 along the unit direction to the canopy.
        EXPECT_VECTOR_NEAR(CVector(10, 1000, -4) + up * 0.36f, point.m_Pos, 1e-4f);
        EXPECT_VECTOR_NEAR(point.m_Pos, slider->GetWorldPos(), 1e-4f);
        EXPECT_VECTOR_NEAR(up, slider->GetWorldOrientation() * CVector::UNIT_Y, 1e-4f);
        // Its front keeps the parent's heading.
        EXPECT_GT((slider->GetWorldOrientation() * CVector::UNIT_X).Dot(heading * CVector::UNIT_X), 0.95f);
    }
}
