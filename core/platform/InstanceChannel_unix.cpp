#include "core/platform/InstanceChannel.h"
#include "core/platform/InstanceChannelFrame.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

// The first instance listens on a local socket; every later start connects once to announce
// itself (that connection stays open while it runs, so the first instance can count it) and
// makes one short connection per message (InstanceChannelFrame.h).

namespace quillarc {

namespace {

using Clock = std::chrono::steady_clock;

// A caller must deliver its whole message within this time after it was accepted; ours send
// it at once after connecting. One that does not is dropped.
constexpr std::chrono::milliseconds kCallerDeadline{2000};
// A later start waits this long for the first instance, which may be busy for a moment.
constexpr std::chrono::milliseconds kAnswerTimeout{10000};
// Callers read or waiting for the user-interface thread at the same time. Further callers
// wait in the socket's queue, which costs this process no descriptor, until a place is free.
constexpr std::size_t kMaxCallers = 64;
// Later instances counted at the same time; beyond, an announcement is dropped uncounted.
constexpr std::size_t kMaxLaterInstances = 64;
// How long the listener rests when accepting fails, mostly for want of descriptors or memory:
// the waiting caller keeps the socket readable, and asking again at once would only spin.
constexpr std::chrono::milliseconds kAcceptPause{250};
// Read from a caller at a time, so that a large announced block is held only as it arrives.
constexpr std::size_t kReadChunk = 64 * 1024;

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
    const std::string frame = writeInstanceFrame(message, identifier, data);
    return writeAll(fd, frame.data(), frame.size(), deadline);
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

// Both ends non-blocking and close-on-exec: the writer never waits for a reader that is
// behind, and a byte already waiting says all that a further one would.
bool makePipe(Descriptor& readEnd, Descriptor& writeEnd) {
    int ends[2] = {-1, -1};
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    readEnd = Descriptor(ends[0]);
    writeEnd = Descriptor(ends[1]);
    return true;
}

void wakeUp(const Descriptor& writeEnd) {
    const char byte = 0;
    [[maybe_unused]] const ssize_t written = ::write(writeEnd.get(), &byte, 1);
}

// An answer goes out at once into the empty buffer of a fresh connection; when it cannot, the
// caller is gone or never reads, and nobody waits for it.
void sendAnswer(int fd, std::int32_t answer) {
    char bytes[sizeof answer];
    std::memcpy(bytes, &answer, sizeof answer);
    ::send(fd, bytes, sizeof bytes, MSG_NOSIGNAL | MSG_DONTWAIT);
}

int pollTimeout(std::optional<Clock::time_point> wakeAt) {
    if (!wakeAt)
        return -1;
    const auto remaining = std::chrono::ceil<std::chrono::milliseconds>(*wakeAt - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(remaining, 0, 60 * 60 * 1000));
}

// The first instance's side of the channel. A thread of its own accepts the callers and reads
// their messages, so that no caller can hold the user-interface thread: a silent or slow one
// only takes one of a limited number of places until its deadline. Whole messages are handed
// to the user-interface thread, which delivers them to the receivers and answers.
class Server {
public:
    Server(Descriptor listener, InstanceChannel::Receivers receivers)
        : listener_(std::move(listener)), receivers_(std::move(receivers)) {}

    ~Server() {
        if (thread_.joinable()) {
            wakeUp(stopWrite_);
            thread_.join();
        }
    }
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    bool start() {
        if (!makePipe(stopRead_, stopWrite_) || !makePipe(wakeRead_, wakeWrite_))
            return false;
        try {
            thread_ = std::thread([this] { run(); });
        } catch (const std::system_error&) {
            return false;
        }
        return true;
    }

    // Readable when messages wait for deliver().
    int wakeDescriptor() const { return wakeRead_.get(); }

    // On the user-interface thread.
    void deliver() {
        char bytes[64];
        while (::read(wakeRead_.get(), bytes, sizeof bytes) > 0) {
        }
        std::vector<Delivery> ready;
        {
            const std::lock_guard lock(mutex_);
            ready.swap(deliveries_);
        }
        for (const Delivery& delivery : ready) {
            if (delivery.message == kInstanceActivationMessage) {
                if (receivers_.activate)
                    receivers_.activate();
                sendAnswer(delivery.connection.get(), 0);
            } else {
                if (delivery.identifier == kInstanceParametersIdentifier && receivers_.parameters)
                    receivers_.parameters(decodeInstanceParameters(delivery.data));
                sendAnswer(delivery.connection.get(), 1);
            }
        }
    }

    std::int32_t runningCount() {
        const std::lock_guard lock(mutex_);
        return countLocked();
    }

private:
    struct Caller {
        Descriptor connection;
        std::string received;
        Clock::time_point deadline;
    };
    struct Delivery {
        Descriptor connection;
        std::uint32_t message = 0;
        std::uint32_t identifier = 0;
        std::string data;
    };

    std::int32_t countLocked() const {
        std::int32_t count = 1;
        for (const Descriptor& later : laterInstances_)
            count += stillConnected(later.get()) ? 1 : 0;
        return count;
    }

    void run() {
        std::vector<pollfd> entries;
        std::vector<int> laterDescriptors;
        for (;;) {
            const auto now = Clock::now();
            std::erase_if(callers_, [now](const Caller& caller) { return caller.deadline <= now; });
            std::size_t waiting = 0;
            {
                const std::lock_guard lock(mutex_);
                waiting = deliveries_.size();
                laterDescriptors.clear();
                for (const Descriptor& later : laterInstances_)
                    laterDescriptors.push_back(later.get());
            }
            const bool full = callers_.size() + waiting >= kMaxCallers;
            const bool accepting = !full && now >= acceptPausedUntil_;

            std::optional<Clock::time_point> wakeAt;
            for (const Caller& caller : callers_)
                wakeAt = std::min(wakeAt.value_or(caller.deadline), caller.deadline);
            if (!accepting) {
                // Places held by messages for the user-interface thread free up without a
                // word to this thread, so a full server looks again after a rest.
                const auto resume = full ? now + kAcceptPause : acceptPausedUntil_;
                wakeAt = std::min(wakeAt.value_or(resume), resume);
            }

            entries.clear();
            entries.push_back({stopRead_.get(), POLLIN, 0});
            // poll() passes over negative descriptors.
            entries.push_back({accepting ? listener_.get() : -1, POLLIN, 0});
            for (const Caller& caller : callers_)
                entries.push_back({caller.connection.get(), POLLIN, 0});
            for (const int later : laterDescriptors)
                entries.push_back({later, POLLIN, 0});

            const int ready = ::poll(entries.data(), entries.size(), pollTimeout(wakeAt));
            if (ready < 0) {
                if (errno == EINTR)
                    continue;
                // Out of memory for the poll itself: rest, but still hear a request to stop.
                pollfd stop{stopRead_.get(), POLLIN, 0};
                ::poll(&stop, 1, static_cast<int>(kAcceptPause.count()));
                continue;
            }
            if (entries[0].revents != 0)
                return;

            const std::size_t laterStart = 2 + callers_.size();
            for (std::size_t i = 0; i < callers_.size(); ++i) {
                if (entries[2 + i].revents != 0)
                    readCaller(callers_[i]);
            }
            std::erase_if(callers_, [](const Caller& caller) { return !caller.connection.valid(); });

            // A later instance says nothing more after its announcement: readable means it
            // has ended, or it is no instance of ours.
            std::vector<int> ended;
            for (std::size_t i = 0; i < laterDescriptors.size(); ++i) {
                if (entries[laterStart + i].revents != 0)
                    ended.push_back(laterDescriptors[i]);
            }
            if (!ended.empty()) {
                const std::lock_guard lock(mutex_);
                std::erase_if(laterInstances_, [&ended](const Descriptor& later) {
                    return std::find(ended.begin(), ended.end(), later.get()) != ended.end();
                });
            }

            if (accepting && entries[1].revents != 0)
                acceptCallers(kMaxCallers - callers_.size() - waiting);
        }
    }

    void acceptCallers(std::size_t places) {
        while (places > 0) {
            Descriptor caller(::accept4(listener_.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
            if (!caller.valid()) {
                if (errno == EINTR || errno == ECONNABORTED)
                    continue;
                // No descriptor or memory left (EMFILE, ENFILE, ENOBUFS, ENOMEM) or anything
                // else that a waiting caller would only meet again at once.
                if (errno != EAGAIN && errno != EWOULDBLOCK)
                    acceptPausedUntil_ = Clock::now() + kAcceptPause;
                return;
            }
            try {
                callers_.push_back({std::move(caller), {}, Clock::now() + kCallerDeadline});
            } catch (const std::bad_alloc&) {
                acceptPausedUntil_ = Clock::now() + kAcceptPause;
                return;
            }
            --places;
        }
    }

    // Reads what the caller's message still lacks, never more, and hands a whole message on.
    // The caller's connection is reset when it is dropped or handed on.
    void readCaller(Caller& caller) {
        try {
            for (;;) {
                const InstanceFrame frame = readInstanceFrame(caller.received);
                if (frame.status == InstanceFrame::Status::Invalid) {
                    caller.connection.reset();
                    return;
                }
                if (frame.status == InstanceFrame::Status::Complete) {
                    handOn(caller, frame);
                    return;
                }
                const std::size_t have = caller.received.size();
                const std::size_t wanted = std::min(frame.needed - have, kReadChunk);
                caller.received.resize(have + wanted);
                const ssize_t count =
                    ::recv(caller.connection.get(), caller.received.data() + have, wanted, 0);
                caller.received.resize(have + static_cast<std::size_t>(std::max<ssize_t>(count, 0)));
                if (count > 0)
                    continue;
                if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                    return;
                if (count < 0 && errno == EINTR)
                    continue;
                caller.connection.reset();
                return;
            }
        } catch (const std::bad_alloc&) {
            caller.connection.reset();
        }
    }

    void handOn(Caller& caller, const InstanceFrame& frame) {
        if (frame.message == kInstanceJoinMessage) {
            const std::lock_guard lock(mutex_);
            if (laterInstances_.size() >= kMaxLaterInstances) {
                caller.connection.reset();
                return;
            }
            laterInstances_.push_back(std::move(caller.connection));
            sendAnswer(laterInstances_.back().get(), countLocked());
            return;
        }
        Delivery delivery{std::move(caller.connection), frame.message, frame.identifier,
                          std::string(frame.data)};
        {
            const std::lock_guard lock(mutex_);
            deliveries_.push_back(std::move(delivery));
        }
        wakeUp(wakeWrite_);
    }

    Descriptor listener_;
    InstanceChannel::Receivers receivers_;
    Descriptor stopRead_;
    Descriptor stopWrite_;
    Descriptor wakeRead_;
    Descriptor wakeWrite_;

    // The server thread's own.
    std::vector<Caller> callers_;
    Clock::time_point acceptPausedUntil_{};

    // Shared with the user-interface thread.
    std::mutex mutex_;
    std::vector<Descriptor> laterInstances_;
    std::vector<Delivery> deliveries_;

    // Started last and stopped first, so that it never sees a member that is not there.
    std::thread thread_;
};

} // namespace

struct InstanceChannel::State {
    std::string mutexName;
    std::string mappingName;
    Descriptor mutex;

    // First instance.
    std::unique_ptr<Server> server;
    std::string socketPath;
    dev_t socketDevice = 0;
    ino_t socketInode = 0;

    // Later instance.
    Descriptor presence;
    mutable std::optional<std::int32_t> announcedCount;

    std::optional<std::int32_t> request(std::uint32_t message, std::uint32_t identifier,
                                        std::string_view data) {
        int error = 0;
        const Descriptor connection = connectTo(socketPath, error);
        const auto deadline = Clock::now() + kAnswerTimeout;
        if (!connection.valid() || !writeFrame(connection.get(), message, identifier, data, deadline))
            return std::nullopt;
        return readAnswer(connection.get(), deadline);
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
    if (state_->server && ::lstat(state_->socketPath.c_str(), &info) == 0 &&
        info.st_dev == state_->socketDevice && info.st_ino == state_->socketInode)
        ::unlink(state_->socketPath.c_str());
    state_->server.reset();
}

bool InstanceChannel::claimMutex() {
    if (state_->mutex.valid())
        return false;
    const std::string folder = runtimeFolder();
    // Without a folder that only this user can reach there is no channel: this start goes on
    // alone rather than take a place that someone else may have prepared for the belief that
    // another instance runs.
    if (folder.empty())
        return false;
    if (!usableName(state_->mutexName))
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
    if (state.server)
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
        if (!writeFrame(connection.get(), kInstanceJoinMessage, 0, {}, Clock::now() + kAnswerTimeout))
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
    auto server = std::make_unique<Server>(std::move(listener), std::move(receivers));
    if (!server->start()) {
        ::unlink(state.socketPath.c_str());
        return false;
    }
    state.socketDevice = info.st_dev;
    state.socketInode = info.st_ino;
    state.server = std::move(server);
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
    return state_->presence.valid() && block.size() <= kInstanceMaxBlockSize &&
           state_->request(kInstanceCopyDataMessage, kInstanceParametersIdentifier, block) == 1;
}

std::int32_t InstanceChannel::instanceCount() const {
    if (state_->server)
        return state_->server->runningCount();
    if (!state_->presence.valid())
        return 0;
    // The first instance answers the announcement with the count, this start included.
    if (!state_->announcedCount)
        state_->announcedCount =
            readAnswer(state_->presence.get(), Clock::now() + kAnswerTimeout).value_or(0);
    return *state_->announcedCount;
}

int InstanceChannel::incomingDescriptor() const {
    return state_->server ? state_->server->wakeDescriptor() : -1;
}

void InstanceChannel::serviceIncoming() {
    if (state_->server)
        state_->server->deliver();
}

void bringWindowToFront(std::uintptr_t /*window*/) {
    // Only Windows needs the operating system for this; elsewhere the toolkit raises the
    // window when the activation arrives.
}

} // namespace quillarc
