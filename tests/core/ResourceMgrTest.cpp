/*
 * Covers three pieces: the zlib inflating helper, the resource manager that serves configuration
 * XML from disk or from a copy built into the program, and the helper that sets a damaged user
 * file aside. The compressor tests make streams with zlib's compress over pseudo-random letters,
 * then check round trips, the error for corrupt and cut streams, and the mapping of codes to text.
 * The fixture runs in a working folder whose conf folder is written per test, silences messages
 * and holds one CResourceMgr, which must be the singleton. UserFileTest adds a capturing log and
 * records what its callback was handed and the notice returned.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/Compressor.h"
#include "core/ResourceMgr.h"
#include "core/UserFile.h"
#include "support/CapturingLogMgr.h"
#include "support/MessageCapture.h"
#include "WorkingDir.h"

using sds::CCompressor;

namespace {

std::vector<unsigned char> Deflate(const std::string& text)
{
    // compressBound gives the worst case. compress writes the real size back through size, and the
    // vector is then shrunk to it.
    uLongf size = compressBound(static_cast<uLong>(text.size()));
    std::vector<unsigned char> stream(size);
    // An EXPECT in a helper records a failure but still returns the stream.
    EXPECT_EQ(Z_OK, compress(stream.data(), &size, reinterpret_cast<const Bytef*>(text.data()),
                             static_cast<uLong>(text.size())));
    stream.resize(size);
    return stream;
}

// Text that does not compress to nothing, so the stream spans several chunks.
std::string Pattern(std::size_t size)
{
    std::string text(size, ' ');
    // A fixed seed with a linear congruential step gives the same text on every run.
    unsigned state = 12345;
    for (char& c : text) {
        state = state * 1103515245u + 12345u;
        // Bits 16 and up, taken modulo 26, pick a letter from a to z. Such text does not shrink
        // much, so large sizes fill several output chunks.
        c = static_cast<char>('a' + (state >> 16) % 26);
    }
    return text;
}

std::string InflateError(const std::vector<unsigned char>& stream)
{
    try {
        CCompressor::Inflate(stream.data(), stream.size());
    } catch (const CCompressor::CException& e) {
        return e.what();
    }
    // Returning a text here makes an unexpected success show up in the failing comparison.
    return "no error";
}

} // namespace

TEST(Compressor, InflatesWholeStreamsOfEverySize)
{
    // Sizes around the 1024-byte output chunk, where stopping early would cut the text.
    for (std::size_t size : {0u, 1u, 1023u, 1024u, 1025u, 2048u, 5000u}) {
        // Size 0 gives empty text, whose stream must still inflate to "".
        const std::string text = Pattern(size);
        const std::vector<unsigned char> stream = Deflate(text);
        EXPECT_EQ(text, CCompressor::Inflate(stream.data(), stream.size())) << size;
    }
}

TEST(Compressor, CorruptAndTruncatedStreamsFail)
{
    // -3 is zlib's Z_DATA_ERROR.
    const std::string dataError = "Could not inflate. Error code -3: data error";

    std::vector<unsigned char> corrupt = Deflate(Pattern(3000));
    corrupt[0] = 0x12; // not a zlib header
    EXPECT_EQ(dataError, InflateError(corrupt));

    // A stream cut short is an error, not a shorter text, wherever the cut falls.
    const std::vector<unsigned char> whole = Deflate(Pattern(3000));
    // Keeping 2 bytes leaves only the header; half and one byte short cut the data. Each must fail
    // rather than return the letters inflated so far.
    for (std::size_t keep : {std::size_t(2), whole.size() / 2, whole.size() - 1}) {
        const std::vector<unsigned char> cut(whole.begin(), whole.begin() + static_cast<long>(keep));
        EXPECT_EQ(dataError, InflateError(cut)) << keep;
    }
    // Empty input is treated as a cut stream too.
    EXPECT_EQ(dataError, InflateError({}));
}

TEST(Compressor, ErrorTexts)
{
    // Codes -6 to -1 and 2 (Z_NEED_DICT) have names. 0 is Z_OK, which is no error, so it reads as
    // unknown, like 7.
    const std::pair<int, const char*> cases[] = {
        {-6, "Error code -6: version error"}, {-5, "Error code -5: buffer error"},
        {-4, "Error code -4: memory error"},  {-3, "Error code -3: data error"},
        {-2, "Error code -2: stream error"},  {-1, "Error code -1: error"},
        {2, "Error code 2: need dictionary error"}, {7, "Error code 7: code is unknown"},
        {0, "Error code 0: code is unknown"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.second, CCompressor::GetErrorText(c.first));
}

class ResourceMgrTest : public ::testing::Test
{
protected:
    // Creates the folder on demand. The tests then load the file as "../conf/<name>" from the
    // working folder.
    void WriteConf(const std::string& name, const std::string& text)
    {
        boost::filesystem::create_directories(m_Dir.File("conf"));
        std::ofstream(m_Dir.File("conf/" + name)) << text;
    }

    // Members are built in declaration order, so the working folder exists before the resource
    // manager is made and is removed only after it is gone.
    CWorkingDir m_Dir; // bin/ with no ../conf beside it
    CMessageCapture m_Quiet;
    sds::CResourceMgr m_Resources;
};

TEST_F(ResourceMgrTest, IsTheSingleton)
{
    EXPECT_EQ(&m_Resources, sds::IResourceMgr::GetSingleton());
}

TEST_F(ResourceMgrTest, MissingFileGivesTheEmbeddedCopy)
{
    // With nothing on disk, the built-in copy is wrapped in an "XmlFile" root whose Name attribute
    // is the requested path.
    const xml::CNodePtr root = m_Resources.LoadXml("../conf/conf.xml");
    ASSERT_TRUE(root);
    EXPECT_EQ("XmlFile", root->GetName());
    EXPECT_EQ("../conf/conf.xml", root->GetAttribute("Name")->GetValue());
    EXPECT_TRUE(root->HasChild("sds"));
}

TEST_F(ResourceMgrTest, FileOnDiskComesFirst)
{
    WriteConf("presets.xml", "<Presets><Preset Name=\"Mine\"/></Presets>");
    auto firstPreset = [](const xml::CNodePtr& file) {
        return file->GetChild("Presets")->GetChild("Preset")->GetAttribute("Name")->GetValue();
    };
    EXPECT_EQ("Mine", firstPreset(m_Resources.LoadXml("../conf/presets.xml")));
    // The default copy ignores the file on disk.
    EXPECT_EQ("On target, 8mph wind", firstPreset(m_Resources.LoadDefaultXml("../conf/presets.xml")));
}

TEST_F(ResourceMgrTest, MalformedFileOnDiskDoesNotFallBack)
{
    // The tag Application is never closed, so parsing fails. That failure must be reported, not
    // hidden behind the built-in copy.
    WriteConf("conf.xml", "<sds><Application></sds>");
    try {
        m_Resources.LoadXml("../conf/conf.xml");
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ("Could not load ../conf/conf.xml", e.what());
    }
}

TEST_F(ResourceMgrTest, UnreadablePathDoesNotFallBack)
{
    // A link to itself cannot be resolved, so reading fails before any parsing, yet there is still
    // no fallback.
    boost::filesystem::create_symlink(m_Dir.File("conf"), m_Dir.File("conf")); // a loop
    try {
        m_Resources.LoadXml("../conf/conf.xml");
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ("Could not load ../conf/conf.xml", e.what());
    }
}

TEST_F(ResourceMgrTest, PathsAreMatchedExactly)
{
    // Built-in copies are found by the exact string. A path without "../", a change of case or a
    // "./" step each give "File not found: <path>".
    for (const std::string path : {"conf/conf.xml", "../conf/Conf.xml", "../conf/./conf.xml"}) {
        try {
            m_Resources.LoadXml(path);
            FAIL() << path;
        } catch (const sds::IResourceMgr::CException& e) {
            EXPECT_EQ("File not found: " + path, e.what());
        }
    }
    // Not embedded and not on disk: the reader's own failure.
    EXPECT_THROW(m_Resources.LoadDefaultXml("../conf/settings.xml"), std::runtime_error);
}

class UserFileTest : public ResourceMgrTest
{
protected:
    // The first preset's name of what the use was handed; empty when not handed anything.
    std::string Use(const std::string& path)
    {
        // Cleared first, so a call that never reaches the callback returns "".
        m_Used.clear();
        // The notice is what UseUserFile returns; it is empty when the file could be used.
        m_Notice = sds::UseUserFile(m_Resources, path, "Presets", [this](const xml::CNodePtr& presets) {
            const std::string name = presets->GetChild("Preset")->GetAttribute("Name")->GetValue();
            if (name == "Refused")
                throw std::runtime_error("a preset the screen cannot show");
            m_Used = name;
        });
        return m_Used;
    }
    std::string ReadConf(const std::string& name)
    {
        std::ifstream in(m_Dir.File("conf/" + name));
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    CCapturingLogMgr m_Log;
    std::string m_Used;
    std::string m_Notice;
};

TEST_F(UserFileTest, AReadableFileIsUsedAndAMissingOneIsTheBuiltInCopy)
{
    // No file exists yet, so the built-in copy's first preset is handed on.
    EXPECT_EQ("On target, 8mph wind", Use("../conf/presets.xml"));
    WriteConf("presets.xml", "<Presets><Preset Name=\"Mine\"/></Presets>");
    EXPECT_EQ("Mine", Use("../conf/presets.xml"));
    EXPECT_EQ("", m_Notice);
    // A usable file is not set aside.
    EXPECT_FALSE(boost::filesystem::exists(m_Dir.File("conf/presets.xml.bad")));
}

TEST_F(UserFileTest, ADamagedFileIsSetAsideAndTheBuiltInCopyTakesItsPlace)
{
    const struct
    {
        const char* damage;
        const char* text;
        const char* reason;
    } cases[] = {
        {"cut off", "<Presets><Preset Name=\"Mine\">", "(line 1, char 30: input ended before all started tags were ended"},
        {"not XML", "\x01\x02 binary", "(line 1, char 1: "},
        {"another document", "<Profile />", "(its document element is not \"Presets\")"},
        {"refused by its user", "<Presets><Preset Name=\"Refused\"/></Presets>", "(a preset the screen cannot show)"},
    };
    // Each is kept beside those set aside before it: the first as ".bad", the next as ".bad.2" …
    std::vector<std::string> asides;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.damage);
        WriteConf("presets.xml", c.text);
        // Cleared per case, so the Has check below sees only this case's warning.
        m_Log.m_Lines.clear();

        EXPECT_EQ("On target, 8mph wind", Use("../conf/presets.xml"));
        // The damaged file is moved away, not left under its name.
        EXPECT_FALSE(boost::filesystem::exists(m_Dir.File("conf/presets.xml")));
        const std::string aside =
            "presets.xml.bad" + (asides.empty() ? std::string() : "." + std::to_string(asides.size() + 1));
        asides.push_back(aside);
        EXPECT_EQ(c.text, ReadConf(aside)) << "kept as it was";
        // find returning 0 means the notice begins with the path and the reason.
        EXPECT_EQ(0u, m_Notice.find("The file ../conf/presets.xml cannot be used " + std::string(c.reason)))
            << m_Notice;
        EXPECT_NE(std::string::npos, m_Notice.find("It is kept as ../conf/" + aside +
                                                   " for you to mend. The built-in copy is used in its place."))
            << m_Notice;
        // The same notice is logged as a warning.
        EXPECT_TRUE(m_Log.Has("Warning: " + m_Notice));
    }
    for (std::size_t i = 0; i < asides.size(); ++i)
        EXPECT_EQ(cases[i].text, ReadConf(asides[i])) << "no copy replaced another";
}

TEST_F(UserFileTest, ADamagedFileWithoutBuiltInCopyIsLeftOut)
{
    WriteConf("mine.template", "<Presets>");
    // A path with no built-in copy never reaches the callback once its file is damaged.
    EXPECT_EQ("", Use("../conf/mine.template")) << "nothing stands in for it";
    EXPECT_NE(std::string::npos, m_Notice.find("It is left out.")) << m_Notice;
    // The file is set aside all the same.
    EXPECT_EQ("<Presets>", ReadConf("mine.template.bad"));

    // The program's own copy failing is not the user's file: that goes to the caller.
    EXPECT_THROW(Use("../conf/gone.template"), sds::IResourceMgr::CException);
}
