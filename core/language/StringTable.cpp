/*
 * Holds the table of user-visible texts and fills it for one language. LoadLanguage drives the
 * work: parseStringData turns the compiled-in data into entries, applyStrings writes them into the
 * table, and composeEntries then builds further texts from those just written. The order matters,
 * since each layer overwrites or reads what the steps before it left. The program's hook comes
 * last and can rely on finished framework texts.
 */
#include "core/language/StringTable.h"

#include "core/language/LanguageData.h"

#include <charconv>

namespace quillarc {

std::vector<std::string> StringTable;
ProgramStringsHookProc ProgramStringsHook = nullptr;

// The reference points into the table, so a later LoadLanguage can change the text behind it or
// make it dangle by growing the table. Copy the text to keep it.
const std::string& Str(int id) {
    static const std::string empty;
    if (id < 0 || static_cast<std::size_t>(id) >= StringTable.size())
        return empty;
    return StringTable[static_cast<std::size_t>(id)];
}

namespace {

// Reads escapes in pairs from left to right, so two backslashes followed by "n" give one backslash
// and an "n", not a line feed. A single backslash at the very end is kept.
std::string unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\\' || i + 1 == text.size()) {
            out += c;
            continue;
        }
        switch (const char next = text[++i]) {
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case '\\':
            out += '\\';
            break;
        default:
            // Unknown escapes stay as written, so a stray backslash loses nothing.
            out += '\\';
            out += next;
        }
    }
    return out;
}

// Texts that are the same in every language.
void setFixedEntries() {
    // These writes are not range-checked: the table must already reach index 757, which
    // LoadLanguage ensures by resizing first.
    StringTable[0].clear();
    StringTable[744] = "Deutsch";
    StringTable[745] = "Ελληνικά";
    StringTable[746] = "English";
    StringTable[747] = "Español";
    StringTable[748] = "Français";
    StringTable[749] = "Русский";
    StringTable[756] = "URL-Encode (ab cd -> ab%20cd)";
    StringTable[757] = "URL-Decode (ab%20cd -> ab cd)";
}

// Entries made from other entries of the language just loaded.
void composeEntries() {
    struct Suffixed {
        int target;
        int source;
        const char* suffix;
    };
    static constexpr Suffixed kSuffixed[] = {
        {333, 321, " (Abc)"}, {334, 322, " (Abc)"}, {335, 323, " (ABC)"},    {336, 324, " (abc)"},
        {337, 325, " (ABC)"}, {338, 326, " (abc)"}, {339, 329, " (aBc)"},    {390, 311, " (0-9)"},
        {391, 352, " (A-Z)"}, {392, 353, " (a-z)"}, {393, 354, " (ÄÁÅ...)"}, {394, 355, " (äáå...)"},
        {395, 356, " (А-Я)"}, {396, 357, " (а-я)"}, {397, 358, " (Α-Ω)"},    {398, 359, " (α-ω)"},
        {426, 425, "..."},
    };
    // No target is also a source, so the order of the rows does not matter. Entry 390, for
    // example, becomes entry 311 followed by " (0-9)".
    for (const Suffixed& entry : kSuffixed)
        StringTable[entry.target] = StringTable[entry.source] + entry.suffix;

    // A language's native name, followed by its name in the loaded language where that differs.
    struct Named {
        int target;
        int nativeName;
        int localName;
    };
    static constexpr Named kNamed[] = {{750, 744, 366}, {751, 745, 363}, {752, 746, 365},
                                       {753, 747, 368}, {754, 748, 367}, {755, 749, 369}};
    // If entry 366 holds "German", entry 750 becomes "Deutsch (German)"; if it holds "Deutsch",
    // the name stands alone.
    for (const Named& entry : kNamed) {
        const std::string& native = StringTable[entry.nativeName];
        const std::string& local = StringTable[entry.localName];
        StringTable[entry.target] = local == native ? native : native + " (" + local + ")";
    }
}

} // namespace

std::vector<StringEntry> parseStringData(std::string_view data) {
    std::vector<StringEntry> entries;
    while (!data.empty()) {
        // Without a further line feed, end is npos and substr takes the whole rest, so a last line
        // without a line end is still read.
        const std::size_t end = data.find('\n');
        std::string_view line = data.substr(0, end);
        data = end == std::string_view::npos ? std::string_view{} : data.substr(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#')
            continue;
        const std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos)
            continue;
        int id = 0;
        const auto [ptr, ec] = std::from_chars(line.data(), line.data() + tab, id);
        // The number must fill the field up to the tab: "12x", an empty field and a number too
        // large for int are skipped. A negative number parses, but applyStrings drops it when
        // firstId is 0 or more.
        if (ec != std::errc{} || ptr != line.data() + tab)
            continue;
        entries.push_back({id, unescape(line.substr(tab + 1))});
    }
    return entries;
}

// The table grows but never shrinks here, and of several entries with one ID the last wins. endId
// must not be negative, since the cast would turn it into a huge size.
void applyStrings(const std::vector<StringEntry>& entries, int firstId, int endId) {
    if (StringTable.size() < static_cast<std::size_t>(endId))
        StringTable.resize(static_cast<std::size_t>(endId));
    for (const StringEntry& entry : entries) {
        if (entry.id >= firstId && entry.id < endId)
            StringTable[static_cast<std::size_t>(entry.id)] = entry.text;
    }
}

void LoadLanguage(int languageNumber) {
    if (StringTable.size() < static_cast<std::size_t>(kFrameworkStringCount))
        StringTable.resize(kFrameworkStringCount);
    setFixedEntries();
    // Starting at 1 keeps entry 0 empty whatever the data holds.
    applyStrings(parseStringData(frameworkTexts(0)), 1, kFrameworkStringCount);
    if (languageNumber != 0)
        applyStrings(parseStringData(frameworkTexts(languageNumber)), 1, kFrameworkStringCount);
    // Set again because the data may have overwritten these IDs, and before composeEntries, which
    // reads the native names in 744 to 749.
    setFixedEntries();
    composeEntries();
    if (ProgramStringsHook != nullptr)
        ProgramStringsHook(languageNumber);
}

} // namespace quillarc
