// The process protection at start, tried in a child process so that the test runner itself
// stays dumpable and keeps its limits.
#include "core/platform/CoreDumps.h"

#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quillarc {
namespace {

// What the child finds after the call, one bit each, as its exit status.
constexpr int kStillDumpable = 1;
constexpr int kSoftLimitLeft = 2;
constexpr int kHardLimitLeft = 4;
constexpr int kLimitRaisedAgain = 8;

TEST(CoreDumps, AreTurnedOffForGood) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A limit that allows dumps first, so that the call has something to take away.
        const rlimit generous{RLIM_INFINITY, RLIM_INFINITY};
        ::setrlimit(RLIMIT_CORE, &generous);
        ::prctl(PR_SET_DUMPABLE, 1, 0, 0, 0);
        disableCoreDumps();
        int found = 0;
        if (::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) != 0)
            found |= kStillDumpable;
        rlimit limit{};
        ::getrlimit(RLIMIT_CORE, &limit);
        if (limit.rlim_cur != 0)
            found |= kSoftLimitLeft;
        if (limit.rlim_max != 0)
            found |= kHardLimitLeft;
        // Code that runs later in the process cannot turn them back on, short of privileges.
        const rlimit again{1 << 20, 1 << 20};
        if (::getuid() != 0 && ::setrlimit(RLIMIT_CORE, &again) == 0)
            found |= kLimitRaisedAgain;
        ::_exit(found);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: still dumpable, 2: soft limit, 4: hard limit, 8: raised again";
}

} // namespace
} // namespace quillarc
