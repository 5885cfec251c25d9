// Descriptors 0 to 2 as the host was started with them: a closed one is taken over by /dev/null.
#pragma once

namespace host {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so that no file the host or
// the library opens later takes its place (and results and messages never trade places). Call it
// first thing in main. Returns false when one could not be opened.
bool openClosedStandardDescriptors();

// True when descriptor fd (0 to 2) was closed when the host started.
bool closedAtStart(int fd);

}  // namespace host
