#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace quillarc {

// The program's own in-memory INI document: an ordered list of sections with ordered
// key/value pairs, parsed from and written to UTF-8 text. Names are compared byte for byte;
// duplicate sections and keys are allowed and look-ups walk them in order.
class IniDocument {
public:
    struct Key {
        std::string name;
        std::string value; // stored (escaped) form, as written after the first "="
    };
    struct Section {
        std::string name;
        std::vector<Key> keys;
    };

    IniDocument();
    virtual ~IniDocument();
    IniDocument(const IniDocument&) = default;
    IniDocument& operator=(const IniDocument&) = default;
    IniDocument(IniDocument&&) noexcept = default;
    IniDocument& operator=(IniDocument&&) noexcept = default;

    static IniDocument CreateFromFile(const std::string& fileName);

    // While set, lines that are neither headers nor key lines are kept and written back.
    bool KeepComments = true;
    // A line starting with this character is never a key line.
    char CommentChar = '#';

    // The file's text is UTF-8, or the Unicode form that its byte-order mark names.
    // Missing or empty file: false and the document is unchanged. A file that exists but
    // cannot be read: false, the document unchanged, and error says why.
    bool LoadFromFile(const std::string& fileName, std::error_code& error);
    bool LoadFromFile(const std::string& fileName);
    // Writes GetText() as UTF-8 without mark, replacing the file atomically.
    bool SaveToFile(const std::string& fileName, std::error_code& error) const;
    bool SaveToFile(const std::string& fileName) const;

    bool SetText(std::string_view text);
    std::string GetText() const;

    void AddSection(std::string_view name, bool force);
    bool SectionExists(std::string_view name) const;
    int IndexOfSection(std::string_view name) const;
    int IndexOfKey(std::string_view section, std::string_view key) const;

    std::string ReadString(std::string_view section, std::string_view key, std::string_view defaultValue) const;
    bool TryReadString(std::string_view section, std::string_view key, std::string& value) const;
    // Reads like TryReadString and leaves the stored value empty: for a document that is read
    // once and then dropped, so that a long value is handed over rather than copied.
    bool TakeString(std::string_view section, std::string_view key, std::string& value);
    // Booleans are the integers 1 and 0, and integers are read by readIntegerText.
    bool ReadBool(std::string_view section, std::string_view key, bool defaultValue) const;
    bool TryReadBool(std::string_view section, std::string_view key, bool& value) const;
    bool TryReadInteger(std::string_view section, std::string_view key, std::int32_t& value) const;

    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteBool(std::string_view section, std::string_view key, bool value);
    void WriteInteger(std::string_view section, std::string_view key, std::int32_t value);

    bool DeleteKey(std::string_view section, std::string_view key);
    bool DeleteKeysWithPrefix(std::string_view section, std::string_view prefix);

    bool ReadArray2D(std::string_view section, std::string_view prefix,
                     std::vector<std::vector<std::string>>& rows) const;
    void WriteArray2D(std::string_view section, std::string_view prefix,
                      const std::vector<std::vector<std::string>>& rows);

    const std::vector<Section>& Sections() const { return sections_; }

private:
    std::vector<Section> sections_;
    // Row 0: before the first header; row s + 1: section s, column 0 after its header,
    // column k + 1 after its key k.
    std::vector<std::vector<std::string>> comments_;
};

// Value escaping as stored in the file.
std::string escapeIniValue(std::string_view value);
std::string unescapeIniValue(std::string_view stored);

} // namespace quillarc
