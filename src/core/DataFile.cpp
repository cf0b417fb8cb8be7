/*
 * Checks that a path named by a user file stays within the data folder before it is used. Check
 * resolves the reference and accepts it only if it lies within the resolved data folder, or within
 * a folder that a link directly in that folder leads to. It then requires the wanted kind and, for
 * a file, the size bound. CheckDataFile and CheckDataFolder fix the kind; SceneDataFile and
 * SceneDataFolder check against DATA_FOLDER and rethrow any refusal naming the element, attribute
 * and reference.
 */
#include "core/DataFile.h"

#include <boost/filesystem/operations.hpp>

#include "core/Exception.h"
#include "core/ScenePosition.h"

namespace sds {

const char* const DATA_FOLDER = "../data";

namespace {

namespace fs = boost::filesystem;

std::string DescribeKind(fs::file_type type)
{
    switch (type) {
    case fs::regular_file:
        return "a file";
    case fs::directory_file:
        return "a folder";
    case fs::character_file:
    case fs::block_file:
        return "a device";
    case fs::fifo_file:
        return "a pipe";
    case fs::socket_file:
        return "a socket";
    default:
        return "not a file";
    }
}

// Compares whole path components, not characters: "/run/data/physics/a.phs" is within "/run/data",
// but "/run/database" is not, since "database" differs from "data" at the third step.
bool IsWithin(const fs::path& path, const fs::path& folder)
{
    auto inside = path.begin();
    for (auto step = folder.begin(); step != folder.end(); ++step, ++inside)
        if (inside == path.end() || *inside != *step)
            return false;
    return true;
}

// The data folder itself and the folders that links directly in it lead to.
std::vector<fs::path> DataRoots(const std::string& dataFolder)
{
    std::vector<fs::path> roots;
    boost::system::error_code error;
    const fs::path folder = fs::canonical(dataFolder, error);
    if (error)
        throw CException("the data folder " + dataFolder + " cannot be found (" + error.message() + ")");
    roots.push_back(folder);
    // A listing error ends the loop with only the roots found so far; links that cannot be
    // resolved or do not lead to a folder are skipped.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        boost::system::error_code ignored;
        if (!fs::is_symlink(it->symlink_status(ignored)))
            continue;
        const fs::path target = fs::canonical(it->path(), ignored);
        if (!ignored && fs::is_directory(target, ignored))
            roots.push_back(target);
    }
    return roots;
}

void Check(const std::string& reference, const std::string& dataFolder, fs::file_type wanted)
{
    if (reference.empty())
        throw CException("it names nothing");
    if (fs::path(reference).is_absolute())
        throw CException("it is an absolute path, not one into the data folder " + dataFolder);
    boost::system::error_code error;
    // Resolves ".." and every link from the working folder; a missing target, a dangling link
    // included, fails here.
    const fs::path real = fs::canonical(reference, error);
    if (error)
        throw CException("it cannot be found (" + error.message() + ")");
    bool inside = false;
    // DataRoots is listed anew on each check, so a link added to the data folder counts at once.
    for (const fs::path& root : DataRoots(dataFolder))
        inside = inside || IsWithin(real, root);
    if (!inside)
        throw CException("it leads out of the data folder " + dataFolder);
    // The path is already resolved, so the kind tested is that of a link's target, never the link
    // itself.
    const fs::file_type type = fs::status(real, error).type();
    if (type != wanted)
        throw CException("it is " + DescribeKind(type) + ", not " + DescribeKind(wanted));
    // Only regular files are size-checked here, and always against MAX_DATA_FILE_BYTES, whatever
    // their kind.
    if (type == fs::regular_file && fs::file_size(real, error) > MAX_DATA_FILE_BYTES)
        throw CException("it holds more than the " + std::to_string(MAX_DATA_FILE_BYTES) + " bytes it may");
}

std::string Refusal(const xml::CNode& element, const std::string& name, const std::string& reference,
                    const CException& reason)
{
    return PathInFile(element) + " \"" + name + "\" '" + reference + "' cannot be used: " + reason.what();
}

} // namespace

void CheckDataFile(const std::string& reference, const std::string& dataFolder)
{
    Check(reference, dataFolder, fs::regular_file);
}

void CheckDataFolder(const std::string& reference, const std::string& dataFolder)
{
    Check(reference, dataFolder, fs::directory_file);
}

std::string SceneDataFile(const xml::CNode& element, const std::string& name, const std::string& reference)
{
    try {
        // Checked against the default DATA_FOLDER; the reason from Check is kept at the end of the
        // new message.
        CheckDataFile(reference);
    } catch (const CException& e) {
        throw CException(Refusal(element, name, reference, e));
    }
    return reference;
}

std::string SceneDataFolder(const xml::CNode& element, const std::string& name, const std::string& reference)
{
    try {
        CheckDataFolder(reference);
    } catch (const CException& e) {
        throw CException(Refusal(element, name, reference, e));
    }
    return reference;
}

} // namespace sds
