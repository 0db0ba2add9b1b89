; What the installer adds to CPack's own script: its version information (the Details of
; Explorer's Properties), and Flarewick in Explorer's "Open with" for .txt files. CMake
; defines FLAREWICK_VERSION (x.y.z) and FLAREWICK_YEAR before it includes this file.
; SHCTX is HKLM for an install for everyone and HKCU for a user's own; the uninstaller
; finds the same one. The file type stays its owner's: neither the default program of
; .txt nor its type is changed.

VIProductVersion "${FLAREWICK_VERSION}.0"
VIFileVersion "${FLAREWICK_VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "Flarewick"
VIAddVersionKey /LANG=1033 "CompanyName" "Norvane"
VIAddVersionKey /LANG=1033 "FileDescription" "Flarewick installer"
VIAddVersionKey /LANG=1033 "FileVersion" "${FLAREWICK_VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${FLAREWICK_VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "(C) ${FLAREWICK_YEAR} Norvane"

!define FLAREWICK_APPLICATION "Software\Classes\Applications\flarewick.exe"
!define FLAREWICK_TXT "Software\Classes\.txt"

!macro FlarewickAddOpenWith
  WriteRegStr SHCTX "${FLAREWICK_APPLICATION}" "FriendlyAppName" "Flarewick"
  WriteRegStr SHCTX "${FLAREWICK_APPLICATION}\DefaultIcon" "" "$INSTDIR\flarewick.exe,0"
  WriteRegStr SHCTX "${FLAREWICK_APPLICATION}\SupportedTypes" ".txt" ""
  WriteRegStr SHCTX "${FLAREWICK_APPLICATION}\shell\open\command" "" '"$INSTDIR\flarewick.exe" "%1"'
  WriteRegStr SHCTX "${FLAREWICK_TXT}\OpenWithList\flarewick.exe" "" ""
  ; SHCNE_ASSOCCHANGED: Explorer reads the associations again.
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
!macroend

!macro FlarewickRemoveOpenWith
  DeleteRegKey SHCTX "${FLAREWICK_APPLICATION}"
  DeleteRegKey SHCTX "${FLAREWICK_TXT}\OpenWithList\flarewick.exe"
  ; The keys above ours go only when nothing is left in them: other programs' entries,
  ; and .txt's own values, stay.
  DeleteRegKey /ifnosubkeys /ifnovalues SHCTX "${FLAREWICK_TXT}\OpenWithList"
  DeleteRegKey /ifnosubkeys /ifnovalues SHCTX "${FLAREWICK_TXT}"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
!macroend
