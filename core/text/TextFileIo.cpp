// Reading and writing whole text files. None of these functions throws: every failure ends up
// in the error code, and a missing file is simply empty.

#include "core/text/AtomicFile.h"
#include "core/text/TextFileIoNative.h"
#include "core/text/TextFiles.h"
#include "core/text/TextFilesInternal.h"
#include "core/text/Utf8Path.h"

#include <filesystem>
#include <new>
#include <utility>

namespace quillarc {

namespace fs = std::filesystem;

namespace {

// Creates the folder of a file with all missing parents.
bool ensureFolder(const fs::path& file, std::error_code& error) {
    const fs::path folder = file.parent_path();
    if (folder.empty() || fs::is_directory(folder, error))
        return true;
    error.clear();
    fs::create_directories(folder, error);
    return !error;
}

// Turns what the standard library throws (running out of memory for a huge file, a file name
// that the system cannot represent) into an error code.
template <typename Result, typename Body>
Result withoutExceptions(std::error_code& error, Result failed, Body body) {
    error.clear();
    try {
        return body();
    } catch (const std::bad_alloc&) {
        error = std::make_error_code(std::errc::not_enough_memory);
    } catch (const std::system_error& e) {
        error = e.code();
    } catch (const std::exception&) {
        error = std::make_error_code(std::errc::invalid_argument);
    }
    return failed;
}

} // namespace

namespace textfiles {

FileRead readFileBytes(const std::string& fileName, std::string& bytes, std::error_code& error) {
    bytes.clear();
    error.clear();
    if (fileName.empty())
        return FileRead::Missing;
    return readBytes(utf8Path(fileName), bytes, error);
}

} // namespace textfiles

std::string ReadTextFile(const std::string& fileName, int codePage, std::error_code& error) {
    return withoutExceptions(error, std::string(), [&] {
        std::string bytes;
        if (textfiles::readFileBytes(fileName, bytes, error) != textfiles::FileRead::Read)
            return std::string();
        return textfiles::decodeOwnedBytes(std::move(bytes), codePage);
    });
}

std::string ReadTextFile(const std::string& fileName, int codePage) {
    std::error_code ignored;
    return ReadTextFile(fileName, codePage, ignored);
}

std::string ReadTextFileAuto(const std::string& fileName, std::error_code& error) {
    return withoutExceptions(error, std::string(), [&] {
        std::string bytes;
        if (textfiles::readFileBytes(fileName, bytes, error) != textfiles::FileRead::Read)
            return std::string();
        const int codePage = detectEncodingOfBytes(bytes).codePage;
        return textfiles::decodeOwnedBytes(std::move(bytes), codePage);
    });
}

std::string ReadTextFileAuto(const std::string& fileName) {
    std::error_code ignored;
    return ReadTextFileAuto(fileName, ignored);
}

// Without append the file is replaced atomically instead of deleted and written anew, so a
// failed write never costs the old content. Appending writes in place; the byte-order mark
// is then written only into a file that is still empty, since in the middle of a file it
// would be a stray character.
bool WriteTextFile(std::string_view text, const std::string& fileName, int codePage, bool append,
                   bool writeBom, std::error_code& error) {
    return withoutExceptions(error, false, [&] {
        if (fileName.empty()) {
            error = std::make_error_code(std::errc::no_such_file_or_directory);
            return false;
        }
        const fs::path path = utf8Path(fileName);
        if (!ensureFolder(path, error))
            return false;
        if (append)
            return textfiles::appendBytes(path, text, codePage, writeBom, error);
        return writeFileAtomically(path, encodeText(text, codePage, writeBom), error);
    });
}

bool WriteTextFile(std::string_view text, const std::string& fileName, int codePage, bool append,
                   bool writeBom) {
    std::error_code ignored;
    return WriteTextFile(text, fileName, codePage, append, writeBom, ignored);
}

} // namespace quillarc
