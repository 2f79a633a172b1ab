#pragma once

namespace quillarc {

// Keeps this process out of core and crash dumps: a dump of the running program would hold the
// shown and the copied password and the random bytes they were drawn from, in a file that
// outlives the program. Called first thing in main, before any password exists.
//
// Unix: the process becomes non-dumpable on Linux, which also keeps other processes of the same
// user from attaching to it, and its core size limit becomes 0 for good (soft and hard limit),
// so that a system that dumps non-dumpable processes anyway writes nothing either.
//
// Windows: a crash ends the process before Windows Error Reporting or a registered debugger
// gets it, and without the error dialog. A fail-fast exit (the C runtime or the heap finding
// corrupted memory) goes to Windows Error Reporting past any handler of the process; its
// report leaves the heap out, where the passwords are, but keeps the stacks.
void disableCoreDumps();

} // namespace quillarc
