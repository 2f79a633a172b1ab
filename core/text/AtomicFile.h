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
// regular file keeps its permissions. A symbolic link in the target's place is replaced by
// the new file itself: what the link points to is neither written nor asked for permissions.
//
// The temporary file has a short name of its own (so any name the file system allows for the
// target can be written), tied to the target's name. Temporary files of the same target that
// an earlier, killed save left behind are removed first; one that a running save still
// writes is never touched.
bool writeFileAtomically(const std::filesystem::path& target, std::string_view bytes, std::error_code& error);

// The same, for files that other users or the desktop must read (desktop entries, MIME
// packages): a new file, or one written in a link's place, gets the given permissions; a
// replaced regular file keeps its own.
bool writeFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                         std::filesystem::perms newFilePermissions, std::error_code& error);

// The same, for files that hold secrets (password lists): the file is readable by its owner
// only, also when it replaces a file that others could read.
bool writeSecretFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                               std::error_code& error);

} // namespace quillarc
