// Run values and file associations, checked against the raw registry.

#include "core/platform/SystemIntegration.h"
#include "tests/windows/Check.h"
#include "tests/windows/Checks.h"
#include "tests/windows/WinTestSupport.h"

#include <array>
#include <string>

namespace quillarc::wintest {

namespace {

// The same path serves both hives; runRoot chooses between them.
const std::wstring kRunKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr char kRunName[] = "QuillarcWineTest";
// The blank in the path makes the quotes in the open command matter.
constexpr char kProgram[] = "C:\\Program Files\\Quillarc\\Quillarc.exe";

HKEY runRoot(bool allUsers) {
    return allUsers ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
}

std::string hiveName(bool allUsers) {
    return allUsers ? "HKLM" : "HKCU";
}

// Reads past the backend, so that a mistake shared by writeRunEntry and readRunEntry cannot hide
// itself.
std::optional<std::string> rawRunValue(bool allUsers) {
    return registryString(runRoot(allUsers), kRunKey, wide(kRunName));
}

// The second command is written over the first without a remove between them, so replacing a value
// is covered as well. The checks of the other hive need both hives free of the value at the start:
// checkRunEntries sees to that, and the remove at the end of the first pass keeps it so for the
// second. Writing to HKLM needs administrator rights.
void checkRunValueRoundTrip() {
    const std::array<std::string, 2> commands = {"\"C:\\path\\Quillarc.exe\" -tray",
                                                 "\"C:\\Programme\\Passwörter Ü\\Quillarc.exe\""};
    for (const bool allUsers : {false, true}) {
        const std::string hive = hiveName(allUsers);
        for (const auto& command : commands) {
            check(writeRunEntry(allUsers, kRunName, command), hive + " Run: write " + command);
            checkEqual(rawRunValue(allUsers), command, hive + " Run: raw value in the registry");
            checkEqual(rawRunValue(!allUsers), std::nullopt, hive + " Run: nothing in the other hive");
            checkEqual(readRunEntry(allUsers, kRunName), command, hive + " Run: read back");
        }
        check(removeRunEntry(allUsers, kRunName), hive + " Run: remove");
        checkEqual(rawRunValue(allUsers), std::nullopt, hive + " Run: raw value gone");
        checkEqual(readRunEntry(allUsers, kRunName), std::nullopt, hive + " Run: read after remove");
        // An absent value counts as removed as long as the Run key exists; checkMissingRunKey
        // covers the case without the key.
        check(removeRunEntry(allUsers, kRunName), hive + " Run: remove of an absent value succeeds");
    }
}

// Without a Run key there is nothing to remove from: that is a failure, not a success, and
// reading must not make the key.
void checkMissingRunKey() {
    // Both counts start at 1, so if the key cannot be opened or queried it is taken as not empty
    // and is not deleted.
    HKEY key = nullptr;
    DWORD values = 1;
    DWORD subkeys = 1;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS) {
        RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr,
                         nullptr, nullptr, nullptr);
        RegCloseKey(key);
    }
    // The key belongs to the user's real settings and is deleted only when it holds nothing. The
    // count of values matters here, because RegDeleteKeyW refuses a key with subkeys but would
    // delete values along with the key. The checks below make sense only without the key, hence
    // the return.
    if (!check(values == 0 && subkeys == 0 &&
                   RegDeleteKeyW(HKEY_CURRENT_USER, kRunKey.c_str()) == ERROR_SUCCESS,
               "HKCU Run: empty key deleted for the missing-key checks"))
        return;
    checkEqual(readRunEntry(false, kRunName), std::nullopt, "HKCU Run: read without the key");
    check(!removeRunEntry(false, kRunName), "HKCU Run: remove without the key fails");
    // Has to come before the write, which makes the key again.
    check(!registryKeyExists(HKEY_CURRENT_USER, kRunKey), "HKCU Run: read and remove do not make the key");
    check(writeRunEntry(false, kRunName, kProgram), "HKCU Run: write makes the key");
    check(removeRunEntry(false, kRunName), "HKCU Run: remove after the key was made");
}

// --- File associations

const std::wstring kExtensionKey = L".qks";
// The type name without its blank: AssociateFileType is expected to turn "Quillarc Settings" into
// this key name.
const std::wstring kTypeKey = L"QuillarcSettings";
constexpr char kTypeName[] = "Quillarc Settings";

// The keys that RemoveFileTypeAssociation deletes, in the order it deletes them.
const std::array<std::wstring, 6> kRemovalOrder = {kExtensionKey,
                                                   kTypeKey + L"\\DefaultIcon",
                                                   kTypeKey + L"\\Shell\\Open\\Command",
                                                   kTypeKey + L"\\Shell\\Open",
                                                   kTypeKey + L"\\Shell",
                                                   kTypeKey};

// Results are ignored, since either key may be absent. Whole trees go, including any Blocker key
// that checkRemovalOrder has put in.
void removeAssociationKeys() {
    deleteRegistryTree(HKEY_CLASSES_ROOT, kExtensionKey);
    deleteRegistryTree(HKEY_CLASSES_ROOT, kTypeKey);
}

// The texts of an association are the default values of its keys, so no value name is given.
std::optional<std::string> classDefault(const std::wstring& key) {
    return registryString(HKEY_CLASSES_ROOT, key);
}

void checkAssociationLayout() {
    // All four spellings must end up under .qks. The keys are removed before each one, so nothing
    // left by the spelling before can satisfy the checks.
    for (const char* extension : {"QKS", "qks", ".qks", ".QkS"}) {
        removeAssociationKeys();
        const std::string label = std::string("associate \"") + extension + "\": ";
        // The last argument is false for the two spellings without a dot and true for the two with
        // one, and the same keys are expected either way.
        check(AssociateFileType(extension, kTypeName, kProgram, extension[0] == '.'), label + "succeeds");
        checkEqual(classDefault(kExtensionKey), "QuillarcSettings", label + ".qks names the type");
        checkEqual(classDefault(kTypeKey), kTypeName, label + "type key holds the type name");
        checkEqual(classDefault(kTypeKey + L"\\DefaultIcon"), std::string(kProgram) + ",0",
                   label + "DefaultIcon");
        // The expected text is "C:\Program Files\Quillarc\Quillarc.exe" "%1", with both pairs of
        // quotes. The shell puts the opened file in place of %1, and its path may contain blanks
        // too.
        checkEqual(classDefault(kTypeKey + L"\\Shell\\Open\\Command"),
                   "\"" + std::string(kProgram) + "\" \"%1\"", label + "open command");
    }
    // The refused calls must start without the keys, or the check that they write nothing could
    // not pass.
    removeAssociationKeys();

    check(!AssociateFileType("", kTypeName, kProgram, false), "associate: empty extension fails");
    check(!AssociateFileType(".", kTypeName, kProgram, false), "associate: a lone dot fails");
    check(!AssociateFileType("qks", " ", kProgram, false), "associate: a type name of blanks fails");
    check(!registryKeyExists(HKEY_CLASSES_ROOT, kExtensionKey), "associate: refused ones write nothing");
}

// In command, nullopt means that no command key is written at all, while an empty text writes the
// key with an empty default value. In program, nullopt means that no program may be found.
struct CommandCase {
    const char* label;
    std::optional<std::string> command;
    std::optional<std::string> program;
};

// Writes the keys by hand, so that reading is tested on commands that AssociateFileType would not
// write, such as unquoted paths. Afterwards it takes away one link of the chain at a time, from
// extension to type to command, and ends with an association made by the backend itself.
void checkReadAssociatedProgram() {
    const std::array<CommandCase, 8> cases = {{
        {"quoted path and argument", "\"C:\\Program Files\\Quillarc\\Quillarc.exe\" \"%1\"",
         "C:\\Program Files\\Quillarc\\Quillarc.exe"},
        {"other letter case comes back as written", "\"c:\\PROGRAM files\\quillarc\\QUILLARC.EXE\" \"%1\"",
         "c:\\PROGRAM files\\quillarc\\QUILLARC.EXE"},
        {"quoted path alone", "\"C:\\Tools\\Quillarc.exe\"", "C:\\Tools\\Quillarc.exe"},
        {"unquoted path", "C:\\Tools\\Quillarc.exe", "C:\\Tools\\Quillarc.exe"},
        {"unquoted path with trailing blanks", "C:\\Tools\\Quillarc.exe   ", "C:\\Tools\\Quillarc.exe"},
        {"path beyond ASCII", "\"C:\\Programme\\Übersetzer ß\\Quillarc.exe\" \"%1\"",
         "C:\\Programme\\Übersetzer ß\\Quillarc.exe"},
        {"empty command", "", std::nullopt},
        {"no command key", std::nullopt, std::nullopt},
    }};
    // Each case builds its keys from nothing, so a command from the case before cannot be found by
    // mistake.
    for (const auto& testCase : cases) {
        removeAssociationKeys();
        setRegistryString(HKEY_CLASSES_ROOT, kExtensionKey, L"", "QuillarcSettings");
        setRegistryString(HKEY_CLASSES_ROOT, kTypeKey, L"", kTypeName);
        if (testCase.command)
            setRegistryString(HKEY_CLASSES_ROOT, kTypeKey + L"\\Shell\\Open\\Command", L"",
                              *testCase.command);
        checkEqual(ReadAssociatedProgram("QKS"), testCase.program,
                   std::string("read associated program: ") + testCase.label);
    }

    removeAssociationKeys();
    setRegistryString(HKEY_CLASSES_ROOT, kExtensionKey, L"", "QuillarcSettings");
    checkEqual(ReadAssociatedProgram("qks"), std::nullopt, "read associated program: missing type key");
    // Overwrites the type name from above with an empty text; the extension key itself stays.
    setRegistryString(HKEY_CLASSES_ROOT, kExtensionKey, L"", "");
    checkEqual(ReadAssociatedProgram("qks"), std::nullopt,
               "read associated program: extension names no type");
    removeAssociationKeys();
    checkEqual(ReadAssociatedProgram("qks"), std::nullopt, "read associated program: missing extension key");
    checkEqual(ReadAssociatedProgram(""), std::nullopt, "read associated program: empty extension");

    check(AssociateFileType("qks", kTypeName, kProgram, false), "associate, then read");
    // Written under "qks" and read under ".QKS": dot and letter case must not matter, and the
    // quotes of the stored command must be gone.
    checkEqual(ReadAssociatedProgram(".QKS"), kProgram, "read associated program after associate");
    removeAssociationKeys();
}

// A key that still has a subkey cannot be deleted. Blocking each key of the order in turn
// shows that the keys before it are gone and the ones from it on are left alone.
void checkRemovalOrder() {
    // With blocked at 2, the Command key has the extra subkey: .qks and DefaultIcon (0 and 1) must
    // be gone, while Command, Open, Shell and the type key (2 to 5) must remain.
    for (std::size_t blocked = 0; blocked < kRemovalOrder.size(); ++blocked) {
        removeAssociationKeys();
        AssociateFileType("qks", kTypeName, kProgram, false);
        createRegistryKey(HKEY_CLASSES_ROOT, kRemovalOrder[blocked] + L"\\Blocker");
        const std::string label = "remove with " + utf8(kRemovalOrder[blocked]) + " blocked: ";
        // A removal that stops halfway reports failure but does not bring back the keys already
        // deleted.
        check(!RemoveFileTypeAssociation("qks", false), label + "fails");
        for (std::size_t index = 0; index < kRemovalOrder.size(); ++index) {
            const bool exists = registryKeyExists(HKEY_CLASSES_ROOT, kRemovalOrder[index]);
            check(exists == (index >= blocked),
                  label + utf8(kRemovalOrder[index]) + (index >= blocked ? " kept" : " deleted"));
        }
    }
    removeAssociationKeys();

    AssociateFileType("qks", kTypeName, kProgram, false);
    check(RemoveFileTypeAssociation(".QKS", true), "remove: succeeds");
    for (const auto& key : kRemovalOrder)
        check(!registryKeyExists(HKEY_CLASSES_ROOT, key), "remove: " + utf8(key) + " deleted");

    // Written by someone else without an icon key: still removed completely.
    AssociateFileType("qks", kTypeName, kProgram, false);
    // An absent key must not stop the removal, unlike one that exists and cannot be deleted.
    deleteRegistryTree(HKEY_CLASSES_ROOT, kTypeKey + L"\\DefaultIcon");
    check(RemoveFileTypeAssociation("qks", false), "remove without DefaultIcon: succeeds");
    for (const auto& key : kRemovalOrder)
        check(!registryKeyExists(HKEY_CLASSES_ROOT, key),
              "remove without DefaultIcon: " + utf8(key) + " deleted");

    // Here the extension names a type that has no key. Removal must refuse before it deletes
    // anything, not after the extension key, which comes first in the order.
    setRegistryString(HKEY_CLASSES_ROOT, kExtensionKey, L"", "QuillarcSettings");
    check(!RemoveFileTypeAssociation("qks", false), "remove: extension key without type key fails");
    check(registryKeyExists(HKEY_CLASSES_ROOT, kExtensionKey), "remove: that extension key is left alone");
    removeAssociationKeys();
    check(!RemoveFileTypeAssociation("qks", false), "remove: nothing registered fails");
}

} // namespace

// Clears what an interrupted run may have left. The results are ignored, because a remove fails
// when the Run key is absent. The round trip comes first: its writes make sure the key exists, and
// it takes its own value out again before checkMissingRunKey needs the key empty.
void checkRunEntries() {
    removeRunEntry(false, kRunName);
    removeRunEntry(true, kRunName);
    checkRunValueRoundTrip();
    checkMissingRunKey();
}

// The last call leaves the registry without the test's keys, however the checks went.
void checkFileAssociations() {
    checkAssociationLayout();
    checkReadAssociatedProgram();
    checkRemovalOrder();
    removeAssociationKeys();
}

} // namespace quillarc::wintest
