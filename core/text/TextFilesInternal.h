#pragma once

// Shared between the detection, conversion and file parts of TextFiles.

#include <string>
#include <string_view>
#include <system_error>

namespace quillarc::textfiles {

enum class FileRead { Missing, Read, Failed };

// The whole content of a file. A file that does not exist is Missing, not an error; a file
// that exists but cannot be read (a folder, no permission, a device) is Failed with error set.
FileRead readFileBytes(const std::string& fileName, std::string& bytes, std::error_code& error);

// decodeText for bytes that are no longer needed: text that is read as it stands (UTF-8, raw
// bytes) reuses their memory instead of being copied.
std::string decodeOwnedBytes(std::string&& bytes, int codePage);

// encodeText with the mark decided by the caller: a mark is written only when withMark is
// set and the code page has one, even for 65002.
std::string encodeTextMarked(std::string_view utf8, int codePage, bool withMark);

} // namespace quillarc::textfiles
