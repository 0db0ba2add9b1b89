# The Windows build (cross-built with cmake/mingw-w64.cmake): the programs' resources,
# what is installed and how it is packed (an NSIS installer and a portable zip).
# Included by the top CMakeLists.txt after the programs are defined.

enable_language(RC)

# The year of the copyright lines: the build's, as the About box's.
string(TIMESTAMP FLAREWICK_YEAR "%Y")

# The programs' icon, version information and wx's manifest.
function(flarewick_windows_resources target description)
    set(FLAREWICK_RC_NAME ${target})
    set(FLAREWICK_RC_FILE ${target}.exe)
    set(FLAREWICK_RC_DESCRIPTION "${description}")
    set(FLAREWICK_RC_ICON ${CMAKE_SOURCE_DIR}/res/windows/flarewick.ico)
    configure_file(${CMAKE_SOURCE_DIR}/res/windows/program.rc.in ${CMAKE_BINARY_DIR}/res/${target}.rc @ONLY)
    target_sources(${target} PRIVATE ${CMAKE_BINARY_DIR}/res/${target}.rc)
endfunction()
flarewick_windows_resources(flarewick "Flarewick trigger file editor")
flarewick_windows_resources(triggertool "Flarewick trigger file tool")
# The editor is a window program: no console opens with it.
set_target_properties(flarewick PROPERTIES WIN32_EXECUTABLE TRUE)

# windres reads wx's resources (wx/msw/wx.rc and the manifests) from wx's headers.
get_target_property(flarewick_wx_includes wx_gui INTERFACE_INCLUDE_DIRECTORIES)
foreach(dir IN LISTS flarewick_wx_includes)
    string(APPEND CMAKE_RC_FLAGS " -I${dir}")
endforeach()

# Everything in one folder, as Windows programs are: the programs, the README as text,
# the example file.
install(TARGETS flarewick triggertool RUNTIME DESTINATION .)
install(FILES README.md DESTINATION . RENAME README.txt)
install(FILES examples/trigger.txt DESTINATION examples)

set(CPACK_GENERATOR "NSIS;ZIP")
set(CPACK_PACKAGE_NAME Flarewick)
set(CPACK_PACKAGE_VENDOR Norvane)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Editor for a show controller's trigger file")
set(CPACK_PACKAGE_FILE_NAME Flarewick-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_INSTALL_DIRECTORY Flarewick)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Flarewick)
set(CPACK_PACKAGE_EXECUTABLES flarewick Flarewick)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_STRIP_FILES TRUE) # the debugging information stays in build-windows/
set(CPACK_NSIS_PACKAGE_NAME Flarewick)
set(CPACK_NSIS_DISPLAY_NAME "Flarewick ${PROJECT_VERSION}")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_MUI_ICON ${CMAKE_SOURCE_DIR}/res/windows/flarewick.ico)
set(CPACK_NSIS_MUI_UNIICON ${CMAKE_SOURCE_DIR}/res/windows/flarewick.ico)
set(CPACK_NSIS_INSTALLED_ICON_NAME flarewick.exe)
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
# The installer's version information and the "Open with" entries (res/windows/installer.nsh).
set(CPACK_NSIS_DEFINES "!include FileFunc.nsh
!define FLAREWICK_VERSION ${PROJECT_VERSION}
!define FLAREWICK_YEAR ${FLAREWICK_YEAR}
!include '${CMAKE_SOURCE_DIR}/res/windows/installer.nsh'") # NSIS's other quotes: CPack keeps them
set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS "!insertmacro FlarewickAddOpenWith")
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS "!insertmacro FlarewickRemoveOpenWith")
# Only the installer carries "-setup" in its name.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/cpack-per-generator.cmake)
file(WRITE ${CPACK_PROJECT_CONFIG_FILE}
     "if(CPACK_GENERATOR STREQUAL \"NSIS\")\n  set(CPACK_PACKAGE_FILE_NAME \"${CPACK_PACKAGE_FILE_NAME}-setup\")\nendif()\n")

# CPack's installer script, changed in four places so that one installer serves both
# kinds of install: it asks for no more rights than the user has (a user without them
# installs for himself, under his own AppData), "/CurrentUser" installs for the current
# user only even where the user could install for all, and the uninstaller removes what
# was installed for the current user when that is what there is.
set(flarewick_nsis_dir ${CMAKE_BINARY_DIR}/nsis)
file(READ ${CMAKE_ROOT}/Modules/Internal/CPack/NSIS.template.in flarewick_nsis)
function(flarewick_nsis_change from to)
    string(FIND "${flarewick_nsis}" "${from}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "CPack's NSIS template has changed: \"${from}\" not found")
    endif()
    string(REPLACE "${from}" "${to}" changed "${flarewick_nsis}")
    set(flarewick_nsis "${changed}" PARENT_SCOPE)
endfunction()
# A 64-bit installer for the 64-bit programs: it also runs where only 64-bit Windows
# programs run (Debian's wine64 without its 32-bit half).
flarewick_nsis_change("; CPack install script designed for a nmake build"
                      "; CPack install script designed for a nmake build\nTarget amd64-unicode")
flarewick_nsis_change("RequestExecutionLevel admin" "RequestExecutionLevel highest")
flarewick_nsis_change("StrCpy $INSTDIR \"$DOCUMENTS\\@CPACK_PACKAGE_INSTALL_DIRECTORY@\""
                      "StrCpy $INSTDIR \"$LOCALAPPDATA\\Programs\\@CPACK_PACKAGE_INSTALL_DIRECTORY@\"")
flarewick_nsis_change("  ClearErrors
  UserInfo::GetName
  IfErrors noLM
  Pop $0
  UserInfo::GetAccountType
  Pop $1
  StrCmp $1 \"Admin\" 0 +4"
"  \${GetParameters} $R0
  ClearErrors
  \${GetOptions} $R0 \"/CurrentUser\" $R1
  IfErrors 0 done
  ClearErrors
  UserInfo::GetName
  IfErrors noLM
  Pop $0
  UserInfo::GetAccountType
  Pop $1
  StrCmp $1 \"Admin\" 0 +4")
flarewick_nsis_change("Function un.onInit
"
"Function un.onInit
  ReadRegStr $0 HKCU \"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\@CPACK_PACKAGE_INSTALL_REGISTRY_KEY@\" \"UninstallString\"
  StrCmp $0 \"\" 0 done
")
file(WRITE ${flarewick_nsis_dir}/NSIS.template.in "${flarewick_nsis}")
list(PREPEND CMAKE_MODULE_PATH ${flarewick_nsis_dir})
