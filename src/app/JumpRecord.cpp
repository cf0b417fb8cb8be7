#include "app/JumpRecord.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/Helpers.h"
#include "core/ScenePosition.h"

namespace sds {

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
    const std::string digits = Trim(text);
    return !digits.empty() && digits.size() <= 10 && digits.find_first_not_of("0123456789") == std::string::npos &&
           std::stoull(digits) <= 0xFFFFFFFFull;
}

bool IsFinitePosition(const std::string& text)
{
    const std::vector<std::string> parts = SplitString(text, ",");
    if (parts.size() != 3)
        return false;
    for (const std::string& part : parts) {
        char* end = nullptr;
        const double value = std::strtod(part.c_str(), &end);
        if (end == part.c_str() || part.find_first_not_of(" \t\r\n", end - part.c_str()) != std::string::npos ||
            !std::isfinite(value) || std::fabs(value) > MAX_SCENE_COORDINATE)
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
    std::map<std::string, std::string> unreadable;
    const std::string number = text("Number");
    if (!IsWholeNumber(number))
        unreadable["Number"] = number;
    for (const char* position : {"StartPos", "FinishPos"})
        if (!IsFinitePosition(text(position)))
            unreadable[position] = text(position);

    const auto position = [&](const char* name) {
        return unreadable.count(name) ? CVector::ZERO : jump->GetAttribute(name)->GetValue<CVector>();
    };
    const std::uint32_t read = unreadable.count("Number") ? 0u : static_cast<std::uint32_t>(std::stoul(Trim(number)));
    CJumpRecord record(read, text("Location"), text("DataFile"), position("StartPos"), position("FinishPos"), jump);
    record.Unreadable = unreadable;
    return record;
}

xml::CNodePtr CJumpRecord::ToNode() const
{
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
