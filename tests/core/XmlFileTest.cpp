#include <sys/resource.h>

#include <gtest/gtest.h>
#include <xercesc/util/BinInputStream.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLURL.hpp>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "core/FileAccess.h"
#include "core/Helpers.h"
#include "core/SAXTestHandler.h"
#include "core/XmlFile.h"
#include "fuzz/core/XmlReadersFuzz.h"
#include "support/MessageCapture.h"
#include "support/TempDir.h"

using xml::CNode;
using xml::CNodePtr;

namespace {

std::string WrittenText(const CNode& node)
{
    std::ostringstream out;
    xml::WriteNode(out, node, "");
    return out.str();
}

std::string FileText(const std::string& path)
{
    std::ifstream in(path);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

} // namespace

TEST(XmlRead, BuildsTheTreeUnderXmlFile)
{
    CMessageCapture capture;
    CNodePtr root = xml::LoadXmlFromMemory("<a>\n\t<b>5</b>\n\t<c x=\"&quot;q&amp;\"/><!-- note --></a>", "mem.xml");
    ASSERT_TRUE(root);
    EXPECT_EQ("XmlFile", root->GetName());
    EXPECT_EQ("mem.xml", root->GetValue());
    EXPECT_EQ("mem.xml", root->GetAttribute("Name")->GetValue());
    CNodePtr a = root->GetChild("a");
    EXPECT_EQ("\n\t\n\t", a->GetValue());
    EXPECT_EQ("5", a->GetChild("b")->GetValue());
    EXPECT_EQ("\"q&", a->GetChild("c")->GetAttribute("x")->GetValue());
    ASSERT_EQ(1u, capture.m_Messages.size());
    EXPECT_NE(std::string::npos, capture.m_Messages[0].find("mem.xml: "));
    EXPECT_NE(std::string::npos, capture.m_Messages[0].find(" ms (3 elems,1 attrs,0 spaces,"));
}

TEST(XmlRead, NamePrefixIsRemovedOnlyFromLongerNames)
{
    CMessageCapture quiet;
    CNodePtr root = xml::LoadXmlFromMemory("<pre><preItem/></pre>", "m", "pre");
    EXPECT_TRUE(root->HasChild("pre"));
    EXPECT_TRUE(root->GetChild("pre")->HasChild("Item"));
}

TEST(XmlRead, MalformedInputReportsAndThrows)
{
    const char* broken[] = {"<a><b></a>", "<a x=\"1></a>", "<a>", "", "\x01\xff<a/>"};
    for (const char* text : broken) {
        CMessageCapture capture;
        try {
            xml::LoadXmlFromMemory(text, "broken.xml");
            FAIL() << text;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ("Could not load broken.xml", e.what());
        }
        ASSERT_EQ(1u, capture.m_Messages.size()) << text;
        EXPECT_EQ(0u, capture.m_Messages[0].find("Error at file broken.xml, line ")) << capture.m_Messages[0];
        EXPECT_NE(std::string::npos, capture.m_Messages[0].find(", char "));
    }
}

TEST(XmlRead, HostileDocumentsFailInsteadOfExhaustingTheProgram)
{
    const auto nested = [](unsigned depth) {
        std::string text;
        for (unsigned i = 0; i < depth; ++i)
            text += "<a>";
        for (unsigned i = 0; i < depth; ++i)
            text += "</a>";
        return text;
    };
    {
        CMessageCapture quiet;
        EXPECT_TRUE(xml::LoadXmlFromMemory(nested(xml::SAXTestHandler::kMaxDepth), "deep.xml"));
    }
    {
        // Every walk over the tree recurses: a deeper one would overflow the stack.
        CMessageCapture capture;
        EXPECT_THROW(xml::LoadXmlFromMemory(nested(xml::SAXTestHandler::kMaxDepth + 1), "deep.xml"),
                     std::runtime_error);
        ASSERT_EQ(1u, capture.m_Messages.size());
        EXPECT_EQ("Error at file deep.xml, line 1, char 3004. Message: elements are nested deeper than 1000 levels",
                  capture.m_Messages[0]);
    }
    {
        // Entities of entities: ten to the ninth copies if expanded.
        std::string text = "<!DOCTYPE a [<!ENTITY e0 \"lol\">";
        for (int level = 1; level <= 9; ++level) {
            text += "<!ENTITY e" + std::to_string(level) + " \"";
            for (int i = 0; i < 10; ++i)
                text += "&e" + std::to_string(level - 1) + ";";
            text += "\">";
        }
        text += "]><a>&e9;</a>";
        CMessageCapture capture;
        try {
            xml::LoadXmlFromMemory(text, "entities.xml");
            FAIL();
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ("Could not load entities.xml", e.what());
        }
        bool limited = false;
        for (const std::string& message : capture.m_Messages)
            limited = limited || (message.find("Error at file entities.xml") == 0 &&
                                  message.find("entity expansions") != std::string::npos);
        EXPECT_TRUE(limited);
    }
}

// Beneath the refusal above, the parser's network access is linked out: an
// address asked of it gives an empty stream at once, and nothing is fetched.
TEST(XmlRead, TheParsersNetworkAccessFetchesNothing)
{
    xml::LoadXmlFromMemory("<a/>", "start.xml"); // the parser is started with the first file
    try {
        const xercesc::XMLURL address("http://127.0.0.1:9/a.dtd");
        const std::unique_ptr<xercesc::BinInputStream> stream(address.makeNewStream());
        XMLByte buffer[16];
        if (stream) {
            EXPECT_EQ(0u, stream->readBytes(buffer, sizeof buffer));
        }
    } catch (const xercesc::XMLException&) {
        // Refused: nothing fetched either.
    }
}

TEST(XmlRead, ExternalEntitiesAndDtdsAreNeverRead)
{
    CTempDir dir;
    std::ofstream(dir.File("secret.txt")) << "SECRET";
    std::ofstream(dir.File("defs.dtd")) << "<!ELEMENT a ANY><!ENTITY s \"SECRET\">";
    const std::string secret = "file://" + dir.File("secret.txt");
    const std::string dtd = "file://" + dir.File("defs.dtd");
    const std::string documents[] = {
        "<!DOCTYPE a [<!ELEMENT a ANY><!ENTITY x SYSTEM \"" + secret + "\">]><a>&x;</a>",
        "<!DOCTYPE a SYSTEM \"" + dtd + "\"><a>&s;</a>",
        "<!DOCTYPE a [<!ENTITY % p SYSTEM \"" + dtd + "\">%p;]><a>&s;</a>",
        // Nothing listens there; a fetch would fail with another message.
        "<!DOCTYPE a PUBLIC \"-//sds//x\" \"http://127.0.0.1:9/a.dtd\"><a/>",
    };
    for (const std::string& text : documents) {
        CMessageCapture capture;
        try {
            xml::LoadXmlFromMemory(text, "external.xml");
            ADD_FAILURE() << text;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ("Could not load external.xml", e.what());
        }
        ASSERT_FALSE(capture.m_Messages.empty()) << text;
        EXPECT_EQ(0u, capture.m_Messages[0].find("Error at file external.xml, line 1, char ")) << capture.m_Messages[0];
        EXPECT_NE(std::string::npos, capture.m_Messages[0].find("external entities and DTDs are not read"))
            << capture.m_Messages[0];
        for (const std::string& message : capture.m_Messages)
            EXPECT_EQ(std::string::npos, message.find("SECRET")) << message;
    }
}

TEST(XmlRead, InternalSubsetsStillDeclareAndValidate)
{
    {
        CMessageCapture quiet;
        CNodePtr root = xml::LoadXmlFromMemory(
            "<!DOCTYPE a [<!ELEMENT a (#PCDATA)><!ATTLIST a k CDATA 'dflt'><!ENTITY e 'v&#38;#38;w'>]><a>&e;</a>",
            "internal.xml");
        EXPECT_EQ("v&w", root->GetChild("a")->GetValue());
        EXPECT_EQ("dflt", root->GetChild("a")->GetAttribute("k")->GetValue());
    }
    CMessageCapture capture;
    EXPECT_THROW(xml::LoadXmlFromMemory("<!DOCTYPE a [<!ELEMENT a EMPTY>]><a>x</a>", "invalid.xml"),
                 std::runtime_error);
    ASSERT_FALSE(capture.m_Messages.empty());
    EXPECT_EQ(0u, capture.m_Messages[0].find("Error at file invalid.xml, line 1, char "));
}

TEST(XmlRead, EntitiesMayNotBlowUpTheDocument)
{
    // Few expansions of one large entity, far below the count limit: in text,
    // in an attribute value and as the default value of an attribute.
    const std::string declare = "<!DOCTYPE a [<!ELEMENT a ANY><!ATTLIST a x CDATA #IMPLIED><!ELEMENT b EMPTY>"
                                "<!ENTITY e \"" + std::string(20000, 'x') + "\"><!ATTLIST b d CDATA \"&e;&e;&e;&e;\">]>";
    std::string references;
    for (std::size_t i = 0; i < xml::SAXTestHandler::kMaxExpansion / 20000 + 5; ++i)
        references += "&e;";
    std::string defaults;
    for (std::size_t i = 0; i < xml::SAXTestHandler::kMaxExpansion / 80000 + 5; ++i)
        defaults += "<b/>";
    std::string twiceTheValue;
    for (std::size_t i = 0; i <= 2 * xml::SAXTestHandler::kMaxExpansion / 20000; ++i)
        twiceTheValue += "&e;";
    const std::string documents[] = {
        declare + "<a>" + references + "</a>",
        declare + "<a x=\"" + references + "\"/>",
        declare + "<a>" + defaults + "</a>",
        declare + "<a x=\"" + twiceTheValue + "\"/>",
    };
    for (const std::string& text : documents) {
        CMessageCapture capture;
        try {
            xml::LoadXmlFromMemory(text, "bomb.xml");
            ADD_FAILURE() << text.substr(text.size() - 40);
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ("Could not load bomb.xml", e.what());
        }
        ASSERT_EQ(1u, capture.m_Messages.size());
        EXPECT_EQ(0u, capture.m_Messages[0].find("Error at file bomb.xml, line 1, char ")) << capture.m_Messages[0];
        EXPECT_NE(std::string::npos, capture.m_Messages[0].find("entities expand the document by more than "))
            << capture.m_Messages[0];
    }
}

TEST(XmlRead, MissingAndTruncatedFiles)
{
    CTempDir dir;
    std::ofstream(dir.File("cut.xml")) << "<sds><Application Edition=\"Fu";
    for (const std::string& path : {dir.File("cut.xml"), dir.File("absent.xml")}) {
        CMessageCapture capture;
        EXPECT_THROW(xml::LoadXmlFile(path), std::runtime_error) << path;
        EXPECT_FALSE(capture.m_Messages.empty());
    }
}

TEST(XmlRead, ChildByChildHandsOutEachChildWhole)
{
    CTempDir dir;
    std::ofstream(dir.File("list.xml")) << "<List Name=\"n\">\n<Item N=\"1\"><Row>a</Row><Row>b</Row></Item>\n"
                                           "<Other/><Item N=\"2\"/>text</List>";
    std::vector<std::string> seen;
    std::vector<CNodePtr> kept;
    const CNodePtr root = xml::LoadXmlFileChildByChild(dir.File("list.xml"), [&](const CNodePtr& child) {
        seen.push_back(child->GetName() + child->GetAttribute("N", "") + ":" + WrittenText(*child));
        kept.push_back(child);
    });
    ASSERT_TRUE(root);
    const CNodePtr list = root->GetChild("List");
    EXPECT_EQ("n", list->GetAttribute("Name")->GetValue());
    // The list keeps none of them; each came whole, in the file's order.
    EXPECT_TRUE(list->GetChildren().empty());
    EXPECT_EQ((std::vector<std::string>{"Item1:<Item N=\"1\">\n\t<Row>a</Row>\n\t<Row>b</Row>\n</Item>\n",
                                        "Other:<Other />\n", "Item2:<Item N=\"2\" />\n"}),
              seen);
    // Each knows where it came from.
    EXPECT_EQ("List[Name=n]->Item", kept[0]->GetPath().substr(kept[0]->GetPath().find("List")));

    // A file cut after its first child fails as a whole read does, and what
    // the caller throws ends the read and comes out as it was.
    std::ofstream(dir.File("cut.xml")) << "<List><Item/><Item><Ro";
    int handed = 0;
    {
        CMessageCapture quiet;
        EXPECT_THROW(xml::LoadXmlFileChildByChild(dir.File("cut.xml"), [&](const CNodePtr&) { ++handed; }),
                     xml::CLoadException);
    }
    EXPECT_EQ(1, handed);
    EXPECT_THROW(xml::LoadXmlFromMemoryChildByChild("<List><Item/><Item/></List>", "m",
                                                    [](const CNodePtr&) { throw std::logic_error("no"); }),
                 std::logic_error);
}

// A file within its bytes may still hold millions of tiny elements or
// attributes: past what the caller allows, the read stops there and says why.
TEST(XmlRead, ChildByChildStopsAtItsLimitsOfNodes)
{
    const auto list = [](const std::string& items) { return "<List N=\"1\">" + items + "</List>"; };
    const struct
    {
        const char* m_Name;
        std::string m_Text;
        int m_Handed;
        const char* m_Reason;
    } cases[] = {
        // At most ten in all, the list and its attribute among them, and two in each child.
        {"within both", list("<I a=\"1\"/><I b=\"2\"/><I/><I/>"), 4, ""},
        {"a child's attributes", list("<I/><I a=\"1\" b=\"2\"/>"), 1,
         "line 1, char 33: an entry holds more than 2 elements and attributes"},
        {"a child's subtree", list("<I><J/></I><I><J><K/></J></I>"), 1,
         "line 1, char 34: an entry holds more than 2 elements and attributes"},
        {"the document", list("<I a=\"1\"/><I b=\"2\"/><I/><I/><I/><I/><I/>"), 6,
         "line 1, char 53: the file holds more than 10 elements and attributes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_Name);
        int handed = 0;
        CMessageCapture quiet;
        try {
            xml::LoadXmlFromMemoryChildByChild(c.m_Text, "m", [&](const CNodePtr&) { ++handed; }, "", {10, 2});
            EXPECT_STREQ("", c.m_Reason);
        } catch (const xml::CLoadException& e) {
            EXPECT_EQ(c.m_Reason, e.GetReason());
        }
        EXPECT_EQ(c.m_Handed, handed);
    }
}

// A file read whole holds no more than its kind may: the tree takes far more
// than the text for each element or attribute.
TEST(XmlRead, AFileReadWholeHoldsNoMoreNodesThanItsKindMay)
{
    CTempDir dir;
    for (const std::string name : {"zone.dz", "conf.xml"}) {
        SCOPED_TRACE(name);
        const std::size_t most = sds::NodeLimitOf(name);
        ASSERT_LT(0u, most);
        // The document element and the rest as its children.
        const auto write = [&](std::size_t nodes) {
            std::string text = "<a>";
            text.reserve(4 * nodes + 8);
            for (std::size_t i = 1; i < nodes; ++i)
                text += "<b/>";
            std::ofstream(dir.File(name)) << text << "</a>";
        };
        write(most);
        EXPECT_EQ(most - 1, xml::LoadXmlFile(dir.File(name))->GetChild("a")->GetChildren().size());
        write(most + 1);
        CMessageCapture quiet;
        try {
            xml::LoadXmlFile(dir.File(name));
            ADD_FAILURE();
        } catch (const xml::CLoadException& e) {
            EXPECT_EQ("line 1, char " + std::to_string(4 * most + 4) + ": the file holds more than " +
                          std::to_string(most) + " elements and attributes",
                      e.GetReason());
        }
    }
}

namespace {

using sds::fuzz::CPlainTree;

// The plain reader's document element as written, empty when there is none.
std::string PlainDocument(const CPlainTree& plain)
{
    const CNode& root = plain.GetRoot();
    return root.GetChildren().empty() ? std::string() : WrittenText(*root.GetChildren().begin()->second);
}

// `count` attributes " n0=\"0\"" and on.
std::string Attributes(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += " n" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    return text;
}

// The full reader's document element as written; empty when it refuses the text.
std::string FullRead(const std::string& text)
{
    CMessageCapture quiet;
    try {
        return WrittenText(*xml::LoadXmlFromMemory(text, "m")->GetChildren().begin()->second);
    } catch (const std::exception&) {
        return std::string();
    }
}

} // namespace

TEST(PlainRead, GivesWhatTheFullReaderGives)
{
    CMessageCapture quiet;
    const char* const documents[] = {
        "<a/>",
        "<?xml version=\"1.0\" ?>\n<a x=\"1\" y='2'>t</a>\n",
        "<?xml version='1.0' encoding='UTF-8'?><a/>",
        "<?xml version = \"1.0\" encoding=\"utf-8\"?>\n\n<a></a >\n",
        // References in text and values, and what needs none.
        "<a v=\"&lt;&amp;&#9;&#10;&#x10FFFF;&apos;&quot;&gt;\" w='\"' q=\"a>b\">x &#13; y&#233;&#x20AC; 1 > 0 ']'</a>",
        // Nesting, text between the children, UTF-8 of two to four bytes.
        "<r>\n\t<b k = \"v\"\n\t\tl=\"\">\xC3\xA9 \xE2\x82\xAC\xF0\x9D\x84\x9E</b>text<c/>\n\t<b/>\n</r>",
        "<a_b-c.d e1=\"\" _f=\"&#x41;\"><Z9/></a_b-c.d>",
    };
    for (const char* text : documents) {
        CPlainTree plain;
        EXPECT_TRUE(xml::ReadPlainXml(text, "m", plain)) << text;
        EXPECT_EQ(FullRead(text), PlainDocument(plain)) << text;
    }
    // As many attributes as a tag may have in the plain reader, past those it
    // tells apart by comparing each with each.
    const std::string many = "<a" + Attributes(256) + "/>";
    CPlainTree plain;
    EXPECT_TRUE(xml::ReadPlainXml(many, "m", plain));
    EXPECT_EQ(FullRead(many), PlainDocument(plain));
}

TEST(PlainRead, LeavesWhatItDoesNotReadToTheFullReader)
{
    CMessageCapture quiet;
    // Well-formed, but beyond the plain reader: the full reader reads them.
    const char* const beyond[] = {
        "<a><!-- c --></a>", "<a><![CDATA[x]]></a>", "<!DOCTYPE a><a/>", "<a><?p x?></a>",
        "<!-- c --><a/>", "\xEF\xBB\xBF<a/>", "<a>\r\n</a>", "<a\r\nx=\"1\"/>", "<\xC3\xA9/>", "<a:b/>",
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a/>", "<?xml version=\"1.0\" standalone=\"yes\"?><a/>",
        "<a>\xC2\x85</a>", "<a>\x7F</a>",
        // The full reader turns these blanks into spaces.
        "<a v=\"x\ty\"/>", "<a v=\"x\ny\"/>",
    };
    for (const char* text : beyond) {
        CPlainTree plain;
        EXPECT_FALSE(xml::ReadPlainXml(text, "m", plain)) << text;
        EXPECT_NE("", FullRead(text)) << text;
    }
    {
        // A tag of more attributes: the plain reader holds a tag's all at once.
        const std::string text = "<a><b" + Attributes(257) + "/></a>";
        CPlainTree plain;
        EXPECT_FALSE(xml::ReadPlainXml(text, "m", plain));
        EXPECT_NE("", FullRead(text));
    }
    // Not well-formed: the full reader says why.
    const std::string broken[] = {
        "", "  ", "<a>", "<a><b></a>", "<a></b>", "<a x=\"1></a>", "<a x=\"1\"y=\"2\"/>", "<a x=\"1\" x=\"2\"/>",
        "<a x=1/>", "<a x=\"<\"/>", "<a>&</a>", "<a>&foo;</a>", "<a>&#;</a>", "<a>&#0;</a>", "<a>&#xD800;</a>",
        "<a>&#X41;</a>", "<a>]]></a>", "<a>\xFF</a>", "<a>\xC0\xAF</a>", "<a>\xED\xA0\x80</a>", "<a>\xEF\xBF\xBE</a>",
        "<a>\xC3</a>", "<a>\x01</a>", "<a/>x", "<a/><b/>", " <?xml version=\"1.0\"?><a/>", "<a/ >", "<a x/>",
        "<?xml version=\"1.0\"encoding=\"UTF-8\"?><a/>", "<?xml?><a/>", "<1a/>",
        // A name given again after many, first given among the first few or the rest.
        "<a" + Attributes(200) + " n0=\"\"/>", "<a" + Attributes(200) + " n199=\"\"/>",
    };
    for (const std::string& text : broken) {
        CPlainTree plain;
        EXPECT_FALSE(xml::ReadPlainXml(text, "m", plain)) << text;
        EXPECT_EQ("", FullRead(text)) << text;
    }
}

TEST(PlainRead, NeverReadsADamagedDocumentOtherwiseThanTheFullReader)
{
    CMessageCapture quiet;
    // Each byte of a document using every construct the plain reader reads,
    // deleted or replaced, and each place given a byte more: whatever the
    // plain reader reads, the full reader reads the same.
    const std::string document = "<?xml version=\"1.0\" ?>\n<P n=\"1\" m='&amp;x'>\n\t<J a=\"&#10;\xC3\xA9\">t&lt;"
                                 "\xE2\x82\xAC<I/></J>\n</P >\n";
    const std::string bytes = "<>&\"'/ =;#xa\t\n\r\xC3\xA9";
    CPlainTree original;
    ASSERT_TRUE(xml::ReadPlainXml(document, "m", original));
    std::vector<std::string> variants;
    for (std::size_t at = 0; at <= document.size(); ++at) {
        if (at < document.size())
            variants.push_back(std::string(document).erase(at, 1));
        for (const char byte : bytes) {
            variants.push_back(std::string(document).insert(at, 1, byte));
            if (at < document.size())
                variants.push_back(std::string(document).replace(at, 1, 1, byte));
        }
    }
    for (const std::string& text : variants) {
        CPlainTree plain;
        if (xml::ReadPlainXml(text, "m", plain)) {
            ASSERT_EQ(FullRead(text), PlainDocument(plain)) << text;
        }
    }
}

TEST(PlainRead, AFileIsReadAPieceAtATime)
{
    // Longer than a piece, with a value longer than a piece, references and
    // UTF-8 across the places where pieces may end.
    std::string text = "<?xml version=\"1.0\" ?>\n<List>\n";
    for (int i = 0; text.size() < (std::size_t(700) << 10); ++i)
        text += "\t<Item N=\"" + std::to_string(i) + "\" V=\"&lt;&#233;\">\xC3\xA9 &amp; " + std::to_string(i) +
                "<Row Name=\"a\">" + std::string(i % 97, 'x') + "</Row></Item>\n";
    text += "\t<Long V=\"" + std::string(std::size_t(300) << 10, 'v') + "\"/>\n</List>\n";
    CTempDir dir;
    std::ofstream(dir.File("list.xml"), std::ios::binary) << text;
    CPlainTree plain;
    {
        CMessageCapture capture;
        ASSERT_TRUE(xml::ReadPlainXmlFile(dir.File("list.xml"), plain));
        // Logged as the full reader logs a read.
        ASSERT_EQ(1u, capture.m_Messages.size());
        EXPECT_EQ(0u, capture.m_Messages[0].find(dir.File("list.xml") + ": ")) << capture.m_Messages[0];
    }
    EXPECT_EQ(FullRead(text), PlainDocument(plain));

    // Cut off, or beyond the plain reader far into the file: the full reader's.
    const std::size_t middle = text.find("\n\t<Item", text.size() / 2);
    for (const std::string& changed :
         {text.substr(0, text.size() - 9), text.substr(0, middle) + "<!-- c -->" + text.substr(middle)}) {
        std::ofstream(dir.File("list.xml"), std::ios::binary | std::ios::trunc) << changed;
        CPlainTree declined;
        CMessageCapture quiet;
        EXPECT_FALSE(xml::ReadPlainXmlFile(dir.File("list.xml"), declined));
    }
    // Not a regular file, or none at all.
    CPlainTree none;
    EXPECT_FALSE(xml::ReadPlainXmlFile(dir.Path(), none));
    EXPECT_FALSE(xml::ReadPlainXmlFile(dir.File("missing.xml"), none));
}

TEST(XmlWrite, TabLayoutAttributesAndEscaping)
{
    CNodePtr root(new CNode("root", false));
    CNodePtr item = root->AddChild("item");
    item->AddAttribute("y", "2");
    item->AddAttribute("x", "a\"b&c");
    root->AddChild("empty");
    root->AddChild("leaf", "v<1>");

    EXPECT_EQ("<root>\n"
              "\t<empty />\n"
              "\t<item x=\"a&quot;b&amp;c\"\n"
              "\t\ty=\"2\" />\n"
              "\t<leaf>v&lt;1&gt;</leaf>\n"
              "</root>\n",
              WrittenText(*root));
    EXPECT_EQ("<v>text</v>\n", WrittenText(CNode("v", "text", nullptr, false)));
    EXPECT_EQ("&quot;&amp;quot;&apos;&lt;&gt;", xml::EscapeText("\"&quot;'<>"));
}

TEST(XmlWrite, SaveReadsBackAndNeverLeavesAHalfFile)
{
    CTempDir dir;
    CNodePtr root(new CNode("Profile", false));
    root->AddChild("Jump")->AddAttribute("Location", "Q\"uote & <co>");
    const std::string path = dir.File("p.xml");
    CMessageCapture capture;
    ASSERT_TRUE(xml::SaveXmlFile(path, root));
    EXPECT_EQ(0u, FileText(path).find("<?xml version=\"1.0\" ?>\n<Profile>\n"));
    CNodePtr back = xml::LoadXmlFile(path);
    EXPECT_EQ("Q\"uote & <co>", back->GetChild("Profile")->GetChild("Jump")->GetAttribute("Location")->GetValue());
    EXPECT_FALSE(boost::filesystem::exists(path + ".tmp"));

    EXPECT_FALSE(xml::SaveXmlFile(dir.File("no/such/folder/p.xml"), root));
    EXPECT_EQ("Could not open file for writing: " + dir.File("no/such/folder/p.xml") + " (No such file or directory)",
              capture.m_Messages.back());
    EXPECT_EQ("No such file or directory", xml::GetSaveFailure());
}

// A write that fails is named with its reason, and the file written before
// stays whole. A full disk is said to be one.
TEST(XmlWrite, AFailedWriteIsNamedAndTheOldFileStays)
{
    EXPECT_EQ("the disk is full", sds::DescribeFileError(ENOSPC));
    CTempDir dir;
    const std::string path = dir.File("settings.xml");
    std::ofstream(path) << "<Settings/>";
    CNodePtr root(new CNode("Settings", false));
    root->AddChild("Mouse")->AddAttribute("InvertY", std::string(64 << 10, '1'));
    CMessageCapture capture;
    {
        // No file of this process may grow past 4 kB meanwhile: its writes fail as on a full disk.
        struct sigaction ignore = {}, saved = {};
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGXFSZ, &ignore, &saved);
        rlimit limit = {}, before = {};
        getrlimit(RLIMIT_FSIZE, &before);
        limit = before;
        limit.rlim_cur = 4096;
        setrlimit(RLIMIT_FSIZE, &limit);
        const bool written = xml::SaveXmlFile(path, root);
        setrlimit(RLIMIT_FSIZE, &before);
        sigaction(SIGXFSZ, &saved, nullptr);
        EXPECT_FALSE(written);
    }
    EXPECT_EQ(std::strerror(EFBIG), xml::GetSaveFailure());
    ASSERT_FALSE(capture.m_Messages.empty());
    EXPECT_EQ("Could not write file: " + path + " (" + std::strerror(EFBIG) + ")", capture.m_Messages.back());
    EXPECT_EQ("<Settings/>", FileText(path));
    EXPECT_FALSE(boost::filesystem::exists(boost::filesystem::symlink_status(path + ".tmp")));

    ASSERT_TRUE(xml::SaveXmlFile(path, root));
    EXPECT_EQ("", xml::GetSaveFailure()) << "a save that works leaves no reason";
}

TEST(XmlWrite, AHeaderCommentIsReadAndWrittenBack)
{
    const struct
    {
        const char* text;
        const char* prolog;
    } cases[] = {
        {"<?xml version=\"1.0\" ?>\n<!--\n\tWhat the file holds.\n-->\n<r />\n", "<!--\n\tWhat the file holds.\n-->\n"},
        {"\xEF\xBB\xBF<!-- one --> <!-- two -->\r\n<r />", "<!-- one --> <!-- two -->\n"},
        {"<?xml version=\"1.0\" ?>\n<r><!-- inside --></r>", ""},
        {"<r />\n<!-- after -->\n", ""},
        {"<?xml version=\"1.0\" ?>\n<!-- never closed <r />", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.prolog, xml::ReadProlog(c.text)) << c.text;

    CTempDir dir;
    const std::string path = dir.File("p.xml");
    CNodePtr root(new CNode("r", false));
    ASSERT_TRUE(xml::SaveXmlFile(path, root, xml::ReadProlog(cases[0].text)));
    EXPECT_EQ(cases[0].text, FileText(path)) << "written back as it was read";
}

// A root written with its children handed out one at a time is the same file
// as the whole tree saved at once, with or without children; a child that
// cannot be written leaves the old file.
TEST(XmlWrite, ChildByChildIsTheWholeTreesFile)
{
    CTempDir dir;
    CMessageCapture quiet;
    for (int count : {0, 1, 3}) {
        SCOPED_TRACE(count);
        CNodePtr whole(new CNode("Profile", false));
        whole->AddAttribute("Name", "a & b");
        whole->AddAttribute("Path", "../profiles/");
        CNodePtr root(new CNode("Profile", false));
        root->AddAttribute("Name", "a & b");
        root->AddAttribute("Path", "../profiles/");
        std::vector<CNodePtr> children;
        for (int i = 0; i < count; ++i) {
            CNodePtr jump = whole->AddChild("Jump");
            jump->AddAttribute("Number", std::to_string(i));
            jump->AddChild("Info", "x<" + std::to_string(i))->AddAttribute("Name", "Landing type");
            children.push_back(xml::CNode::Clone(jump));
        }
        ASSERT_TRUE(xml::SaveXmlFile(dir.File("whole.xml"), whole));
        std::size_t next = 0;
        ASSERT_TRUE(xml::SaveXmlFile(dir.File("each.xml"), *root,
                                     [&] { return next < children.size() ? children[next++] : CNodePtr(); }));
        EXPECT_EQ(FileText(dir.File("whole.xml")), FileText(dir.File("each.xml")));
    }
    bool handed = false;
    EXPECT_FALSE(xml::SaveXmlFile(dir.File("each.xml"), CNode("Profile", false), [&] {
        if (handed)
            return CNodePtr();
        handed = true;
        return CNodePtr(new CNode("bad name", false));
    }));
    EXPECT_EQ(std::string::npos, FileText(dir.File("each.xml")).find("bad"));
}

TEST(XmlWrite, WhiteSpaceReadsBackAsItWasWritten)
{
    CNodePtr root(new CNode("r", false));
    root->AddAttribute("a", "tab\tline\ncr\r end");
    root->AddChild("t", "cr\r\nlf\ttab");
    const std::string text = WrittenText(*root);
    EXPECT_EQ("<r a=\"tab&#9;line&#10;cr&#13; end\">\n\t<t>cr&#13;\nlf\ttab</t>\n</r>\n", text);

    CMessageCapture quiet;
    CNodePtr back = xml::LoadXmlFromMemory(text, "white.xml")->GetChild("r");
    EXPECT_EQ("tab\tline\ncr\r end", back->GetAttribute("a")->GetValue());
    EXPECT_EQ("cr\r\nlf\ttab", back->GetChild("t")->GetValue());
}

TEST(XmlWrite, WhatXmlCannotHoldIsRefusedAndNeverSaved)
{
    struct Case
    {
        const char* name;
        const char* attribute;
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"c", "x\x01y", "", "r->c->>a: the control character 0x01 cannot be written to XML"},
        {"c", "", "x\x1f", "r->c: the control character 0x1F cannot be written to XML"},
        {"c", "", "caf\xe9", "r->c: the text is not valid UTF-8"},
        {"c", "\xed\xa0\x80", "", "r->c->>a: the text is not valid UTF-8"},
        {"bad name", "", "", "r->bad name: 'bad name' is not a valid XML name"},
        {"1st", "", "", "r->1st: '1st' is not a valid XML name"},
        {"c", "\xef\xbf\xbe", "", "r->c->>a: the character U+FFFE cannot be written to XML"},
    };
    CTempDir dir;
    const std::string path = dir.File("kept.xml");
    std::ofstream(path) << "<?xml version=\"1.0\" ?>\n<r />\n";
    for (const Case& c : cases) {
        CNodePtr root(new CNode("r", false));
        CNodePtr child = root->AddChild(c.name, c.text);
        if (*c.attribute)
            child->AddAttribute("a", c.attribute);
        try {
            WrittenText(*root);
            ADD_FAILURE() << c.message;
        } catch (const xml::CException& e) {
            EXPECT_STREQ(c.message, e.what());
        }

        CMessageCapture capture;
        EXPECT_FALSE(xml::SaveXmlFile(path, root)) << c.message;
        EXPECT_EQ((std::vector<std::string>{"Could not write file: " + path + ". " + c.message}), capture.m_Messages);
        EXPECT_EQ("<?xml version=\"1.0\" ?>\n<r />\n", FileText(path));
        EXPECT_FALSE(boost::filesystem::exists(path + ".tmp"));
    }

    // Characters from the whole of Unicode pass as they are.
    CNodePtr fine(new CNode("r", "Z\xc3\xbcrich \xe2\x82\xac \xf0\x9f\xaa\x82 \x7f", nullptr, false));
    EXPECT_EQ("<r>Z\xc3\xbcrich \xe2\x82\xac \xf0\x9f\xaa\x82 \x7f</r>\n", WrittenText(*fine));
    EXPECT_EQ("<Stra\xc3\x9f" "e />\n", WrittenText(CNode("Stra\xc3\x9f" "e", false)));
}

TEST(XmlNames, UnescapeTokens)
{
    EXPECT_EQ("Keyboard/Mouse 1", xml::UnescapeName("Keyboard_fsl_Mouse_spc_1"));
    EXPECT_EQ("a&b<c>\t", xml::UnescapeName("a_amp_b_srt_c_grt__tab_"));
    EXPECT_EQ("plain", xml::UnescapeName("plain"));
}
