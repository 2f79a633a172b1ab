// quillarc_decode_bench FILE CODEPAGE: reads FILE with ReadTextFile in the given code page and
// writes the UTF-8 text to standard output, for timing against iconv (compare-decoders.sh).
#include "core/text/TextFiles.h"

#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>
#include <system_error>

int main(int argc, char** argv) {
    int codePage = 0;
    const std::string_view number = argc == 3 ? argv[2] : "";
    const auto [end, failure] = std::from_chars(number.data(), number.data() + number.size(), codePage);
    if (argc != 3 || failure != std::errc() || end != number.data() + number.size()) {
        std::fprintf(stderr, "usage: %s FILE CODEPAGE\n", argc > 0 ? argv[0] : "quillarc_decode_bench");
        return 2;
    }
    std::error_code error;
    const std::string text = quillarc::ReadTextFile(argv[1], codePage, error);
    if (error) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.message().c_str());
        return 1;
    }
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
        std::perror("write");
        return 1;
    }
    return 0;
}
