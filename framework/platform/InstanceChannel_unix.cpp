#include "InstanceChannel.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <utility>

// The first instance listens on a local socket; every later start connects once to announce
// itself (that connection stays open while it runs, so the first instance can count it) and
// makes one short connection per message. A message is a frame of three native 32-bit
// values (message number, identifier, size of the data) followed by the data; the answer is
// one 32-bit value, as the result of a window message would be.

namespace quillarc {

namespace {

using Clock = std::chrono::steady_clock;

// A later start announces itself; the answer is the count of running instances.
constexpr std::uint32_t kJoinMessage = 0;
// The number of WM_COPYDATA, so that both platforms speak of the same messages.
constexpr std::uint32_t kCopyDataMessage = 0x004A;
constexpr std::size_t kFrameHeaderSize = 12;
// Command lines are far smaller; anything beyond is no caller of ours.
constexpr std::uint32_t kMaxBlockSize = 1024 * 1024;
// The first instance serves callers on its user-interface thread: a caller that does not
// deliver within this time is dropped.
constexpr std::chrono::milliseconds kServeTimeout{1000};
// A later start waits this long for the first instance, which may be busy for a moment.
constexpr std::chrono::milliseconds kAnswerTimeout{10000};
// Callers served per call, so that a flood of connections cannot hold the first instance.
constexpr int kCallersPerService = 16;

class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        if (this != &other) {
            reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    void reset() {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
};

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// The user's runtime folder; without one, a folder of our own under the temporary folder,
// accepted only when it is a real folder that belongs to the user and that nobody else may
// enter (another user could otherwise plant a socket or a lock file there).
std::string runtimeFolder() {
    const std::string runtime = environment("XDG_RUNTIME_DIR");
    if (!runtime.empty() && runtime.front() == '/')
        return runtime;
    std::string temp = environment("TMPDIR");
    if (temp.empty() || temp.front() != '/')
        temp = "/tmp";
    const std::string folder = temp + "/quillarc-" + std::to_string(::getuid());
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid() ||
        (info.st_mode & 077) != 0)
        return {};
    return folder;
}

// A name becomes a file name in the runtime folder and must stay there.
bool usableName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// Close-on-exec, so that programs started from here never inherit the lock or the socket,
// and non-blocking, so that every wait has an end.
bool prepare(int fd) {
    const int descriptorFlags = ::fcntl(fd, F_GETFD);
    const int statusFlags = ::fcntl(fd, F_GETFL);
    return descriptorFlags >= 0 && statusFlags >= 0 &&
           ::fcntl(fd, F_SETFD, descriptorFlags | FD_CLOEXEC) == 0 &&
           ::fcntl(fd, F_SETFL, statusFlags | O_NONBLOCK) == 0;
}

Descriptor openLockFile(const std::string& path) {
    return Descriptor(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
}

bool waitFor(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        const auto remaining = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (remaining <= 0)
            return false;
        pollfd entry{fd, events, 0};
        const int ready = ::poll(&entry, 1, static_cast<int>(remaining));
        if (ready > 0)
            return true;
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

bool readAll(int fd, char* data, std::size_t size, Clock::time_point deadline) {
    while (size > 0) {
        const ssize_t count = ::recv(fd, data, size, 0);
        if (count > 0) {
            data += count;
            size -= static_cast<std::size_t>(count);
        } else if (count == 0) {
            return false;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (!waitFor(fd, POLLIN, deadline))
                return false;
        } else if (errno != EINTR) {
            return false;
        }
    }
    return true;
}

bool writeAll(int fd, const char* data, std::size_t size, Clock::time_point deadline) {
    while (size > 0) {
        // A caller that has gone away must not end this process with SIGPIPE.
        const ssize_t count = ::send(fd, data, size, MSG_NOSIGNAL);
        if (count >= 0) {
            data += count;
            size -= static_cast<std::size_t>(count);
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (!waitFor(fd, POLLOUT, deadline))
                return false;
        } else if (errno != EINTR) {
            return false;
        }
    }
    return true;
}

bool writeFrame(int fd, std::uint32_t message, std::uint32_t identifier, std::string_view data,
                Clock::time_point deadline) {
    const std::uint32_t header[] = {message, identifier, static_cast<std::uint32_t>(data.size())};
    std::string frame(kFrameHeaderSize, '\0');
    std::memcpy(frame.data(), header, kFrameHeaderSize);
    frame += data;
    return writeAll(fd, frame.data(), frame.size(), deadline);
}

bool writeAnswer(int fd, std::int32_t answer, Clock::time_point deadline) {
    char bytes[sizeof answer];
    std::memcpy(bytes, &answer, sizeof answer);
    return writeAll(fd, bytes, sizeof bytes, deadline);
}

std::optional<std::int32_t> readAnswer(int fd, Clock::time_point deadline) {
    char bytes[sizeof(std::int32_t)];
    if (!readAll(fd, bytes, sizeof bytes, deadline))
        return std::nullopt;
    std::int32_t answer = 0;
    std::memcpy(&answer, bytes, sizeof answer);
    return answer;
}

bool socketAddress(const std::string& path, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// Connects to the first instance; on failure error holds the reason (ENOENT: nobody has
// listened here, ECONNREFUSED: the socket of an instance that has ended).
Descriptor connectTo(const std::string& path, int& error) {
    sockaddr_un address{};
    if (!socketAddress(path, address)) {
        error = ENAMETOOLONG;
        return {};
    }
    Descriptor connection(::socket(AF_UNIX, SOCK_STREAM, 0));
    if (!connection.valid() || !prepare(connection.get())) {
        error = errno;
        return {};
    }
    const auto deadline = Clock::now() + kAnswerTimeout;
    for (;;) {
        if (::connect(connection.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
            return connection;
        error = errno;
        if (error == EINPROGRESS) {
            int result = 0;
            socklen_t length = sizeof result;
            if (!waitFor(connection.get(), POLLOUT, deadline) ||
                ::getsockopt(connection.get(), SOL_SOCKET, SO_ERROR, &result, &length) != 0) {
                error = ETIMEDOUT;
                return {};
            }
            error = result;
            return result == 0 ? std::move(connection) : Descriptor();
        }
        // A full queue of waiting callers: the first instance is busy, not gone.
        if (error != EAGAIN || Clock::now() >= deadline)
            return {};
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Held while a start looks for the first instance and, finding none, takes the socket's
// place: two starts at the same moment must not both remove a stale socket and listen.
Descriptor lockForLookUp(const std::string& path) {
    Descriptor lock = openLockFile(path);
    if (!lock.valid())
        return {};
    const auto deadline = Clock::now() + kAnswerTimeout;
    while (::flock(lock.get(), LOCK_EX | LOCK_NB) != 0) {
        if ((errno != EWOULDBLOCK && errno != EINTR) || Clock::now() >= deadline)
            return {};
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return lock;
}

bool stillConnected(int fd) {
    pollfd entry{fd, POLLIN, 0};
    if (::poll(&entry, 1, 0) <= 0)
        return true;
    if ((entry.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0)
        return false;
    char byte = 0;
    return ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) != 0;
}

} // namespace

struct InstanceChannel::State {
    std::string mutexName;
    std::string mappingName;
    Descriptor mutex;

    // First instance.
    Descriptor listener;
    std::string socketPath;
    dev_t socketDevice = 0;
    ino_t socketInode = 0;
    std::vector<Descriptor> laterInstances;
    Receivers receivers;

    // Later instance.
    Descriptor presence;
    mutable std::optional<std::int32_t> announcedCount;

    std::int32_t runningCount() const {
        std::int32_t count = 1;
        for (const Descriptor& later : laterInstances)
            count += stillConnected(later.get()) ? 1 : 0;
        return count;
    }

    std::optional<std::int32_t> request(std::uint32_t message, std::uint32_t identifier,
                                        std::string_view data) {
        int error = 0;
        const Descriptor connection = connectTo(socketPath, error);
        const auto deadline = Clock::now() + kAnswerTimeout;
        if (!connection.valid() || !writeFrame(connection.get(), message, identifier, data, deadline))
            return std::nullopt;
        return readAnswer(connection.get(), deadline);
    }

    void serve(Descriptor caller) {
        const auto deadline = Clock::now() + kServeTimeout;
        std::uint32_t header[3] = {};
        char bytes[kFrameHeaderSize];
        if (!readAll(caller.get(), bytes, sizeof bytes, deadline))
            return;
        std::memcpy(header, bytes, sizeof header);
        const auto [message, identifier, size] = header;

        if (message == kJoinMessage && size == 0) {
            laterInstances.push_back(std::move(caller));
            writeAnswer(laterInstances.back().get(), runningCount(), deadline);
        } else if (message == kInstanceActivationMessage && size == 0) {
            if (receivers.activate)
                receivers.activate();
            writeAnswer(caller.get(), 0, deadline);
        } else if (message == kCopyDataMessage && size <= kMaxBlockSize) {
            std::string block(size, '\0');
            if (!readAll(caller.get(), block.data(), block.size(), deadline))
                return;
            if (identifier == kInstanceParametersIdentifier && receivers.parameters)
                receivers.parameters(decodeInstanceParameters(block));
            writeAnswer(caller.get(), 1, deadline);
        }
        // Anything else is no caller of ours and is dropped without an answer.
    }
};

InstanceChannel::InstanceChannel(std::string mutexName, std::string mappingName)
    : state_(std::make_unique<State>()) {
    state_->mutexName = std::move(mutexName);
    state_->mappingName = std::move(mappingName);
}

InstanceChannel::~InstanceChannel() {
    // The socket file goes with the first instance, unless a later first instance already
    // took its place after this one stopped answering.
    struct stat info {};
    if (state_->listener.valid() && ::lstat(state_->socketPath.c_str(), &info) == 0 &&
        info.st_dev == state_->socketDevice && info.st_ino == state_->socketInode)
        ::unlink(state_->socketPath.c_str());
}

bool InstanceChannel::claimMutex() {
    if (state_->mutex.valid())
        return false;
    const std::string folder = runtimeFolder();
    if (folder.empty() || !usableName(state_->mutexName))
        return true;
    Descriptor lock = openLockFile(folder + "/" + state_->mutexName + ".lock");
    // The lock belongs to this open file, so the system releases it when the process ends in
    // whatever way; a file left behind by a crash blocks nobody.
    if (!lock.valid() || ::flock(lock.get(), LOCK_EX | LOCK_NB) != 0)
        return true;
    state_->mutex = std::move(lock);
    return false;
}

bool InstanceChannel::openSharedBlock(std::uintptr_t /*ownWindow*/, Receivers receivers) {
    State& state = *state_;
    if (state.presence.valid())
        return true;
    if (state.listener.valid())
        return false;
    const std::string folder = runtimeFolder();
    if (folder.empty() || !usableName(state.mappingName))
        return false;
    state.socketPath = folder + "/" + state.mappingName;
    sockaddr_un address{};
    if (!socketAddress(state.socketPath, address))
        return false;
    const Descriptor lookUp = lockForLookUp(state.socketPath + ".lock");
    if (!lookUp.valid())
        return false;

    int error = 0;
    Descriptor connection = connectTo(state.socketPath, error);
    if (connection.valid()) {
        if (!writeFrame(connection.get(), kJoinMessage, 0, {}, Clock::now() + kAnswerTimeout))
            return false;
        state.presence = std::move(connection);
        return true;
    }
    if (error != ENOENT && error != ECONNREFUSED)
        return false;
    // Nobody answers: the socket, if any, is left from an instance that crashed.
    if (error == ECONNREFUSED)
        ::unlink(state.socketPath.c_str());

    Descriptor listener(::socket(AF_UNIX, SOCK_STREAM, 0));
    struct stat info {};
    if (!listener.valid() || !prepare(listener.get()) ||
        ::bind(listener.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return false;
    if (::chmod(state.socketPath.c_str(), 0600) != 0 || ::listen(listener.get(), SOMAXCONN) != 0 ||
        ::lstat(state.socketPath.c_str(), &info) != 0) {
        ::unlink(state.socketPath.c_str());
        return false;
    }
    state.socketDevice = info.st_dev;
    state.socketInode = info.st_ino;
    state.listener = std::move(listener);
    state.receivers = std::move(receivers);
    return false;
}

bool InstanceChannel::hasOtherInstance() const {
    return state_->presence.valid();
}

std::uintptr_t InstanceChannel::otherWindow() const {
    return 0;
}

bool InstanceChannel::sendActivation() {
    return state_->presence.valid() && state_->request(kInstanceActivationMessage, 0, {}).has_value();
}

bool InstanceChannel::sendParameters(const std::vector<std::string>& parameters) {
    if (parameters.empty())
        return true;
    const std::string block = encodeInstanceParameters(parameters);
    return state_->presence.valid() && block.size() <= kMaxBlockSize &&
           state_->request(kCopyDataMessage, kInstanceParametersIdentifier, block) == 1;
}

std::int32_t InstanceChannel::instanceCount() const {
    if (state_->listener.valid())
        return state_->runningCount();
    if (!state_->presence.valid())
        return 0;
    // The first instance answers the announcement with the count, this start included.
    if (!state_->announcedCount)
        state_->announcedCount =
            readAnswer(state_->presence.get(), Clock::now() + kAnswerTimeout).value_or(0);
    return *state_->announcedCount;
}

int InstanceChannel::incomingDescriptor() const {
    return state_->listener.valid() ? state_->listener.get() : -1;
}

void InstanceChannel::serviceIncoming() {
    State& state = *state_;
    if (!state.listener.valid())
        return;
    std::erase_if(state.laterInstances, [](const Descriptor& later) { return !stillConnected(later.get()); });
    for (int served = 0; served < kCallersPerService; ++served) {
        Descriptor caller(::accept(state.listener.get(), nullptr, nullptr));
        if (!caller.valid()) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (prepare(caller.get()))
            state.serve(std::move(caller));
    }
}

void bringWindowToFront(std::uintptr_t /*window*/) {
    // Only Windows needs the operating system for this; elsewhere the toolkit raises the
    // window when the activation arrives.
}

} // namespace quillarc
