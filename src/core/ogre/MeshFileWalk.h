#pragma once

// What the mesh and skeleton checks share: the file's bytes read as the
// rendering engine reads them, the limits, and how a refusal is thrown.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <OgreMeshFileFormat.h>
#include <OgreSkeletonFileFormat.h>

namespace wrappers {
namespace meshfile {

// Each of these costs the engine an object, most a kilobyte or more, however
// few bytes it takes in the file; models have tens of each, a long animation
// of many bones some hundred thousand key frames.
const std::size_t kMaxSubMeshes = 4096;
const std::size_t kMaxAnimations = 4096;
const std::size_t kMaxTracks = 65536;
const std::size_t kMaxKeyFrames = std::size_t(1) << 20;
const std::size_t kMaxPoses = 65536;
// Vertex and index buffers: each is an object of the graphics driver too.
const std::size_t kMaxBuffers = 65536;

const std::uint16_t kHeaderChunk = 0x1000;
const char* const kLevel = "a level of detail";
const std::size_t kChunkHeaderSize = 6;
// The reader takes a bone's or a key frame's length beyond these as a sign
// that a scale follows; the lengths the engine writes leave a bone's name out.
const std::uint32_t kBoneWithoutScale = kChunkHeaderSize + 2 + 3 * 4 + 4 * 4;
const std::uint32_t kKeyFrameWithoutScale = kChunkHeaderSize + 4 + 4 * 4 + 3 * 4;

// Why a file is refused: a fault in it ("it is a damaged mesh: ...") or what
// it is ("it is a mesh of ...").
struct CRefusal
{
    std::string m_Detail;
    bool m_Damaged;
};

[[noreturn]] inline void Damaged(const std::string& detail)
{
    throw CRefusal{detail, true};
}

[[noreturn]] inline void Refuse(const std::string& detail)
{
    throw CRefusal{detail, false};
}

inline std::string Text(std::uint64_t number)
{
    return std::to_string(number);
}

inline std::string Hex(std::uint16_t id)
{
    static const char digits[] = "0123456789abcdef";
    std::string text = "0x";
    for (int shift = 12; shift >= 0; shift -= 4)
        text += digits[id >> shift & 0xF];
    return text;
}

// The file's bytes, read as the engine reads them: numbers in the byte order
// the file's first chunk id shows, a bool in a byte, text to a line feed. An
// open file is read a window at a time and what is skipped is never read:
// the vertices, most of a mesh, need no look.

class CBytes
{
public:
    CBytes(const std::uint8_t* data, std::size_t size, bool swapped)
        : m_Size(size), m_Swapped(swapped), m_Window(data), m_WindowSize(size)
    {
    }

    CBytes(std::FILE* file, std::size_t size, bool swapped) : m_File(file), m_Size(size), m_Swapped(swapped) {}

    std::size_t Left() const { return m_Size - m_Position; }
    bool AtEnd() const { return m_Position == m_Size; }

    void Need(std::uint64_t bytes, const char* what) const
    {
        if (bytes > Left())
            Damaged(Text(bytes) + " bytes are needed for " + what + ", but only " + Text(Left()) + " are left");
    }

    // `count` items of `size` bytes each.
    void NeedItems(std::uint64_t count, std::uint64_t size, const char* items) const
    {
        if (count * size > Left())
            Damaged(Text(count * size) + " bytes are needed for " + Text(count) + " " + items + " of " + Text(size) +
                    " bytes, but only " + Text(Left()) + " are left");
    }

    void Skip(std::uint64_t bytes, const char* what)
    {
        Need(bytes, what);
        m_Position += static_cast<std::size_t>(bytes);
    }

    // The reader puts the byte in a bool as it is: a value of neither 0 nor 1
    // may be taken for true in one place and false in the next.
    bool Bool(const char* what)
    {
        const std::uint8_t value = *Take(1, what);
        if (value > 1)
            Damaged(std::string(what) + " holds a flag of neither 0 nor 1 (" + Text(value) + ")");
        return value == 1;
    }

    std::uint16_t U16(const char* what)
    {
        std::uint16_t value = 0;
        std::memcpy(&value, Take(sizeof value, what), sizeof value);
        return m_Swapped ? static_cast<std::uint16_t>(value >> 8 | value << 8) : value;
    }

    std::uint32_t U32(const char* what)
    {
        std::uint32_t value = 0;
        std::memcpy(&value, Take(sizeof value, what), sizeof value);
        return m_Swapped ? __builtin_bswap32(value) : value;
    }

    // The engine asserts on a place, turn or scale that is not a number, and
    // one that is endless makes such numbers in what is reckoned from it.
    float Finite(const char* what)
    {
        const std::uint32_t bits = U32(what);
        float value = 0;
        std::memcpy(&value, &bits, sizeof value);
        if (!std::isfinite(value))
            Damaged(std::string(what) + " holds a value that is not a finite number");
        return value;
    }

    void Finites(int count, const char* what)
    {
        for (int i = 0; i < count; ++i)
            Finite(what);
    }

    // The largest of `count` indices plus one, 0 for none; a window at a time,
    // for the faces are a good part of a mesh.
    std::uint64_t IndexSpan(std::uint32_t count, bool wide)
    {
        const std::size_t size = wide ? 4 : 2;
        NeedItems(count, size, "indices");
        std::uint32_t largest = 0;
        for (std::size_t left = count; left > 0;) {
            const std::size_t run = m_File ? std::min(left, kWindowSize / size) : left;
            const std::uint8_t* at = At(run * size);
            for (std::size_t i = 0; i < run; ++i, at += size) {
                std::uint32_t index = 0;
                if (wide) {
                    std::memcpy(&index, at, 4);
                    index = m_Swapped ? __builtin_bswap32(index) : index;
                } else {
                    std::uint16_t narrow = 0;
                    std::memcpy(&narrow, at, 2);
                    index = m_Swapped ? static_cast<std::uint16_t>(narrow >> 8 | narrow << 8) : narrow;
                }
                largest = std::max(largest, index);
            }
            m_Position += run * size;
            left -= run;
        }
        return count == 0 ? 0 : largest + std::uint64_t(1);
    }

    // A name: the reader takes it to the next line feed, and drops a carriage return before it.
    std::string Line(const char* what)
    {
        std::string text;
        for (;;) {
            if (AtEnd())
                Damaged(std::string(what) + " runs to the end of the file");
            const std::size_t available = m_File ? std::min(Left(), kWindowSize) : Left();
            const auto* start = reinterpret_cast<const char*>(At(available));
            const auto* feed = static_cast<const char*>(std::memchr(start, '\n', available));
            text.append(start, feed ? feed : start + available);
            m_Position += feed ? static_cast<std::size_t>(feed - start) + 1 : available;
            if (feed)
                break;
        }
        // The reader looks for the line feed as in text of C, which ends at a
        // zero byte: it would read on in blocks past the name.
        if (text.find('\0') != std::string::npos)
            Damaged(std::string(what) + " holds a zero byte");
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        return text;
    }

    // Takes the header of the next chunk when its id is one of `ids`, as the
    // reader's loops do, and leaves any other where it is.
    bool NextChunk(std::initializer_list<std::uint16_t> ids, std::uint16_t& id, std::uint32_t& length)
    {
        if (Left() < kChunkHeaderSize)
            return false;
        const std::size_t start = m_Position;
        id = U16("a part");
        if (std::find(ids.begin(), ids.end(), id) == ids.end()) {
            m_Position = start;
            return false;
        }
        length = U32("a part");
        if (length < kChunkHeaderSize || length > m_Size - start)
            Damaged("a part at byte " + Text(start) + " claims " + Text(length) + " bytes, but " +
                    Text(m_Size - start) + " are left");
        return true;
    }

    bool NextChunk(std::initializer_list<std::uint16_t> ids)
    {
        std::uint16_t id = 0;
        std::uint32_t length = 0;
        return NextChunk(ids, id, length);
    }

    // What stands where the reader stops: a part it does not read there.
    [[noreturn]] void RefuseRest()
    {
        if (Left() >= 2) {
            const std::size_t start = m_Position;
            Damaged("a part of kind " + Hex(U16("a part")) + " at byte " + Text(start) + " is not read there");
        }
        Damaged("a stray byte ends it");
    }

private:
    static constexpr std::size_t kWindowSize = 64 << 10;

    const std::uint8_t* Take(std::size_t count, const char* what)
    {
        Need(count, what);
        const std::uint8_t* bytes = At(count);
        m_Position += count;
        return bytes;
    }

    // The `count` bytes at the reader's place, which the file holds.
    const std::uint8_t* At(std::size_t count)
    {
        if (m_File && (m_Position < m_WindowStart || m_Position + count > m_WindowStart + m_WindowSize)) {
            m_Buffer.resize(kWindowSize);
            m_WindowStart = m_Position;
            m_WindowSize = 0;
            if (std::fseek(m_File, static_cast<long>(m_Position), SEEK_SET) == 0)
                m_WindowSize = std::fread(m_Buffer.data(), 1, std::min(Left(), kWindowSize), m_File);
            // It was shortened while it was read.
            if (m_WindowSize < count)
                Damaged("it changed while it was read");
            m_Window = m_Buffer.data();
        }
        return m_Window + (m_Position - m_WindowStart);
    }

    std::FILE* m_File = nullptr;
    std::size_t m_Size;
    bool m_Swapped;
    std::size_t m_Position = 0;
    // The bytes held, from the file's byte m_WindowStart.
    std::vector<std::uint8_t> m_Buffer;
    const std::uint8_t* m_Window = nullptr;
    std::size_t m_WindowStart = 0;
    std::size_t m_WindowSize = 0;
};

// The mesh formats the engine reads that are checked here, oldest first;
// what each adds is asked by comparing with the version that brought it.
enum class EMeshVersion { V1_30, V1_40, V1_41, V1_8, V1_100 };

// An animation's name and length, and its base key frame's if it has one
// (chunk `baseInfo`), counted against the animations one may have.
inline void ReadAnimationHead(CBytes& bytes, std::size_t& animations, std::uint16_t baseInfo)
{
    if (++animations > kMaxAnimations)
        Refuse("of more than the " + Text(kMaxAnimations) + " animations one may have");
    bytes.Line("an animation");
    bytes.Finite("an animation");
    if (bytes.NextChunk({baseInfo})) {
        bytes.Line("an animation");
        bytes.Finite("an animation");
    }
}

// One more animation track, counted against the tracks one may have.
inline void CountTrack(std::size_t& tracks)
{
    if (++tracks > kMaxTracks)
        Refuse("of more than the " + Text(kMaxTracks) + " animation tracks one may have");
}

// Walk the file's chunks after its header; throw CRefusal for what the engine
// must not be given.
void WalkMesh(CBytes& in, EMeshVersion version);
void WalkSkeleton(CBytes& in);

} // namespace meshfile
} // namespace wrappers
