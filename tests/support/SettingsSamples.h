#pragma once

// Settings files the tests of the real program load.

#include <string_view>

namespace quillarc::test {

// Only the digit 7, six of them: every password of these settings is known in advance.
inline constexpr std::string_view kSevensSettings = "[general]\r\n"
                                                    "digits=7\r\n"
                                                    "[password]\r\n"
                                                    "length=6\r\n"
                                                    "use_letters_uppercase=0\r\n"
                                                    "use_letters_lowercase=0\r\n"
                                                    "use_digits=1\r\n"
                                                    "use_specialcharacters=0\r\n";

} // namespace quillarc::test
