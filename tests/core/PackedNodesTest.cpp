#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/ConfigPath.h"
#include "core/PackedNodes.h"
#include "core/XmlFile.h"
#include "support/MessageCapture.h"

using xml::CNode;
using xml::CNodePtr;

namespace {

// The children of the node as the profile writes them.
std::string ChildrenText(const CNode& node)
{
    std::ostringstream out;
    for (const auto& child : node.GetChildren())
        xml::WriteNode(out, *child.second, "");
    return out.str();
}

} // namespace

TEST(PackedNodes, UnpackGivesCopiesOfTheChildrenInTheirOrder)
{
    const std::string longText(300, 'x');
    const char* const cases[] = {
        "<JumpInfo/>",
        // Equal names keep their order; a row may have no name or no text.
        "<JumpInfo><Info Name=\"Jump #\">2</Info><Info Name=\"Date\">2026-Dec-11</Info><Info>Jump was not "
        "finished.</Info><Info Name=\"Score\"/></JumpInfo>",
        // Nested elements with several attributes, texts to escape, UTF-8.
        "<JumpInfo><LandingInfo Kind=\"a &amp; b\"><Info Units=\"m/s\" Name=\"Speed\">3.5</Info>"
        "<Deeper><Info>&lt;&quot;Skorvel&quot;&gt; \xC3\xA9t\xC3\xA9</Info></Deeper></LandingInfo>"
        "<A/></JumpInfo>",
    };
    std::vector<std::string> texts(std::begin(cases), std::end(cases));
    // Texts and names longer than a byte's count.
    texts.push_back("<JumpInfo><Info Name=\"" + longText + "\">" + longText + longText + "</Info></JumpInfo>");
    for (const std::string& text : texts) {
        CMessageCapture quiet;
        const CNodePtr info = xml::LoadXmlFromMemory(text, "jump")->GetChild("JumpInfo");
        const xml::CPackedNodes packed(*info);
        const CNodePtr copy(new CNode("Copy", false));
        copy->SetValue("kept");
        packed.UnpackInto(*copy);
        const std::string written = ChildrenText(*info);
        EXPECT_EQ(written, ChildrenText(*copy));
        EXPECT_EQ("kept", copy->GetValue());
        // The packed rows take no more bytes than their text written out.
        EXPECT_LE(packed.GetSize(), written.size()) << text;
        EXPECT_EQ(info->GetChildren().empty(), packed.IsEmpty()) << text;
    }
}

TEST(PackedNodes, ABuilderPacksWhatTheReaderHandsOutAsTheTreeIsPacked)
{
    // Names out of order, equal names, blanks around values and between
    // children, values with children, entities.
    const char* const cases[] = {
        "<JumpInfo/>",
        "<JumpInfo><Info Name=\"Jump #\">2</Info><Info Name=\"Date\">2026-Dec-11</Info></JumpInfo>",
        "<JumpInfo>\n\t<Zed Units=\"m/s\" Name=\"Speed\" A=\"&amp;\">\n\t\t3.5 \n\t</Zed>\n\t<Info> x y </Info>"
        "<LandingInfo>in<Info>\t&lt;a&gt;\n</Info>between<Deeper><B/><A k=\" \"/></Deeper> after </LandingInfo>"
        "<Info/></JumpInfo>",
    };
    xml::CPackedNodesBuilder builder;
    for (const char* text : cases) {
        CMessageCapture quiet;
        const CNodePtr info = xml::LoadXmlFromMemory(text, "jump")->GetChild("JumpInfo");
        xml::TrimNodeValues(*info);
        const xml::CPackedNodes fromTree(*info);

        // The children of "JumpInfo", as the profile's reader hands them on.
        struct CChildren : xml::IPlainXmlHandler
        {
            explicit CChildren(xml::CPackedNodesBuilder& builder) : m_Builder(builder) {}
            void StartElement(std::string_view name, const xml::CPlainAttribute* attributes, std::size_t count) override
            {
                if (m_Depth++ > 0)
                    m_Builder.StartElement(name, attributes, count);
            }
            void Characters(std::string_view text) override
            {
                if (m_Depth > 1)
                    m_Builder.Characters(text);
            }
            void EndElement() override
            {
                if (--m_Depth > 0)
                    m_Builder.EndElement();
            }
            xml::CPackedNodesBuilder& m_Builder;
            int m_Depth = 0;
        } children(builder);
        ASSERT_TRUE(xml::ReadPlainXml(text, "jump", children)) << text;
        const xml::CPackedNodes built = builder.TakeTrimmed();

        const CNodePtr a(new CNode("A", false));
        const CNodePtr b(new CNode("A", false));
        fromTree.UnpackInto(*a);
        built.UnpackInto(*b);
        EXPECT_EQ(ChildrenText(*a), ChildrenText(*b)) << text;
        EXPECT_EQ(fromTree.GetSize(), built.GetSize()) << text;
    }
}
