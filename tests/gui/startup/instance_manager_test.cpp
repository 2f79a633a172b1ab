/*
 * Checks how starts of one program find each other, mostly by running real peer processes and
 * comparing the lines they print. The name tests only build managers in this process. The process
 * tests share a fixture that gives the peers a home and runtime folder of their own, so that they
 * meet there and not in the user's session. A test calls startFirst, then runLater as often as
 * needed, then finishFirst, which returns what the first instance printed meanwhile. One test
 * plays the first instance itself to watch its own event loop.
 */
#include "gui/startup/InstanceManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstring>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace quillarc {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;

// id is what both names must keep of programId: ASCII letters, made lower case, and ASCII digits.
// "Pass-Gen 2!" gives "passgen2"; "Größe" followed by an Arabic-Indic three gives "gre", since
// that digit is dropped like the umlaut.
struct NameCase {
    const char* name;
    QString programId;
    QString id;
};

// GoogleTest finds this overload through the argument's namespace and shows the case name in
// messages instead of the struct's raw bytes.
void PrintTo(const NameCase& c, std::ostream* out) {
    *out << c.name;
}

class InstanceNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(InstanceNameTest, NamesCarryTheIdentifiersLettersAndDigitsAndOneSharedSuffix) {
    const NameCase& c = GetParam();
    const InstanceManager manager(c.programId, nullptr);
    const InstanceManager other(QStringLiteral("Other"), nullptr);
    const QString mutexStart = QStringLiteral("VRN") + c.id + QLatin1Char('M');
    const QString mappingStart = QStringLiteral("VRN") + c.id + QLatin1Char('F');
    // These two must stop the test, because the suffix is cut out by length below and would be
    // meaningless behind a wrong start.
    ASSERT_TRUE(manager.MutexName().startsWith(mutexStart)) << manager.MutexName().toStdString();
    ASSERT_TRUE(manager.MappingName().startsWith(mappingStart)) << manager.MappingName().toStdString();
    // For "Quillarc" the start is "VRNquillarcM", so the suffix begins at position 12; for an
    // empty identifier it is "VRNM" and the suffix begins at position 4.
    const QString suffix = manager.MutexName().mid(mutexStart.size());
    EXPECT_EQ(suffix.size(), 19);
    for (const QChar character : suffix)
        EXPECT_TRUE((character >= u'A' && character <= u'Z') || (character >= u'0' && character <= u'9'));
    EXPECT_EQ(manager.MappingName().mid(mappingStart.size()), suffix);
    // A manager with a different identifier ends in the same suffix, so the identifier alone tells
    // programs apart.
    EXPECT_TRUE(other.MutexName().endsWith(suffix));
}

INSTANTIATE_TEST_SUITE_P(
    Names, InstanceNameTest,
    testing::Values(NameCase{"Plain", QStringLiteral("Quillarc"), QStringLiteral("quillarc")},
                    NameCase{"PunctuationAndSpaces", QStringLiteral("Pass-Gen 2!"),
                             QStringLiteral("passgen2")},
                    NameCase{"NonAscii", QStringLiteral("Gr\u00F6\u00DFe\u0663"), QStringLiteral("gre")},
                    NameCase{"Empty", QString(), QString()}),
    [](const testing::TestParamInfo<NameCase>& param) { return std::string(param.param.name); });

// Only a safety bound for processes that hang; nothing is measured.
constexpr int kSafetyMs = 60000;

// Instances of the peer program, in a home and runtime folder of their own.
class InstanceProcessTest : public testing::Test {
protected:
    // Only the environment handed to the peers is changed here. This process keeps its own, which
    // matters to a test that builds an InstanceManager itself.
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        const QString runtime = home.filePath(QStringLiteral("run"));
        ASSERT_TRUE(QDir().mkpath(runtime));
        // The XDG rules demand a runtime folder that only its owner can access, while mkpath
        // leaves the mode to the umask.
        QFile::setPermissions(runtime,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        environment = QProcessEnvironment::systemEnvironment();
        // Lets the peers create windows on a machine without a display.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral(".local/share")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral(".cache")));
        environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), home.filePath(QStringLiteral("etc/xdg")));
        environment.insert(QStringLiteral("QUILLARC_SYSTEM_ROOT"), home.path());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    }

    // The first instance still runs here only if the test ended before finishFirst or that call
    // timed out. It is killed and waited for, so that it cannot outlive the test and its folder.
    void TearDown() override {
        if (first.state() != QProcess::NotRunning) {
            first.kill();
            first.waitForFinished(kSafetyMs);
        }
    }

    void start(QProcess& process, const QStringList& arguments) {
        process.setProcessEnvironment(environment);
        // Qt warnings of the peer go to the test's own error output, so standard output holds
        // nothing but the lines to compare.
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QString::fromUtf8(QUILLARC_INSTANCE_PEER), arguments);
    }

    // Starts the first instance and waits until it serves.
    void startFirst(const QStringList& arguments, const QString& readyLine) {
        start(first, arguments);
        // A single read may bring only part of a line, hence the loop. The wait also fails when
        // the peer exits early, so a crash is reported without waiting for the timeout. An ASSERT
        // leaves only this helper; the calling test goes on.
        while (!first.canReadLine()) {
            ASSERT_TRUE(first.waitForReadyRead(kSafetyMs)) << "the first instance did not start";
        }
        ASSERT_EQ(readLine(first), readyLine);
    }

    // Runs a later start to its end; its output lines. Its standard input is closed at once,
    // so that it ends as well when it turns out to be a first instance.
    QStringList runLater(const QStringList& arguments) {
        QProcess later;
        start(later, arguments);
        later.closeWriteChannel();
        // The checks are EXPECT because a function with a return value cannot use ASSERT. Once the
        // process has finished, its whole output is buffered and one read gets all of it.
        EXPECT_TRUE(later.waitForFinished(kSafetyMs)) << "the later start did not end";
        EXPECT_EQ(later.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(later.exitCode(), 0);
        return lines(later.readAllStandardOutput());
    }

    // Ends the first instance; what it received after it became ready.
    QStringList finishFirst() {
        // Closing the channel makes the peer's read return 0, upon which it delivers its queued
        // signals, prints "end" and exits. The ready line was already taken by startFirst, so it
        // is not in the result. Afterwards the same QProcess can be started again.
        first.closeWriteChannel();
        EXPECT_TRUE(first.waitForFinished(kSafetyMs)) << "the first instance did not end";
        EXPECT_EQ(first.exitCode(), 0);
        return lines(first.readAllStandardOutput());
    }

    // QProcess::readLine keeps the newline and chopped(1) removes it. The text must not be empty,
    // which startFirst ensures by waiting for a full line.
    static QString readLine(QProcess& process) { return QString::fromUtf8(process.readLine()).chopped(1); }
    static QStringList lines(const QByteArray& output) {
        return QString::fromUtf8(output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // Builds an expected line the way the peer's print joins it, without the newline that lines()
    // splits away.
    static QString line(QStringList fields) { return fields.join(QLatin1Char('\t')); }

    // Declared before the process so that it is destroyed after it; the folder is removed only
    // when nothing runs in it.
    QTemporaryDir home;
    QProcessEnvironment environment;
    QProcess first;
    // A file name that 8-bit code pages would not carry unchanged.
    const QString file = QStringLiteral("/tmp/Gr\u00F6\u00DFe \u20AC.txt");
};

// activation tells whether an "activate" line is expected, batch which flag the "parameters" line
// carries.
struct HandOverCase {
    const char* name;
    QStringList parameters;
    bool activation;
    bool batch;
};

void PrintTo(const HandOverCase& c, std::ostream* out) {
    *out << c.name;
}

class InstanceHandOverTest : public InstanceProcessTest, public testing::WithParamInterface<HandOverCase> {};

TEST_P(InstanceHandOverTest, ALaterStartEndsAndTheFirstReceivesWhatItSent) {
    const HandOverCase& c = GetParam();
    QStringList parameters;
    // The case table is built before a fixture object exists, so the file name, a member of the
    // fixture, can only be put in here.
    for (const QString& parameter : c.parameters)
        parameters.append(parameter.isEmpty() ? file : parameter);
    const QString id = QStringLiteral("Peer Test");
    startFirst({QStringLiteral("manager"), id}, QStringLiteral("check\t0"));

    EXPECT_THAT(runLater(QStringList{QStringLiteral("manager"), id} + parameters),
                ElementsAre(QStringLiteral("check\t1")));

    // The order counts: activation comes before the parameters. For "-batch" and the file the list
    // is "parameters", 1, "-batch" and the file on one line, then "end". A start without
    // parameters yields no "parameters" line at all.
    QStringList expected;
    if (c.activation)
        expected.append(QStringLiteral("activate"));
    if (!parameters.isEmpty())
        expected.append(
            line(QStringList{QStringLiteral("parameters"), QString::number(c.batch)} + parameters));
    expected.append(QStringLiteral("end"));
    EXPECT_THAT(finishFirst(), ElementsAreArray(expected));
}

// An empty text stands for the test's file name.
INSTANTIATE_TEST_SUITE_P(
    Starts, InstanceHandOverTest,
    testing::Values(HandOverCase{"BatchIsHandedOverWithoutActivation",
                                 {QStringLiteral("-batch"), QString()},
                                 false,
                                 true},
                    HandOverCase{"CommandLineIsBatchToo", {QString(), QStringLiteral("-cl")}, false, true},
                    HandOverCase{"PlainStartOnlyActivates", {}, true, false},
                    HandOverCase{"FileActivatesAndIsHandedOver", {QString()}, true, false}),
    [](const testing::TestParamInfo<HandOverCase>& param) { return std::string(param.param.name); });

TEST_F(InstanceProcessTest, AnotherProgramAndAStartAfterTheFirstEndedAreFirstInstancesThemselves) {
    const QString id = QStringLiteral("Peer Test");
    startFirst({QStringLiteral("manager"), id}, QStringLiteral("check\t0"));
    // An instance that has ended hands the role on, and each program has a channel of its own.
    EXPECT_THAT(finishFirst(), ElementsAre(QStringLiteral("end")));
    // Reuses the process object with the same identifier. Had the ended instance kept the role,
    // this start would print 1 and miss the ready line.
    startFirst({QStringLiteral("manager"), id}, QStringLiteral("check\t0"));
    // The other identifier makes this peer a first instance although one is running. It prints
    // "end" because runLater has closed its input.
    EXPECT_THAT(runLater({QStringLiteral("manager"), QStringLiteral("Another program")}),
                ElementsAre(QStringLiteral("check\t0"), QStringLiteral("end")));
    EXPECT_THAT(finishFirst(), ElementsAre(QStringLiteral("end")));
}

TEST_F(InstanceProcessTest, AProgramStartThatAnotherInstanceTakesOverEndsWithoutItsWindow) {
    // A bare manager with the program's identifier plays the first instance, so the raw signals
    // can be compared.
    startFirst({QStringLiteral("manager"), QStringLiteral("Quillarc")}, QStringLiteral("check\t0"));

    // The peer enters its event loop after StartProgram; only the program object ends it.
    EXPECT_THAT(runLater({QStringLiteral("program"), QStringLiteral("1"), file}),
                ElementsAre(QStringLiteral("start\t0\t1")));

    EXPECT_THAT(finishFirst(), ElementsAre(QStringLiteral("activate"),
                                           line({QStringLiteral("parameters"), QStringLiteral("0"), file}),
                                           QStringLiteral("end")));
}

// A local program's connection to the channel that never says a word.
class SilentCaller {
public:
    explicit SilentCaller(const QString& socketPath) : fd_(::socket(AF_UNIX, SOCK_STREAM, 0)) {
        const QByteArray path = socketPath.toLocal8Bit();
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()) + 1);
        // Connecting to a Unix stream socket succeeds once the listener's queue takes the
        // connection, so this says nothing about whether it was accepted.
        connected_ = ::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    ~SilentCaller() { ::close(fd_); }
    // A copy would close the same descriptor a second time.
    SilentCaller(const SilentCaller&) = delete;
    SilentCaller& operator=(const SilentCaller&) = delete;

    bool connected() const { return connected_; }
    // Still connected: the first instance has not dropped it.
    bool held() const {
        // With a timeout of 0, poll returns at once. The result 0 means neither data nor a hang-up
        // is pending; a connection closed by the other side would give 1.
        pollfd entry{fd_, POLLIN, 0};
        return ::poll(&entry, 1, 0) == 0;
    }

private:
    int fd_;
    bool connected_ = false;
};

// Forty connections stay silent while a real later start must still get through. The peer is given
// this process's runtime folder instead of the fixture's, because the manager here listens under
// the former.
TEST_F(InstanceProcessTest, SilentCallersDoNotHoldTheFirstInstancesEventLoop) {
    // The first instance is this process, on the test's event loop, as in a program's window.
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), qEnvironmentVariable("XDG_RUNTIME_DIR"));
    const QString id = QStringLiteral("Loop Test");
    InstanceManager manager(id, nullptr);
    ASSERT_FALSE(manager.CheckOtherInstance({}));
    QStringList received;
    QObject::connect(&manager, &InstanceManager::OnParameters,
                     [&received](bool, const QStringList& parameters) { received = parameters; });

    std::vector<std::unique_ptr<SilentCaller>> silent;
    for (int i = 0; i < 40; ++i) {
        // The channel is a socket in the runtime folder that bears the mapping name.
        silent.push_back(std::make_unique<SilentCaller>(qEnvironmentVariable("XDG_RUNTIME_DIR") +
                                                        QLatin1Char('/') + manager.MappingName()));
        ASSERT_TRUE(silent.back()->connected());
    }
    int ticksWhileHeld = 0;
    QTimer ticker;
    // An interval of 0 fires on every round of the event loop. A round counts only while all forty
    // callers are still connected, so rounds after the first drop add nothing.
    ticker.setInterval(0);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (std::all_of(silent.begin(), silent.end(), [](const auto& caller) { return caller->held(); }))
            ++ticksWhileHeld;
    });
    ticker.start();

    QProcess later;
    start(later, {QStringLiteral("manager"), id, file});
    QEventLoop loop;
    QObject::connect(&later, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(kSafetyMs, &loop, &QEventLoop::quit);
    loop.exec();
    // The loop stops as soon as the peer has ended, when the signal with its parameters may still
    // be queued; this delivers it before received is compared.
    QCoreApplication::sendPostedEvents();
    if (later.state() != QProcess::NotRunning) {
        ADD_FAILURE() << "the later start did not end";
        later.kill();
        later.waitForFinished(kSafetyMs);
    }

    // A loop that serves the silent callers itself drops them before it ticks again.
    EXPECT_GE(ticksWhileHeld, 10);
    EXPECT_THAT(lines(later.readAllStandardOutput()), ElementsAre(QStringLiteral("check\t1")));
    EXPECT_THAT(received, ElementsAre(file));
}

struct FirstProgramCase {
    const char* name;
    bool batchProcessor;
};

void PrintTo(const FirstProgramCase& c, std::ostream* out) {
    *out << c.name;
}

class InstanceFirstProgramTest : public InstanceProcessTest,
                                 public testing::WithParamInterface<FirstProgramCase> {};

// The ready line says that the start goes on and is not being closed. Nothing may be printed
// before it, so a window shown by StartProgram itself would fail here.
TEST_P(InstanceFirstProgramTest, TheFirstProgramShowsItsWindowOnRequestAndReportsLaterStarts) {
    const bool batchProcessor = GetParam().batchProcessor;
    startFirst({QStringLiteral("program"), QString::number(batchProcessor)}, QStringLiteral("start\t1\t0"));

    // Each later start runs to its end before the next begins, which fixes the order of the
    // reports. "-batch" stays among the parameters in both cases; only the flag in front changes,
    // 1 with the batch processor and 0 without.
    runLater({QStringLiteral("manager"), QStringLiteral("Quillarc"), QStringLiteral("-batch"), file});
    runLater({QStringLiteral("manager"), QStringLiteral("Quillarc"), file});

    // The batch start does not ask for the window; the batch flag needs the batch processor.
    EXPECT_THAT(finishFirst(),
                ElementsAre(line({QStringLiteral("newinstance"), QString::number(batchProcessor),
                                  QStringLiteral("-batch"), file}),
                            QStringLiteral("shown"),
                            line({QStringLiteral("newinstance"), QStringLiteral("0"), file}),
                            QStringLiteral("end")));
}

INSTANTIATE_TEST_SUITE_P(Programs, InstanceFirstProgramTest,
                         testing::Values(FirstProgramCase{"WithBatchProcessor", true},
                                         FirstProgramCase{"WithoutBatchProcessor", false}),
                         [](const testing::TestParamInfo<FirstProgramCase>& param) {
                             return std::string(param.param.name);
                         });

} // namespace
} // namespace quillarc
