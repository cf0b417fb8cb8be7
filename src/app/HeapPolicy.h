#pragma once

namespace sds {

// How the allocator keeps the heap while a level is loaded and flown. The
// settings are the process's: one game mode sets them at a time.

// While a level loads, most of its large blocks (files read, images decoded,
// vertices copied) live for a moment. A mapping of their own is faulted in
// page by page, at some 35 µs a page on a virtual machine, and handed back at
// once: a quarter of the load went so. In the heap the next block reuses the
// pages. When the load ends, what it left free goes back to the system and
// the jump's heap is kept (KeepJumpHeap).
class CLoadingHeap
{
public:
    CLoadingHeap();
    ~CLoadingHeap();
    CLoadingHeap(const CLoadingHeap&) = delete;
    CLoadingHeap& operator=(const CLoadingHeap&) = delete;
};

// For the jump: the level's large blocks (page geometry, image copies) each
// get a mapping of their own, handed back whole when freed; left to itself,
// the allocator raises that bound to the largest block freed, and such blocks
// then go into the heap among long-lived objects and leave holes that stay
// resident. The heap's free top stays mapped: a frame frees what it took, and
// handing that back each time only for the next frame to take it again was a
// system call and its page faults several times a frame. It goes back when
// the jump ends or restarts (HandBackFreePages).
void KeepJumpHeap();

// Gives the system the free pages all over the heap, its free top included.
void HandBackFreePages();

} // namespace sds
