// Any bytes parse into a document; the text it writes parses into the same document again.
#include "core/storage/IniDocument.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    quillarc::IniDocument document;
    document.SetText(input);
    const std::string written = document.GetText();
    for (const auto& section : document.Sections()) {
        for (const auto& key : section.keys) {
            std::string value;
            document.TryReadString(section.name, key.name, value);
            std::int32_t number = 0;
            document.TryReadInteger(section.name, key.name, number);
            document.ReadBool(section.name, key.name, false);
        }
    }

    // Once written, a document is in its normal form: reading and writing it changes nothing.
    quillarc::IniDocument again;
    again.SetText(written);
    if (again.GetText() != written)
        std::abort();

    // Values written through the document read back unchanged. The stored form cannot tell a
    // backslash directly before a line break from an escaped one, so such values are left out.
    const std::string value(input.substr(0, 64));
    if (value.find("\\\r") != std::string::npos || value.find("\\\n") != std::string::npos)
        return 0;
    quillarc::IniDocument values;
    values.WriteString("s", "k", value);
    quillarc::IniDocument reread;
    reread.SetText(values.GetText());
    if (reread.ReadString("s", "k", "<missing>") != value)
        std::abort();
    return 0;
}
