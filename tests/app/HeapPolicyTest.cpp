#include "app/HeapPolicy.h"

#include <malloc.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The heap's end: where the main thread's small blocks come from.
char* HeapEnd()
{
    return static_cast<char*>(sbrk(0));
}

// A frame's small blocks, taken at the heap's top and given back; returns the
// heap's end while they were all held.
char* RunFrame(std::size_t bytes)
{
    std::vector<void*> blocks(bytes / 4096);
    for (void*& block : blocks)
        block = std::malloc(4000);
    char* const held = HeapEnd();
    for (auto block = blocks.rbegin(); block != blocks.rend(); ++block)
        std::free(*block);
    return held;
}

} // namespace

TEST(HeapPolicy, AJumpsFramesKeepTheFreeTopAndLargeBlocksMappedUntilItEnds)
{
    { const sds::CLoadingHeap loading; }

    RunFrame(8u << 20);
    const char* const jumpEnd = HeapEnd();
    for (int frame = 0; frame < 3; ++frame) {
        // What a frame gives back stays for the next: the heap neither shrinks
        // after it nor grows for the next.
        EXPECT_EQ(jumpEnd, RunFrame(8u << 20)) << "frame " << frame;
        EXPECT_EQ(jumpEnd, HeapEnd()) << "frame " << frame;
    }

    // A large block the free top cannot hold is not put into the heap, where
    // it would stay among the jump's objects.
    const std::size_t mappedBefore = mallinfo2().hblks;
    // Volatile: the compiler may leave out a block that nothing reads.
    void* volatile large = std::malloc(64u << 20);
    EXPECT_EQ(mappedBefore + 1, mallinfo2().hblks) << "a large block has a mapping of its own";
    EXPECT_EQ(jumpEnd, HeapEnd());
    std::free(large);
    EXPECT_EQ(mappedBefore, mallinfo2().hblks);

    sds::HandBackFreePages();
    EXPECT_LT(HeapEnd(), jumpEnd) << "the jump's end hands the free top back";
}
