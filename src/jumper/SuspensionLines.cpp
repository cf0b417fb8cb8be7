/*
 * Builds and moves the drawn suspension lines between a canopy, its slider and the rig. The
 * constructor reads the description and then creates toggles, canopy points, slider rings,
 * cascades, upper ropes, risers, lower ropes fanned over the riser tops, and the slider placement.
 * Later steps index the point lists that earlier ones filled, so this order matters. Update moves
 * what the risers, toggles and slider depend on and stores the timing. PlaceLines moves the other
 * points and the line ropes at most once after each Update: at once when the graphics manager
 * draws frames, otherwise on a later call.
 */
#include "jumper/SuspensionLines.h"

#include "graphics/IGfxMgr.h"
#include "jumper/GfxObjectConfig.h"
#include "jumper/SuspensionLinesDesc.h"

namespace sds {

namespace {

// Updates the elements where they stand: the lines' lists do not change while
// they are walked.
template <class TUpdate>
void UpdateEachInPlace(const std::vector<std::shared_ptr<TUpdate>>& all, const CTiming& timing)
{
    for (const auto& one : all)
        one->Update(timing);
}

} // namespace

CSuspensionLines::CSuspensionLines(const xml::CNodePtr& lines, const xml::CNodePtr& leftToggle,
                                   const xml::CNodePtr& rightToggle, const CGfxObjPtr& canopy,
                                   const CGfxObjPtr& container, const CAttachmentPointPtr& leftRisers,
                                   const CAttachmentPointPtr& rightRisers, const CGfxObjPtr& leftFrontRiser,
                                   const CGfxObjPtr& leftRearRiser, const CGfxObjPtr& rightFrontRiser,
                                   const CGfxObjPtr& rightRearRiser, const CGfxObjPtr& slider,
                                   const CGfxObjPtr& leftHand, const CGfxObjPtr& rightHand)
    : m_Risers{leftFrontRiser, leftRearRiser, rightFrontRiser, rightRearRiser},
      m_Canopy(canopy),
      m_Slider(slider),
      m_Container(container),
      m_LeftHand(leftHand),
      m_RightHand(rightHand),
      m_LeftToggleConfig(leftToggle),
      m_RightToggleConfig(rightToggle),
      m_LeftRisers(leftRisers),
      m_RightRisers(rightRisers)
{
    // The counts, spacing and mesh are kept because the later steps and both update passes index
    // by them after the description is gone.
    const CSuspensionLinesDesc desc = ReadSuspensionLines(lines);
    m_AttachmentsPerSide = desc.m_AttachmentsPerSide;
    m_NumControlLines = desc.m_NumControlLines;
    m_ConnectionOffset = desc.m_ConnectionOffset;
    m_LineMesh = desc.m_LineMesh;
    // Toggles come first because the lower ropes end at their points; rings must exist before
    // cascades and risers aim at them, and the moving riser points before the fans built on them.
    MakeToggles();
    MakeCanopyPoints(desc);
    MakeRings(desc);
    MakeCascades(desc);
    MakeUpperSegments();
    MakeRisers(desc);
    MakeLowerSegments();
    MakeSlider(desc);
}

void CSuspensionLines::MakeToggles()
{
    m_LeftToggle = CreateGfxObject(m_LeftToggleConfig, CGfxObjPtr());
    m_RightToggle = CreateGfxObject(m_RightToggleConfig, CGfxObjPtr());
    // The lower toggle ropes end at these points, which follow the toggle objects.
    m_LeftTogglePoint = std::make_shared<CCopyAttached>(m_LeftToggle);
    m_RightTogglePoint = std::make_shared<CCopyAttached>(m_RightToggle);
    // The toggles are stowed on the rear risers until a hand takes them.
    m_LeftToggleRiserPoint = std::make_shared<CObjAttached>(m_LeftToggleConfig->GetChild("RiserAttachment"),
                                                            m_Risers[LEFT_REAR], CVector::ZERO);
    // The marker hangs under the rear riser object, so it moves whenever that riser's transform is
    // refreshed.
    m_RightToggleRiserPoint = std::make_shared<CObjAttached>(m_RightToggleConfig->GetChild("RiserAttachment"),
                                                             m_Risers[RIGHT_REAR], CVector::ZERO);
    // Updated in Update right after the riser markers they are built on.
    m_LeftTogglePlacement = std::make_shared<CToggleAttached>(m_LeftToggleRiserPoint, m_LeftToggle);
    m_RightTogglePlacement = std::make_shared<CToggleAttached>(m_RightToggleRiserPoint, m_RightToggle);
}

void CSuspensionLines::MakeCanopyPoints(const CSuspensionLinesDesc& desc)
{
    auto onCanopy = [this](const CJointPointDesc& point) {
        return std::make_shared<CJointAttached>(point.m_Joint, point.m_Offset, m_Canopy, CVector::ZERO);
    };
    for (const ESide side : {LEFT_SIDE, RIGHT_SIDE}) {
        const CSuspensionLinesDesc::CSide& read = desc.m_Sides[side];
        CSidePoints& points = m_Sides[side];
        // The description must hold at least m_AttachmentsPerSide entries in each of the A to D
        // rows of both sides, since each row is indexed by column.
        for (unsigned column = 0; column < m_AttachmentsPerSide; ++column) {
            points.m_A.push_back(onCanopy(read.m_A[column]));
            points.m_B.push_back(onCanopy(read.m_B[column]));
            points.m_C.push_back(onCanopy(read.m_C[column]));
            points.m_D.push_back(onCanopy(read.m_D[column]));
        }
        // All control-line points are made, but the upper ropes use only the first
        // m_NumControlLines of them.
        for (const CJointPointDesc& line : read.m_U)
            points.m_U.push_back(onCanopy(line));
    }
}

void CSuspensionLines::MakeRings(const CSuspensionLinesDesc& desc)
{
    auto onSlider = [this](const CJointPointDesc& ring, const CVector& spacing) {
        return std::make_shared<CJointAttached>(ring.m_Joint, ring.m_Offset, m_Slider, spacing);
    };
    for (const ESide side : {LEFT_SIDE, RIGHT_SIDE}) {
        const CSuspensionLinesDesc::CSide& read = desc.m_Sides[side];
        CSidePoints& points = m_Sides[side];
        // Lines that share a ring lie side by side, one column further out each.
        for (unsigned column = 0; column < m_AttachmentsPerSide; ++column) {
            // The spacing is mirrored across the sides: with an offset of (0.1,0,0), column 2 sits
            // at (0.2,0,0) on the left and (-0.2,0,0) on the right.
            const CVector spacing = m_ConnectionOffset * static_cast<float>(column);
            points.m_G1.push_back(onSlider(read.m_G1, side == LEFT_SIDE ? spacing : -spacing));
            points.m_G2.push_back(onSlider(read.m_G2, side == LEFT_SIDE ? spacing : -spacing));
        }
    }
}

void CSuspensionLines::MakeCascades(const CSuspensionLinesDesc& desc)
{
    // With 4 or 5 columns, middle is 2; m_AttachmentsPerSide must be at least 1, or every [middle]
    // below indexes an empty list.
    const unsigned middle = m_AttachmentsPerSide / 2;
    for (const ESide side : {LEFT_SIDE, RIGHT_SIDE}) {
        const CSuspensionLinesDesc::CSide& read = desc.m_Sides[side];
        CSidePoints& points = m_Sides[side];
        for (unsigned column = 0; column < m_AttachmentsPerSide; ++column) {
            // The A and B points of a column are each carried towards that column's front ring by
            // the element's Distance and meet at their midpoint; C and D do the same towards the
            // rear ring.
            points.m_AB.push_back(std::make_shared<CMergeAttached>(
                read.m_AB[column], points.m_G1[column],
                std::vector<CAttachmentPointPtr>{points.m_A[column], points.m_B[column]}));
            points.m_CD.push_back(std::make_shared<CMergeAttached>(
                read.m_CD[column], points.m_G2[column],
                std::vector<CAttachmentPointPtr>{points.m_C[column], points.m_D[column]}));
        }
        // The control lines join above the rear rings and run down to the toggles.
        points.m_Control = std::make_shared<CMergeAttached>(
            read.m_Control, points.m_G2[middle],
            std::vector<CAttachmentPointPtr>(points.m_U.begin(), points.m_U.end()));
        // One source, so no blending: the middle C point is carried towards the middle B point.
        m_DataCollection[side] = std::make_shared<CMergeAttached>(
            desc.m_DataCollection, points.m_B[middle], std::vector<CAttachmentPointPtr>{points.m_C[middle]});
    }
}

void CSuspensionLines::MakeUpperSegments()
{
    // Column by column, both sides of each line in turn: canopy to cascade,
    // ring to cascade.
    typedef std::pair<CJointPoints CSidePoints::*, CMergePoints CSidePoints::*> CSpan;
    // Six spans per column on two sides give 12 ropes per column. With 4 columns and 2 control
    // lines the list holds 48 + 4 + 2 = 54 ropes.
    const CSpan spans[] = {{&CSidePoints::m_A, &CSidePoints::m_AB}, {&CSidePoints::m_B, &CSidePoints::m_AB},
                           {&CSidePoints::m_G1, &CSidePoints::m_AB}, {&CSidePoints::m_C, &CSidePoints::m_CD},
                           {&CSidePoints::m_D, &CSidePoints::m_CD}, {&CSidePoints::m_G2, &CSidePoints::m_CD}};
    for (unsigned column = 0; column < m_AttachmentsPerSide; ++column)
        for (const CSpan& span : spans)
            for (const CSidePoints& side : m_Sides)
                m_UpperSegments.push_back(Segment((side.*span.first)[column], (side.*span.second)[column]));
    for (unsigned line = 0; line < m_NumControlLines; ++line)
        for (const CSidePoints& side : m_Sides)
            m_UpperSegments.push_back(Segment(side.m_U[line], side.m_Control));
    // The brake line runs on from the control merge to the first rear ring, where the lower toggle
    // rope continues it.
    for (const CSidePoints& side : m_Sides)
        m_UpperSegments.push_back(Segment(side.m_Control, side.m_G2.front()));
}

void CSuspensionLines::MakeRisers(const CSuspensionLinesDesc& desc)
{
    // Each riser reaches from its attachment on the container towards the
    // slider's middle ring of its side.
    const unsigned middle = m_AttachmentsPerSide / 2;
    const CSidePoints& left = m_Sides[LEFT_SIDE];
    const CSidePoints& right = m_Sides[RIGHT_SIDE];
    const CSuspensionLinesDesc::CSide& leftRead = desc.m_Sides[LEFT_SIDE];
    const CSuspensionLinesDesc::CSide& rightRead = desc.m_Sides[RIGHT_SIDE];
    // Both risers of a side start at that side's attachment point and are carried towards the
    // middle front or rear ring by their own Distance.
    m_RiserRestPoints[LEFT_FRONT] = std::make_shared<CMergeAttached>(
        leftRead.m_FrontRiser, left.m_G1[middle], std::vector<CAttachmentPointPtr>{m_LeftRisers});
    m_RiserRestPoints[LEFT_REAR] = std::make_shared<CMergeAttached>(
        leftRead.m_RearRiser, left.m_G2[middle], std::vector<CAttachmentPointPtr>{m_LeftRisers});
    m_RiserRestPoints[RIGHT_FRONT] = std::make_shared<CMergeAttached>(
        rightRead.m_FrontRiser, right.m_G1[middle], std::vector<CAttachmentPointPtr>{m_RightRisers});
    m_RiserRestPoints[RIGHT_REAR] = std::make_shared<CMergeAttached>(
        rightRead.m_RearRiser, right.m_G2[middle], std::vector<CAttachmentPointPtr>{m_RightRisers});

    // These follow the hand objects but are updated only when m_FullUpdate is set.
    m_LeftHandPoint = std::make_shared<CCopyAttached>(m_LeftHand);
    m_RightHandPoint = std::make_shared<CCopyAttached>(m_RightHand);
    // The riser ropes and fans end at these moving points, built on the rest points.
    for (int riser = 0; riser < 4; ++riser)
        m_MovingRiserPoints[riser] = std::make_shared<CIndirectAttachment>(m_RiserRestPoints[riser]);

    // The risers themselves are drawn with the rig's riser objects.
    const CAttachmentPointPtr lowerEnds[4] = {m_LeftRisers, m_LeftRisers, m_RightRisers, m_RightRisers};
    // lowerEnds and m_Risers are both in the order left front, left rear, right front, right rear,
    // so the same index pairs a riser object with its side's attachment.
    for (int riser = 0; riser < 4; ++riser)
        m_RiserSegments.push_back(
            std::make_shared<CRope>(m_Risers[riser], lowerEnds[riser], m_MovingRiserPoints[riser]));
}

void CSuspensionLines::MakeLowerSegments()
{
    // The lower lines fan out across the top of each riser, one per column.
    const CSidePoints& left = m_Sides[LEFT_SIDE];
    const CSidePoints& right = m_Sides[RIGHT_SIDE];
    for (unsigned column = 0; column < m_AttachmentsPerSide; ++column) {
        // The fan is shifted by half its width: an offset of (0.1,0,0) over 4 columns gives x =
        // -0.2, -0.1, 0 and 0.1.
        const CVector offset = m_ConnectionOffset * static_cast<float>(column) -
                               m_ConnectionOffset * static_cast<float>(m_AttachmentsPerSide) * 0.5f;
        // Every riser gets one fan point per column. Front rings are tied to the front risers'
        // fans and rear rings to the rear risers' fans.
        for (int riser = 0; riser < 4; ++riser)
            m_Fans[riser].push_back(std::make_shared<COffsetAttached>(m_MovingRiserPoints[riser], offset));
        m_LowerSegments.push_back(Segment(left.m_G1[column], m_Fans[LEFT_FRONT][column]));
        m_LowerSegments.push_back(Segment(right.m_G1[column], m_Fans[RIGHT_FRONT][column]));
        m_LowerSegments.push_back(Segment(left.m_G2[column], m_Fans[LEFT_REAR][column]));
        m_LowerSegments.push_back(Segment(right.m_G2[column], m_Fans[RIGHT_REAR][column]));
    }
    // Each toggle hangs from its side's first rear ring.
    m_LowerSegments.push_back(Segment(left.m_G2.front(), m_LeftTogglePoint));
    m_LowerSegments.push_back(Segment(right.m_G2.front(), m_RightTogglePoint));
}

void CSuspensionLines::MakeSlider(const CSuspensionLinesDesc& desc)
{
    // The slider rests on the lines a little above the risers' roots.
    m_CanopyPoint = std::make_shared<CCopyAttached>(m_Canopy);
    // The marker on the container is named "Slider" and sits at the description's offset.
    m_SliderBase = std::make_shared<CObjAttached>("Slider", desc.m_SliderOffset, m_Container, CVector::ZERO);
    m_SliderPlacement = std::make_shared<CAlignedAttached>(desc.m_SliderDistance, desc.m_SliderOrientation, m_Slider,
                                                           m_CanopyPoint, m_SliderBase);
}

std::shared_ptr<CRope> CSuspensionLines::Segment(const CAttachmentPointPtr& first,
                                                 const CAttachmentPointPtr& second) const
{
    // Each rope gets a line object of its own from the description's mesh.
    return std::make_shared<CRope>(CreateLineObject(m_LineMesh), first, second);
}

void CSuspensionLines::Update(const CTiming& timing)
{
    // The canopy is animated before any point on its joints is read this frame.
    m_Canopy->UpdateAnimation();
    m_CanopyPoint->Update(timing);
    m_SliderBase->Update(timing);
    // In the bag and while it comes down the lines the deployment carries the
    // slider; from the moment it sits on the rig the lines do.
    if (m_Slider->GetParent() == m_Container)
        m_SliderPlacement->Update(timing);
    // The transform is refreshed before the animation so that the middle rings on the slider's
    // joints read its new place.
    m_Slider->UpdateTransform();
    m_Slider->UpdateAnimation();
    // The riser attachments move before the rest points carried from them.
    m_LeftRisers->Update(timing);
    m_RightRisers->Update(timing);
    // The risers reach for the middle rings; the other rings only hold lines.
    const unsigned middle = m_AttachmentsPerSide / 2;
    // Only the middle rings are moved here, since the riser rest points aim at them; the other
    // rings wait for PlaceLines.
    for (const CJointPoints CSidePoints::*rings : {&CSidePoints::m_G1, &CSidePoints::m_G2})
        for (const CSidePoints& side : m_Sides)
            (side.*rings)[middle]->Update(timing);
    if (m_FullUpdate) {
        m_LeftHandPoint->Update(timing);
        m_RightHandPoint->Update(timing);
    }
    // Rest points go before the moving points built on them, and both before the riser ropes that
    // end at the moving ones.
    for (const CAttachmentPointPtr& rest : m_RiserRestPoints)
        rest->Update(timing);
    for (const auto& moving : m_MovingRiserPoints)
        moving->Update(timing);
    UpdateEachInPlace(m_RiserSegments, timing);
    // Only the rear risers hold the toggle markers; refreshing their transforms lets those markers
    // read this frame's riser.
    m_Risers[LEFT_REAR]->UpdateTransform();
    m_Risers[RIGHT_REAR]->UpdateTransform();
    m_LeftToggleRiserPoint->Update(timing);
    m_RightToggleRiserPoint->Update(timing);
    m_LeftTogglePlacement->Update(timing);
    m_RightTogglePlacement->Update(timing);

    // Stored for PlaceLines, which may run after this call returns.
    m_Timing = timing;
    // Cleared so that the next PlaceLines call places the lines for this frame.
    m_LinesPlaced = false;
    if (IGfxMgr::GetSingleton()->DrawsFrames())
        PlaceLines();
}

void CSuspensionLines::PlaceLines()
{
    // A second call after the same Update does nothing.
    if (m_LinesPlaced)
        return;
    m_LinesPlaced = true;
    const CTiming& timing = m_Timing;
    // All rings move here, the middle ones again, because the cascades and lower ropes aim at
    // them.
    for (const CJointPoints CSidePoints::*rings : {&CSidePoints::m_G1, &CSidePoints::m_G2})
        for (const CSidePoints& side : m_Sides)
            UpdateEachInPlace(side.*rings, timing);
    // Without a full update the canopy points, cascades, control merges and upper ropes stay where
    // they were last placed.
    if (m_FullUpdate) {
        for (const CSidePoints& side : m_Sides)
            for (const CJointPoints* row : {&side.m_A, &side.m_B, &side.m_C, &side.m_D, &side.m_U})
                UpdateEachInPlace(*row, timing);
        for (const CMergePoints CSidePoints::*cascades : {&CSidePoints::m_AB, &CSidePoints::m_CD})
            for (const CSidePoints& side : m_Sides)
                UpdateEachInPlace(side.*cascades, timing);
        for (const CSidePoints& side : m_Sides)
            side.m_Control->Update(timing);
        UpdateEachInPlace(m_UpperSegments, timing);
    }
    // The fans follow the moving riser points that Update has already placed.
    for (const ERiser riser : {LEFT_FRONT, RIGHT_FRONT, LEFT_REAR, RIGHT_REAR})
        UpdateEachInPlace(m_Fans[riser], timing);
    m_LeftTogglePoint->Update(timing);
    m_RightTogglePoint->Update(timing);
    // The lower ropes come after both their ends, the rings and the fan or toggle points.
    UpdateEachInPlace(m_LowerSegments, timing);
    // These read the middle B and C points, which move only under a full update.
    m_DataCollection[0]->Update(timing);
    m_DataCollection[1]->Update(timing);
}

} // namespace sds
