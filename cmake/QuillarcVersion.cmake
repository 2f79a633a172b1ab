# The program's version comes from one place: the compilation date that the program object
# carries (kProgCompilationDate in ProgramTexts.h, "YYYY/MM/DD"), from which the program computes
# "YY.M.D" for its information dialog and --version. The project version, the .deb, the
# AppStream release and the manual page read the same date here, so that none of them can
# tell another version than the program itself.
#
# Sets QUILLARC_VERSION ("20.2.24") and QUILLARC_RELEASE_DATE ("2020-02-24"), and the parts
# QUILLARC_RELEASE_YEAR, _MONTH and _DAY as numbers.
set(_quillarc_version_source "${CMAKE_CURRENT_LIST_DIR}/../core/program/ProgramTexts.h")
file(STRINGS "${_quillarc_version_source}" _quillarc_date_line REGEX "ProgCompilationDate = \"")
if(NOT _quillarc_date_line MATCHES "ProgCompilationDate = \"([0-9][0-9][0-9][0-9])[/.-]([0-9][0-9])[/.-]([0-9][0-9])\"")
    # The program also reads a day-first date; the packages need the full year first.
    message(FATAL_ERROR "No year-first ProgCompilationDate (\"YYYY/MM/DD\") in ${_quillarc_version_source}: "
                        "${_quillarc_date_line}")
endif()
math(EXPR QUILLARC_RELEASE_YEAR "${CMAKE_MATCH_1}")
math(EXPR QUILLARC_RELEASE_MONTH "${CMAKE_MATCH_2}")
math(EXPR QUILLARC_RELEASE_DAY "${CMAKE_MATCH_3}")
set(QUILLARC_RELEASE_DATE "${CMAKE_MATCH_1}-${CMAKE_MATCH_2}-${CMAKE_MATCH_3}")
# As the program does: the year's last two digits as they are, month and day as numbers.
string(SUBSTRING "${CMAKE_MATCH_1}" 2 2 _quillarc_short_year)
set(QUILLARC_VERSION "${_quillarc_short_year}.${QUILLARC_RELEASE_MONTH}.${QUILLARC_RELEASE_DAY}")
# A new date configures the project anew.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_quillarc_version_source}")
