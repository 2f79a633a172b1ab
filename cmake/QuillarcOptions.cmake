# Compile options shared by every target of the project.
add_library(quillarc_options INTERFACE)
target_compile_features(quillarc_options INTERFACE cxx_std_20)
set_target_properties(quillarc_options PROPERTIES INTERFACE_CXX_EXTENSIONS OFF)
if(MSVC)
    target_compile_options(quillarc_options INTERFACE /W4 /permissive- /utf-8)
else()
    target_compile_options(quillarc_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
                                                      -Wno-sign-conversion -Wnon-virtual-dtor)
endif()
# Strict Qt: no implicit conversions between QString and 8-bit strings, no Qt keywords as macros.
target_compile_definitions(quillarc_options INTERFACE
    QT_NO_CAST_FROM_ASCII
    QT_NO_CAST_TO_ASCII
    QT_NO_CAST_FROM_BYTEARRAY
    QT_NO_URL_CAST_FROM_STRING
    QT_NO_KEYWORDS
    QT_NO_FOREACH
    QT_USE_QSTRINGBUILDER
    QT_STRICT_ITERATORS)
# A function or a table in a section of its own, so that a program's link can leave out those it
# never uses (the command line does, see app/CMakeLists.txt).
if(NOT MSVC)
    target_compile_options(quillarc_options INTERFACE -ffunction-sections -fdata-sections)
endif()
# Checked variants of the C library's string and memory functions in optimised Linux builds (the
# sanitizer builds check more than that themselves and do not combine well with it).
if(NOT WIN32 AND NOT QUILLARC_SANITIZE AND NOT QUILLARC_FUZZ)
    target_compile_definitions(quillarc_options INTERFACE $<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
endif()
# Paths in the debug information and in assertion texts name the source tree as "." and the build
# tree as "build", wherever they are: two builds of the same sources in two folders give the same
# programs, build IDs included.
if(NOT MSVC)
    target_compile_options(quillarc_options INTERFACE "-ffile-prefix-map=${PROJECT_SOURCE_DIR}=."
                                                      "-ffile-prefix-map=${PROJECT_BINARY_DIR}=build")
endif()
# One include root for the whole tree: every include names its path from the top
# ("core/storage/IniDocument.h"), so a reader sees the layer of what is included.
target_include_directories(quillarc_options INTERFACE ${CMAKE_CURRENT_LIST_DIR}/..)
