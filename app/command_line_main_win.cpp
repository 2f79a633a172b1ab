// The program that Windows' console starts as "quillarc.exe". A console-subsystem program, so
// that cmd.exe waits for it and shows what it prints, as it never does for a window program. It
// answers --help, --version, --rules and batch runs itself, with the plain core alone, and starts
// the window program quillarc-window.exe beside it for every other start, as the Unix front does.
#include "core/batch/BatchOptions.h"
#include "core/batch/BatchOutput.h"
#include "core/batch/BatchRun.h"
#include "core/batch/CommandLineMessages.h"
#include "core/generator/RandomSource.h"
#include "core/platform/CoreDumps.h"
#include "core/platform/Folders.h"
#include "core/platform/PlatformText.h"
#include "core/platform/WideText_win.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include <windows.h>

namespace {

constexpr const wchar_t* kWindowProgram = L"quillarc-window.exe";

bool isConsole(HANDLE handle) {
    DWORD mode = 0;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) == FILE_TYPE_CHAR &&
           GetConsoleMode(handle, &mode) != 0;
}

// How much of the UTF-8 text holds whole characters: a character that one write cut in two
// waits for the rest, which the next write brings. Anything else that is not UTF-8 goes on and
// shows as a replacement character.
std::size_t wholeCharacters(const char* text, std::size_t size) {
    for (std::size_t back = 1; back <= 3 && back <= size; ++back) {
        const auto byte = static_cast<unsigned char>(text[size - back]);
        if ((byte & 0xC0) == 0x80)
            continue;
        const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return length > back ? size - back : size;
    }
    return size;
}

// A C stream whose text reaches a console through WriteConsoleW. The console then shows every
// character of the core's UTF-8 text whatever its code page, and the program leaves that code
// page alone: SetConsoleOutputCP would change it for the whole cmd.exe session, beyond the
// program's end. The core writes to C streams, so the stream is the writing end of a pipe, and
// a thread hands what arrives to the console as UTF-16.
class ConsoleStream {
public:
    explicit ConsoleStream(HANDLE console) : console_(console) {
        HANDLE writing = nullptr;
        if (!CreatePipe(&reading_, &writing, nullptr, kChunk))
            return;
        const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(writing), _O_WRONLY | _O_BINARY);
        if (descriptor == -1) {
            CloseHandle(writing);
            return;
        }
        file_ = _fdopen(descriptor, "wb");
        if (file_ == nullptr) {
            _close(descriptor);
            return;
        }
        thread_ = CreateThread(nullptr, 0, &ConsoleStream::forward, this, 0, nullptr);
        if (thread_ == nullptr) {
            std::fclose(file_);
            file_ = nullptr;
        }
    }
    ConsoleStream(const ConsoleStream&) = delete;
    ConsoleStream& operator=(const ConsoleStream&) = delete;
    // Everything written has reached the console once this returns.
    ~ConsoleStream() {
        if (file_ != nullptr)
            std::fclose(file_);
        if (thread_ != nullptr) {
            WaitForSingleObject(thread_, INFINITE);
            CloseHandle(thread_);
        }
        if (reading_ != nullptr)
            CloseHandle(reading_);
    }
    // Null when the stream could not be made.
    std::FILE* file() const { return file_; }

private:
    static constexpr DWORD kChunk = 16384;
    // Old consoles take no more than some 64 KiB in one call.
    static constexpr std::size_t kLargestWrite = 8192;

    static DWORD WINAPI forward(void* self) {
        static_cast<ConsoleStream*>(self)->forward();
        return 0;
    }

    void forward() {
        char buffer[kChunk + 4];
        std::size_t held = 0;
        DWORD got = 0;
        bool written = true;
        while (written && ReadFile(reading_, buffer + held, kChunk, &got, nullptr) && got > 0) {
            const std::size_t size = held + got;
            const std::size_t whole = wholeCharacters(buffer, size);
            written = show(std::string_view(buffer, whole));
            held = size - whole;
            std::memmove(buffer, buffer + whole, held);
        }
        if (written && held > 0)
            show(std::string_view(buffer, held));
        // A console that takes no more text ends the pipe, so that the core's next write fails
        // and the run reports it instead of going on in silence.
        CloseHandle(reading_);
        reading_ = nullptr;
    }

    bool show(std::string_view text) const {
        const std::wstring wide = quillarc::wideFromUtf8(text);
        for (std::size_t at = 0; at < wide.size();) {
            DWORD shown = 0;
            const auto part = static_cast<DWORD>(std::min(wide.size() - at, kLargestWrite));
            if (!WriteConsoleW(console_, wide.data() + at, part, &shown, nullptr) || shown == 0)
                return false;
            at += shown;
        }
        return true;
    }

    HANDLE console_;
    HANDLE reading_ = nullptr;
    HANDLE thread_ = nullptr;
    std::FILE* file_ = nullptr;
};

// Where the core's text goes. A console gets it through a ConsoleStream; a file or a pipe gets
// the same bytes as on Linux. The streams are put in binary mode for that: the C runtime's text
// mode would turn every "\n" into "\r\n", which changes the NUL-ended output of -0 and the JSON
// lines byte for byte and makes each line end differently from the Unix program's. Lines end in
// "\n", which every console, PowerShell, cmd's "for /f", Python and today's Notepad read as a
// line end.
class OutputStreams {
public:
    OutputStreams() {
        const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
        const HANDLE errors = GetStdHandle(STD_ERROR_HANDLE);
        out_ = isConsole(output) ? consoleFile(outConsole_, output, stdout) : binaryFile(stdout);
        // A process has one console: when both streams show there, one stream keeps a message
        // after the passwords it follows.
        if (isConsole(errors))
            err_ = outConsole_ ? out_ : consoleFile(errConsole_, errors, stderr);
        else
            err_ = binaryFile(stderr);
    }
    std::FILE* out() const { return out_; }
    std::FILE* err() const { return err_; }

private:
    static std::FILE* binaryFile(std::FILE* file) {
        _setmode(_fileno(file), _O_BINARY);
        return file;
    }

    // Without a pipe or a thread (a system out of resources), the bytes go to the console as
    // they are, which still shows all ASCII text right.
    static std::FILE* consoleFile(std::optional<ConsoleStream>& stream, HANDLE console, std::FILE* fallback) {
        stream.emplace(console);
        if (stream->file() != nullptr)
            return stream->file();
        stream.reset();
        return binaryFile(fallback);
    }

    std::optional<ConsoleStream> outConsole_;
    std::optional<ConsoleStream> errConsole_;
    std::FILE* out_ = stdout;
    std::FILE* err_ = stderr;
};

// The argument as the C runtime and CommandLineToArgvW of the started program read it back:
// quoted when it holds a blank or a quote or is empty, a quote escaped with a backslash, and
// backslashes doubled where they come before a quote.
std::wstring quotedArgument(std::wstring_view argument) {
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring_view::npos)
        return std::wstring(argument);
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, L'\\');
    return quoted + L"\"";
}

std::string systemMessage(DWORD code) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                            FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string message =
        length > 0 ? quillarc::utf8FromWide(std::wstring_view(text, length)) : std::string();
    LocalFree(text);
    message = std::string(quillarc::trimmedBlanks(message));
    if (message.empty())
        message = "error " + std::to_string(code);
    return message;
}

// Qt's platform on Windows is its own "windows" one, and the desktop is always there: the check
// for a display, made for Unix starts without DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM, finds
// one here. Everything else reads the real environment.
const char* windowStartEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if ((value == nullptr || *value == '\0') && std::string_view(name) == "QT_QPA_PLATFORM")
        return "windows";
    return value;
}

// Starts the window program beside this one with the same arguments, waits for it and gives its
// exit status back, as a Unix shell gets it from the front that replaced itself. The window
// program names itself in the entries it writes (autostart, file association), so that they
// start it without a console.
int startWindowProgram(int argc, wchar_t* argv[], std::FILE* err) {
    const std::string folder = quillarc::executableFolder();
    if (folder.empty())
        return quillarc::reportMessage(err, quillarc::messages::kStringIdNoProgramFolder, {},
                                       quillarc::kExitFailure);
    const std::wstring window = quillarc::wideFromUtf8(folder) + kWindowProgram;
    const std::string windowName = quillarc::utf8FromWide(window);
    const DWORD attributes = GetFileAttributesW(window.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return quillarc::reportMessage(err, quillarc::messages::kStringIdNoWindowProgram, {windowName},
                                       quillarc::kExitFailure);
    std::wstring commandLine = quotedArgument(window);
    for (int i = 1; i < argc; ++i)
        commandLine += L' ' + quotedArgument(argv[i]);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(window.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        // Taken first: finding the language of the message reads files.
        const std::string reason = systemMessage(GetLastError());
        return quillarc::reportMessage(err, quillarc::messages::kStringIdCannotStartProgram, {windowName, reason},
                                       quillarc::kExitFailure);
    }
    CloseHandle(process.hThread);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = quillarc::kExitFailure;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hProcess);
    return static_cast<int>(status);
}

int run(const std::vector<std::string>& arguments, int argc, wchar_t* argv[], std::FILE* out,
        std::FILE* err) {
    if (const std::optional<int> status = quillarc::answerEarlyAction(arguments, out, err))
        return *status;
    if (!quillarc::isBatchStart(arguments)) {
        if (const std::optional<int> status =
                quillarc::refuseWindowStart(arguments, windowStartEnvironment, err))
            return *status;
        return startWindowProgram(argc, argv, err);
    }
    if (!quillarc::initProcessRandom())
        return quillarc::reportError(err, quillarc::noSecureRandomMessage(), quillarc::kExitFailure);
    // No X11 here: -display and -geometry are not the toolkit's options on Windows.
    return quillarc::runBatchCommandLine(quillarc::withoutToolkitOptions(arguments, false), out, err);
}

} // namespace

// wmain: the arguments arrive as the UTF-16 that Windows keeps them in, whatever the ANSI code
// page, so that a settings file named in any script reaches the core as its UTF-8 name.
int wmain(int argc, wchar_t* argv[]) {
    // Before anything else, so that no password or random block can ever end up in a crash dump.
    quillarc::disableCoreDumps();
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.push_back(quillarc::utf8FromWide(argv[i]));
    const OutputStreams streams;
    return run(arguments, argc, argv, streams.out(), streams.err());
}
