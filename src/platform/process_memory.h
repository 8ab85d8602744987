#pragma once
// The heap memory a process has freed, given back to the system.

namespace platform {

// Gives the pages of the heap that no block uses any more back to the
// system (what stays in use is untouched). The allocator keeps freed memory
// for later blocks, but blocks of another size and order of a later step
// often do not fit in it: a run whose steps each hold many rows for a while
// then grows by every step instead of its largest. Worth a call between the
// large phases of such a run, not between small steps: the pages given back
// are zeroed again when used. Nothing where the allocator cannot do it.
void returnFreedMemory();

} // namespace platform
