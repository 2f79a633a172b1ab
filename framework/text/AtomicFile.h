#pragma once

#include <filesystem>
#include <string_view>
#include <system_error>

namespace quillarc {

// Replaces (or creates) a file with the given bytes so that readers only ever see the old
// or the new content: the bytes go to a temporary file beside the target, are flushed to
// the disk, and the temporary file is then renamed over the target. A failed or interrupted
// write leaves an existing file as it was. A new file is readable by its owner only, since
// what this program writes (password lists, settings) is nobody else's business; a replaced
// file keeps its permissions.
bool writeFileAtomically(const std::filesystem::path& target, std::string_view bytes, std::error_code& error);

// The same, for files that other users or the desktop must read (desktop entries, MIME
// packages): a new file gets the given permissions, a replaced one keeps its own.
bool writeFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                         std::filesystem::perms newFilePermissions, std::error_code& error);

} // namespace quillarc
