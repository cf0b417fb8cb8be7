/*
 * Reads the canopy model's "SuspensionLines" element into a CSuspensionLinesDesc. The two counts
 * are read first, then the connection offset and mesh, then each side's joint points and
 * distances, then the data-collection distance and the slider's placement. Each side's names are
 * built from its letter ("L" or "R"), a row and a column number.
 */
#include "jumper/SuspensionLinesDesc.h"

#include "core/Exception.h"
#include "jumper/AlignedAttached.h"

namespace sds {

namespace {

unsigned ReadCount(const xml::CNodePtr& element, const std::string& name)
{
    // The attribute is read as a signed int, so zero or a negative value is caught before the cast
    // to unsigned.
    const int count = element->GetAttribute(name)->GetValue<int>();
    if (count < 1)
        throw CException(element->GetPath() + ": \"" + name + "\" must be at least 1");
    return static_cast<unsigned>(count);
}

CJointPointDesc ReadJointPoint(const xml::CNodePtr& lines, const std::string& name)
{
    // The "Attachment" child is looked up by the given name, using the "Name,Id" attributes.
    const xml::CNodePtr attachment = lines->GetChildById("Attachment", name, "Name,Id");
    return {attachment->GetAttribute("Joint")->GetValue(),
            xml::ParseVector(attachment->GetAttribute("Offset")->GetValue())};
}

float ReadDistance(const xml::CNodePtr& lines, const std::string& name)
{
    return lines->GetChild(name)->GetAttribute("Distance")->GetValue<float>();
}

CSuspensionLinesDesc::CSide ReadSide(const xml::CNodePtr& lines, const std::string& side, unsigned columns,
                                     unsigned controlLines)
{
    CSuspensionLinesDesc::CSide read;
    // Columns are numbered from 1. With side "L" and two columns, this reads LA1 to LD1 and LA2 to
    // LD2, plus the distances LAB1, LCD1, LAB2 and LCD2.
    for (unsigned column = 1; column <= columns; ++column) {
        const std::string c = std::to_string(column);
        read.m_A.push_back(ReadJointPoint(lines, side + "A" + c));
        read.m_B.push_back(ReadJointPoint(lines, side + "B" + c));
        read.m_C.push_back(ReadJointPoint(lines, side + "C" + c));
        read.m_D.push_back(ReadJointPoint(lines, side + "D" + c));
        read.m_AB.push_back(ReadDistance(lines, side + "AB" + c));
        read.m_CD.push_back(ReadDistance(lines, side + "CD" + c));
    }
    // The control lines' points are numbered ("LU1"…), while their shared join distance is the
    // unnumbered "LU" read below.
    for (unsigned line = 1; line <= controlLines; ++line)
        read.m_U.push_back(ReadJointPoint(lines, side + "U" + std::to_string(line)));
    read.m_G1 = ReadJointPoint(lines, side + "G1");
    read.m_G2 = ReadJointPoint(lines, side + "G2");
    read.m_Control = ReadDistance(lines, side + "U");
    read.m_FrontRiser = ReadDistance(lines, side + "FR");
    read.m_RearRiser = ReadDistance(lines, side + "RR");
    return read;
}

} // namespace

CSuspensionLinesDesc ReadSuspensionLines(const xml::CNodePtr& lines)
{
    CSuspensionLinesDesc desc;
    // The counts come first because ReadSide needs them to know how many names to look for.
    desc.m_AttachmentsPerSide = ReadCount(lines, "AttachmentsPerSide");
    desc.m_NumControlLines = ReadCount(lines, "NumControlLines");
    desc.m_ConnectionOffset = xml::ParseVector(lines->GetAttribute("ConnectionOffset")->GetValue());
    desc.m_LineMesh = lines->GetChild("Mesh");
    // Index 0 holds the left side and index 1 the right.
    desc.m_Sides[0] = ReadSide(lines, "L", desc.m_AttachmentsPerSide, desc.m_NumControlLines);
    desc.m_Sides[1] = ReadSide(lines, "R", desc.m_AttachmentsPerSide, desc.m_NumControlLines);
    desc.m_DataCollection = ReadDistance(lines, "DataCollection");
    const xml::CNodePtr slider = lines->GetChild("Slider");
    desc.m_SliderOffset = xml::ParseVector(slider->GetAttribute("Offset")->GetValue());
    desc.m_SliderDistance = slider->GetAttribute("Distance")->GetValue<float>();
    desc.m_SliderOrientation = CAlignedAttached::ReadOrientation(*slider);
    return desc;
}

} // namespace sds
