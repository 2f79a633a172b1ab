#pragma once

namespace quillarc {

#ifndef _WIN32
// Keeps this process out of core dumps: a dump of the running program would hold the shown
// and the copied password and the random bytes they were drawn from, in a file that outlives
// the program. The process becomes non-dumpable on Linux, which also keeps other processes of
// the same user from attaching to it, and its core size limit becomes 0 for good (soft and
// hard limit), so that a system that dumps non-dumpable processes anyway writes nothing either.
// Called first thing in main, before any password exists.
void disableCoreDumps();
#endif

} // namespace quillarc
