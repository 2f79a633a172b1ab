// Detection takes any bytes and always names one of the known code pages.
#include "core/text/TextFiles.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const quillarc::EncodingAndBom found = quillarc::detectEncodingOfBytes(bytes);
    // hasBom has to agree with the code page: the first three numbers are right only without a
    // mark, the second group only with one. A number in neither group aborts, so a new detection
    // result needs a case here.
    switch (found.codePage) {
    case 0:
    case 1:
    case 65001:
        if (found.hasBom)
            std::abort();
        break;
    case 100:
    case 101:
    case 102:
    case 103:
    case 1200:
    case 1201:
    case 12000:
    case 12001:
    case 54936:
    case 65000:
    case 65002:
        if (!found.hasBom)
            std::abort();
        break;
    default:
        std::abort();
    }
    return 0;
}
