// Parsing text into a document and writing it back.

#include "core/storage/IniDocument.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace quillarc {
namespace {

// Names each instantiated case after the name field of its parameter.
struct CaseName {
    // A template, so one functor serves both parameter types below; it needs just a name field.
    // GoogleTest accepts letters, digits and underscores in these names and wants them unique
    // within a suite.
    template <typename Case> std::string operator()(const testing::TestParamInfo<Case>& tested) const {
        return tested.param.name;
    }
};

using testing::ElementsAre;

// Keeps document order and repeats, since two sections may share a name and tests check which of
// them changed.
std::vector<std::string> sectionNames(const IniDocument& document) {
    std::vector<std::string> names;
    for (const IniDocument::Section& section : document.Sections())
        names.push_back(section.name);
    return names;
}

std::vector<std::string> keyNames(const IniDocument::Section& section) {
    std::vector<std::string> names;
    for (const IniDocument::Key& key : section.keys)
        names.push_back(key.name);
    return names;
}

// What a fresh document writes after parsing a text: its normal form shows which lines became
// headers, keys and comments, and where the comments went.
struct WrittenCase {
    const char* name;
    std::string text;
    std::string written;
};

// GoogleTest finds this overload through the parameter's namespace and prints the case name in
// messages instead of the struct's contents.
void PrintTo(const WrittenCase& c, std::ostream* out) {
    *out << c.name;
}

class ParseAndWrite : public testing::TestWithParam<WrittenCase> {};

TEST_P(ParseAndWrite, WritesTheNormalForm) {
    IniDocument document;
    EXPECT_TRUE(document.SetText(GetParam().text));
    EXPECT_EQ(document.GetText(), GetParam().written);

    // Parsing the written form must change nothing more. Otherwise a file would drift with each
    // load and save.
    IniDocument again;
    again.SetText(document.GetText());
    EXPECT_EQ(again.GetText(), GetParam().written) << "the normal form parses into itself";
}

// Lines of one character are lost, even "=" and "[". Longer lines that are neither header nor key
// are kept as comments, which is why "[]" and the k=v after it come back unchanged: no section has
// begun. A parsed header without keys is not written, but its comments are: with [b] holding just
// #note, the note follows k=1 of section a. Breaks may be CR LF, LF, CR or U+2028 (bytes E2 80 A8)
// and are written as CR LF.
INSTANTIATE_TEST_SUITE_P(
    Lines, ParseAndWrite,
    testing::Values(
        WrittenCase{"KeysAndSections", "[a]\r\nk=v\r\n[b]\r\nx=1\r\ny=2",
                    "[a]\r\nk=v\r\n[b]\r\nx=1\r\ny=2\r\n"},
        WrittenCase{"RepeatedHeaderGivesTwoSections", "[a]\r\nk=v\r\n[a]\r\nx=y\r\n",
                    "[a]\r\nk=v\r\n[a]\r\nx=y\r\n"},
        WrittenCase{"HashLineStaysACommentInPlace", "[s]\r\na=1\r\n#k=v\r\nb=2\r\n",
                    "[s]\r\na=1\r\n#k=v\r\nb=2\r\n"},
        WrittenCase{"OneCharacterLineIsLost", "[s]\r\nk=v\r\nx\r\n=\r\n[\r\nj=w", "[s]\r\nk=v\r\nj=w\r\n"},
        WrittenCase{"EmptyBracketsAreNoHeader", "[]\r\nk=v\r\n", "[]\r\nk=v\r\n"},
        WrittenCase{"HeaderIsTrimmed", "  [abc]  \r\nk=v", "[abc]\r\nk=v\r\n"},
        WrittenCase{"HeaderKeepsInnerSpace", "[a b]\r\nk=v", "[a b]\r\nk=v\r\n"},
        WrittenCase{"BracketAfterTheEndIsNoHeader", "[a]]\r\n[[b]\r\nk=v", "[a]]\r\n[[b]\r\nk=v\r\n"},
        WrittenCase{"HeaderWithoutKeysVanishes", "[empty]\r\n[full]\r\nk=v\r\n[tail]\r\n",
                    "[full]\r\nk=v\r\n"},
        WrittenCase{"KeyLinesBeforeTheFirstHeaderAreComments", "k=v\r\n#top\r\n[s]\r\nx=1",
                    "k=v\r\n#top\r\n[s]\r\nx=1\r\n"},
        WrittenCase{
            "CommentsStayBetweenTheirLines",
            "#top\r\n[s]\r\n#after header\r\nk=v\r\n#after k\r\n; also after k\r\nj=w\r\n[t]\r\nx=1\r\n#end",
            "#top\r\n[s]\r\n#after header\r\nk=v\r\n#after k\r\n; also after "
            "k\r\nj=w\r\n[t]\r\nx=1\r\n#end\r\n"},
        WrittenCase{"CommentsOfAVanishedSectionStayInPlace",
                    "[a]\r\nk=1\r\n[b]\r\n#note\r\n[c]\r\n#c\r\nx=2\r\n",
                    "[a]\r\nk=1\r\n#note\r\n[c]\r\n#c\r\nx=2\r\n"},
        WrittenCase{"CommentsOfALeadingEmptySectionGoToTheTop", "[a]\r\n#lost header\r\n[b]\r\nk=1",
                    "#lost header\r\n[b]\r\nk=1\r\n"},
        WrittenCase{"BlankLinesAreDropped", "[s]\r\n   \r\n\t \r\nk=v\r\n\r\n", "[s]\r\nk=v\r\n"},
        WrittenCase{"EqualsAtTheStartIsNoKey", "[s]\r\n=v\r\nk=v", "[s]\r\n=v\r\nk=v\r\n"},
        WrittenCase{"LfText", "[s]\nk=v\nj=w\n", "[s]\r\nk=v\r\nj=w\r\n"},
        WrittenCase{"CrText", "[s]\rk=v\r", "[s]\r\nk=v\r\n"},
        WrittenCase{"LineSeparatorText", "[s]\xE2\x80\xA8k=v", "[s]\r\nk=v\r\n"},
        WrittenCase{"CommentsOnlyText", "#one\r\n#two", "#one\r\n#two\r\n"}),
    CaseName());

// Reading single keys back after a fresh parse.
struct LookupCase {
    const char* name;
    std::string text;
    std::string section;
    std::string key;
    // An empty string is a different expectation from nullopt: the key is there, with nothing
    // after its equals sign.
    std::optional<std::string> value; // nullopt: not found
};

void PrintTo(const LookupCase& c, std::ostream* out) {
    *out << c.name;
}

class ParseAndLookUp : public testing::TestWithParam<LookupCase> {};

TEST_P(ParseAndLookUp, FindsExactlyTheKeyLines) {
    IniDocument document;
    document.SetText(GetParam().text);
    std::string value;
    const bool found = document.TryReadString(GetParam().section, GetParam().key, value);
    // Stops here on a mismatch, because the value is dereferenced below.
    ASSERT_EQ(found, GetParam().value.has_value());
    if (found) {
        EXPECT_EQ(value, *GetParam().value);
    }
    // Taking the value finds the same, and leaves the stored value empty.
    std::string taken;
    // Taken from the same document after the plain read, which must therefore have left the value
    // in place.
    ASSERT_EQ(document.TakeString(GetParam().section, GetParam().key, taken), found);
    // When the key is not found, the output string is expected to stay empty.
    EXPECT_EQ(taken, GetParam().value.value_or(""));
    if (found) {
        // Taking empties the value but does not remove the key, so a later read still reports it
        // as found.
        EXPECT_TRUE(document.TryReadString(GetParam().section, GetParam().key, value));
        EXPECT_EQ(value, "");
    }
}

// A line is split at its first equals sign and nothing is trimmed: "name = value" gives the name
// "name " with its space and the value " value", and "k=a=b=" gives "a=b=". A semicolon line
// counts as a key here, while a hash line is not found under either spelling. Among equal keys the
// first wins, also across two sections of the same name, but a later section is searched when the
// first lacks the key.
INSTANTIATE_TEST_SUITE_P(
    Keys, ParseAndLookUp,
    testing::Values(
        LookupCase{"SecondSectionIsSearchedWhenTheFirstLacksTheKey", "[a]\r\nk=v\r\n[a]\r\nx=y", "a", "x",
                   "y"},
        LookupCase{"FirstSectionWinsForAKeyInBoth", "[a]\r\nk=1\r\n[a]\r\nk=2", "a", "k", "1"},
        LookupCase{"FirstOfTwoEqualKeysWins", "[a]\r\nk=1\r\nk=2", "a", "k", "1"},
        LookupCase{"SpacesAroundEqualsBelongToNameAndValue", "[s]\r\nname = value", "s", "name ", " value"},
        LookupCase{"NameWithoutItsSpaceIsNotFound", "[s]\r\nname = value", "s", "name", std::nullopt},
        LookupCase{"HashLineIsNoKey", "[s]\r\n#k=v\r\nx=1", "s", "k", std::nullopt},
        LookupCase{"HashLineIsNoKeyUnderItsOwnName", "[s]\r\n#k=v\r\nx=1", "s", "#k", std::nullopt},
        LookupCase{"SemicolonLineIsAKey", "[s]\r\n;k=v", "s", ";k", "v"},
        LookupCase{"IndentationBelongsToTheName", "[s]\r\n  k=v", "s", "  k", "v"},
        LookupCase{"FurtherEqualsBelongToTheValue", "[s]\r\nk=a=b=", "s", "k", "a=b="},
        LookupCase{"EmptyValue", "[s]\r\nk=", "s", "k", ""},
        LookupCase{"EqualsAtTheStartIsNoKey", "[s]\r\n=v", "s", "", std::nullopt},
        LookupCase{"SectionNamesAreCaseSensitive", "[S]\r\nk=v", "s", "k", std::nullopt},
        LookupCase{"KeyNamesAreCaseSensitive", "[s]\r\nK=v", "s", "k", std::nullopt},
        LookupCase{"NoKeysBeforeTheFirstHeader", "k=v\r\n[s]\r\nx=1", "", "k", std::nullopt},
        LookupCase{"InnerSpaceOfAHeader", "[a b]\r\nk=v", "a b", "k", "v"},
        // Only the detected break cuts lines: a lone LF in a CR LF text stays in the value,
        // and since it is no escape sequence it reads back as it stands.
        LookupCase{"LoneLfStaysInsideACrLfLine", "[s]\r\nk=a\nb\r\n", "s", "k", "a\nb"},
        LookupCase{"TrailingCrStaysInAnLfLine", "[s]\nk=v\r", "s", "k", "v\r"},
        LookupCase{"EscapedLineBreaksAreUnescaped", "[s]\r\nk=a\\r\\nb", "s", "k", "a\r\nb"}),
    CaseName());

TEST(DocIniParse, EmptyTextChangesNothing) {
    IniDocument document;
    document.WriteString("s", "k", "v");
    // False means that there was nothing to parse. The merge is skipped, so the existing key
    // survives.
    EXPECT_FALSE(document.SetText(""));
    EXPECT_EQ(document.GetText(), "[s]\r\nk=v\r\n");
}

TEST(DocIniParse, EmptyDocumentWritesNothing) {
    IniDocument document;
    EXPECT_EQ(document.GetText(), "");
    // A text of comments alone still counts as parsed, so the result is true although no section
    // exists.
    EXPECT_TRUE(document.SetText("# only a comment line"));
    document.KeepComments = false;
    EXPECT_EQ(document.GetText(), "");
}

TEST(DocIniParse, CommentsAreDroppedWhileKeepCommentsIsOff) {
    IniDocument document;
    // Set before the parse here; the next test switches it after the parse.
    document.KeepComments = false;
    document.SetText("#top\r\n[s]\r\n#c\r\nk=v\r\n#d\r\n");
    EXPECT_EQ(document.GetText(), "[s]\r\nk=v\r\n");
}

TEST(DocIniParse, KeptCommentsAreOnlyWrittenWhileKeepCommentsIsOn) {
    IniDocument document;
    document.SetText("#top\r\n[s]\r\nk=v\r\n");
    // The comments were parsed while the flag was on, so the writer has to check it as well.
    document.KeepComments = false;
    EXPECT_EQ(document.GetText(), "[s]\r\nk=v\r\n");
}

TEST(DocIniParse, CommentCharDecidesWhichLinesCannotBeKeys) {
    IniDocument document;
    // Must be set before SetText, which sorts lines into keys and comments as it parses. With the
    // semicolon as mark, "#j=w" becomes a key whose name includes the hash.
    document.CommentChar = ';';
    document.SetText("[s]\r\n;k=v\r\n#j=w\r\n");
    EXPECT_EQ(document.IndexOfKey("s", ";k"), -1);
    EXPECT_EQ(document.ReadString("s", "#j", "-"), "w");
}

TEST(DocIniParse, MergeReplacesTheKeysOfTheFirstSectionOfThatName) {
    IniDocument document;
    document.SetText("[a]\r\nold=1\r\n[b]\r\nkeep=2\r\n[a]\r\nsecond=3\r\n");
    // Establishes that parsing into an empty document keeps both a sections apart, unlike the
    // merge that follows.
    ASSERT_THAT(sectionNames(document), ElementsAre("a", "b", "a"));

    // Both [a] blocks of the merged text go to the first a, one after the other; the last wins.
    EXPECT_TRUE(document.SetText("[a]\r\nk=v\r\n[a]\r\nx=y\r\nx=z\r\n[c]\r\nnew=4\r\n"));
    // The first [a] block replaces old=1 with k=v, then the second replaces that with x=y and x=z.
    // The document's second a keeps its own key, b is untouched, and the unknown c is appended.
    ASSERT_THAT(sectionNames(document), ElementsAre("a", "b", "a", "c"));
    EXPECT_THAT(keyNames(document.Sections()[0]), ElementsAre("x", "x"));
    EXPECT_THAT(keyNames(document.Sections()[1]), ElementsAre("keep"));
    EXPECT_THAT(keyNames(document.Sections()[2]), ElementsAre("second"));
    EXPECT_THAT(keyNames(document.Sections()[3]), ElementsAre("new"));
    // Both x keys are stored, and reading returns the first.
    EXPECT_EQ(document.ReadString("a", "x", "-"), "y");
}

TEST(DocIniParse, MergeReplacesTheCommentsWithTheKeys) {
    IniDocument document;
    document.SetText("#top\r\n[a]\r\nk=1\r\n#about k\r\n[b]\r\nj=2\r\n#about j\r\n");
    document.SetText("#more\r\n[a]\r\nn=3\r\n#about n\r\n");
    // Comments above the first header add up, so #more follows #top. Those inside a section go
    // with its keys: "#about k" disappears, while section b keeps its own.
    EXPECT_EQ(document.GetText(), "#top\r\n#more\r\n[a]\r\nn=3\r\n#about n\r\n[b]\r\nj=2\r\n#about j\r\n");
}

TEST(DocIniParse, AddedSectionsAreWrittenEvenWithoutKeys) {
    IniDocument document;
    document.AddSection("s", false);
    // With false, a section that already exists is reused, so the second call adds nothing. With
    // true, as below, another of the same name is added.
    document.AddSection("s", false);
    // A section added by call is written without keys, whereas a parsed header without keys is
    // dropped.
    EXPECT_EQ(document.GetText(), "[s]\r\n");
    document.AddSection("s", true);
    EXPECT_EQ(document.GetText(), "[s]\r\n[s]\r\n");
    EXPECT_TRUE(document.SectionExists("s"));
    EXPECT_FALSE(document.SectionExists("S"));
}

TEST(DocIniParse, IndexOfKeyLooksInTheFirstSectionThatHoldsTheKey) {
    IniDocument document;
    document.SetText("[a]\r\nx=1\r\n[b]\r\ny=1\r\n[a]\r\nm=1\r\nn=1\r\nn=2\r\n");
    EXPECT_EQ(document.IndexOfSection("a"), 0);
    EXPECT_EQ(document.IndexOfSection("b"), 1);
    EXPECT_EQ(document.IndexOfSection("c"), -1);
    EXPECT_EQ(document.IndexOfKey("a", "x"), 0);
    // The index counts within the section that holds the key, not across the document. The first a
    // lacks n, so the second is used: m is 0 there and the first n is 1. The number alone does not
    // say which a is meant.
    EXPECT_EQ(document.IndexOfKey("a", "n"), 1);
    EXPECT_EQ(document.IndexOfKey("a", "y"), -1);
}

// Bytes that no settings file holds must neither crash nor be lost in a key value.
TEST(DocIniParse, AnyBytesParse) {
    using namespace std::string_literals;
    // The s suffix keeps the zero bytes in the first two texts. The others try brackets and equals
    // signs in odd places, a byte-order mark that was not removed, and very long lines.
    const std::string cases[] = {
        "[s]\r\nk=\0\xFF\xC3(\r\n"s,      "\0\0\0"s,
        "[\r\n]\r\n[]=\r\n==\r\n[=]\r\n", "\xEF\xBB\xBF[s]\r\nk=v",
        std::string(1000, '['),           std::string(1000, '='),
    };
    for (const std::string& text : cases) {
        IniDocument document;
        EXPECT_TRUE(document.SetText(text));
        IniDocument again;
        again.SetText(document.GetText());
        // No fixed result is expected for these texts, just that the written form is stable when
        // parsed again.
        EXPECT_EQ(again.GetText(), document.GetText());
    }
    IniDocument binary;
    binary.SetText(cases[0]);
    // The zero byte, the stray FF and the C3 without its second byte all come back, so a value is
    // neither cut at a zero nor repaired as UTF-8.
    EXPECT_EQ(binary.ReadString("s", "k", "-"), "\0\xFF\xC3("s);
}

} // namespace
} // namespace quillarc
