/*
 * Checks how a later start of the program finds the one already running and hands it an activation
 * or its command-line parameters. Two table-driven suites cover the byte block that carries the
 * parameters; the rest, left out on Windows, runs real channels over a Unix socket. There
 * FirstInstance polls and services its channel on a thread of its own, while later channels and
 * RawCaller objects in the test thread wait for its answers. The channel that opens the shared
 * block first becomes the server, so a test creates its FirstInstance before it opens another
 * channel. The fixture points XDG_RUNTIME_DIR at a temporary folder, which keeps the fixed channel
 * names apart from a real instance.
 */
#include "core/platform/InstanceChannel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#ifndef _WIN32
#include "tests/support/TestFiles.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <latch>
#include <memory>
#include <mutex>
#include <optional>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#endif

namespace quillarc {
namespace {

using namespace std::string_literals;
using testing::ElementsAre;
using testing::IsEmpty;

// A row is checked in both directions, so block has to be the exact encoding and not just some
// bytes that decode to the same list.
struct BlockCase {
    // Becomes part of the test's name through the generator below; GoogleTest wants it unique
    // within the suite and made of letters, digits and underscores.
    const char* name;
    std::vector<std::string> parameters;
    std::string block;
};

// GoogleTest finds this function through the namespace of its argument, so it must stay beside the
// struct. Without it a failure would print the raw bytes of the row.
void PrintTo(const BlockCase& c, std::ostream* out) {
    *out << c.name;
}

class InstanceBlockTest : public testing::TestWithParam<BlockCase> {};

TEST_P(InstanceBlockTest, EveryTextEndsInZeroAndOneMoreZeroEndsTheBlock) {
    const BlockCase& c = GetParam();
    EXPECT_EQ(encodeInstanceParameters(c.parameters), c.block);
    EXPECT_EQ(decodeInstanceParameters(c.block), c.parameters);
}

// The s suffix keeps the literal's whole length, where a conversion from a plain pointer would
// stop at the first zero. "Several" comes to 7 + 21 + 2 bytes for the texts with their zeros and 1
// for the end, 31 in all. The UTF-8 literal is split before the "e" because a hex escape swallows
// every hex digit that follows, and "e" is one.
INSTANTIATE_TEST_SUITE_P(Blocks, InstanceBlockTest,
                         testing::Values(BlockCase{"Empty", {}, "\0"s},
                                         BlockCase{"Several",
                                                   {"-batch", "/home/u/Report 1.txt", "x"},
                                                   "-batch\0/home/u/Report 1.txt\0x\0\0"s},
                                         BlockCase{"Utf8",
                                                   {"/tmp/Gr\xC3\xB6\xC3\x9F"
                                                    "e.txt"},
                                                   "/tmp/Gr\xC3\xB6\xC3\x9F"
                                                   "e.txt\0\0"s}),
                         [](const testing::TestParamInfo<BlockCase>& param) {
                             return std::string(param.param.name);
                         });

// For decoding alone: blockSize cuts the buffer at places where a complete encoding would not end,
// so these rows cannot be checked in the other direction.
struct DecodeCase {
    const char* name;
    std::string buffer;
    std::size_t blockSize; // the block is the start of the buffer: nothing beyond may be read
    std::vector<std::string> parameters;
};

void PrintTo(const DecodeCase& c, std::ostream* out) {
    *out << c.name;
}

class InstanceBlockDecodeTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(InstanceBlockDecodeTest, ReadsOnlyWholeTextsWithinTheBlock) {
    const DecodeCase& c = GetParam();
    // The view shares the buffer instead of copying it, so the bytes after the cut really lie
    // there and would show up in the result if the decoder ran on.
    EXPECT_EQ(decodeInstanceParameters(std::string_view(c.buffer).substr(0, c.blockSize)), c.parameters);
}

// In "WithoutTheFinalZero" five of six bytes remain: "a", zero, "bc", zero. Both texts are whole,
// so both count. "CutInsideAText" leaves "a", zero, "bc", and as "bc" has no zero of its own it is
// dropped instead of being returned shortened. In the last row the second zero is an empty text,
// which ends the list before "b".
INSTANTIATE_TEST_SUITE_P(Blocks, InstanceBlockDecodeTest,
                         testing::Values(DecodeCase{"NoBytes", "a\0\0"s, 0, {}},
                                         DecodeCase{"WithoutTheFinalZero", "a\0bc\0\0"s, 5, {"a", "bc"}},
                                         DecodeCase{"CutInsideAText", "a\0bcdef\0\0"s, 4, {"a"}},
                                         DecodeCase{"CutInsideTheFirstText", "abc\0\0"s, 2, {}},
                                         DecodeCase{"EmptyTextEndsTheList", "a\0\0b\0\0"s, 6, {"a"}}),
                         [](const testing::TestParamInfo<DecodeCase>& param) {
                             return std::string(param.param.name);
                         });

#ifndef _WIN32

using test::ScopedEnv;
using test::TempFolder;
namespace fs = std::filesystem;

// Both names turn up as file names in the channel's folder: the socket is called kMapping, the
// lock file kMutex with ".lock" added. Tests below plant and look for files by these names.
constexpr const char* kMutex = "TestM";
constexpr const char* kMapping = "TestF";

struct Received {
    int activations = 0;
    // One inner list for each message, in order of arrival, so a message delivered twice or in
    // pieces would change the outer size.
    std::vector<std::vector<std::string>> parameters;
};

// The first instance, served on a thread of its own as a program serves it on its
// user-interface thread, so that the later instances' synchronous calls get their answers.
class FirstInstance {
public:
    // The shared block is opened here and not on the thread, so a test can connect as soon as the
    // constructor returns. mutexClaimedByOther_ and found_ are written before the thread starts
    // and not changed afterwards, which is why their getters take no lock.
    FirstInstance() {
        mutexClaimedByOther_ = channel_.claimMutex();
        InstanceChannel::Receivers receivers;
        // The test thread may read received_ while a message is being delivered, so both sides
        // lock receivedMutex_. It is separate from channelMutex_, which serve holds during
        // serviceIncoming: a receiver called from there could not lock that one again.
        receivers.activate = [this] {
            const std::lock_guard lock(receivedMutex_);
            ++received_.activations;
        };
        receivers.parameters = [this](std::vector<std::string> parameters) {
            const std::lock_guard lock(receivedMutex_);
            received_.parameters.push_back(std::move(parameters));
        };
        found_ = channel_.openSharedBlock(0, std::move(receivers));
        // Started last, once the channel is open, because serve uses it straight away.
        thread_ = std::thread([this] { serve(); });
    }
    // The order matters: set the flag, wait for the thread, and only then let the members go, as
    // serve still uses channel_. An idle thread sees the flag when its poll of 20 ms runs out.
    // Destroying a thread that was not joined would end the whole test program.
    ~FirstInstance() {
        stop_ = true;
        thread_.join();
    }
    // The receivers and the thread hold a pointer to this object, so a copy would leave them
    // working on the original.
    FirstInstance(const FirstInstance&) = delete;
    FirstInstance& operator=(const FirstInstance&) = delete;

    bool mutexClaimedByOther() const { return mutexClaimedByOther_; }
    bool found() const { return found_; }
    // Takes the lock that serve holds while it services, since the count is asked from the test
    // thread on the same channel.
    std::int32_t instanceCount() {
        const std::lock_guard lock(channelMutex_);
        return channel_.instanceCount();
    }
    // Returns a copy, so the test examines a fixed state while the thread may go on receiving.
    Received received() {
        const std::lock_guard lock(receivedMutex_);
        return received_;
    }

private:
    void serve() {
        while (!stop_) {
            pollfd entry{channel_.incomingDescriptor(), POLLIN, 0};
            // The timeout lets the loop look at stop_ even when nothing arrives. A result of 0
            // (timeout) or -1 (error, such as an interrupted call) just leads to the next round.
            if (::poll(&entry, 1, 20) > 0) {
                // Locked only after the poll has returned; held during the wait, it would make
                // instanceCount wait for up to 20 ms.
                const std::lock_guard lock(channelMutex_);
                channel_.serviceIncoming();
            }
        }
    }

    InstanceChannel channel_{kMutex, kMapping};
    bool mutexClaimedByOther_ = false;
    bool found_ = false;
    std::mutex channelMutex_;
    std::mutex receivedMutex_;
    Received received_;
    // Atomic because the destructor sets it on one thread while serve reads it on another.
    std::atomic<bool> stop_ = false;
    std::thread thread_;
};

class InstanceChannelTest : public testing::Test {
protected:
    std::string socketPath() const { return (runtime.path() / kMapping).string(); }

    // Must be declared before runtimeVariable, whose initialiser asks for its path; members are
    // initialised in the order of their declaration.
    TempFolder runtime;
    ScopedEnv runtimeVariable{"XDG_RUNTIME_DIR", runtime.path().string()};
};

TEST_F(InstanceChannelTest, ALaterStartFindsTheFirstAndIsCountedWhileItRuns) {
    // Held by pointer so that the test can end this instance halfway through.
    auto first = std::make_unique<FirstInstance>();
    EXPECT_FALSE(first->mutexClaimedByOther());
    EXPECT_FALSE(first->found());
    EXPECT_EQ(first->instanceCount(), 1);

    auto later = std::make_unique<InstanceChannel>(kMutex, kMapping);
    EXPECT_TRUE(later->claimMutex());
    EXPECT_TRUE(later->openSharedBlock(0, {}));
    EXPECT_TRUE(later->hasOtherInstance());
    EXPECT_EQ(later->otherWindow(), 0u);
    // A later instance does not listen, so it has no descriptor to poll.
    EXPECT_EQ(later->incomingDescriptor(), -1);
    // The count includes the asking instance: the first one and this one make 2.
    EXPECT_EQ(later->instanceCount(), 2);

    InstanceChannel third(kMutex, kMapping);
    EXPECT_TRUE(third.claimMutex());
    ASSERT_TRUE(third.openSharedBlock(0, {}));
    EXPECT_EQ(third.instanceCount(), 3);
    // Asked on the server's own side as well, to show that both ends agree on the number.
    EXPECT_EQ(first->instanceCount(), 3);

    later.reset();
    // Down from 3 to 2 as soon as the later channel is destroyed, with no step by the test to sign
    // it off.
    EXPECT_EQ(first->instanceCount(), 2);

    // When the first instance ends, the next start is the first one again.
    first.reset();
    EXPECT_FALSE(fs::exists(socketPath()));
    InstanceChannel next(kMutex, kMapping);
    EXPECT_FALSE(next.claimMutex());
    EXPECT_FALSE(next.openSharedBlock(0, {}));
    EXPECT_FALSE(next.hasOtherInstance());
    // The object called third still exists here, but it had announced itself to the instance that
    // ended, so the new first one counts just itself.
    EXPECT_EQ(next.instanceCount(), 1);
}

TEST_F(InstanceChannelTest, ActivationAndParametersReachTheFirstInstance) {
    FirstInstance first;
    InstanceChannel later(kMutex, kMapping);
    // No claimMutex beforehand: opening the shared block is enough to find the first instance.
    ASSERT_TRUE(later.openSharedBlock(0, {}));

    EXPECT_TRUE(later.sendActivation());
    const std::vector<std::string> parameters = {"-batch", "/tmp/Gr\xC3\xB6\xC3\x9F"
                                                           "e 1.txt"};
    EXPECT_TRUE(later.sendParameters(parameters));
    // Nothing to hand over is no message at all.
    EXPECT_TRUE(later.sendParameters({}));

    // No waiting loop is needed, because the sending calls return once the first instance has
    // answered.
    const Received received = first.received();
    EXPECT_EQ(received.activations, 1);
    EXPECT_THAT(received.parameters, ElementsAre(parameters));
}

TEST_F(InstanceChannelTest, OfStartsAtTheSameMomentExactlyOneIsTheFirst) {
    constexpr int kStarts = 8;
    // Built before the threads start, so that nothing but openSharedBlock runs in the race.
    std::vector<std::unique_ptr<InstanceChannel>> channels;
    for (int i = 0; i < kStarts; ++i)
        channels.push_back(std::make_unique<InstanceChannel>(kMutex, kMapping));
    // A vector of char and not of bool: the threads write neighbouring elements at the same time,
    // and vector<bool> packs several into one byte, which would be a data race.
    std::vector<char> found(kStarts);
    std::latch ready(kStarts);
    std::vector<std::thread> starts;
    for (int i = 0; i < kStarts; ++i) {
        // The index is captured by value because the loop goes on changing it. The references stay
        // valid since the threads are joined before these locals go.
        starts.emplace_back([&, i] {
            // Holds each thread until the eighth has arrived, so the openings fall as close
            // together as possible.
            ready.arrive_and_wait();
            found[static_cast<std::size_t>(i)] =
                channels[static_cast<std::size_t>(i)]->openSharedBlock(0, {});
        });
    }
    // Nobody calls serviceIncoming in this test, so openSharedBlock has to come back without that
    // help in every channel, or this join would hang. After it the results can be read without a
    // lock.
    for (std::thread& start : starts)
        start.join();

    // A 0 means "found nobody", which is what the first instance gets; the other seven must have
    // found it. The listening descriptors are counted as a second, independent sign.
    EXPECT_EQ(std::count(found.begin(), found.end(), 0), 1);
    const auto listening = std::count_if(channels.begin(), channels.end(), [](const auto& channel) {
        return channel->incomingDescriptor() >= 0;
    });
    EXPECT_EQ(listening, 1);
}

TEST_F(InstanceChannelTest, WithoutAFirstInstanceNothingIsDelivered) {
    InstanceChannel alone(kMutex, kMapping);
    EXPECT_FALSE(alone.sendActivation());
    EXPECT_FALSE(alone.sendParameters({"x"}));
    // Before the shared block is opened a channel does not even count itself.
    EXPECT_EQ(alone.instanceCount(), 0);
    ASSERT_FALSE(alone.openSharedBlock(0, {}));
    // Being the first is no help either: there is still nobody else to receive the message.
    EXPECT_FALSE(alone.sendActivation());
    EXPECT_FALSE(alone.sendParameters({"x"}));
}

// The path and its closing zero must fit into sun_path, which holds 108 bytes on Linux, so the
// temporary folder may not be nested too deeply.
sockaddr_un addressOf(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

// A socket file as a crashed first instance leaves it: bound, never removed, nobody listening.
void leaveStaleSocket(const std::string& path) {
    // Closing the descriptor leaves the file behind, since bind creates it and only an unlink
    // removes it. The function returns void because a failing ASSERT leaves it with a plain
    // return.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un address = addressOf(path);
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
}

TEST_F(InstanceChannelTest, TheSocketAndLockOfACrashedInstanceAreTakenOver) {
    leaveStaleSocket(socketPath());
    test::writeFile(runtime.path() / (std::string(kMutex) + ".lock"), "");

    FirstInstance first;
    // The lock file exists but no process holds it, so its mere presence must not count as a
    // claim.
    EXPECT_FALSE(first.mutexClaimedByOther());
    EXPECT_FALSE(first.found());
    InstanceChannel later(kMutex, kMapping);
    ASSERT_TRUE(later.openSharedBlock(0, {}));
    EXPECT_TRUE(later.sendActivation());
    EXPECT_EQ(first.received().activations, 1);
}

// A caller that speaks the wire format directly, as a first instance's counterpart on
// another build would: three native 32-bit values, the data, a 32-bit answer.
class RawCaller {
public:
    explicit RawCaller(const std::string& path) : fd_(::socket(AF_UNIX, SOCK_STREAM, 0)) {
        // Only a safety bound, should the first instance never answer.
        const timeval timeout{60, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        const sockaddr_un address = addressOf(path);
        // The kernel accepts the connection into the listener's queue, so success here does not
        // yet mean that the first instance has taken the caller.
        connected_ = ::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawCaller() { ::close(fd_); }
    RawCaller(const RawCaller&) = delete;
    RawCaller& operator=(const RawCaller&) = delete;

    bool connected() const { return connected_; }
    // MSG_NOSIGNAL turns a write to a dropped connection into an error, where SIGPIPE would end
    // the test program. The result is not looked at; tests judge by the answer.
    void send(std::string_view bytes) const { ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
    // The answer, or nothing when the first instance dropped the caller.
    std::optional<std::int32_t> answer() const {
        std::int32_t value = 0;
        std::size_t have = 0;
        // A stream may deliver the four bytes in pieces, so reading goes on at the offset reached.
        while (have < sizeof value) {
            const ssize_t count = ::recv(fd_, reinterpret_cast<char*>(&value) + have, sizeof value - have, 0);
            // 0 means the other side closed, -1 a timeout or a reset connection. Either way there
            // is no complete answer, even if some bytes had come.
            if (count <= 0)
                return std::nullopt;
            have += static_cast<std::size_t>(count);
        }
        return value;
    }

private:
    int fd_;
    bool connected_ = false;
};

// The size is passed apart from the data so that a row can announce more bytes than it sends. The
// header takes 12 bytes in the machine's own byte order.
std::string frame(std::uint32_t message, std::uint32_t identifier, std::uint32_t size,
                  std::string_view data) {
    const std::uint32_t header[] = {message, identifier, size};
    return std::string(reinterpret_cast<const char*>(header), sizeof header) + std::string(data);
}

struct CallerCase {
    const char* name;
    std::string bytes;
    std::optional<std::int32_t> answer; // nothing: dropped without an answer
    int activations;
    std::vector<std::vector<std::string>> parameters;
};

void PrintTo(const CallerCase& c, std::ostream* out) {
    *out << c.name;
}

class InstanceChannelCallerTest : public InstanceChannelTest,
                                  public testing::WithParamInterface<CallerCase> {};

TEST_P(InstanceChannelCallerTest, EachCallerIsAnsweredOrDroppedAndTheFirstGoesOnServing) {
    const CallerCase& c = GetParam();
    FirstInstance first;
    {
        RawCaller caller(socketPath());
        ASSERT_TRUE(caller.connected());
        caller.send(c.bytes);
        // This also waits until the first instance is done with the caller, so received() below is
        // complete. Rows that send too little keep their connection open, and their empty answer
        // comes only when the first instance gives up on them.
        EXPECT_EQ(caller.answer(), c.answer);
    }
    Received received = first.received();
    EXPECT_EQ(received.activations, c.activations);
    EXPECT_EQ(received.parameters, c.parameters);

    InstanceChannel later(kMutex, kMapping);
    ASSERT_TRUE(later.openSharedBlock(0, {}));
    EXPECT_TRUE(later.sendParameters({"after"}));
    received = first.received();
    ASSERT_FALSE(received.parameters.empty());
    // Looks at the last entry, because the "Parameters" row has already left one before it.
    EXPECT_THAT(received.parameters.back(), ElementsAre("after"));
}

// 4 bytes for "-cl" and its zero, 6 for "a.txt" and its zero, 1 for the end: the 11 that the
// frames below announce.
const std::string kBlock = "-cl\0a.txt\0\0"s;

// The answer tells the kinds apart: 0 for an activation, 1 for a block, even when its identifier
// is not the expected one and nothing is delivered. "Garbage" has 18 bytes, so its first 12 are
// taken as a header with an unknown message. "HeaderCutShort" stops after 7 of 12 bytes, and the
// last row sends 11 of the 100 it announces.
INSTANTIATE_TEST_SUITE_P(
    Callers, InstanceChannelCallerTest,
    testing::Values(
        CallerCase{"Activation", frame(1134, 0, 0, {}), 0, 1, {}},
        CallerCase{"Parameters", frame(74, 380329, 11, kBlock), 1, 0, {{"-cl", "a.txt"}}},
        CallerCase{"OtherCopyDataIsAnsweredButNotDelivered", frame(74, 7, 11, kBlock), 1, 0, {}},
        CallerCase{"Silent", "", std::nullopt, 0, {}},
        CallerCase{"Garbage", "GET / HTTP/1.0\r\n\r\n", std::nullopt, 0, {}},
        CallerCase{"HeaderCutShort", frame(1134, 0, 0, {}).substr(0, 7), std::nullopt, 0, {}},
        CallerCase{"UnknownMessage", frame(1135, 0, 0, {}), std::nullopt, 0, {}},
        CallerCase{"ActivationWithData", frame(1134, 0, 3, "abc"), std::nullopt, 0, {}},
        CallerCase{"BlockTooLarge", frame(74, 380329, 2 * 1024 * 1024, kBlock), std::nullopt, 0, {}},
        CallerCase{"BlockShorterThanAnnounced", frame(74, 380329, 100, kBlock), std::nullopt, 0, {}}),
    [](const testing::TestParamInfo<CallerCase>& param) { return std::string(param.param.name); });

// Local programs that connect and never say a word take places of the first instance only
// until their deadline; a later start's messages get through meanwhile, also when there are
// more of them than places.
class InstanceChannelSilentCallersTest : public InstanceChannelTest,
                                         public testing::WithParamInterface<int> {};

TEST_P(InstanceChannelSilentCallersTest, ALaterStartIsServedWhileSilentCallersHoldConnections) {
    FirstInstance first;
    // Keeps the callers alive to the end of the test; destroying one would close its connection
    // and give its place back.
    std::vector<std::unique_ptr<RawCaller>> silent;
    for (int i = 0; i < GetParam(); ++i) {
        silent.push_back(std::make_unique<RawCaller>(socketPath()));
        ASSERT_TRUE(silent.back()->connected());
    }

    InstanceChannel later(kMutex, kMapping);
    ASSERT_TRUE(later.openSharedBlock(0, {}));
    EXPECT_TRUE(later.sendActivation());
    EXPECT_TRUE(later.sendParameters({"-cl", "a.txt"}));
    const Received received = first.received();
    EXPECT_EQ(received.activations, 1);
    EXPECT_THAT(received.parameters, ElementsAre(ElementsAre("-cl", "a.txt")));
}

INSTANTIATE_TEST_SUITE_P(Crowds, InstanceChannelSilentCallersTest, testing::Values(40, 100),
                         [](const testing::TestParamInfo<int>& param) {
                             return std::to_string(param.param) + "Silent";
                         });

TEST_F(InstanceChannelTest, TheFirstInstanceCountsABoundedNumberOfAnnouncedInstances) {
    FirstInstance first;
    // Each announced instance keeps its connection open, so without a bound a local program
    // could take every descriptor of the first instance.
    constexpr int kAnnouncements = 300;
    std::vector<std::unique_ptr<RawCaller>> announced;
    for (int i = 0; i < kAnnouncements; ++i) {
        announced.push_back(std::make_unique<RawCaller>(socketPath()));
        ASSERT_TRUE(announced.back()->connected());
        announced.back()->send(frame(0, 0, 0, {}));
    }
    // Each caller is asked in turn and waits until it is answered or dropped, so the count is
    // final afterwards.
    const auto counted = std::count_if(announced.begin(), announced.end(),
                                       [](const auto& caller) { return caller->answer().has_value(); });
    EXPECT_GT(counted, 0);
    // 300 / 3 allows at most 100. The exact limit is left open, so it can change below that
    // without touching this test.
    EXPECT_LE(counted, kAnnouncements / 3);
    // Only the answered callers are counted, plus the first instance itself; a dropped one must
    // not stay in the number.
    EXPECT_EQ(first.instanceCount(), 1 + counted);

    InstanceChannel later(kMutex, kMapping);
    ASSERT_TRUE(later.openSharedBlock(0, {}));
    // The counted callers still hold their connections here, and a real message must get through
    // all the same.
    EXPECT_TRUE(later.sendParameters({"after"}));
    EXPECT_THAT(first.received().parameters, ElementsAre(ElementsAre("after")));
}

// What a first instance without a free descriptor reports from its own process.
struct ExhaustedRun {
    // 0 when the set-up worked; 1 if the channel was not the first, 2 if descriptors ran out for
    // another reason than the limit, 3 if the exchange with the parent failed. The parent starts
    // from -1, which stays when no report arrives.
    int setUpFailure = 0;
    int wakeUpsWhileExhausted = 0;
    long cpuMicrosecondsWhileExhausted = 0;
    int activations = 0;
};

// User and system time of the whole process, so threads that the channel may run are included. 1 s
// and 250000 µs give 1250000.
long cpuMicroseconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto micro = [](const timeval& time) { return time.tv_sec * 1000000L + time.tv_usec; };
    return micro(usage.ru_utime) + micro(usage.ru_stime);
}

// Runs in a child process: the first instance with a low descriptor limit, all of it taken,
// while the parent's caller waits; then the descriptors come back.
ExhaustedRun runExhaustedFirstInstance(int fromParent, int toParent) {
    ExhaustedRun run;
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    // Keeps a limit that is already lower. The low value makes the loop below end soon, and as
    // this is the child, the test program's own limit is untouched.
    limit.rlim_cur = std::min<rlim_t>(limit.rlim_cur, 256);
    ::setrlimit(RLIMIT_NOFILE, &limit);

    InstanceChannel channel(kMutex, kMapping);
    InstanceChannel::Receivers receivers;
    receivers.activate = [&run] { ++run.activations; };
    if (channel.claimMutex() || channel.openSharedBlock(0, std::move(receivers))) {
        run.setUpFailure = 1;
        return run;
    }
    std::vector<int> taken;
    for (int fd = ::dup(fromParent); fd >= 0; fd = ::dup(fromParent))
        taken.push_back(fd);
    // EMFILE says that the process limit was reached. After any other error the table might not be
    // full, and the measurement would prove nothing.
    if (errno != EMFILE) {
        run.setUpFailure = 2;
        return run;
    }
    char byte = 'r';
    // Tells the parent that the table is full, then waits until its caller has connected and sent.
    // Measuring earlier could miss the caller altogether.
    if (::write(toParent, &byte, 1) != 1 || ::read(fromParent, &byte, 1) != 1) {
        run.setUpFailure = 3;
        return run;
    }

    // The caller is waiting and cannot be accepted. The wait is only as long as it takes a
    // spinning server to show itself; nothing here depends on how fast anything runs.
    const auto serve = [&channel](int timeoutMs) {
        pollfd entry{channel.incomingDescriptor(), POLLIN, 0};
        if (::poll(&entry, 1, timeoutMs) <= 0)
            return false;
        channel.serviceIncoming();
        return true;
    };
    const long cpuBefore = cpuMicroseconds();
    const auto exhaustedUntil = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (std::chrono::steady_clock::now() < exhaustedUntil)
        run.wakeUpsWhileExhausted += serve(50) ? 1 : 0;
    run.cpuMicrosecondsWhileExhausted = cpuMicroseconds() - cpuBefore;

    for (const int fd : taken)
        ::close(fd);
    // Only a safety bound, should the caller never be served.
    const auto safety = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Closing the duplicates makes room to accept the waiting caller; its activation ends this
    // loop.
    while (run.activations == 0 && std::chrono::steady_clock::now() < safety)
        serve(100);
    return run;
}

TEST_F(InstanceChannelTest, WithoutFreeDescriptorsTheFirstInstanceRestsAndServesWhenTheyReturn) {
    int toChild[2];
    int fromChild[2];
    ASSERT_EQ(::pipe(toChild), 0);
    ASSERT_EQ(::pipe(fromChild), 0);
    // The child makes no test assertions. It reports through the pipe and leaves with _exit, which
    // skips the destructors and exit handlers copied from the parent, among them that of the
    // shared temporary folder.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(toChild[1]);
        ::close(fromChild[0]);
        const ExhaustedRun run = runExhaustedFirstInstance(toChild[0], fromChild[1]);
        const bool reported = ::write(fromChild[1], &run, sizeof run) == sizeof run;
        ::_exit(reported ? 0 : 1);
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);

    char byte = 0;
    std::optional<std::int32_t> answer;
    if (::read(fromChild[0], &byte, 1) == 1) {
        RawCaller caller(socketPath());
        EXPECT_TRUE(caller.connected());
        caller.send(frame(1134, 0, 0, {}));
        // Sent only after the caller's message, so the child starts measuring with a request
        // already waiting.
        EXPECT_EQ(::write(toChild[1], &byte, 1), 1);
        answer = caller.answer();
    }
    ExhaustedRun run;
    run.setUpFailure = -1;
    // Repeats only when a signal interrupted the read.
    while (::read(fromChild[0], &run, sizeof run) < 0 && errno == EINTR) {
    }
    ::close(toChild[1]);
    ::close(fromChild[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // Checked first because the other figures mean nothing after a failed set-up.
    ASSERT_EQ(run.setUpFailure, 0);
    // No message could arrive, so the user-interface side was never woken, and the server did
    // not spin on the caller it could not accept: a spinning one uses its core to the full.
    EXPECT_EQ(run.wakeUpsWhileExhausted, 0);
    // Half of the one second measured; a loop without rest would come close to 1000000.
    EXPECT_LT(run.cpuMicrosecondsWhileExhausted, 500000);
    EXPECT_EQ(run.activations, 1);
    EXPECT_EQ(answer, 0);
}

// Without a runtime folder the channel uses a folder of its own in the temporary folder, and
// only when nobody else can have put anything there; otherwise the start goes on alone.
enum class Prepared { Nothing, OwnPrivate, OpenToOthers, Link, OtherOwner };

struct FallbackCase {
    const char* name;
    // No value unsets the variable; a relative path has to be treated in the same way.
    std::optional<std::string> runtimeVariable;
    Prepared prepared;
    bool usable;
};

void PrintTo(const FallbackCase& c, std::ostream* out) {
    *out << c.name;
}

class InstanceFallbackFolderTest : public testing::TestWithParam<FallbackCase> {};

TEST_P(InstanceFallbackFolderTest, ThePrivateFolderIsUsedOnlyWhenItIsSafe) {
    const FallbackCase& c = GetParam();
    TempFolder temp;
    const ScopedEnv tempVariable("TMPDIR", temp.path().string());
    const ScopedEnv runtimeVariable("XDG_RUNTIME_DIR", c.runtimeVariable);
    // The user's number in the name keeps users who share one temporary folder apart.
    const fs::path folder = temp.path() / ("quillarc-" + std::to_string(::getuid()));
    switch (c.prepared) {
    case Prepared::Nothing:
        break;
    case Prepared::OwnPrivate:
        ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
        break;
    case Prepared::OpenToOthers:
        ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
        // Set separately because mkdir applies the umask: with 022 a request for 0777 would give
        // 0755.
        ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
        break;
    case Prepared::Link:
        // The target has the right owner and mode, so the link itself is the one thing that can
        // cause the refusal.
        fs::create_directory(temp.path() / "elsewhere");
        ::chmod((temp.path() / "elsewhere").c_str(), 0700);
        fs::create_directory_symlink(temp.path() / "elsewhere", folder);
        break;
    case Prepared::OtherOwner:
        // Only the administrator can give a folder away.
        if (::geteuid() != 0)
            GTEST_SKIP() << "handing a folder to another user needs root";
        ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
        ASSERT_EQ(::chown(folder.c_str(), 12345, 12345), 0);
        break;
    }

    InstanceChannel channel(kMutex, kMapping);
    // Never "another instance runs" because of a folder that someone else prepared.
    EXPECT_FALSE(channel.claimMutex());
    EXPECT_FALSE(channel.openSharedBlock(0, {}));
    EXPECT_FALSE(channel.hasOtherInstance());
    EXPECT_EQ(channel.incomingDescriptor() >= 0, c.usable);
    EXPECT_EQ(fs::exists(folder / kMapping), c.usable);
    EXPECT_EQ(fs::exists(folder / (std::string(kMutex) + ".lock")), c.usable);
    if (c.prepared == Prepared::Link) {
        EXPECT_TRUE(fs::is_empty(temp.path() / "elsewhere")) << "nothing is made through the link";
    }
    if (c.usable) {
        // The word struct is required, since stat is also the name of a function.
        struct stat info {};
        // lstat looks at the folder itself and would show a link as a link.
        ASSERT_EQ(::lstat(folder.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        ASSERT_EQ(::lstat((folder / kMapping).c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Folders, InstanceFallbackFolderTest,
    testing::Values(FallbackCase{"Created", std::nullopt, Prepared::Nothing, true},
                    FallbackCase{"RelativeRuntimeFolderIgnored", "run/user", Prepared::Nothing, true},
                    FallbackCase{"Existing", std::nullopt, Prepared::OwnPrivate, true},
                    FallbackCase{"OpenToOthers", std::nullopt, Prepared::OpenToOthers, false},
                    FallbackCase{"SymbolicLink", std::nullopt, Prepared::Link, false},
                    FallbackCase{"OwnedByAnotherUser", std::nullopt, Prepared::OtherOwner, false}),
    [](const testing::TestParamInfo<FallbackCase>& param) { return std::string(param.param.name); });

#endif

} // namespace
} // namespace quillarc
