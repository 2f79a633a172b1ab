# Writes the password rules of known sites as C++ source, so that the program carries them and
# needs no JSON reader at run time. Run in script mode by the build step in BuiltInSiteRules.cmake:
#   cmake -DOUTPUT=<file.cpp> -P EmbedSiteRules.cmake
#
# site-password-rules.json is quirks/password-rules.json of the public "password-manager-resources"
# collection at commit 96cbab74 (2026-08-22), copied unchanged; MIT licence, notice in
# site-password-rules.LICENSE.md beside it. Take a newer copy the same way rather than editing it.
#
# The table is sorted by domain, because the lookup searches it by halves. Whatever this script
# cannot carry over byte for byte, or that the lookup could never reach or would misread, stops
# the build: a rule that quietly changed would make passwords that the site turns away.

# The project's policies, so that a quoted word in if() stays a word and is never looked up as a
# variable of the same name.
cmake_minimum_required(VERSION 3.25)

set(input "${CMAKE_CURRENT_LIST_DIR}/site-password-rules.json")
file(READ "${input}" json)

# Turns text into a C++ string literal with the same bytes. Printable ASCII stays readable; quotes
# and backslashes are escaped, and question marks too, so that "??=" is never read or warned
# about as a trigraph. Bytes beyond ASCII (UTF-8 such as § or ’) become three-digit octal
# escapes, which never swallow the character after them and do not depend on the compiler's idea
# of the source encoding. Control characters have no place in a rule.
function(quillarc_cpp_literal text out)
    if(text MATCHES "^[ -~]*$")
        string(REPLACE "\\" "\\\\" text "${text}")
        string(REPLACE "\"" "\\\"" text "${text}")
        string(REPLACE "?" "\\?" text "${text}")
        set(${out} "\"${text}\"" PARENT_SCOPE)
        return()
    endif()
    string(HEX "${text}" hex)
    string(LENGTH "${hex}" length)
    set(literal "")
    set(at 0)
    while(at LESS length)
        string(SUBSTRING "${hex}" ${at} 2 pair)
        math(EXPR at "${at} + 2")
        math(EXPR byte "0x${pair}")
        if(byte LESS 32 OR byte EQUAL 127)
            message(FATAL_ERROR "${input}: a rules text holds the control character 0x${pair}")
        elseif(byte GREATER 127)
            math(EXPR high "${byte} / 64")
            math(EXPR middle "${byte} / 8 % 8")
            math(EXPR low "${byte} % 8")
            string(APPEND literal "\\${high}${middle}${low}")
        else()
            string(ASCII ${byte} character)
            if(character STREQUAL "\\" OR character STREQUAL "\"" OR character STREQUAL "?")
                string(APPEND literal "\\")
            endif()
            string(APPEND literal "${character}")
        endif()
    endwhile()
    set(${out} "\"${literal}\"" PARENT_SCOPE)
endfunction()

# CMake's strings end at a NUL byte, so an escaped one would cut a rule short without a word.
if(json MATCHES "\\\\u0000")
    message(FATAL_ERROR "${input}: a NUL character (\\u0000) cannot be embedded")
endif()

string(JSON type ERROR_VARIABLE error TYPE "${json}")
if(error)
    message(FATAL_ERROR "${input}: ${error}")
endif()
if(NOT type STREQUAL "OBJECT")
    message(FATAL_ERROR "${input}: an object of sites was expected, not ${type}")
endif()
string(JSON count LENGTH "${json}")
if(count EQUAL 0)
    message(FATAL_ERROR "${input}: no sites")
endif()

set(domains "")
math(EXPR last "${count} - 1")
foreach(index RANGE ${last})
    string(JSON domain MEMBER "${json}" ${index})
    # Names the lookup can reach: lower case, since it compares lower-cased names; two labels or
    # more, since a single one such as "com" would hand one site's rules to a whole top-level
    # domain; and a last label that is not all digits, which the lookup takes for an IP address.
    # The check also keeps the names safe in a string literal and in a CMake list.
    if(NOT domain MATCHES "^[a-z0-9]([a-z0-9-]*[a-z0-9])?(\\.[a-z0-9]([a-z0-9-]*[a-z0-9])?)+$"
       OR domain MATCHES "\\.[0-9]+$")
        message(FATAL_ERROR "${input}: \"${domain}\" is not a lower-case domain name of two or more labels")
    endif()
    string(JSON type TYPE "${json}" "${domain}")
    if(NOT type STREQUAL "OBJECT")
        message(FATAL_ERROR "${input}: ${domain}: an object was expected, not ${type}")
    endif()
    string(JSON site GET "${json}" "${domain}")

    # A key this script does not know could narrow the rule in a way the table would not show.
    string(JSON keyCount LENGTH "${site}")
    set(rules "")
    set(exact false)
    if(keyCount GREATER 0)
        math(EXPR lastKey "${keyCount} - 1")
        foreach(keyIndex RANGE ${lastKey})
            string(JSON key MEMBER "${site}" ${keyIndex})
            string(JSON type TYPE "${site}" "${key}")
            if(key STREQUAL "password-rules" AND type STREQUAL "STRING")
                string(JSON rules GET "${site}" "${key}")
            elseif(key STREQUAL "exact-domain-match-only" AND type STREQUAL "BOOLEAN")
                string(JSON value GET "${site}" "${key}")
                if(value)
                    set(exact true)
                endif()
            else()
                message(FATAL_ERROR "${input}: ${domain}: \"${key}\" (${type}) is not understood")
            endif()
        endforeach()
    endif()
    if(rules STREQUAL "")
        message(FATAL_ERROR "${input}: ${domain}: no \"password-rules\" text")
    endif()

    quillarc_cpp_literal("${rules}" literal)
    set("text_${domain}" "    \"${domain}\" ${literal}\n")
    set("row_${domain}" "    {sizeof(\"${domain}\") - 1, sizeof(${literal}) - 1, ${exact}},\n")
    list(APPEND domains "${domain}")
endforeach()

# The JSON reader keeps only the last of two equal names, so a site listed twice, or a site with
# two rules texts, would lose one of them silently. Every site carries one "password-rules", so
# more of them in the file than sites means a repeated name somewhere.
string(REGEX MATCHALL "\"password-rules\"" ruleNames "${json}")
list(LENGTH ruleNames ruleNameCount)
if(NOT ruleNameCount EQUAL count)
    message(FATAL_ERROR "${input}: ${count} sites but ${ruleNameCount} \"password-rules\"; "
                        "is a site or a rule listed twice?")
endif()

# Byte order, the same as comparing std::string_view.
list(SORT domains COMPARE STRING CASE SENSITIVE ORDER ASCENDING)

# All the texts are one string, and a row per site gives the lengths of its two: a table of
# string_views would hold two pointers per site, which the loader of a position-independent
# program fixes up at every start, on pages that it then has to copy. The views are made on
# first use.
set(source "// Made by EmbedSiteRules.cmake from core/generator/sites/site-password-rules.json; edit that instead.\n\n")
string(APPEND source "#include \"core/generator/SiteRules.h\"\n\n#include <array>\n#include <cstddef>\n#include <span>\n\n")
string(APPEND source "namespace quillarc {\n\nnamespace {\n\n")
string(APPEND source "struct SiteRow {\n    std::size_t domainLength;\n    std::size_t rulesLength;\n    bool exactDomainOnly;\n};\n")
string(APPEND source "\nconstexpr char kSiteTexts[] =\n")
foreach(domain IN LISTS domains)
    string(APPEND source "${text_${domain}}")
endforeach()
string(APPEND source ";\n\nconstexpr SiteRow kSiteRows[${count}] = {\n")
foreach(domain IN LISTS domains)
    string(APPEND source "${row_${domain}}")
endforeach()
# Made when first asked for, by a function that is not constexpr on purpose: a table that the
# compiler could build would be built into the program, pointers and all.
string(APPEND source "};\n\nstd::array<SiteRules, ${count}> viewsOfSites() {\n")
string(APPEND source "    std::array<SiteRules, ${count}> views;\n    std::size_t at = 0;\n")
string(APPEND source "    for (std::size_t i = 0; i < views.size(); ++i) {\n")
string(APPEND source "        const SiteRow& row = kSiteRows[i];\n")
string(APPEND source "        views[i].domain = std::string_view(kSiteTexts + at, row.domainLength);\n")
string(APPEND source "        views[i].rules = std::string_view(kSiteTexts + at + row.domainLength, row.rulesLength);\n")
string(APPEND source "        views[i].exactDomainOnly = row.exactDomainOnly;\n")
string(APPEND source "        at += row.domainLength + row.rulesLength;\n    }\n    return views;\n}\n")
string(APPEND source "\n} // namespace\n\nstd::span<const SiteRules> knownSites() {\n")
string(APPEND source "    static const std::array<SiteRules, ${count}> sites = viewsOfSites();\n")
string(APPEND source "    return sites;\n}\n")
string(APPEND source "\n} // namespace quillarc\n")
file(WRITE "${OUTPUT}" "${source}")
