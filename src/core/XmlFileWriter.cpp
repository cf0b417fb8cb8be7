/*
 * Writes node trees as XML text in one fixed layout: a tab per level of depth, the first attribute
 * on the tag's line and each later one on a line of its own, and text right after the start tag.
 * CWriter gathers the output in a string and hands it to the stream every 64 kB, so each writer
 * needs a final Flush. Both SaveXmlFile overloads go through SaveThroughTemporary, which writes
 * the declaration and prolog, runs the writer and commits the file. A refused name or value, or a
 * failed open or commit, gives false, with the reason kept per thread for GetSaveFailure. The
 * streaming overload pulls the root's children from `next` until it returns null.
 */
#include "core/XmlFile.h"

#include <cstddef>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include "core/FileAccess.h"
#include "core/Helpers.h"
#include "core/XmlFileEscape.h"

namespace xml {

const char* const TEMPORARY_FILE_SUFFIX = ".tmp";

namespace {

// Writes a tree in the fixed layout through one buffer, handed to the stream
// whenever it fills.
class CWriter
{
public:
    CWriter(std::ostream& out, const std::string& indentation) : m_Out(out), m_Indentation(indentation)
    {
        // Room for the flush limit and one more piece, since the size is checked only after whole
        // tags.
        m_Buffer.reserve(kFlushBytes + 4096);
    }

    void Write(const CNode& node, std::size_t depth)
    {
        // The node hands out copies: one of each serves the whole element.
        const std::string name = node.GetName();
        const std::string value = node.GetValue();
        // False means the element closed itself, so it gets no children and no end tag.
        if (!Start(node, name, value, depth, !node.GetChildren().empty()))
            return;
        for (const auto& child : node.GetChildren())
            Write(*child.second, depth + 1);
        // With text the end tag follows it on the same line, e.g. "<a>x</a>"; without text it goes
        // on its own indented line.
        End(name, !value.empty(), depth);
    }

    // The element's start tag, and its text when it has one; false when the
    // element ends there, having neither text nor `children`. `name` and
    // `value` are the node's.
    bool Start(const CNode& node, const std::string& name, const std::string& value, std::size_t depth,
               bool children)
    {
        Indent(depth);
        m_Buffer += '<';
        Name(node, name);

        bool first = true;
        // The first attribute joins the tag after a space; each later one starts a new line one
        // level deeper than the tag.
        for (const auto& attribute : node.GetAttributes()) {
            if (first) {
                m_Buffer += ' ';
            } else {
                m_Buffer += '\n';
                Indent(depth + 1);
            }
            Name(*attribute.second, attribute.first);
            m_Buffer += "=\"";
            Escaped(*attribute.second, attribute.second->GetValue(), EEscape::Attribute);
            m_Buffer += '"';
            first = false;
        }

        const bool hasValue = !value.empty();
        if (!children && !hasValue) {
            m_Buffer += " />\n";
            FlushIfFull();
            return false;
        }

        m_Buffer += '>';
        if (hasValue)
            Escaped(node, value, EEscape::Text);
        else
            m_Buffer += '\n';
        FlushIfFull();
        return true;
    }

    void End(const std::string& name, bool hasValue, std::size_t depth)
    {
        if (!hasValue)
            Indent(depth);
        m_Buffer += "</";
        m_Buffer += name;
        m_Buffer += ">\n";
        FlushIfFull();
    }

    void Flush()
    {
        m_Out.write(m_Buffer.data(), static_cast<std::streamsize>(m_Buffer.size()));
        m_Buffer.clear();
    }

private:
    static constexpr std::size_t kFlushBytes = 64 * 1024;

    void Indent(std::size_t depth)
    {
        m_Buffer += m_Indentation;
        // The caller's prefix, then one tab per level: prefix "" at depth 2 gives "\t\t".
        m_Buffer.append(depth, '\t');
    }

    void Name(const CNode& node, const std::string& name)
    {
        // A bad name throws CException, which SaveThroughTemporary turns into a failed save.
        if (!IsXmlName(name))
            throw CException(node.GetPath() + ": '" + name + "' is not a valid XML name");
        m_Buffer += name;
    }

    void Escaped(const CNode& node, const std::string& text, EEscape mode)
    {
        const std::string refused = AppendEscaped(m_Buffer, text, mode);
        if (!refused.empty())
            throw CException(node.GetPath() + ": " + refused);
    }

    void FlushIfFull()
    {
        // The buffer may pass kFlushBytes by one tag before it goes out.
        if (m_Buffer.size() >= kFlushBytes)
            Flush();
    }

    std::ostream& m_Out;
    // Held by reference: the string must outlive the writer, hence the local empty one in the
    // streaming SaveXmlFile.
    const std::string& m_Indentation;
    std::string m_Buffer;
};

// Each thread sees only the failure of its own last save.
thread_local std::string g_SaveFailure;

// Keeps why a save failed from the system's error number, and says so.
void ReportSaveFailure(const std::string& what, int error)
{
    g_SaveFailure = sds::DescribeFileError(error);
    MessageHandler(what + " (" + g_SaveFailure + ")");
}

// Writes the file through a temporary one, as SaveXmlFile says.
bool SaveThroughTemporary(const std::string& fileName, const std::string& prolog,
                          const std::function<void(std::ostream&)>& write)
{
    // Cleared first, so a save that succeeds leaves GetSaveFailure empty.
    g_SaveFailure.clear();
    sds::CNewFile file(fileName);
    if (!file.IsOpen()) {
        ReportSaveFailure("Could not open file for writing: " + fileName, file.GetError());
        return false;
    }
    std::ostream& out = file.GetStream();
    std::string refused;
    // The prolog is written as given, so it must bring its own line end.
    out << "<?xml version=\"1.0\" ?>" << std::endl << prolog;
    try {
        write(out);
    } catch (const CException& e) {
        refused = e.what();
    }
    // Only CException becomes a failed save; any other exception leaves through the caller.
    if (!refused.empty()) {
        g_SaveFailure = refused;
        MessageHandler("Could not write file: " + fileName + ". " + refused);
        return false;
    }
    // A full disk may show while the file is written or only as its last
    // bytes go out.
    if (!file.Commit()) {
        ReportSaveFailure("Could not write file: " + fileName, file.GetError());
        return false;
    }
    return true;
}

} // namespace

const std::string& GetSaveFailure()
{
    return g_SaveFailure;
}

std::string Bracketed(const std::string& reason)
{
    // "disk full" gives " (disk full)"; an empty reason gives nothing.
    return reason.empty() ? std::string() : " (" + reason + ")";
}

bool SaveXmlFile(const std::string& fileName, const CNodePtr& node, const std::string& prolog)
{
    return SaveThroughTemporary(fileName, prolog, [&node](std::ostream& out) { WriteNode(out, *node, ""); });
}

bool SaveXmlFile(const std::string& fileName, const CNode& root, const std::function<CNodePtr()>& next)
{
    return SaveThroughTemporary(fileName, "", [&](std::ostream& out) {
        const std::string indentation;
        CWriter writer(out, indentation);
        const std::string name = root.GetName();
        const std::string value = root.GetValue();
        // The first child is fetched before Start, so a root with no text and no children closes
        // itself.
        CNodePtr child = next();
        if (writer.Start(root, name, value, 0, child != nullptr)) {
            for (; child; child = next())
                writer.Write(*child, 1);
            writer.End(name, !value.empty(), 0);
        }
        // Needed even when Start returned false: the self-closed root tag is still in the buffer.
        writer.Flush();
    });
}

void WriteNode(std::ostream& out, const CNode& node, const std::string& indentation)
{
    CWriter writer(out, indentation);
    writer.Write(node, 0);
    writer.Flush();
}

} // namespace xml
