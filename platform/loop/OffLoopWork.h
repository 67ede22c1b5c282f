#pragma once
// Work handed off the main loop that has not yet posted its end back to it: jobs on the pool of
// dispatchGlobal, and pieces queued to a thread of our own that writes a file (a film's encoder).
// A job counts until its `done` is posted, so once both are zero, what they bring back already
// waits on the loop. Cheap counters, read by tests that wait until the app is quiet.
#include <cstddef>

namespace ql::platform {

struct OffLoopWork {
  size_t poolJobs = 0;
  size_t fileWrites = 0;
};
OffLoopWork offLoopWork();

// A file-writing thread counts each piece it is handed, and each it has finished (the last one
// once its completion is posted).
void fileWritesQueued(size_t count);
void fileWritesDone(size_t count);

}  // namespace ql::platform
