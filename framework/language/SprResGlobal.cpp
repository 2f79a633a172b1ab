/*
 * Holds the program's texts in one global table indexed by number. LoadLanguage fills it in
 * layers: the texts of language 0, then those of the chosen language over them, then whatever the
 * hook does. An entry the chosen language lacks thus keeps its text from language 0. Str returns
 * references into the table, so growing the table invalidates them and a reload can change what
 * they show.
 */
#include "SprResGlobal.h"

#include "LanguageData.h"

#include <charconv>

namespace quillarc {

std::vector<std::string> StringTable;
ProgramStringsHookProc ProgramStringsHook = nullptr;

const std::string& Str(int id) {
    static const std::string empty;
    if (id < 0 || static_cast<std::size_t>(id) >= StringTable.size())
        return empty;
    return StringTable[static_cast<std::size_t>(id)];
}

namespace {

std::string unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A backslash that ends the text has no partner and is kept as it is.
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
    // These indexes are unchecked: the table must already reach 757, so LoadLanguage resizes it
    // before calling.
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

} // namespace

std::vector<StringEntry> parseStringData(std::string_view data) {
    std::vector<StringEntry> entries;
    while (!data.empty()) {
        const std::size_t end = data.find('\n');
        std::string_view line = data.substr(0, end);
        // The last line may lack a line feed; data then becomes empty and the loop ends after it.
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
        // The number must fill the whole field before the tab: "12x" parses as 12 but stops short
        // of the tab, so the line is skipped.
        if (ec != std::errc{} || ptr != line.data() + tab)
            continue;
        entries.push_back({id, unescape(line.substr(tab + 1))});
    }
    return entries;
}

// Writes only numbers from firstId up to but excluding endId and ignores the rest; for a duplicate
// number the later entry wins.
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
    applyStrings(parseStringData(frameworkTexts(0)), 1, kFrameworkStringCount);
    if (languageNumber != 0)
        applyStrings(parseStringData(frameworkTexts(languageNumber)), 1, kFrameworkStringCount);
    // Repeated because the loaded texts may have overwritten fixed entries such as 744.
    setFixedEntries();
    if (ProgramStringsHook != nullptr)
        ProgramStringsHook(languageNumber);
}

} // namespace quillarc
