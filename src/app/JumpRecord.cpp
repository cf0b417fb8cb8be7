/*
 * Converts a profile's jump entries between "Jump" elements and records. Number and positions are
 * read leniently: a text that cannot be read leaves the field at its default, and the raw text
 * goes into Unreadable, from which ToNode writes it back unchanged. The descriptive child elements
 * stay packed in m_Info and are unpacked into a new element only when ToNode or GetInfo asks for
 * them.
 */
#include "app/JumpRecord.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "core/Helpers.h"
#include "core/ScenePosition.h"

namespace sds {

// A null jumpInfo gives an empty packed set rather than failing.
CJumpRecord::CJumpRecord(std::uint32_t number, const std::string& location, const std::string& dataFile,
                         const CVector& startPos, const CVector& finishPos, const xml::CNodePtr& jumpInfo)
    : Number(number), Location(location), DataFile(dataFile), StartPos(startPos), FinishPos(finishPos),
      m_Info(jumpInfo ? xml::CPackedNodes(*jumpInfo) : xml::CPackedNodes())
{
}

namespace {

// Digits alone, blanks around them allowed, within the 32 bits a number has.
bool IsWholeNumber(const std::string& text)
{
    // The ten-digit bound comes before std::stoull, so stoull never sees a value that overflows;
    // "4294967296" passes that bound but fails the 0xFFFFFFFF test, while " 42 " trims to "42" and
    // passes.
    const std::string digits = Trim(text);
    return !digits.empty() && digits.size() <= 10 && digits.find_first_not_of("0123456789") == std::string::npos &&
           std::stoull(digits) <= 0xFFFFFFFFull;
}

bool IsFinitePosition(const std::string& text)
{
    // Exactly three comma-separated parts are required: "1,2" and "1,2,3,4" both fail.
    const std::vector<std::string> parts = SplitString(text, ",");
    if (parts.size() != 3)
        return false;
    double value = 0.0;
    for (const std::string& part : parts) {
        // Each part must be a number within plus or minus MAX_SCENE_COORDINATE, with blanks
        // allowed around it.
        if (!ReadNumber(part, value, {kBlanks, -MAX_SCENE_COORDINATE, MAX_SCENE_COORDINATE}))
            return false;
    }
    return true;
}

} // namespace

CJumpRecord CJumpRecord::FromNode(const xml::CNodePtr& jump)
{
    // A value missing is read as an empty one: the record stands, the rest of
    // the profile with it.
    const auto text = [&jump](const char* name) { return jump->GetAttribute(name, ""); };
    return FromTexts({text("Number"), text("Location"), text("DataFile"), text("StartPos"), text("FinishPos")},
                     xml::CPackedNodes(*jump));
}

CJumpRecord CJumpRecord::FromTexts(const CTexts& texts, xml::CPackedNodes info)
{
    CJumpRecord record;
    // The record starts default-constructed, so an unreadable number stays 0.
    if (IsWholeNumber(texts.Number))
        record.Number = static_cast<std::uint32_t>(std::stoul(Trim(texts.Number)));
    else
        record.Unreadable["Number"] = texts.Number;
    record.Location = texts.Location;
    record.DataFile = texts.DataFile;
    // A failed position leaves the default CVector in place and keeps the text under the
    // attribute's name.
    const auto position = [&record](const char* name, const std::string& text, CVector& value) {
        if (IsFinitePosition(text))
            value = xml::ParseVector(text);
        else
            record.Unreadable[name] = text;
    };
    position("StartPos", texts.StartPos, record.StartPos);
    position("FinishPos", texts.FinishPos, record.FinishPos);
    record.m_Info = std::move(info);
    return record;
}

xml::CNodePtr CJumpRecord::ToNode() const
{
    // The original unreadable text takes precedence over the field, so a round trip writes "abc"
    // back rather than "0".
    const auto kept = [this](const std::string& name, const std::string& value) {
        const auto found = Unreadable.find(name);
        return found == Unreadable.end() ? value : found->second;
    };
    xml::CNodePtr jump(new xml::CNode("Jump", false));
    jump->AddAttribute("Number", kept("Number", ToString(static_cast<unsigned int>(Number))));
    jump->AddAttribute("Location", Location);
    jump->AddAttribute("DataFile", DataFile);
    jump->AddAttribute("StartPos", kept("StartPos", VectorToString(StartPos)));
    jump->AddAttribute("FinishPos", kept("FinishPos", VectorToString(FinishPos)));
    // Copies of the packed children are appended under the new element; m_Info itself is left as
    // it was.
    m_Info.UnpackInto(*jump);
    return jump;
}

xml::CNodePtr CJumpRecord::GetInfo() const
{
    const xml::CNodePtr info(new xml::CNode("JumpInfo", false));
    m_Info.UnpackInto(*info);
    return info;
}

} // namespace sds
