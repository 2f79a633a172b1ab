# Writes the built-in word lists beside this script as C++ source, so that the program carries
# them and never reads them from disk. Run in script mode by the build step in
# BuiltInWordLists.cmake:  cmake -DOUTPUT=<file.cpp> -P EmbedWordLists.cmake
# Each list becomes an array of string literals behind an accessor <name>Words(). The lists are
# plain words, one a line; a line that a string literal or CMake's list handling would misread
# stops the build instead of changing a list unnoticed.

set(lists english eff_large_wordlist.txt german german_wordlist.txt)

set(source "// Made by EmbedWordLists.cmake from the word lists in core/generator/wordlists; edit those instead.\n\n")
string(APPEND source "#include \"core/generator/wordlists/BuiltInWordListData.h\"\n\nnamespace quillarc::wordlists {\n\nnamespace {\n")
set(accessors "")
while(lists)
    list(POP_FRONT lists name file)
    string(SUBSTRING "${name}" 0 1 first)
    string(TOUPPER "${first}" first)
    string(SUBSTRING "${name}" 1 -1 rest)
    set(array "k${first}${rest}Words")
    file(READ "${CMAKE_CURRENT_LIST_DIR}/${file}" text)
    # A checkout that turned the line ends into CR LF still gives the same words.
    string(REPLACE "\r" "" text "${text}")
    if(text MATCHES "[\"\\\\;]")
        message(FATAL_ERROR "${file}: quotes, backslashes and semicolons are not embedded")
    endif()
    string(REGEX REPLACE "\n$" "" text "${text}")
    string(REPLACE "\n" ";" words "${text}")
    list(LENGTH words count)
    string(APPEND source "\nconstexpr std::string_view ${array}[${count}] = {\n")
    foreach(word IN LISTS words)
        string(APPEND source "    \"${word}\",\n")
    endforeach()
    string(APPEND source "};\n")
    string(APPEND accessors "\nstd::span<const std::string_view> ${name}Words() {\n    return ${array};\n}\n")
endwhile()
string(APPEND source "\n} // namespace\n${accessors}\n} // namespace quillarc::wordlists\n")
file(WRITE "${OUTPUT}" "${source}")
