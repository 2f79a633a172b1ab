/*
 * Checks how access keys are put into captions with "&" and read back out. assignAccessKeys takes
 * captions, each with a second text that can supply a Latin key, and a string of keys in use,
 * which it extends. The table test compares the marked captions, then uses withoutAccessKey and
 * accessKeyOf to confirm that captions survive and keys stay distinct. The second test covers the
 * reading functions and a repeated assignment.
 */
#include "gui/layout/AccessKeys.h"

#include <gtest/gtest.h>

namespace quillarc {
namespace {

// taken holds the keys in use before the call, and marked the expected captions in the same order
// as captions.
struct KeysCase {
    const char* name;
    std::vector<AccessKeyCaption> captions;
    std::u32string taken;
    std::vector<std::u32string> marked;
};

TEST(AccessKeys, OneKeyPerCaptionNoTwoAlike) {
    // The start of a later word goes before letters inside a word: with C gone, "Copy Rules" takes
    // R although o is free. When a caption has no usable letter, one is appended: after "ab" and
    // "ba" have used a and b, "a" becomes "a (&C)".
    const KeysCase cases[] = {
        {"first letters",
         {{U"File", U""}, {U"Settings", U""}, {U"Info & Help", U""}},
         U"",
         {U"&File", U"&Settings", U"&Info && Help"}},
        {"a contested letter moves to the next free one",
         {{U"Create", U""}, {U"Clipboard", U""}, {U"Copy Rules", U""}},
         U"",
         {U"&Create", U"C&lipboard", U"Copy &Rules"}},
        {"the earlier caption yields where the later has no other",
         {{U"ab", U""}, {U"a", U""}},
         U"",
         {U"a&b", U"&a"}},
        {"case does not tell keys apart", {{U"Open", U""}, {U"open", U""}}, U"", {U"&Open", U"o&pen"}},
        {"keys in use around are left", {{U"File", U""}}, U"fi", {U"Fi&le"}},
        {"Cyrillic letters are keys", {{U"Файл", U""}, {U"Фильтр", U""}}, U"", {U"&Файл", U"Ф&ильтр"}},
        {"accented letters are not", {{U"Élan", U""}}, U"", {U"É&lan"}},
        {"Chinese captions get a Latin key after them, before dots or a colon",
         {{U"文件", U"file"},
          {U"设置", U"settings"},
          {U"打开...", U"open"},
          {U"长度：", U"length"},
          {U"复制", U"f"}},
         U"",
         {U"文件(&F)", U"设置(&S)", U"打开(&O)...", U"长度(&L)：", U"复制(&A)"}},
        {"Latin captions out of letters get one after a blank",
         {{U"ab", U""}, {U"ba", U""}, {U"a", U""}},
         U"",
         {U"&ab", U"&ba", U"a (&C)"}},
        {"a caption with a sample takes a letter of the sample",
         {{U"大写字母（A-Z）", U""}},
         U"",
         {U"大写字母（&A-Z）"}},
        {"an empty caption stays empty", {{U"", U""}}, U"", {U""}},
    };
    for (const KeysCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy, because the call adds the new keys to it.
        std::u32string taken = c.taken;
        const std::vector<std::u32string> marked = assignAccessKeys(c.captions, taken);
        EXPECT_EQ(marked, c.marked);
        // Rebuilds the expected key string from the keys before the call plus each new one in
        // caption order. The last comparison therefore also fixes the order in which taken grows.
        std::u32string keys = c.taken;
        for (std::size_t i = 0; i < marked.size(); ++i) {
            EXPECT_EQ(withoutAccessKey(marked[i]), c.captions[i].caption);
            // Zero means no key, as for the empty caption.
            if (const char32_t key = accessKeyOf(marked[i])) {
                EXPECT_EQ(keys.find(key), std::u32string::npos) << "key given twice";
                keys += key;
            }
        }
        EXPECT_EQ(taken, keys);
    }
}

TEST(AccessKeys, MarksAreReadBackAsTheyShow) {
    EXPECT_EQ(withoutAccessKey(U"Info && &Help"), U"Info & Help");
    // Keys are read back in lower case, which lets "Open" and "open" collide.
    EXPECT_EQ(accessKeyOf(U"Info && &Help"), U'h');
    EXPECT_EQ(accessKeyOf(U"Info && Help"), 0u);
    EXPECT_EQ(withoutAccessKey(U"打开(&O)..."), U"打开...");
    EXPECT_EQ(accessKeyOf(U"打开(&O)..."), U'o');
    // The appended "(&B)" goes as a whole, while "&&" stays as one literal ampersand.
    EXPECT_EQ(withoutAccessKey(U"a &&(&B)"), U"a &");
    // Giving keys again to captions that have them gives the same keys.
    std::u32string taken;
    const auto first = assignAccessKeys({{U"Words", U""}, {U"Width", U""}, {U"复制", U"copy"}}, taken);
    std::vector<AccessKeyCaption> again;
    for (const auto& marked : first)
        again.push_back({withoutAccessKey(marked), U"copy"});
    // Otherwise the keys of the first pass would count as in use and the second could not repeat
    // them.
    taken.clear();
    EXPECT_EQ(assignAccessKeys(again, taken), first);
}

} // namespace
} // namespace quillarc
