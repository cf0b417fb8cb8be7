#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace sds {

// Every file the program reads from its run tree and the user's folders comes
// in here, and every file it writes goes out here. Users unpack drop zones,
// scenes and profiles made by others: any name may be a link, a pipe, a
// device, a folder or a file far larger than its kind can be. A read never
// waits (a pipe without a writer would hold the program), takes only a
// regular file and no more than its kind's limit; a write never goes through
// a name that is already there, so a link left in a folder cannot send it
// elsewhere.

// What each kind of file may hold at most. The reader builds a tree of some
// forty times a file's text, so each bound is kept to a few hundred times
// what the kind holds in use, and never lets a file cost gigabytes.
// A drop zone (".dz", a tutorial's ".Tutorial") and the list of its terrain
// tiles (".tiles"): the shipped ones are 5 to 7 kB, and 3 kB for 64 tiles; a
// zone places its objects in files of their own.
const std::uintmax_t MAX_DROP_ZONE_BYTES = 4u << 20;
// A force-field scene (".ForceFields"): 3 to 5 kB with their force functions.
const std::uintmax_t MAX_SCENE_BYTES = 4u << 20;
// The configuration (conf/*.xml, graphics.cfg, the landing tables, the
// canopy's curves ".svg", the force functions' ".template"): 40 kB at most
// with every edition's help texts.
const std::uintmax_t MAX_CONFIGURATION_BYTES = 1u << 20;
// A script: the camera scripts are 5 kB.
const std::uintmax_t MAX_SCRIPT_BYTES = 1u << 20;
// A trajectory: a point of some 150 bytes ten times a second is 5 MB in an
// hour's jump.
const std::uintmax_t MAX_TRAJECTORY_BYTES = 32u << 20;
// A profile and its list of added jumps: a jump's record is under a kilobyte,
// so this holds some 100,000 jumps, more than a lifetime's.
const std::uintmax_t MAX_PROFILE_BYTES = 96u << 20;
// Anything else: a recording of input, the meshes, pictures, sounds and
// physics files a drop zone or a scene names.
const std::uintmax_t MAX_DATA_FILE_BYTES = 64u << 20;

// What a file read into a tree may hold in elements and attributes, counted
// together. A tree takes some 200 bytes for each: a file of tiny elements
// cost fifty times its size and seconds to read. Each bound is fifty times or
// more what the largest shipped file of its kind holds (conf.xml 982, a drop
// zone or a tutorial 300, a scene 170).
const std::size_t MAX_CONFIGURATION_NODES = 50000;
const std::size_t MAX_DROP_ZONE_NODES = 100000;
const std::size_t MAX_SCENE_NODES = 100000;
// A recording of input, the one such file read into a tree, holds some
// 58,000 in a megabyte.
const std::size_t MAX_DATA_FILE_NODES = 4000000;

// The limit of the kind of file `path` names, by its name.
std::uintmax_t ByteLimitOf(const std::string& path);
// The same for the elements and attributes of the file read into a tree; 0
// for a profile or a trajectory, whose readers bound what they take.
std::size_t NodeLimitOf(const std::string& path);

// Opens `path` to be read without ever waiting: only a regular file of at
// most `limit` bytes. Returns the descriptor (the caller closes it), or -1
// with `reason` saying why in the user's words ("it is a pipe, not a file").
int OpenForReading(const std::string& path, std::uintmax_t limit, std::string& reason);

// Why `path` cannot be read, as OpenForReading says it; empty when it can.
std::string WhyUnreadable(const std::string& path, std::uintmax_t limit);

// Reads a file whole as OpenForReading opens it. A file that grows while it
// is read is read up to its bound. Throws sds::CException "Could not read
// file: <path> (<reason>)".
std::vector<std::uint8_t> ReadBoundedFile(const std::string& path, std::uintmax_t limit = MAX_DATA_FILE_BYTES);
// The same as text, bound by ByteLimitOf; throws xml::CLoadException
// "Could not load <path>" with the reason, as a file the XML reader cannot
// read.
std::string ReadUserFile(const std::string& path);

// Removes `path` when it is anything but a folder, a link itself and not
// what it leads to. False when something stays there.
bool RemoveEntry(const std::string& path);

// Makes `path` a new, empty file to be written, whatever stood under its
// name before (removed, and a link never followed), for a file written as it
// goes, as a log is. The descriptor (the caller closes it), or -1 with errno
// set.
int CreateNewFile(const std::string& path);

// A file written whole or not at all: its text goes into "<path>.tmp",
// created new (a leftover of that name, of any kind, is removed first and
// never followed), and is synced and renamed over `path` by Commit. A
// write not committed is removed with its object.
class CNewFile
{
public:
    explicit CNewFile(const std::string& path);
    ~CNewFile();
    CNewFile(const CNewFile&) = delete;
    CNewFile& operator=(const CNewFile&) = delete;

    bool IsOpen() const { return m_File >= 0; }
    // Buffered; a failed write shows as the stream's failure.
    std::ostream& GetStream() { return *m_Stream; }
    // Writes out the buffer, syncs, and renames the file into place. False
    // when any of it failed, GetError then giving the system's error number.
    bool Commit();
    int GetError() const { return m_Error; }

private:
    class CBuffer;
    std::string m_Path;
    std::string m_Temporary;
    int m_File = -1;
    int m_Error = 0;
    std::unique_ptr<CBuffer> m_Buffer;
    std::unique_ptr<std::ostream> m_Stream;
};

// Writes `text` as CNewFile does; false with `error` the system's number.
bool WriteNewFile(const std::string& path, const std::string& text, int& error);

} // namespace sds
