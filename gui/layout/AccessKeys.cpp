/*
 * Chooses the Alt key of each caption, writes it into the text with "&", and reads marked texts
 * back. assignAccessKeys first has KeyMatching share out letters the captions contain, from the
 * ranked places that candidates finds, and then appends a key to the captions left over. Keys are
 * compared in the lower-case form keyOf gives, so taken has to hold that form too. The two readers
 * follow the rule escaped writes by: a doubled "&" is text, a single one marks the character after
 * it.
 */
#include "gui/layout/AccessKeys.h"

#include <algorithm>

namespace quillarc {

namespace {

constexpr std::size_t kNone = std::u32string::npos;

// Letters the keyboards of the program's languages type without a dead key or AltGr: Latin
// letters and digits, and Cyrillic letters on a Russian layout.
bool isKeyCharacter(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9') ||
           (c >= 0x0400 && c <= 0x045F);
}

// Folds a key to lower case, so that "S" and "s" count as one. The Cyrillic capitals lie at two
// distances from their small letters: U+0410 becomes U+0430, but U+0401 becomes U+0451.
char32_t keyOf(char32_t c) {
    if (c >= U'A' && c <= U'Z')
        return c - U'A' + U'a';
    if (c >= 0x0410 && c <= 0x042F)
        return c + 0x20;
    if (c >= 0x0400 && c <= 0x040F)
        return c + 0x50;
    return c;
}

// Letters of any script; punctuation and blanks, full-width ones too, end a word.
bool isWordCharacter(char32_t c) {
    return isKeyCharacter(c) || (c >= 0xC0 && c < 0x2000 && c != 0xD7 && c != 0xF7) ||
           (c >= 0x3040 && c < 0xFF00);
}

// Where the caption may take its key: first letters of words, then the other letters.
std::vector<std::size_t> candidates(const std::u32string& caption) {
    std::vector<std::size_t> first;
    std::vector<std::size_t> rest;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (!isKeyCharacter(caption[i]))
            continue;
        // The character before decides, even when it cannot be a key itself: in "Über" the "b"
        // follows a letter and so is no word start.
        const bool startsWord = i == 0 || !isWordCharacter(caption[i - 1]);
        (startsWord ? first : rest).push_back(i);
    }
    // Word starts go in front, so the pass below keeps them over inner letters with the same key.
    // "Save as" gives the places 0 (S), 5 (a), 2 (v) and 3 (e); the "a" at 1 and the "s" at 6 are
    // dropped.
    first.insert(first.end(), rest.begin(), rest.end());
    // One place per key: the first one.
    std::vector<std::size_t> unique;
    std::u32string seen;
    for (const std::size_t at : first) {
        const char32_t key = keyOf(caption[at]);
        if (seen.find(key) == std::u32string::npos) {
            seen += key;
            unique.push_back(at);
        }
    }
    return unique;
}

// Assigns places to captions so that as many as possible get a key (augmenting paths); an
// earlier caption keeps its first choice unless a later one has no other way.
class KeyMatching {
public:
    // Keeps references to both arguments, so they must outlive the object, and taken must not
    // change until run() has returned.
    KeyMatching(const std::vector<AccessKeyCaption>& captions, const std::u32string& taken)
        : captions_(captions), taken_(taken), places_(captions.size()), chosen_(captions.size(), kNone) {
        for (std::size_t i = 0; i < captions.size(); ++i)
            places_[i] = candidates(captions[i].caption);
    }

    std::vector<std::size_t> run() {
        for (std::size_t i = 0; i < captions_.size(); ++i) {
            // Each caption starts its own search with nobody visited. A caption that already has a
            // key may be moved to another of its places during the search but never loses its key
            // altogether.
            std::vector<bool> visited(captions_.size(), false);
            assign(i, visited);
        }
        return chosen_;
    }

private:
    char32_t keyAt(std::size_t caption, std::size_t place) const {
        return keyOf(captions_[caption].caption[place]);
    }

    // The caption that has the key at present, or kNone. It is worked out from chosen_ on each
    // call, so moving a caption needs no second table kept in step.
    std::size_t holderOf(char32_t key) const {
        for (std::size_t i = 0; i < chosen_.size(); ++i)
            if (chosen_[i] != kNone && keyAt(i, chosen_[i]) == key)
                return i;
        return kNone;
    }

    // Finds a key for one caption, moving others if need be. With "Add" and "A", the first takes
    // "a"; the second finds it held, "Add" moves on to "d", and "A" gets its only letter. A false
    // result leaves chosen_ as it was, because places are written only once the whole chain has
    // succeeded.
    bool assign(std::size_t caption, std::vector<bool>& visited) {
        if (visited[caption])
            return false;
        // Marked before any recursion, so a chain of captions that want each other's keys cannot
        // run in circles.
        visited[caption] = true;
        const auto& places = places_[caption];
        for (const std::size_t place : places) {
            const char32_t key = keyAt(caption, place);
            if (taken_.find(key) != std::u32string::npos)
                continue;
            // Free keys are tried over all places before anyone is moved, which leaves earlier
            // captions on their preferred letters where possible.
            if (holderOf(key) == kNone) {
                chosen_[caption] = place;
                return true;
            }
        }
        for (const std::size_t place : places) {
            const char32_t key = keyAt(caption, place);
            if (taken_.find(key) != std::u32string::npos)
                continue;
            // There is a holder for certain: the loop above found no free key, and failed attempts
            // change nothing. The holder can be this caption itself when it is being asked to
            // move, and then the place is no way out.
            const std::size_t holder = holderOf(key);
            if (holder != caption && assign(holder, visited)) {
                chosen_[caption] = place;
                return true;
            }
        }
        return false;
    }

    const std::vector<AccessKeyCaption>& captions_;
    const std::u32string& taken_;
    std::vector<std::vector<std::size_t>> places_;
    std::vector<std::size_t> chosen_;
};

// Doubles each "&" of the text, so that it is not read as a key mark.
std::u32string escaped(std::u32string_view text) {
    std::u32string out;
    for (const char32_t c : text) {
        if (c == U'&')
            out += U'&';
        out += c;
    }
    return out;
}

bool isCjk(char32_t c) {
    return c >= 0x2E80;
}

// The end of a caption that an appended key goes before: "...", "…" or a colon.
std::size_t tailStart(const std::u32string& caption) {
    // A caption that consists of nothing but such an ending is not split, so the head before the
    // key is never empty because of it.
    for (const std::u32string_view tail : {std::u32string_view(U"..."), std::u32string_view(U"…"),
                                           std::u32string_view(U":"), std::u32string_view(U"：")}) {
        if (caption.size() > tail.size() && std::u32string_view(caption).ends_with(tail))
            return caption.size() - tail.size();
    }
    return caption.size();
}

// Puts the key before the ending: "Name:" with "x" becomes "Name (&X):", while a head that ends in
// a CJK character gets no blank.
std::u32string withAppendedKey(const std::u32string& caption, char32_t key) {
    const std::size_t tail = tailStart(caption);
    const std::u32string head = caption.substr(0, tail);
    const char32_t shown = key >= U'a' && key <= U'z' ? key - U'a' + U'A' : key;
    std::u32string marked = escaped(head);
    if (!head.empty() && !isCjk(head.back()) && head.back() != U' ')
        marked += U' ';
    marked += U"(&";
    marked += shown;
    marked += U')';
    return marked + escaped(std::u32string_view(caption).substr(tail));
}

// Where an appended "(&X)", with the blank before it, starts; kNone when there is none.
std::size_t appendedKeyStart(const std::u32string& marked) {
    const std::size_t tail = tailStart(marked);
    // The size test comes first because the offsets below count back from tail and would wrap
    // around on a shorter text.
    if (tail < 4 || marked.compare(tail - 4, 2, U"(&") != 0 || marked[tail - 1] != U')' ||
        !isKeyCharacter(marked[tail - 2]))
        return kNone;
    // "&(&X)" is a literal "(" after a doubled "&": not an appended key.
    std::size_t ampersands = 0;
    for (std::size_t i = tail - 4; i > 0 && marked[i - 1] == U'&'; --i)
        ++ampersands;
    if (ampersands % 2 != 0)
        return kNone;
    const std::size_t start = tail - 4;
    // The blank goes with the key: in "Name (&X):" the tail is at 9 and the bracket at 5, so the
    // result is 4 and erasing up to the tail leaves "Name:".
    return start > 0 && marked[start - 1] == U' ' ? start - 1 : start;
}

} // namespace

std::vector<std::u32string> assignAccessKeys(const std::vector<AccessKeyCaption>& captions,
                                             std::u32string& taken) {
    const std::vector<std::size_t> chosen = KeyMatching(captions, taken).run();
    std::vector<std::u32string> marked(captions.size());
    for (std::size_t i = 0; i < captions.size(); ++i) {
        if (chosen[i] == kNone)
            continue;
        const std::u32string& caption = captions[i].caption;
        // All letters found by the matching enter taken before the second loop starts, so an
        // appended key cannot collide with a letter that a later caption shows.
        taken += keyOf(caption[chosen[i]]);
        marked[i] = escaped(std::u32string_view(caption).substr(0, chosen[i])) + U'&' +
                    escaped(std::u32string_view(caption).substr(chosen[i]));
    }
    // The rest take a key that their text does not show, written after it.
    for (std::size_t i = 0; i < captions.size(); ++i) {
        if (chosen[i] != kNone)
            continue;
        const std::u32string& caption = captions[i].caption;
        if (caption.empty())
            continue;
        std::u32string order;
        for (const char32_t c : captions[i].hint)
            if ((c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'))
                order += keyOf(c);
        // The hint's letters come first, then the whole range as a fallback. Repeated letters do
        // no harm, since the search stops at the first free one.
        order += U"abcdefghijklmnopqrstuvwxyz0123456789";
        const auto free = std::find_if(order.begin(), order.end(),
                                       [&](char32_t key) { return taken.find(key) == std::u32string::npos; });
        // With all 36 letters and digits in use the caption goes without a key, but its own "&"
        // still has to be doubled.
        if (free == order.end()) {
            marked[i] = escaped(caption);
            continue;
        }
        taken += *free;
        marked[i] = withAppendedKey(caption, *free);
    }
    return marked;
}

std::u32string withoutAccessKey(const std::u32string& marked) {
    std::u32string text = marked;
    // The appended key has to go first, while its "&" is still there to recognise it by.
    if (const std::size_t start = appendedKeyStart(text); start != kNone)
        text.erase(start, tailStart(text) - start);
    std::u32string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Drops the "&" and keeps what follows, which turns "&&" into "&" and "&S" into "S". An
        // "&" at the very end has nothing to mark and stays.
        if (text[i] == U'&' && i + 1 < text.size())
            ++i;
        plain += text[i];
    }
    return plain;
}

char32_t accessKeyOf(const std::u32string& marked) {
    for (std::size_t i = 0; i + 1 < marked.size(); ++i) {
        if (marked[i] != U'&')
            continue;
        if (marked[i + 1] != U'&')
            return keyOf(marked[i + 1]);
        // Steps over the second half of a doubled "&", which would otherwise be taken for a mark:
        // "R&&D &x" gives "x", not "d".
        ++i;
    }
    return 0;
}

} // namespace quillarc
