#pragma once

#include <string>
#include <vector>

namespace quillarc {

// Access keys (Alt+letter) for the captions of one window, or of one menu: no two alike, each
// on a letter the caption shows, a word's first letter where one is free. Captions without a
// usable letter (Chinese ones) get one appended as "(&X)", as Chinese programs show them.
// Texts are UTF-32, so that a key is one character in any script.
struct AccessKeyCaption {
    std::u32string caption; // as shown, without marks
    std::u32string hint;    // letters to try first for an appended key, e.g. the control's name
};

// The captions with "&" before their key and every "&" of their own doubled, in the order
// given; earlier captions win a contested letter unless a later one has no other. taken holds
// the keys already in use around (lower case) and receives the new ones.
std::vector<std::u32string> assignAccessKeys(const std::vector<AccessKeyCaption>& captions,
                                             std::u32string& taken);

// The caption as it shows without its key: marks removed, doubled "&" single again, an
// appended "(&X)" dropped.
std::u32string withoutAccessKey(const std::u32string& marked);

// The key a marked caption gives, in lower case; 0 when it has none.
char32_t accessKeyOf(const std::u32string& marked);

} // namespace quillarc
