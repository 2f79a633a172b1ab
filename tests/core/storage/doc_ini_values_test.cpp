// Typed reading and writing of values, escaping, deleting keys and two-dimensional arrays.

#include "core/storage/IniDocument.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace quillarc {
namespace {

// Names each instantiated case after the name field of its parameter.
struct CaseName {
    // Being a template, it serves EscapeCase, BoolCase and DeleteCase alike. GoogleTest accepts
    // only letters, digits and underscores in such names, and they must be unique within a suite.
    template <typename Case> std::string operator()(const testing::TestParamInfo<Case>& tested) const {
        return tested.param.name;
    }
};

using namespace std::string_literals;

// Counts matches that do not overlap, since the search resumes behind the last match. The part
// must not be empty: the search would then resume at the same place and never end.
std::size_t countOf(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// Writes the value into a document, writes the document as text and parses that text into a
// second document, as a save and a later load would.
std::string throughFileText(const std::string& value, std::string* text = nullptr) {
    IniDocument written;
    written.WriteString("s", "k", value);
    IniDocument read;
    read.SetText(written.GetText());
    if (text)
        *text = written.GetText();
    // The default is a text that no tested value equals, so a key lost on the way shows up as a
    // mismatch and not as an empty value.
    return read.ReadString("s", "k", "<missing>");
}

// One value in both forms: as the program holds it, and as it stands behind the equals sign in the
// file.
struct EscapeCase {
    const char* name;
    std::string value;
    std::string stored;
};

// GoogleTest finds this overload through the namespace of the parameter type and prints the short
// name in place of the raw bytes of the struct.
void PrintTo(const EscapeCase& c, std::ostream* out) {
    *out << c.name;
}

class Escaping : public testing::TestWithParam<EscapeCase> {};

TEST_P(Escaping, StoresOnOneLineAndReadsBackUnchanged) {
    const EscapeCase& c = GetParam();
    EXPECT_EQ(escapeIniValue(c.value), c.stored);
    EXPECT_EQ(unescapeIniValue(c.stored), c.value);

    std::string text;
    EXPECT_EQ(throughFileText(c.value, &text), c.value);
    EXPECT_EQ(text, "[s]\r\nk=" + c.stored + "\r\n");
    // One CR LF ends the header and one ends the key. A third would mean that the value had broken
    // its line, and the rest of it would be parsed as a line of its own.
    EXPECT_EQ(countOf(text, "\r\n"), 2u) << "the value stays on its line";
}

// EscapedBreakBesideLiteralOne mixes both kinds: the letters \r gain a backslash while the real CR
// beside them becomes the letters \r, and the same goes for \n and LF. Other backslashes are not
// doubled, so a Windows path is stored as it is.
INSTANTIATE_TEST_SUITE_P(
    Values, Escaping,
    testing::Values(EscapeCase{"Plain", "abc", "abc"},
                    EscapeCase{"CrLfBetweenWords", "one\r\ntwo", "one\\r\\ntwo"},
                    EscapeCase{"LoneCrAndLf", "a\rb\nc", "a\\rb\\nc"},
                    EscapeCase{"BackslashR", "\\r", "\\\\r"}, EscapeCase{"BackslashN", "\\n", "\\\\n"},
                    EscapeCase{"OtherBackslashesStay", "C:\\temp\\", "C:\\temp\\"},
                    EscapeCase{"EscapedBreakBesideLiteralOne", "\\r\r\\n\n", "\\\\r\\r\\\\n\\n"},
                    // The stored form has no escape for a backslash right before a line break
                    // (backslash, \r reads back as the letters \r), so that break stays raw; it
                    // never pairs into the CR LF that ends a line.
                    EscapeCase{"BackslashBeforeCr", "a\\\r", "a\\\r"},
                    EscapeCase{"BackslashBeforeLf", "a\\\nb", "a\\\nb"},
                    EscapeCase{"BackslashBeforeCrLf", "\\\r\n", "\\\r\\n"}, EscapeCase{"Empty", "", ""}),
    CaseName());

// Stored forms as any writer may have left them, decoded pass by pass.
TEST(DocIniValues, StoredFormsDecodeByTheTwoPasses) {
    // One backslash before r or n makes a break, and two give back one backslash and the letter.
    // Three before r lose just one, so no break appears. A backslash at the end, before a capital
    // letter or before a raw CR stays as it is.
    const std::pair<std::string, std::string> cases[] = {
        {"a\\rb", "a\rb"},     {"\\\\r", "\\r"},      {"\\\\\\r", "\\\\r"},
        {"\\\\r\\r", "\\r\r"}, {"\\\\r\\n", "\\r\n"}, {"\\n\\\\n\\n", "\n\\n\n"},
        {"x\\", "x\\"},        {"\\R\\N", "\\R\\N"},  {"\\\r", "\\\r"},
    };
    for (const auto& [stored, value] : cases)
        EXPECT_EQ(unescapeIniValue(stored), value) << "stored: " << stored;
}

// Every value made of the characters that matter to escaping, up to six of them, survives a
// write, a save to text and a load.
TEST(DocIniValues, EveryShortValueRoundTripsThroughTheFileText) {
    // Six characters: the backslash, the letters r and n, a real CR, a real LF, and x for
    // everything that has no part in escaping. Lengths zero to six make 1 + 6 + 36 + 216 + 1296 +
    // 7776 + 46656 = 55987 values.
    const std::string alphabet = "\\rn\r\nx";
    std::vector<std::string> values{""};
    // Values from begin up to end are those of the previous length, and each is extended by one
    // character. Length 1 extends the empty text at index 0 into six values, and length 2 extends
    // indexes 1 to 6 into 36.
    for (std::size_t length = 1, begin = 0; length <= 6; ++length) {
        // The end is fixed before the list grows; otherwise the inner loop would go on to extend
        // the values it has just added.
        const std::size_t end = values.size();
        // Goes by index because push_back may move the vector's storage, which would leave
        // iterators and references dangling.
        for (std::size_t i = begin; i < end; ++i) {
            for (char c : alphabet)
                values.push_back(values[i] + c);
        }
        begin = end;
    }
    int failures = 0;
    for (const std::string& value : values) {
        std::string text;
        // Both conditions matter: a value could read back correctly and still have spread over
        // more than one line of the file.
        if (throughFileText(value, &text) != value || countOf(text, "\r\n") != 2u) {
            ADD_FAILURE() << "value " << testing::PrintToString(value) << " stored as "
                          << testing::PrintToString(text);
            // A broken rule can fail for thousands of values, so the test stops after ten reports.
            if (++failures == 10)
                return;
        }
    }
}

// The two readers differ on text that is neither 1 nor 0: ReadBool falls back to the default,
// while TryReadBool still reports the key as found and sets false. Its result therefore tells that
// the key exists, not that the value made sense.
struct BoolCase {
    const char* name;
    std::optional<std::string> stored; // nullopt: no such key
    std::optional<bool> readBool;      // nullopt: the default
    bool tryFound;
    bool tryValue;
};

void PrintTo(const BoolCase& c, std::ostream* out) {
    *out << c.name;
}

class BoolReading : public testing::TestWithParam<BoolCase> {};

TEST_P(BoolReading, ReadsTheIntegersOneAndZero) {
    const BoolCase& c = GetParam();
    IniDocument document;
    // Creates the section in all cases, so that Missing tests an absent key and not an absent
    // section.
    document.WriteString("s", "other", "1");
    if (c.stored)
        document.WriteString("s", "b", *c.stored);
    // With both defaults tried, a value that was really read stays the same, and a fallback shows
    // by following the default.
    for (const bool defaultValue : {false, true})
        EXPECT_EQ(document.ReadBool("s", "b", defaultValue), c.readBool.value_or(defaultValue));
    // Starts as true so that a false result proves the variable was set, even when the key is
    // missing.
    bool value = true;
    EXPECT_EQ(document.TryReadBool("s", "b", value), c.tryFound);
    EXPECT_EQ(value, c.tryValue);
}

// Blanks and tabs around the number are ignored and $ marks hexadecimal. Numbers other than 1 and
// 0 do not count as true, so 2 and -1 give the default.
INSTANTIATE_TEST_SUITE_P(Values, BoolReading,
                         testing::Values(BoolCase{"One", "1", true, true, true},
                                         BoolCase{"Zero", "0", false, true, false},
                                         BoolCase{"Word", "true", std::nullopt, true, false},
                                         BoolCase{"Empty", "", std::nullopt, true, false},
                                         BoolCase{"Padded", " 1", true, true, true},
                                         BoolCase{"TrailingBlank", "1 ", true, true, true},
                                         BoolCase{"TabbedZero", "\t0\t", false, true, false},
                                         BoolCase{"Hexadecimal", "$1", true, true, true},
                                         BoolCase{"Two", "2", std::nullopt, true, false},
                                         BoolCase{"MinusOne", "-1", std::nullopt, true, false},
                                         BoolCase{"Missing", std::nullopt, std::nullopt, false, false}),
                         CaseName());

TEST(DocIniValues, ReadBoolTakesTheLastSectionThatHoldsTheKey) {
    struct Case {
        const char* text;
        bool defaultValue;
        bool expected;
    };
    // Where a stored value should win, the default is its opposite. In the third row the last
    // section lacks the key, so the earlier 0 counts. In the fourth the last section holds an
    // unreadable value, which gives the default and not the earlier 0. Within one section the
    // first of two equal keys wins.
    const Case cases[] = {
        {"[s]\r\nb=1\r\n[s]\r\nb=0", true, false},
        {"[s]\r\nb=0\r\n[s]\r\nb=1", false, true},
        {"[s]\r\nb=0\r\n[s]\r\nother=1", true, false},
        {"[s]\r\nb=0\r\n[s]\r\nb=yes", true, true},
        {"[s]\r\nb=0\r\nb=1", true, false},
    };
    for (const Case& c : cases) {
        IniDocument document;
        document.SetText(c.text);
        EXPECT_EQ(document.ReadBool("s", "b", c.defaultValue), c.expected) << c.text;
    }
    // TryReadBool keeps to the first match like every other reader.
    IniDocument document;
    // The same text as in the first row above, where ReadBool gives false from the last section;
    // here the 1 of the first section counts.
    document.SetText("[s]\r\nb=1\r\n[s]\r\nb=0");
    bool value = false;
    EXPECT_TRUE(document.TryReadBool("s", "b", value));
    EXPECT_TRUE(value);
}

// Values edited by hand often keep a blank at the end; the reading is the one that settings
// values and inputs share (its own table covers every form).
TEST(DocIniValues, TryReadIntegerTakesTheTrimmedSigned32BitReading) {
    // Both ends of the range are read, and one step beyond them is refused, not clamped or
    // wrapped. Blanks are dropped at the ends only, so "5 5" fails, and both 0x10 and $10 are
    // hexadecimal for 16.
    const std::pair<std::string, std::optional<std::int32_t>> cases[] = {
        {"42", 42},
        {"-17", -17},
        {"0", 0},
        {"-0", 0},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"", std::nullopt},
        {"12abc", std::nullopt},
        {"+5", 5},
        {" 5", 5},
        {"5 ", 5},
        {"\t5\t", 5},
        {"-", std::nullopt},
        {"0x10", 16},
        {"$10", 16},
        {"1.5", std::nullopt},
        {"5 5", std::nullopt},
        {"\xD9\xA3", std::nullopt}, // ARABIC-INDIC DIGIT THREE
    };
    for (const auto& [stored, expected] : cases) {
        IniDocument document;
        document.WriteString("s", "n", stored);
        // Starts at 99 to show that a failed reading sets 0 and does not leave the old value in
        // place.
        std::int32_t value = 99;
        EXPECT_EQ(document.TryReadInteger("s", "n", value), expected.has_value()) << stored;
        EXPECT_EQ(value, expected.value_or(0)) << stored;
    }
    IniDocument empty;
    std::int32_t value = 99;
    EXPECT_FALSE(empty.TryReadInteger("s", "n", value));
    EXPECT_EQ(value, 0);
}

TEST(DocIniValues, WritersStoreTextForms) {
    IniDocument document;
    document.WriteBool("s", "on", true);
    document.WriteBool("s", "off", false);
    document.WriteInteger("s", "low", INT32_MIN);
    document.WriteInteger("s", "high", 2147483647);
    // Overwrites the key where it stands: "on" stays the first line although it is written last.
    document.WriteString("s", "on", "replaced");
    EXPECT_EQ(document.GetText(), "[s]\r\non=replaced\r\noff=0\r\nlow=-2147483648\r\nhigh=2147483647\r\n");
    std::int32_t number = 0;
    EXPECT_TRUE(document.TryReadInteger("s", "low", number));
    EXPECT_EQ(number, INT32_MIN);
}

// The second section already holds k, yet the write adds a new k at the end of the first one.
// ReadString then finds the new value first, and the old one stays in the file.
TEST(DocIniValues, WriteStringUsesTheFirstSectionOfThatName) {
    IniDocument document;
    document.SetText("[s]\r\na=1\r\n[s]\r\nk=old\r\n");
    document.WriteString("s", "k", "new");
    EXPECT_EQ(document.GetText(), "[s]\r\na=1\r\nk=new\r\n[s]\r\nk=old\r\n");
    EXPECT_EQ(document.ReadString("s", "k", "-"), "new");
    // An unknown section is added at the end. Sections of the same name count separately, so the
    // new one has index 2.
    document.WriteString("t", "k", "v");
    EXPECT_EQ(document.IndexOfSection("t"), 2);
}

struct DeleteCase {
    const char* name;
    std::string text;
    std::string key;
    std::string written;
};

void PrintTo(const DeleteCase& c, std::ostream* out) {
    *out << c.name;
}

class DeletingKeys : public testing::TestWithParam<DeleteCase> {};

TEST_P(DeletingKeys, RenumbersListKeys) {
    IniDocument document;
    document.SetText(GetParam().text);
    EXPECT_TRUE(document.DeleteKey("s", GetParam().key));
    EXPECT_EQ(document.GetText(), GetParam().written);
}

// Deleting a key of the form prefix|number numbers the remaining keys of that prefix from 0 in
// file order, so with color|5 gone, color|9 becomes color|0. Other prefixes keep their numbers,
// gaps included. Only the first of two equal keys is deleted, and comment lines outlive the key
// beside them.
INSTANTIATE_TEST_SUITE_P(
    Keys, DeletingKeys,
    testing::Values(DeleteCase{"MiddleOfAList", "[s]\r\ncolor|0=red\r\ncolor|1=green\r\ncolor|2=blue",
                               "color|1", "[s]\r\ncolor|0=red\r\ncolor|1=blue\r\n"},
                    DeleteCase{"EachPrefixCountsOnItsOwn", "[s]\r\na|0=x\r\nb|0=y\r\na|1=z\r\nb|1=w", "a|0",
                               "[s]\r\nb|0=y\r\na|0=z\r\nb|1=w\r\n"},
                    DeleteCase{"GapsCloseUp", "[s]\r\ncolor|5=red\r\ncolor|9=blue\r\nx=1", "color|5",
                               "[s]\r\ncolor|0=blue\r\nx=1\r\n"},
                    DeleteCase{"KeyWithoutBarRenumbersNothing", "[s]\r\nplain=1\r\ncolor|5=red", "plain",
                               "[s]\r\ncolor|5=red\r\n"},
                    DeleteCase{"ArrayCellsKeepTheirRowAndColumn",
                               "[s]\r\np|0|0=a\r\np|0|1=b\r\np|1|0=c\r\nc|0=x\r\nc|1=y", "c|0",
                               "[s]\r\np|0|0=a\r\np|0|1=b\r\np|1|0=c\r\nc|0=y\r\n"},
                    DeleteCase{"FromTheFirstSectionThatHoldsTheKey", "[s]\r\na=1\r\n[s]\r\nk=2\r\nk=3", "k",
                               "[s]\r\na=1\r\n[s]\r\nk=3\r\n"},
                    DeleteCase{"CommentMovesToTheKeyBefore",
                               "[s]\r\n#head\r\na=1\r\n#about b\r\nb=2\r\n#after b\r\nc=3", "b",
                               "[s]\r\n#head\r\na=1\r\n#about b\r\n#after b\r\nc=3\r\n"},
                    DeleteCase{"CommentAfterTheFirstKeyMovesBelowTheHeader", "[s]\r\na=1\r\n#after a\r\nb=2",
                               "a", "[s]\r\n#after a\r\nb=2\r\n"}),
    CaseName());

TEST(DocIniValues, DeletingAMissingKeyChangesNothing) {
    IniDocument document;
    document.SetText("[s]\r\nk=v");
    // Key names are matched with their case, so K does not find k.
    EXPECT_FALSE(document.DeleteKey("s", "K"));
    EXPECT_FALSE(document.DeleteKey("t", "k"));
    EXPECT_EQ(document.GetText(), "[s]\r\nk=v\r\n");
}

TEST(DocIniValues, DeleteKeysWithPrefixWorksOnTheFirstSectionOfThatName) {
    IniDocument document;
    document.SetText("[s]\r\np|0=a\r\nq=1\r\np|1=b\r\npx=2\r\n[s]\r\np|2=c");
    // The bar belongs to the prefix, which is why px survives.
    EXPECT_TRUE(document.DeleteKeysWithPrefix("s", "p|"));
    EXPECT_EQ(document.GetText(), "[s]\r\nq=1\r\npx=2\r\n[s]\r\np|2=c\r\n");
    // The result tells whether the section exists, not whether a key was removed: a prefix without
    // matches still gives true, and a missing section gives false.
    EXPECT_TRUE(document.DeleteKeysWithPrefix("s", "none"));
    EXPECT_FALSE(document.DeleteKeysWithPrefix("t", ""));
}

using Rows = std::vector<std::vector<std::string>>;

TEST(DocIniArray2D, WritesOneKeyPerCellAndReadsTheRowsBack) {
    IniDocument document;
    // Rows may differ in length. A key is made of the name, the row and the column, both counted
    // from 0, so "c" is stored as p|1|0.
    const Rows rows{{"a", "b"}, {"c"}};
    document.WriteArray2D("s", "p", rows);
    EXPECT_EQ(document.GetText(), "[s]\r\np|0|0=a\r\np|0|1=b\r\np|1|0=c\r\n");
    Rows read{{"stale"}};
    EXPECT_TRUE(document.ReadArray2D("s", "p", read));
    EXPECT_EQ(read, rows);
}

TEST(DocIniArray2D, CellsRoundTripThroughTheFileText) {
    IniDocument written;
    // An empty cell is still a cell and must not end its row. Bars inside a cell are harmless
    // because only the key is split by them, and the letters \r must not come back as a break.
    const Rows rows{{"", "two\r\nlines", "bar|in|text"}, {"\\r"}};
    written.WriteArray2D("s", "p", rows);
    IniDocument read;
    read.SetText(written.GetText());
    Rows result;
    EXPECT_TRUE(read.ReadArray2D("s", "p", result));
    EXPECT_EQ(result, rows);
}

TEST(DocIniArray2D, RewritingReplacesTheWholeArrayAndNothingElse) {
    IniDocument document;
    document.SetText(
        "[s]\r\ncolor|0=red\r\ncolor|1=blue\r\np|0|0=a\r\np|0|1=b\r\np|1|0=c\r\npp|0|0=z\r\nq=1");
    // The new array is smaller on purpose: if p|0|1 were left over, it would be read back as a
    // second cell. The name pp only begins with the same letter and must stay. The new cell goes
    // to the end of the section.
    document.WriteArray2D("s", "p", Rows{{"new"}});
    EXPECT_EQ(document.GetText(), "[s]\r\ncolor|0=red\r\ncolor|1=blue\r\npp|0|0=z\r\nq=1\r\np|0|0=new\r\n");
    Rows read;
    EXPECT_TRUE(document.ReadArray2D("s", "p", read));
    EXPECT_EQ(read, (Rows{{"new"}}));
}

TEST(DocIniArray2D, ReadingEndsAtTheFirstMissingCell) {
    // A missing cell ends its row, and a row without column 0 ends the array. In the first case
    // p|0|1 is missing, so c is not reached, and without p|1|0 neither is x. A value of a single
    // null character counts as missing too; those texts need the s suffix, or they would be cut
    // off at that character.
    const std::pair<std::string, Rows> cases[] = {
        {"[s]\r\np|0|0=a\r\np|0|2=c\r\np|2|0=x", Rows{{"a"}}},
        {"[s]\r\np|0|0=a\r\np|1|0=b\r\np|1|1=c", Rows{{"a"}, {"b", "c"}}},
        {"[s]\r\np|0|1=a", Rows{}},
        {"[s]\r\np|0|0=\0"s, Rows{}},
        {"[s]\r\np|0|0=a\r\np|0|1=\0\r\np|0|2=c"s, Rows{{"a"}}},
        {"[t]\r\np|0|0=a", Rows{}},
    };
    for (const auto& [text, rows] : cases) {
        IniDocument document;
        document.SetText(text);
        Rows read{{"stale"}};
        // The result is true only if at least one row was read; the old rows are cleared in either
        // case.
        EXPECT_EQ(document.ReadArray2D("s", "p", read), !rows.empty()) << text;
        EXPECT_EQ(read, rows) << text;
    }
}

} // namespace
} // namespace quillarc
