#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillarc {

// Splits a dialog text into lines: at every CR LF if the text holds one, else at every
// LF if it holds one, else at every CR.
std::vector<std::string> splitDialogLines(std::string_view text);

// Breaks a question line into pieces of at most 80 bytes, after the last blank within
// them where there is one, else hard after 80 bytes (never inside a UTF-8 sequence).
// Each piece is trimmed; a line of 80 bytes or fewer stays one piece.
std::vector<std::string> wrapQuestionLine(std::string_view line);

// Removes bytes of value 32 or less from both ends.
std::string_view trimBlanks(std::string_view text);

} // namespace quillarc
