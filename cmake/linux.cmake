# The Linux build: what is installed and its Debian package. The programs, a share/ tree
# kept in the repo as it is installed, and the package's documents as Debian wants them
# (the man pages, the changelog and the README compressed with gzip -9n, a copyright file
# in the machine-readable format, the example). Included by the top CMakeLists.txt after
# the programs are defined.

include(GNUInstallDirs)
set(flarewick_docdir ${CMAKE_INSTALL_DATAROOTDIR}/doc/flarewick)
# The modes Debian expects whatever the checkout's umask gave the files.
set(flarewick_file_mode OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
set(flarewick_dir_mode OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

install(TARGETS flarewick triggertool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY res/linux/share/ DESTINATION ${CMAKE_INSTALL_DATADIR} FILE_PERMISSIONS ${flarewick_file_mode}
        DIRECTORY_PERMISSIONS ${flarewick_dir_mode} PATTERN man EXCLUDE) # the man pages go compressed

# Compressed at build time, without the name and time in the header (gzip -n), so that
# the same sources give the same bytes.
set(flarewick_compressed ${CMAKE_BINARY_DIR}/compressed)
set(flarewick_compressed_files "")
foreach(source res/linux/share/man/man1/flarewick.1 res/linux/share/man/man1/triggertool.1 res/linux/doc/changelog
        README.md)
    get_filename_component(name ${source} NAME)
    add_custom_command(OUTPUT ${flarewick_compressed}/${name}.gz
                       COMMAND ${CMAKE_COMMAND} -E make_directory ${flarewick_compressed}
                       COMMAND sh -c "gzip -9n -c \"$1\" >\"$2\"" sh ${CMAKE_SOURCE_DIR}/${source}
                               ${flarewick_compressed}/${name}.gz
                       DEPENDS ${CMAKE_SOURCE_DIR}/${source} VERBATIM)
    list(APPEND flarewick_compressed_files ${flarewick_compressed}/${name}.gz)
endforeach()
add_custom_target(compressed_docs ALL DEPENDS ${flarewick_compressed_files})
install(FILES ${flarewick_compressed}/flarewick.1.gz ${flarewick_compressed}/triggertool.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 PERMISSIONS ${flarewick_file_mode})
install(FILES ${flarewick_compressed}/changelog.gz ${flarewick_compressed}/README.md.gz res/linux/doc/copyright
        DESTINATION ${flarewick_docdir} PERMISSIONS ${flarewick_file_mode})
install(FILES examples/trigger.txt DESTINATION ${flarewick_docdir}/examples PERMISSIONS ${flarewick_file_mode})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME flarewick)
set(CPACK_PACKAGE_VENDOR Norvane)
set(CPACK_PACKAGE_CONTACT "Norvane <support@norvane.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Editor for a show controller's trigger file")
# Lines of at most 79 characters: Debian's tools show them indented by one.
set(CPACK_PACKAGE_DESCRIPTION
    "Flarewick edits trigger.txt, the file that tells a show controller which
events lead, under which conditions, to which actions on its playbacks.
Triggers are power-on, contacts, clock times, MIDI, DMX channels, a push-button
panel or a custom line; conditions test a contact, the weekday, the hour, the
date or a DMX channel; actions load, start, loop, stop, hold, restart or
continue a show. The file is shown as a tree, changed through step-by-step
wizards and saved in the controller's exact text format.

triggertool reads the same files on the command line: it checks them, writes
them as the editor saves them, and lists when their clock triggers act and
what an event does.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://norvane.com/flarewick)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Stripped programs; their debugging information stays in the build tree.
set(CPACK_STRIP_FILES TRUE)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${flarewick_dir_mode})
