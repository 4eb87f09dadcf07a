#pragma once
// The end of the process when teardowns in the background have not finished in time (a source
// blocked in open() on a FIFO, a wedged device, a device listing that hangs): such a thread can
// be neither joined nor stopped, and running the destructors of what it still uses would wait
// for it or pull its objects from under it. The snapshots are written atomically and nothing
// else is kept, so there is nothing left to save.

#include <string>
#include <vector>

// Says on stderr what was left running, flushes every stdio stream and ends the process with
// `exit_code` at once, running no destructor and no exit handler.
[[noreturn]] void EndWithoutWaiting(int exit_code, const std::vector<std::string>& left);
