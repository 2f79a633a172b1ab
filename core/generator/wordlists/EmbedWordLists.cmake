# Writes the built-in word lists beside this script as C++ source, so that the program carries
# them and never reads them from disk. Run in script mode by the build step in
# BuiltInWordLists.cmake:  cmake -DOUTPUT=<file.cpp> -P EmbedWordLists.cmake
# Each list becomes one string of all its words and a table of where each word ends, behind an
# accessor <name>Words(). An array of string_views would hold a pointer per word, and in a
# position-independent program the loader must fix up every one of those 15,552 pointers at each
# start, passphrases or not; offsets need no fixing, and the views are made on first use. The
# lists are plain words, one a line; a line that a string literal or CMake's list handling would
# misread stops the build instead of changing a list unnoticed.

set(lists english eff_large_wordlist.txt german german_wordlist.txt)

set(source "// Made by EmbedWordLists.cmake from the word lists in core/generator/wordlists; edit those instead.\n\n")
string(APPEND source "#include \"core/generator/wordlists/BuiltInWordListData.h\"\n\n#include <array>\n#include <cstddef>\n#include <cstdint>\n\n")
string(APPEND source "namespace quillarc::wordlists {\n\nnamespace {\n\n")
string(APPEND source "template <std::size_t Count>\n")
string(APPEND source "std::array<std::string_view, Count> viewsOf(const char* text, const std::uint32_t (&ends)[Count]) {\n")
string(APPEND source "    std::array<std::string_view, Count> views;\n    std::uint32_t begin = 0;\n")
string(APPEND source "    for (std::size_t i = 0; i < Count; ++i) {\n        views[i] = std::string_view(text + begin, ends[i] - begin);\n")
string(APPEND source "        begin = ends[i];\n    }\n    return views;\n}\n")
set(accessors "")
while(lists)
    list(POP_FRONT lists name file)
    string(SUBSTRING "${name}" 0 1 first)
    string(TOUPPER "${first}" first)
    string(SUBSTRING "${name}" 1 -1 rest)
    set(prefix "k${first}${rest}")
    file(READ "${CMAKE_CURRENT_LIST_DIR}/${file}" text)
    # A checkout that turned the line ends into CR LF still gives the same words.
    string(REPLACE "\r" "" text "${text}")
    if(text MATCHES "[\"\\\\;]")
        message(FATAL_ERROR "${file}: quotes, backslashes and semicolons are not embedded")
    endif()
    string(REGEX REPLACE "\n$" "" text "${text}")
    string(REPLACE "\n" ";" words "${text}")
    list(LENGTH words count)
    set(literal "")
    set(ends "")
    set(end 0)
    foreach(word IN LISTS words)
        string(LENGTH "${word}" length)
        math(EXPR end "${end} + ${length}")
        string(APPEND literal "    \"${word}\"\n")
        string(APPEND ends "${end},")
    endforeach()
    string(APPEND source "\nconstexpr char ${prefix}Text[] =\n${literal};\n")
    string(APPEND source "constexpr std::uint32_t ${prefix}Ends[${count}] = {${ends}};\n")
    string(APPEND accessors "\nstd::span<const std::string_view> ${name}Words() {\n")
    string(APPEND accessors "    static const std::array<std::string_view, ${count}> words = viewsOf(${prefix}Text, ${prefix}Ends);\n")
    string(APPEND accessors "    return words;\n}\n")
endwhile()
string(APPEND source "\n} // namespace\n${accessors}\n} // namespace quillarc::wordlists\n")
file(WRITE "${OUTPUT}" "${source}")
