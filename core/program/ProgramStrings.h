#pragma once

namespace quillarc {

// The program's filler for its own texts (string IDs 762 to 881); registered as the
// string table's program-strings hook before the first language is loaded.
void FillProgramStrings(int languageNumber);

} // namespace quillarc
