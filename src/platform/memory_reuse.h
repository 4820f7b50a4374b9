#pragma once

namespace korvane {

// Lets the process keep memory it frees for its next allocations instead of giving it back to
// the system at once. A large source converted in chunks allocates and frees buffers of a few
// MiB by the hundred; memory given back must be faulted in and cleared afresh for the next
// chunk, which cost about a fifth of such a run's processor time. Call it once at the start of
// a program that converts; the memory kept is at most what the program held at its peak.
void KeepFreedMemoryForReuse();

// Gives the memory freed since its peak back to the system. For a program that runs on long
// after a peak, as the watch does after converting a large block: without it the peak stays
// resident for as long as the process lives.
void GiveBackFreedMemory();

}  // namespace korvane
