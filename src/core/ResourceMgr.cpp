/*
 * Loads XML and text resources by path, either from disk or from copies built into the program and
 * kept compressed. LoadXml and LoadText prefer a file on disk and use the built-in copy only when
 * the path is known not to exist. LoadDefaultXml does the reverse and goes to disk only when
 * nothing is built in under that path.
 */
#include "core/ResourceMgr.h"

#include <boost/filesystem/operations.hpp>

#include "core/Compressor.h"
#include "core/EmbeddedFiles.h"
#include "core/FileAccess.h"
#include "core/XmlException.h"
#include "core/XmlFile.h"

namespace sds {

CResourceMgr::CResourceMgr()
{
    // Built-in files are keyed by their path; a later entry with the same path replaces an earlier
    // one.
    for (std::size_t i = 0; i < g_EmbeddedFileCount; ++i)
        m_Files[g_EmbeddedFiles[i].Path] = CStream{g_EmbeddedFiles[i].Data, g_EmbeddedFiles[i].Size};
}

xml::CNodePtr CResourceMgr::LoadXml(const std::string& path, const std::string& namePrefix)
{
    // A path that cannot be examined (a loop of links, no permission) is not
    // taken for a missing one: the reader reports it, rather than the default
    // copy standing in for the user's file unnoticed.
    boost::system::error_code error;
    // The error_code overload does not throw. Any status other than a confirmed missing file goes
    // to the file reader.
    if (boost::filesystem::status(path, error).type() != boost::filesystem::file_not_found)
        return xml::LoadXmlFile(path, namePrefix);

    const auto found = m_Files.find(path);
    if (found == m_Files.end())
        throw CException("File not found: " + path);
    return LoadEmbedded(found->second, path, namePrefix);
}

xml::CNodePtr CResourceMgr::LoadDefaultXml(const std::string& path, const std::string& namePrefix)
{
    // The built-in copy comes first here, even when a user file of that path exists.
    const auto found = m_Files.find(path);
    if (found == m_Files.end())
        return xml::LoadXmlFile(path, namePrefix);
    return LoadEmbedded(found->second, path, namePrefix);
}

std::string CResourceMgr::LoadText(const std::string& path)
{
    boost::system::error_code error;
    if (boost::filesystem::status(path, error).type() != boost::filesystem::file_not_found) {
        try {
            return ReadUserFile(path);
        } catch (const xml::CLoadException& e) {
            // A read failure is rethrown as CException carrying the path and the reader's reason.
            throw CException("Cannot read " + path + " (" + e.GetReason() + ")");
        }
    }
    const auto found = m_Files.find(path);
    if (found == m_Files.end())
        throw CException("File not found: " + path);
    // Built-in data are inflated again on each call.
    return CCompressor::Inflate(found->second.Data, found->second.Size);
}

xml::CNodePtr CResourceMgr::LoadEmbedded(const CStream& stream, const std::string& path,
                                         const std::string& namePrefix) const
{
    return xml::LoadXmlFromMemory(CCompressor::Inflate(stream.Data, stream.Size), path, namePrefix);
}

} // namespace sds
