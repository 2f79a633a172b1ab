# Compiles the built-in word lists into the generator library (included from core/generator/CMakeLists.txt).
set(QUILLARC_WORD_LIST_DIR ${CMAKE_CURRENT_LIST_DIR})
set(QUILLARC_WORD_LIST_SOURCE ${CMAKE_CURRENT_BINARY_DIR}/BuiltInWordListData.cpp)
add_custom_command(
    OUTPUT ${QUILLARC_WORD_LIST_SOURCE}
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${QUILLARC_WORD_LIST_SOURCE} -P ${QUILLARC_WORD_LIST_DIR}/EmbedWordLists.cmake
    DEPENDS ${QUILLARC_WORD_LIST_DIR}/EmbedWordLists.cmake ${QUILLARC_WORD_LIST_DIR}/eff_large_wordlist.txt
            ${QUILLARC_WORD_LIST_DIR}/german_wordlist.txt
    COMMENT "Embedding the built-in word lists"
    VERBATIM)
target_sources(core_generator PRIVATE ${QUILLARC_WORD_LIST_SOURCE}
                                      ${QUILLARC_WORD_LIST_DIR}/BuiltInWordListData.h)
