#include "gui/layout/DialogText.h"

#include <gmock/gmock.h>
#include <string>
#include <vector>

namespace quillarc {
namespace {

using testing::ElementsAre;

TEST(SplitDialogLines, PicksTheLineBreakThatTheTextUses) {
    EXPECT_THAT(splitDialogLines("a\r\nb\r\nc"), ElementsAre("a", "b", "c"));
    // With CR LF present, a lone LF is part of the line.
    EXPECT_THAT(splitDialogLines("a\nb\r\nc"), ElementsAre("a\nb", "c"));
    EXPECT_THAT(splitDialogLines("a\nb\n\nc"), ElementsAre("a", "b", "", "c"));
    EXPECT_THAT(splitDialogLines("a\rb"), ElementsAre("a", "b"));
    EXPECT_THAT(splitDialogLines("one line"), ElementsAre("one line"));
    EXPECT_THAT(splitDialogLines(""), ElementsAre(""));
}

TEST(WrapQuestionLine, BreaksAfterTheLastBlankWithinEightyBytes) {
    const std::string first(70, 'a');
    const std::string second(30, 'b');
    EXPECT_THAT(wrapQuestionLine(first + " " + second), ElementsAre(first, second));
    // A line of exactly 80 bytes stays whole, blanks and all.
    const std::string exact = " " + std::string(78, 'x') + " ";
    EXPECT_THAT(wrapQuestionLine(exact), ElementsAre(exact));
}

TEST(WrapQuestionLine, CutsHardWithoutBlanksButNeverInsideACharacter) {
    const std::string line(200, 'z');
    EXPECT_THAT(wrapQuestionLine(line),
                ElementsAre(std::string(80, 'z'), std::string(80, 'z'), std::string(40, 'z')));

    // A blank in the first position does not count as a break.
    const std::string leading = " " + std::string(99, 'q');
    EXPECT_THAT(wrapQuestionLine(leading), ElementsAre(std::string(79, 'q'), std::string(20, 'q')));

    // 79 ASCII bytes, then two-byte characters: the cut moves back before the one at 79..80.
    const std::string mixed = std::string(79, 'm') + "\xC3\xA4\xC3\xB6\xC3\xBC";
    const auto pieces = wrapQuestionLine(mixed);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0], std::string(79, 'm'));
    EXPECT_EQ(pieces[1], "\xC3\xA4\xC3\xB6\xC3\xBC");
}

TEST(WrapQuestionLine, KeepsEveryCharacterButTheBlanksAtTheBreaks) {
    std::string line;
    for (int word = 0; word < 40; ++word)
        line += "word" + std::to_string(word) + " ";
    std::string joined;
    for (const std::string& piece : wrapQuestionLine(line)) {
        EXPECT_LE(piece.size(), 80u);
        joined += piece + " ";
    }
    EXPECT_EQ(joined, line);
}

TEST(TrimBlanks, RemovesControlBytesAndSpacesAtBothEndsOnly) {
    EXPECT_EQ(trimBlanks("\t a b \r\n"), "a b");
    EXPECT_EQ(trimBlanks("   "), "");
}

} // namespace
} // namespace quillarc
