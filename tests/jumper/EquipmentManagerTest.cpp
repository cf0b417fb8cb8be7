/*
 * Checks that CEquipmentManager::CheckModels accepts the shipped equipment file and throws for
 * models that no jump can build, with a message naming the attribute and its bad value. A small
 * template document is filled with attachment and control-line counts. A text copy of the shipped
 * file is then spoilt one attribute at a time. Last, a document with no canopy is checked. Each
 * bad input passes only by throwing with the expected words in its message.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "core/Exception.h"
#include "core/XmlFile.h"
#include "jumper/EquipmentManager.h"
#include "support/MessageCapture.h"

using namespace sds;

namespace {

// Reads the file as raw text so that values can be spoilt by string replacement. If the file
// cannot be opened the result is empty, and the later find assertion fails instead of the test
// replacing at npos.
std::string ReadShipped()
{
    std::ifstream in(SDS_SOURCE_DIR "/conf/equipment.xml");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

// What every jump builds from the equipment is checked before the first one:
// a million line columns stalled the jump and no canopy ended it, neither
// naming the file's value.
TEST(EquipmentManager, ModelsNoJumpCanBuildAreRefusedNamingTheElementAndValue)
{
    CMessageCapture quiet;
    const xml::CNodePtr shipped = xml::LoadXmlFile(SDS_SOURCE_DIR "/conf/equipment.xml");
    ASSERT_TRUE(shipped);
    EXPECT_NO_THROW(CEquipmentManager(shipped->GetChild("Equipment")).CheckModels());

    // Each placeholder occurs once, so the find calls below always succeed and replace exactly its
    // two characters.
    const std::string lines = "<Equipment><Canopy Name=\"C\"><SuspensionLines AttachmentsPerSide=\"%A\" "
                              "NumControlLines=\"%N\"><Attachment Name=\"LA1\"/><Attachment Name=\"LA2\"/>"
                              "</SuspensionLines></Canopy></Equipment>";
    // Only the first case checks the full range wording; the others check only that the value is
    // named.
    const struct
    {
        const char* Attachments;
        const char* Controls;
        const char* Reason;
    } cases[] = {
        {"1000000", "1", "\"AttachmentsPerSide\" is '1000000'; it must be a count from 1 to 2"},
        {"0", "1", "\"AttachmentsPerSide\" is '0'"},
        {"abc", "1", "\"AttachmentsPerSide\" is 'abc'"},
        {"2", "-1", "\"NumControlLines\" is '-1'"},
    };
    for (const auto& c : cases) {
        std::string text = lines;
        text.replace(text.find("%A"), 2, c.Attachments);
        text.replace(text.find("%N"), 2, c.Controls);
        const xml::CNodePtr file = xml::LoadXmlFromMemory(text, "equipment.xml");
        // A case that does not throw records a failure and goes on to the next case, so every case
        // is reported.
        try {
            CEquipmentManager(file->GetChild("Equipment")).CheckModels();
            ADD_FAILURE() << "accepted " << c.Attachments << ", " << c.Controls;
        } catch (const CException& e) {
            EXPECT_NE(std::string::npos, std::string(e.what()).find(c.Reason)) << e.what();
        }
    }

    // Every number of the shipped file, spoilt in turn, is named with its value.
    const std::string text = ReadShipped();
    for (const char* name : {"DeploySpeed", "ExtractCanopyDist", "Speed", "MaxAltitude", "Offset", "Orientation",
                             "Scale", "Width"}) {
        // The leading space keeps the search from matching a longer name that ends the same way: "
        // Speed=\"" cannot match inside "DeploySpeed=\"", because a 'y' stands before 'S' there.
        // Only the first occurrence of each name is spoilt.
        const std::string::size_type at = text.find(std::string(" ") + name + "=\"");
        ASSERT_NE(std::string::npos, at) << name;
        for (const char* bad : {"nan", "-1", "", "1e39, 0, 0"}) {
            std::string changed = text;
            // This skips the space, the name, '=' and the opening quote. For "Speed" that is at +
            // 5 + 3, the value's first character.
            const std::string::size_type start = at + std::strlen(name) + 3;
            // The bad values cover NaN, a negative, an empty value, and a list whose first part is
            // beyond the range of float.
            changed.replace(start, changed.find('"', start) - start, bad);
            const xml::CNodePtr file = xml::LoadXmlFromMemory(changed, "equipment.xml");
            try {
                CEquipmentManager(file->GetChild("Equipment")).CheckModels();
                ADD_FAILURE() << name << " '" << bad << "' accepted";
            } catch (const std::exception& e) {
                EXPECT_NE(std::string::npos, std::string(e.what()).find(std::string("\"") + name + "\" is '" + bad + "'"))
                    << e.what();
            }
        }
    }

    const xml::CNodePtr noCanopy = xml::LoadXmlFromMemory("<Equipment><Altimeter Name=\"A\"/></Equipment>", "e.xml");
    try {
        CEquipmentManager(noCanopy->GetChild("Equipment")).CheckModels();
        ADD_FAILURE() << "accepted equipment without a canopy";
    } catch (const CException& e) {
        EXPECT_STREQ("it has no \"Canopy\"", e.what());
    }
}
