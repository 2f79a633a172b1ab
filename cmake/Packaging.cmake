# Installation (cmake --install) and the Debian package (cpack, make package).
#
# Besides the program, a freedesktop system gets the desktop entry, the icons, the AppStream
# data, the MIME type of settings files, the manual page in seven languages and the Debian
# documentation files; their sources are in resources/linux. The version of all of them is
# QUILLARC_VERSION (cmake/QuillarcVersion.cmake), the one the program reports.
include(GNUInstallDirs)

install(TARGETS quillarc RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Where the program is two files, the window program is internal: people and scripts start the
# command-line front, which finds it in the library-executables folder.
set(quillarc_programs quillarc)
set(quillarc_program_paths ${CMAKE_INSTALL_BINDIR}/quillarc)
if(TARGET quillarc-window)
    install(TARGETS quillarc-window RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/quillarc)
    list(APPEND quillarc_programs quillarc-window)
    list(APPEND quillarc_program_paths ${CMAKE_INSTALL_LIBEXECDIR}/quillarc/quillarc-window)
endif()

if(NOT UNIX OR APPLE)
    return()
endif()

# Resolving every symbol at start lets the loader make the whole global offset table
# read-only, as Debian builds its own programs.
foreach(quillarc_program IN LISTS quillarc_programs)
    target_link_options(${quillarc_program} PRIVATE LINKER:-z,now)
endforeach()
# A stripped install (install/strip, the package) also drops the compiler's identification
# (.comment), which only makes the program bigger. The notes stay: the build ID is what ties
# the program to its debugging symbols.
foreach(quillarc_program_path IN LISTS quillarc_program_paths)
    install(CODE "
        if(CMAKE_INSTALL_DO_STRIP)
            execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment
                                    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${quillarc_program_path}\"
                            COMMAND_ERROR_IS_FATAL ANY)
        endif()")
endforeach()

set(quillarc_linux_dir ${PROJECT_SOURCE_DIR}/resources/linux)
set(quillarc_generated_dir ${PROJECT_BINARY_DIR}/packaging)
set(quillarc_app_id com.tevrano.Quillarc)
set(quillarc_doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/quillarc)

# The release date as the changelog wants it: RFC 5322 time with its weekday.
function(quillarc_changelog_date out_var)
    set(month ${QUILLARC_RELEASE_MONTH})
    set(year ${QUILLARC_RELEASE_YEAR})
    # Zeller's rule, which counts January and February as months 13 and 14 of the year
    # before; 0 is Saturday.
    if(month LESS 3)
        math(EXPR month "${month} + 12")
        math(EXPR year "${year} - 1")
    endif()
    math(EXPR weekday "(${QUILLARC_RELEASE_DAY} + (13 * (${month} + 1)) / 5 + ${year} % 100
                        + (${year} % 100) / 4 + (${year} / 100) / 4 + 5 * (${year} / 100)) % 7")
    set(weekdays Sat Sun Mon Tue Wed Thu Fri)
    set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    list(GET weekdays ${weekday} weekday_name)
    math(EXPR month_index "${QUILLARC_RELEASE_MONTH} - 1")
    list(GET months ${month_index} month_name)
    # Two-digit days, as `date -R` writes them.
    set(day ${QUILLARC_RELEASE_DAY})
    if(day LESS 10)
        set(day 0${day})
    endif()
    set(${out_var} "${weekday_name}, ${day} ${month_name} ${QUILLARC_RELEASE_YEAR} 12:00:00 +0000" PARENT_SCOPE)
endfunction()
quillarc_changelog_date(QUILLARC_CHANGELOG_DATE)

foreach(quillarc_template IN ITEMS ${quillarc_app_id}.metainfo.xml quillarc.1 copyright changelog)
    configure_file(${quillarc_linux_dir}/${quillarc_template}.in ${quillarc_generated_dir}/${quillarc_template} @ONLY)
endforeach()
# The manual page speaks the program's other six languages too, each in the folder where man
# looks for the language of the locale; Chinese is zh_CN there, as in Debian's own packages.
set(quillarc_manual_languages de es fr pl ru zh_CN)
set(quillarc_manual_pages quillarc.1)
foreach(quillarc_language IN LISTS quillarc_manual_languages)
    configure_file(${quillarc_linux_dir}/man/quillarc.${quillarc_language}.1.in
                   ${quillarc_generated_dir}/man/${quillarc_language}/quillarc.1 @ONLY)
    list(APPEND quillarc_manual_pages man/${quillarc_language}/quillarc.1)
endforeach()

# Debian wants manual pages and changelogs compressed, and without a time stamp in the gzip
# header, so that two builds of the same sources give the same package.
find_program(QUILLARC_GZIP gzip REQUIRED)
set(quillarc_compressed_files)
foreach(quillarc_file IN ITEMS ${quillarc_manual_pages} changelog)
    add_custom_command(OUTPUT ${quillarc_generated_dir}/${quillarc_file}.gz
                       COMMAND ${QUILLARC_GZIP} -9nkf ${quillarc_generated_dir}/${quillarc_file}
                       DEPENDS ${quillarc_generated_dir}/${quillarc_file}
                       COMMENT "Compressing ${quillarc_file}" VERBATIM)
    list(APPEND quillarc_compressed_files ${quillarc_generated_dir}/${quillarc_file}.gz)
endforeach()
add_custom_target(quillarc_compressed_docs ALL DEPENDS ${quillarc_compressed_files})

install(FILES ${quillarc_linux_dir}/${quillarc_app_id}.desktop
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
install(FILES ${quillarc_generated_dir}/${quillarc_app_id}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)
install(FILES ${quillarc_linux_dir}/quillarc.xml DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/mime/packages)
# Completions where bash-completion, zsh and fish look for those of installed programs.
install(FILES ${quillarc_linux_dir}/completions/quillarc.bash
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions RENAME quillarc)
install(FILES ${quillarc_linux_dir}/completions/_quillarc DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/zsh/vendor-completions)
install(FILES ${quillarc_linux_dir}/completions/quillarc.fish
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/fish/vendor_completions.d)
install(FILES ${quillarc_generated_dir}/quillarc.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
foreach(quillarc_language IN LISTS quillarc_manual_languages)
    install(FILES ${quillarc_generated_dir}/man/${quillarc_language}/quillarc.1.gz
            DESTINATION ${CMAKE_INSTALL_MANDIR}/${quillarc_language}/man1)
endforeach()
install(FILES ${quillarc_generated_dir}/copyright ${quillarc_generated_dir}/changelog.gz
        DESTINATION ${quillarc_doc_dir})

# Every size that resources/make-pictures.sh draws, and the drawing itself.
set(quillarc_icon_dir ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor)
file(GLOB quillarc_icons LIST_DIRECTORIES false CONFIGURE_DEPENDS
     ${PROJECT_SOURCE_DIR}/resources/icons/quillarc_[0-9]*.png)
foreach(quillarc_icon IN LISTS quillarc_icons)
    string(REGEX REPLACE ".*quillarc_([0-9]+)\\.png$" "\\1" quillarc_size "${quillarc_icon}")
    install(FILES ${quillarc_icon} DESTINATION ${quillarc_icon_dir}/${quillarc_size}x${quillarc_size}/apps
            RENAME quillarc.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/quillarc.svg DESTINATION ${quillarc_icon_dir}/scalable/apps)

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillarc)
set(CPACK_PACKAGE_VERSION ${QUILLARC_VERSION})
set(CPACK_PACKAGE_VENDOR Tevrano)
set(CPACK_PACKAGE_CONTACT "Tevrano <support@tevrano.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "generator of random passwords")
set(CPACK_PACKAGE_DESCRIPTION
    "Quillarc makes random passwords. Pick a length and the character classes
(upper-case letters, lower-case letters, digits, special characters) and the
window always shows a fresh password; one click copies it to the clipboard.

Passwords come from the operating system's secure random source, and each one
holds at least one character of every class chosen. A history lists the
passwords made in a run; start settings, named profiles and settings files
(.qks) keep the choices. With -batch, the program prints passwords for scripts
without opening a window.

The user interface speaks English, German, Spanish, French, Polish, Russian and
Simplified Chinese.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Tevrano <support@tevrano.com>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.tevrano.com/quillarc")
# dpkg-shlibdeps (dpkg-dev) finds the libraries and their versions; the toolkit's own texts
# (file dialogs, message boxes) in the other six languages come with the Qt translations.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-translations-l10n)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_STRIP_FILES ON)
# The purge takes away the all-users autostart entries that the program wrote (see the script).
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${quillarc_linux_dir}/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/PackageStaging.cmake)
include(CPack)
