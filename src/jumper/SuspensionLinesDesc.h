#pragma once

#include <string>
#include <vector>

#include "core/Node.h"
#include "core/Quaternion.h"
#include "core/Vector.h"

namespace sds {

// A point on a joint of the canopy or the slider: the joint's name and a
// point of the model ("Joint", "Offset" of an "Attachment").
struct CJointPointDesc
{
    std::string m_Joint;
    CVector m_Offset;
};

// The canopy model's "SuspensionLines" element, read once.
struct CSuspensionLinesDesc
{
    // One side's lines, "L" or "R" before each name.
    struct CSide
    {
        // Where the lines leave the canopy, one per column: rows A (leading
        // edge) to D; and one per control line on the trailing edge (U).
        std::vector<CJointPointDesc> m_A, m_B, m_C, m_D, m_U;
        // The slider's front (G1) and rear (G2) rings.
        CJointPointDesc m_G1, m_G2;
        // How far below the canopy the A and B (C and D) lines of a column
        // join, one per column ("AB"c, "CD"c), and the control lines ("U").
        std::vector<float> m_AB, m_CD;
        float m_Control = 0.0f;
        // How far the front and rear risers reach from the rig towards the
        // slider's middle ring ("FR", "RR").
        float m_FrontRiser = 0.0f;
        float m_RearRiser = 0.0f;
    };

    unsigned m_AttachmentsPerSide = 0;
    unsigned m_NumControlLines = 0;
    // How far apart lines that share a ring, or the top of a riser, lie.
    CVector m_ConnectionOffset;
    // Every segment's graphic object: a "Mesh" element, handed on as it is.
    xml::CNodePtr m_LineMesh;
    CSide m_Sides[2]; // left, right
    // Between the B and C lines of the middle column ("DataCollection").
    float m_DataCollection = 0.0f;
    // Where the lines carry the slider ("Slider"): its base on the rig, how
    // far up from it towards the canopy, and its turn before its alignment.
    CVector m_SliderOffset;
    float m_SliderDistance = 0.0f;
    CQuaternion m_SliderOrientation;
};

// Throws the XML layer's exceptions for a missing element or attribute, and
// CException for a count below 1: a side without lines has no middle column
// to hang the risers from.
CSuspensionLinesDesc ReadSuspensionLines(const xml::CNodePtr& lines);

} // namespace sds
