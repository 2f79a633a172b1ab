#include "core/text/AtomicFile.h"

#include "core/text/AtomicFileNative.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace quillarc {

namespace fs = std::filesystem;

namespace {

// Earlier versions named the temporary file after its target: the target's name, this, and a
// random part.
constexpr std::string_view kOldTempInfix = ".tmp";

NativeString native(std::string_view ascii) {
    return NativeString(ascii.begin(), ascii.end());
}

bool isAsciiDigit(NativeChar c) {
    return c >= '0' && c <= '9';
}

bool isAsciiAlnum(NativeChar c) {
    return isAsciiDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// FNV-1a over the units of the name: the same in every run and every version, as the name of a
// file that may outlive its process must be.
std::uint32_t nameHash(const NativeString& name) {
    std::uint32_t hash = 2166136261u;
    for (const NativeChar unit : name) {
        hash ^= static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<NativeChar>>(unit));
        hash *= 16777619u;
    }
    return hash;
}

} // namespace

NativeString tempPrefix(const NativeString& targetName) {
    NativeString prefix = native(kTempPrefix);
    const std::uint32_t hash = nameHash(targetName);
    for (int shift = 28; shift >= 0; shift -= 4)
        prefix += static_cast<NativeChar>("0123456789abcdef"[(hash >> shift) & 0xFu]);
    return prefix;
}

fs::path folderOf(const fs::path& target) {
    return target.has_parent_path() ? target.parent_path() : fs::path(".");
}

namespace {

// Whether a file name is one that this program (this version or an earlier one) gives to the
// temporary file of a save of the target.
bool isTempNameOf(const NativeString& name, const NativeString& targetName, const NativeString& prefix) {
    if (name.size() == prefix.size() + kRandomLength && name.starts_with(prefix))
        return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                           isAsciiAlnum);
    const NativeString oldPrefix = targetName + native(kOldTempInfix);
    if (!name.starts_with(oldPrefix))
        return false;
    const auto random = name.begin() + static_cast<std::ptrdiff_t>(oldPrefix.size());
    const std::size_t randomLength = name.size() - oldPrefix.size();
#ifdef _WIN32
    // A decimal 32-bit random number.
    return randomLength >= 1 && randomLength <= 10 && std::all_of(random, name.end(), isAsciiDigit);
#else
    // mkstemp's six letters or digits.
    return randomLength == kRandomLength && std::all_of(random, name.end(), isAsciiAlnum);
#endif
}

// A regular file in the target's place keeps its permissions; anything else there (a link
// above all) says nothing about what the new file should allow.
fs::perms intendedPermissions(const fs::path& target, fs::perms newFilePermissions, bool keepExisting) {
    if (keepExisting) {
        std::error_code ignored;
        const fs::file_status existing = fs::symlink_status(target, ignored);
        if (fs::is_regular_file(existing))
            return existing.permissions() & fs::perms::all;
    }
    return newFilePermissions & fs::perms::all;
}

// Removes what killed saves of the target left behind. Listed first and removed afterwards:
// a folder that changes while it is being read may show an entry twice or not at all.
void removeAbandonedTemporaries(const fs::path& target) {
    const NativeString targetName = target.filename().native();
    if (targetName.empty())
        return;
    const NativeString prefix = tempPrefix(targetName);
    std::vector<fs::path> found;
    std::error_code error;
    for (fs::directory_iterator it(folderOf(target), error), end; !error && it != end; it.increment(error)) {
        if (isTempNameOf(it->path().filename().native(), targetName, prefix))
            found.push_back(it->path());
    }
    for (const fs::path& file : found)
        removeIfAbandoned(file);
}

bool replaceAtomically(const fs::path& target, std::string_view bytes, fs::perms newFilePermissions,
                       bool keepExisting, std::error_code& error) {
    error.clear();
    removeAbandonedTemporaries(target);
    const fs::perms permissions = intendedPermissions(target, newFilePermissions, keepExisting);
    TempFile temp;
    if (!createTemp(target, temp, error))
        return false;
    const bool ok = writeTemp(temp, bytes, permissions, error) && replaceTarget(temp, target, error);
    if (!ok)
        discardTemp(temp);
    closeTemp(temp);
    return ok;
}

constexpr fs::perms kOwnerOnly = fs::perms::owner_read | fs::perms::owner_write;

} // namespace

bool writeFileAtomically(const fs::path& target, std::string_view bytes, std::error_code& error) {
    return replaceAtomically(target, bytes, kOwnerOnly, true, error);
}

bool writeFileAtomically(const fs::path& target, std::string_view bytes, fs::perms newFilePermissions,
                         std::error_code& error) {
    return replaceAtomically(target, bytes, newFilePermissions, true, error);
}

bool writeSecretFileAtomically(const fs::path& target, std::string_view bytes, std::error_code& error) {
    return replaceAtomically(target, bytes, kOwnerOnly, false, error);
}

} // namespace quillarc
