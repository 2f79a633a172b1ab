# Run by CPack on its staging folder after the installation and before it packs the files
# (CPACK_PRE_BUILD_SCRIPTS). Folders that the installation creates take the umask of whoever
# builds, and a package carries them to every machine that installs it: a 0700
# /usr/share/doc/quillarc would hide the folder from all but root. Files need nothing: the
# installation gives them their modes itself.
file(GLOB_RECURSE staged_folders LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(folder IN LISTS staged_folders ITEMS "${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
    if(IS_DIRECTORY "${folder}" AND NOT IS_SYMLINK "${folder}")
        file(CHMOD "${folder}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
                                                     GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    endif()
endforeach()
