#pragma once

// The part of reading and writing text files that asks the system directly, one
// implementation per platform family: TextFileIo_win.cpp with Win32 file handles,
// TextFileIo_unix.cpp with POSIX descriptors. TextFileIo.cpp keeps what both share.

#include "core/text/TextFilesInternal.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace quillarc::textfiles {

// The whole content of an existing file; Missing when there is none.
FileRead readBytes(const std::filesystem::path& path, std::string& bytes, std::error_code& error);

// Appends the text, encoded in the code page, to the file, which is created when missing.
// writeBom asks for a byte-order mark, which goes only into a file that is still empty.
bool appendBytes(const std::filesystem::path& path, std::string_view text, int codePage, bool writeBom,
                 std::error_code& error);

} // namespace quillarc::textfiles
