#include "app/HeapPolicy.h"

#include <malloc.h>

namespace sds {

namespace {

// Blocks from this size on are mapped on their own (the allocator's own default).
const int kLargeBlockBytes = 128 * 1024;
// The free top of the heap kept through a jump: more than a frame takes and
// gives back, far less than the level itself.
const int kJumpTrimBytes = 32 * 1024 * 1024;
// While a level loads, blocks up to this size (the allocator's largest bound) stay in the heap.
const int kLoadingBlockBytes = 32 * 1024 * 1024;

} // namespace

CLoadingHeap::CLoadingHeap()
{
    mallopt(M_TRIM_THRESHOLD, kLoadingBlockBytes);
    mallopt(M_MMAP_THRESHOLD, kLoadingBlockBytes);
}

CLoadingHeap::~CLoadingHeap()
{
    KeepJumpHeap();
    HandBackFreePages();
}

void KeepJumpHeap()
{
    mallopt(M_TRIM_THRESHOLD, kJumpTrimBytes);
    mallopt(M_MMAP_THRESHOLD, kLargeBlockBytes);
}

void HandBackFreePages()
{
    malloc_trim(0);
}

} // namespace sds
