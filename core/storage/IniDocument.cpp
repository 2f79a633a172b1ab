#include "core/storage/IniDocument.h"

#include "core/text/IntegerText.h"
#include "core/text/TextFiles.h"
#include "core/text/Utf8Path.h"

#include <exception>
#include <filesystem>
#include <new>
#include <optional>
#include <unordered_map>
#include <utility>

namespace quillarc {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr char kArrayBar = '|';

// Space and every control character count as white space around a line, so a line of
// stray control bytes is as empty as a line of spaces.
bool isBlank(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

std::string_view trimmed(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

// Cuts the text exactly where SplitLines would (at the one sequence that LineBreakOf detects,
// including the empty last line after a final break), but hands out views instead of strings:
// a large file of short lines would otherwise cost one string object per line.
template <typename Visit> void forEachLine(std::string_view text, Visit&& visit) {
    std::string separator = LineBreakText(LineBreakOf(text));
    if (separator.empty())
        separator = kCrLf;
    std::size_t start = 0;
    for (;;) {
        const std::size_t found = text.find(separator, start);
        if (found == std::string_view::npos) {
            visit(text.substr(start));
            return;
        }
        visit(text.substr(start, found - start));
        start = found + separator.size();
    }
}

void appendLine(std::string& cell, std::string_view line) {
    if (!cell.empty())
        cell += kCrLf;
    cell += line;
}

// Replaces every occurrence of pair (a backslash and one letter) by the control character;
// the caller has already cut out the pieces that hold the doubled form.
void appendReplacingPair(std::string& out, std::string_view piece, char letter, char control) {
    std::size_t start = 0;
    for (;;) {
        std::size_t found = piece.find('\\', start);
        while (found != std::string_view::npos && (found + 1 >= piece.size() || piece[found + 1] != letter))
            found = piece.find('\\', found + 1);
        if (found == std::string_view::npos) {
            out.append(piece.substr(start));
            return;
        }
        out.append(piece.substr(start, found - start));
        out += control;
        start = found + 2;
    }
}

// One decoding pass for a letter: when the stored value holds the doubled form anywhere, the
// value is cut at each doubled form (left to right), the single form inside the pieces
// becomes the control character and the pieces are joined with the single form again.
std::string unescapePass(std::string_view text, char letter, char control, bool hasDoubled) {
    std::string out;
    out.reserve(text.size());
    if (!hasDoubled) {
        appendReplacingPair(out, text, letter, control);
        return out;
    }
    const char doubled[] = {'\\', '\\', letter};
    const std::string_view doubledView(doubled, 3);
    std::size_t start = 0;
    for (;;) {
        const std::size_t found = text.find(doubledView, start);
        if (found == std::string_view::npos) {
            appendReplacingPair(out, text.substr(start), letter, control);
            return out;
        }
        appendReplacingPair(out, text.substr(start, found - start), letter, control);
        out += '\\';
        out += letter;
        start = found + 3;
    }
}

// List keys ("color|0", "color|1", ...) are renumbered after a deletion. Keys with a second
// bar belong to two-dimensional arrays, whose row and column numbers must stay as they are;
// WriteArray2D rewrites those wholesale instead.
void renumberListKeys(std::vector<IniDocument::Key>& keys) {
    std::unordered_map<std::string, std::int32_t> counters;
    for (IniDocument::Key& key : keys) {
        const std::size_t bar = key.name.find(kArrayBar);
        if (bar == std::string::npos || key.name.find(kArrayBar, bar + 1) != std::string::npos)
            continue;
        std::string prefix = key.name.substr(0, bar);
        std::int32_t& counter = counters[prefix];
        key.name = std::move(prefix);
        key.name += kArrayBar;
        key.name += std::to_string(counter++);
    }
}

// Sets error from whatever a file operation threw, so no exception leaves the document.
void errorFromCurrentException(std::error_code& error) {
    try {
        throw;
    } catch (const std::system_error& failure) {
        error = failure.code();
    } catch (const std::bad_alloc&) {
        error = std::make_error_code(std::errc::not_enough_memory);
    } catch (...) {
        error = std::make_error_code(std::errc::io_error);
    }
}

// Settings files are UTF-8, as the program writes them. A file that an editor saved in another
// Unicode form says so with its byte-order mark and is read in that form. Without a mark, bytes
// that are not UTF-8 come from an editor or a program that writes "ANSI" files (Windows-1252 and
// the like): read as such, a set such as "ÄÖÜÉ" keeps its letters instead of losing them as
// broken UTF-8, which would leave a class without a character and no word about it.
std::string settingsText(std::string bytes) {
    const EncodingAndBom found = detectEncodingOfBytes(bytes);
    if (found.hasBom || found.codePage == kCpAnsi)
        return decodeText(bytes, found.codePage);
    return bytes;
}

// The integer reading of a boolean: 1 and 0, with the same blanks and forms as any number.
std::optional<bool> booleanOf(std::string_view text) {
    std::int32_t value = 0;
    if (!readIntegerText(text, value) || (value != 0 && value != 1))
        return std::nullopt;
    return value == 1;
}

std::string_view commentCell(const std::vector<std::vector<std::string>>& grid, std::size_t row,
                             std::size_t column) {
    if (row >= grid.size() || column >= grid[row].size())
        return {};
    return grid[row][column];
}

const std::string* findStored(const std::vector<IniDocument::Section>& sections, std::string_view section,
                              std::string_view key) {
    for (const IniDocument::Section& candidate : sections) {
        if (candidate.name != section)
            continue;
        for (const IniDocument::Key& entry : candidate.keys) {
            if (entry.name == key)
                return &entry.value;
        }
    }
    return nullptr;
}

std::string cellKey(std::string_view prefix, std::size_t row, std::size_t column) {
    std::string key(prefix);
    key += kArrayBar;
    key += std::to_string(row);
    key += kArrayBar;
    key += std::to_string(column);
    return key;
}

} // namespace

std::string escapeIniValue(std::string_view value) {
    if (value.find_first_of("\r\n\\") == std::string_view::npos)
        return std::string(value);
    // One left-to-right walk that gives the result of the four replace-all passes: a backslash
    // before "r" or "n" is doubled, CR becomes \r and LF becomes \n. The decoder has no form
    // for a backslash directly followed by a line break (backslash, \r would read back as the
    // letters \r), so such a CR or LF is kept as it is. GetText ends every line with CR LF,
    // and a lone CR or LF never forms that pair here, so the value still stays on one line
    // and reads back unchanged.
    std::string out;
    out.reserve(value.size() + value.size() / 8 + 4);
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '\\') {
            const char next = i + 1 < value.size() ? value[i + 1] : '\0';
            if (next == 'r' || next == 'n') {
                out += "\\\\";
            } else if (next == '\r' || next == '\n') {
                out += '\\';
                out += next;
                ++i;
            } else {
                out += '\\';
            }
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    return out;
}

std::string unescapeIniValue(std::string_view stored) {
    if (stored.find("\\r") == std::string_view::npos && stored.find("\\n") == std::string_view::npos)
        return std::string(stored);
    const bool doubledR = stored.find("\\\\r") != std::string_view::npos;
    const bool doubledN = stored.find("\\\\n") != std::string_view::npos;
    return unescapePass(unescapePass(stored, 'r', '\r', doubledR), 'n', '\n', doubledN);
}

IniDocument::IniDocument() = default;
IniDocument::~IniDocument() = default;

IniDocument IniDocument::CreateFromFile(const std::string& fileName) {
    IniDocument document;
    document.LoadFromFile(fileName);
    return document;
}

bool IniDocument::LoadFromFile(const std::string& fileName, std::error_code& error) {
    error.clear();
    try {
        // A missing file reads as empty text without an error; a folder or an unreadable file
        // sets the error.
        std::string bytes = ReadTextFile(fileName, kCpBinary, error);
        if (error || bytes.empty())
            return false;
        const std::string text = settingsText(std::move(bytes));
        if (text.empty())
            return false;
        return SetText(text);
    } catch (...) {
        errorFromCurrentException(error);
        return false;
    }
}

bool IniDocument::LoadFromFile(const std::string& fileName) {
    std::error_code ignored;
    return LoadFromFile(fileName, ignored);
}

bool IniDocument::SaveToFile(const std::string& fileName, std::error_code& error) const {
    error.clear();
    try {
        const fs::path path = utf8Path(fileName);
        const fs::path folder = path.parent_path();
        std::error_code ignored;
        if (!folder.empty() && !fs::is_directory(folder, ignored)) {
            fs::create_directories(folder, error);
            if (!fs::is_directory(folder, ignored)) {
                if (!error)
                    error = std::make_error_code(std::errc::not_a_directory);
                return false;
            }
        }
        if (!WriteTextFile(GetText(), fileName, kCpUtf8, false, false, error))
            return false;
        return fs::exists(path, ignored);
    } catch (...) {
        errorFromCurrentException(error);
        return false;
    }
}

bool IniDocument::SaveToFile(const std::string& fileName) const {
    std::error_code ignored;
    return SaveToFile(fileName, ignored);
}

bool IniDocument::SetText(std::string_view text) {
    if (text.empty())
        return false;
    const bool fresh = sections_.empty();

    // A merge stores into the first section of each name. The index keeps that look-up
    // constant, so merging a text with many sections stays linear.
    std::unordered_map<std::string, std::size_t> firstOfName;
    if (!fresh) {
        for (std::size_t s = 0; s < sections_.size(); ++s)
            firstOfName.emplace(sections_[s].name, s);
    }

    bool inSection = false;
    std::string_view currentName;
    std::vector<Key> pairs;
    // Comment cells of the section being read: column 0 after its header, k + 1 after key k.
    std::vector<std::string> pendingComments;
    std::ptrdiff_t lastStored = -1;

    auto rowOf = [this](std::size_t row) -> std::vector<std::string>& {
        if (comments_.size() <= row)
            comments_.resize(row + 1);
        return comments_[row];
    };
    auto cellOf = [&rowOf](std::size_t row, std::size_t column) -> std::string& {
        std::vector<std::string>& cells = rowOf(row);
        if (cells.size() <= column)
            cells.resize(column + 1);
        return cells[column];
    };

    auto storePairs = [&]() {
        std::size_t index = sections_.size();
        if (fresh) {
            sections_.push_back(Section{std::string(currentName), {}});
        } else {
            const auto [found, inserted] = firstOfName.try_emplace(std::string(currentName), index);
            if (inserted)
                sections_.push_back(Section{std::string(currentName), {}});
            else
                index = found->second;
        }
        sections_[index].keys = std::move(pairs);
        pairs.clear();
        // The section's comments follow its keys, so a merge that replaces the keys replaces
        // the comments with them.
        if (!pendingComments.empty() || comments_.size() > index + 1)
            rowOf(index + 1) = std::move(pendingComments);
        pendingComments.clear();
        lastStored = static_cast<std::ptrdiff_t>(index);
    };

    // A header without key lines yields no section. Its comments stay where they stood in the
    // text: after the last key of the section stored before it, or before the first header.
    auto keepOrphanedComments = [&]() {
        if (pendingComments.empty())
            return;
        std::string& target = lastStored < 0
                                  ? cellOf(0, 0)
                                  : cellOf(static_cast<std::size_t>(lastStored) + 1,
                                           sections_[static_cast<std::size_t>(lastStored)].keys.size());
        for (const std::string& cell : pendingComments) {
            if (!cell.empty())
                appendLine(target, cell);
        }
        pendingComments.clear();
    };

    forEachLine(text, [&](std::string_view line) {
        if (line.size() < 2)
            return;
        const std::string_view t = trimmed(line);
        if (t.empty())
            return;
        if (t.size() > 2 && t.front() == '[' && t.find(']') == t.size() - 1) {
            if (!pairs.empty())
                storePairs();
            else
                keepOrphanedComments();
            inSection = true;
            currentName = t.substr(1, t.size() - 2);
            return;
        }
        const std::size_t equals = line.find('=');
        if (inSection && equals != std::string_view::npos && equals > 0 && line.front() != CommentChar) {
            pairs.push_back(Key{std::string(line.substr(0, equals)), std::string(line.substr(equals + 1))});
            return;
        }
        if (!KeepComments)
            return;
        if (!inSection) {
            appendLine(cellOf(0, 0), line);
            return;
        }
        if (pendingComments.size() <= pairs.size())
            pendingComments.resize(pairs.size() + 1);
        appendLine(pendingComments[pairs.size()], line);
    });

    if (!pairs.empty())
        storePairs();
    else
        keepOrphanedComments();
    return true;
}

std::string IniDocument::GetText() const {
    const bool withComments = KeepComments && !comments_.empty();
    // Walks the document once to measure and once to write, so the text is allocated once.
    auto walk = [&](auto&& emit) {
        auto emitCell = [&](std::size_t row, std::size_t column) {
            const std::string_view cell = commentCell(comments_, row, column);
            if (!cell.empty())
                emit(cell, kCrLf);
        };
        if (withComments)
            emitCell(0, 0);
        for (std::size_t s = 0; s < sections_.size(); ++s) {
            const Section& section = sections_[s];
            emit("[", section.name, "]", kCrLf);
            if (withComments)
                emitCell(s + 1, 0);
            for (std::size_t k = 0; k < section.keys.size(); ++k) {
                emit(section.keys[k].name, "=", section.keys[k].value, kCrLf);
                if (withComments)
                    emitCell(s + 1, k + 1);
            }
        }
    };
    std::size_t size = 0;
    walk([&size](const auto&... pieces) { size += (std::string_view(pieces).size() + ...); });
    std::string text;
    text.reserve(size);
    walk([&text](const auto&... pieces) { (text.append(std::string_view(pieces)), ...); });
    return text;
}

void IniDocument::AddSection(std::string_view name, bool force) {
    if (!force && SectionExists(name))
        return;
    sections_.push_back(Section{std::string(name), {}});
}

bool IniDocument::SectionExists(std::string_view name) const {
    return IndexOfSection(name) >= 0;
}

int IniDocument::IndexOfSection(std::string_view name) const {
    for (std::size_t s = 0; s < sections_.size(); ++s) {
        if (sections_[s].name == name)
            return static_cast<int>(s);
    }
    return -1;
}

int IniDocument::IndexOfKey(std::string_view section, std::string_view key) const {
    for (const Section& candidate : sections_) {
        if (candidate.name != section)
            continue;
        for (std::size_t k = 0; k < candidate.keys.size(); ++k) {
            if (candidate.keys[k].name == key)
                return static_cast<int>(k);
        }
    }
    return -1;
}

std::string IniDocument::ReadString(std::string_view section, std::string_view key,
                                std::string_view defaultValue) const {
    const std::string* stored = findStored(sections_, section, key);
    return stored ? unescapeIniValue(*stored) : std::string(defaultValue);
}

bool IniDocument::TryReadString(std::string_view section, std::string_view key, std::string& value) const {
    const std::string* stored = findStored(sections_, section, key);
    if (!stored) {
        value.clear();
        return false;
    }
    value = unescapeIniValue(*stored);
    return true;
}

bool IniDocument::TakeString(std::string_view section, std::string_view key, std::string& value) {
    auto* stored = const_cast<std::string*>(findStored(sections_, section, key));
    if (!stored) {
        value.clear();
        return false;
    }
    if (stored->find("\\r") == std::string::npos && stored->find("\\n") == std::string::npos)
        value = std::move(*stored);
    else
        value = unescapeIniValue(*stored);
    stored->clear();
    return true;
}

bool IniDocument::ReadBool(std::string_view section, std::string_view key, bool defaultValue) const {
    const std::string* decisive = nullptr;
    for (const Section& candidate : sections_) {
        if (candidate.name != section)
            continue;
        for (const Key& entry : candidate.keys) {
            if (entry.name == key) {
                decisive = &entry.value;
                break;
            }
        }
    }
    if (decisive == nullptr)
        return defaultValue;
    return booleanOf(unescapeIniValue(*decisive)).value_or(defaultValue);
}

bool IniDocument::TryReadBool(std::string_view section, std::string_view key, bool& value) const {
    std::string text;
    const bool found = TryReadString(section, key, text);
    value = found && booleanOf(text).value_or(false);
    return found;
}

bool IniDocument::TryReadInteger(std::string_view section, std::string_view key, std::int32_t& value) const {
    value = 0;
    std::string text;
    return TryReadString(section, key, text) && readIntegerText(text, value);
}

void IniDocument::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    int index = IndexOfSection(section);
    if (index < 0) {
        sections_.push_back(Section{std::string(section), {}});
        index = static_cast<int>(sections_.size()) - 1;
    }
    std::vector<Key>& keys = sections_[static_cast<std::size_t>(index)].keys;
    for (Key& entry : keys) {
        if (entry.name == key) {
            entry.value = escapeIniValue(value);
            return;
        }
    }
    keys.push_back(Key{std::string(key), escapeIniValue(value)});
}

void IniDocument::WriteBool(std::string_view section, std::string_view key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

void IniDocument::WriteInteger(std::string_view section, std::string_view key, std::int32_t value) {
    WriteString(section, key, std::to_string(value));
}

bool IniDocument::DeleteKey(std::string_view section, std::string_view key) {
    for (std::size_t s = 0; s < sections_.size(); ++s) {
        if (sections_[s].name != section)
            continue;
        std::vector<Key>& keys = sections_[s].keys;
        for (std::size_t k = 0; k < keys.size(); ++k) {
            if (keys[k].name != key)
                continue;
            const bool listKey = keys[k].name.find(kArrayBar) != std::string::npos;
            keys.erase(keys.begin() + static_cast<std::ptrdiff_t>(k));
            // The comment that followed the deleted key now follows the key before it, so it
            // stays at its place in the text.
            if (s + 1 < comments_.size() && k + 1 < comments_[s + 1].size()) {
                std::vector<std::string>& cells = comments_[s + 1];
                std::string orphan = std::move(cells[k + 1]);
                cells.erase(cells.begin() + static_cast<std::ptrdiff_t>(k + 1));
                if (!orphan.empty())
                    appendLine(cells[k], orphan);
            }
            if (listKey)
                renumberListKeys(keys);
            return true;
        }
    }
    return false;
}

bool IniDocument::DeleteKeysWithPrefix(std::string_view section, std::string_view prefix) {
    const int index = IndexOfSection(section);
    if (index < 0)
        return false;
    const std::vector<Key>& keys = sections_[static_cast<std::size_t>(index)].keys;
    for (std::size_t k = keys.size(); k-- > 0;) {
        if (k < keys.size() && keys[k].name.starts_with(prefix)) {
            const std::string name = keys[k].name;
            DeleteKey(section, name);
        }
    }
    return true;
}

bool IniDocument::ReadArray2D(std::string_view section, std::string_view prefix,
                          std::vector<std::vector<std::string>>& rows) const {
    // A lone NUL character is no text anybody stores on purpose, so it stands for "missing",
    // also when a cell holds exactly that.
    const std::string missing(1, '\0');
    rows.clear();
    for (std::size_t i = 0;; ++i) {
        std::vector<std::string> row;
        for (std::size_t j = 0;; ++j) {
            std::string value = ReadString(section, cellKey(prefix, i, j), missing);
            if (value == missing)
                break;
            row.push_back(std::move(value));
        }
        if (row.empty())
            break;
        rows.push_back(std::move(row));
    }
    return !rows.empty();
}

void IniDocument::WriteArray2D(std::string_view section, std::string_view prefix,
                           const std::vector<std::vector<std::string>>& rows) {
    std::string keyPrefix(prefix);
    keyPrefix += kArrayBar;
    DeleteKeysWithPrefix(section, keyPrefix);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        for (std::size_t j = 0; j < rows[i].size(); ++j)
            WriteString(section, cellKey(prefix, i, j), rows[i][j]);
    }
}

} // namespace quillarc
