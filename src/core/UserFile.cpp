/*
 * Reads XML files the user keeps and deals with damaged ones. UseUserFile hands the document
 * element to the caller's function. When loading, checking or that function fails for a file on
 * disk, SetFileAside renames the file to a free ".bad" name, a warning is logged, and the built-in
 * copy is used when the resource manager has one. LoadDocument instead turns such failures into
 * one CException. The last two functions delete temporaries left by interrupted saves, without
 * following links.
 */
#include "core/UserFile.h"

#include <cerrno>
#include <cstdio>
#include <exception>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <boost/filesystem/operations.hpp>

#include "core/Exception.h"
#include "core/FileAccess.h"
#include "core/Helpers.h"
#include "core/ILogMgr.h"
#include "core/XmlException.h"
#include "core/XmlFile.h"

namespace sds {

namespace {

// How many copies of one file may be set aside.
const int MAX_SET_ASIDE_COPIES = 100;

bool IsOnDisk(const std::string& path)
{
    boost::system::error_code error;
    // Any status other than not-found counts as on disk, including an error while reading the
    // status.
    return boost::filesystem::status(path, error).type() != boost::filesystem::file_not_found;
}

std::string ReasonOf(const std::exception& failure)
{
    // A load failure gives its own reason; any other exception gives what().
    if (const auto* unreadable = dynamic_cast<const xml::CLoadException*>(&failure))
        return unreadable->GetReason();
    return failure.what();
}

xml::CNodePtr DocumentOf(const xml::CNodePtr& root, const std::string& element)
{
    // It is thrown as a std::exception, so callers treat a wrong document element like unreadable
    // XML.
    if (!root || !root->HasChild(element))
        throw xml::CNoNodeException("its document element is not \"" + element + "\"");
    return root->GetChild(element);
}

} // namespace

std::string SetFileAside(const std::string& path, std::string& failure)
{
    failure.clear();
    for (int copy = 1; copy <= MAX_SET_ASIDE_COPIES; ++copy) {
        const std::string aside = path + ".bad" + (copy == 1 ? std::string() : "." + std::to_string(copy));
        // RENAME_NOREPLACE fails with EEXIST when the name is taken, and the loop then tries the
        // next one: "<path>.bad", "<path>.bad.2", up to ".bad.100".
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0)
            return aside;
        // link also fails with EEXIST on a taken name, so this path never replaces a file either;
        // its errno is the one the check below reads.
        if (errno == EINVAL || errno == ENOSYS) {
            // A file system that cannot refuse to replace: a second name, then the first goes.
            if (::link(path.c_str(), aside.c_str()) == 0) {
                ::unlink(path.c_str());
                return aside;
            }
        }
        // Any failure other than a taken name ends the search, with its description.
        if (errno != EEXIST) {
            failure = DescribeFileError(errno);
            return std::string();
        }
    }
    failure = "there are " + std::to_string(MAX_SET_ASIDE_COPIES) + " copies set aside already";
    return std::string();
}

std::string UseUserFile(IResourceMgr& resources, const std::string& path, const std::string& element,
                        const std::function<void(const xml::CNodePtr&)>& use, const std::string& withoutCopy)
{
    std::string reason;
    try {
        use(DocumentOf(resources.LoadXml(path), element));
        return std::string();
    } catch (const std::exception& e) {
        // With no file on disk the failure lies in the built-in copy itself, so it is passed on
        // unchanged.
        if (!IsOnDisk(path))
            throw;
        reason = ReasonOf(e);
    }

    std::string failure;
    // The file is set aside before the built-in copy is used, so the next start does not meet it
    // again.
    const std::string aside = SetFileAside(path, failure);
    const bool builtIn = resources.IsEmbedded(path);
    std::string notice = "The file " + path + " cannot be used (" + reason + "). ";
    if (aside.empty())
        notice += "It could not be set aside (" + failure + "); mend or remove it. ";
    else
        notice += "It is kept as " + aside + " for you to mend. ";
    notice += builtIn ? "The built-in copy is used in its place." : withoutCopy;
    ILogMgr::GetSingleton()->LogWarning(notice);

    // This runs outside the try, so what the built-in copy or `use` throws reaches the caller.
    if (builtIn)
        use(DocumentOf(resources.LoadDefaultXml(path), element));
    return notice;
}

xml::CNodePtr LoadDocument(IResourceMgr& resources, const std::string& path, const std::string& element)
{
    try {
        const xml::CNodePtr root = resources.LoadXml(path);
        // This only checks the document element; the root, not that child, is returned.
        DocumentOf(root, element);
        return root;
    } catch (const IResourceMgr::CException&) {
        throw;
    } catch (const std::exception& e) {
        throw CException("The file " + path + " cannot be used (" + ReasonOf(e) + ")");
    }
}

void RemoveUnfinishedWrite(const std::string& file)
{
    const std::string temporary = file + xml::TEMPORARY_FILE_SUFFIX;
    // Whatever stands in its place, a link or a pipe included, goes, and a
    // link is never followed: the next save makes the file new.
    boost::system::error_code error;
    // The entry itself is checked, so a dangling link still counts as present and is removed.
    if (boost::filesystem::symlink_status(temporary, error).type() == boost::filesystem::file_not_found)
        return;
    // The removal is logged only when RemoveEntry reports one.
    if (RemoveEntry(temporary))
        ILogMgr::GetSingleton()->LogMessage("Removed " + temporary + ", left by a save that was cut off");
}

void RemoveUnfinishedWritesIn(const std::string& folder)
{
    namespace fs = boost::filesystem;
    const std::string suffix = xml::TEMPORARY_FILE_SUFFIX;
    boost::system::error_code error;
    std::vector<std::string> files;
    // An error opening or stepping through the folder ends the walk quietly, keeping the names
    // found so far.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        // The name must be longer than the suffix, so an entry named only the suffix is skipped.
        if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            files.push_back(it->path().string());
    }
    // Removals wait until the walk ends, so the folder does not change under the iterator; the
    // suffix is cut off because RemoveUnfinishedWrite adds it back.
    for (const std::string& file : files)
        RemoveUnfinishedWrite(file.substr(0, file.size() - suffix.size()));
}

} // namespace sds
