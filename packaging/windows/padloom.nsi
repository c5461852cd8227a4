; The Padloom installer for 64-bit Windows. makensis is run on it by cpack
; (packaging/windows/makensis.cmake) with VERSION, VERSION_QUAD, PUBLISHER,
; COPYRIGHT, FILES (the staged programs), ICON and OUTFILE defined.
;
; Installed per machine into "Program Files\Padloom" (/D= changes it, /S is
; silent; /DESKTOPSHORTCUT and /ADDTOPATH choose the two options in a silent
; install). A reinstall goes into the same folder and keeps the options that
; were chosen before. The uninstaller takes away the same list in reverse and
; leaves any other file in the folder where it is.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
ManifestDPIAware true
RequestExecutionLevel admin

!include FileFunc.nsh
!include LogicLib.nsh
!include MUI2.nsh
!include Sections.nsh
!include WinMessages.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Padloom"
; Holds the PATH entry the installer added, while it is there.
!define SETTINGS_KEY "Software\Padloom"
!define APPLICATION_KEY "Software\Classes\Applications\padloom.exe"
!define PROGID "Padloom.BoardListing"
!define PROGID_KEY "Software\Classes\${PROGID}"
!define TXT_OPENWITH_KEY "Software\Classes\.txt\OpenWithProgids"
!define ENVIRONMENT_KEY "SYSTEM\CurrentControlSet\Control\Session Manager\Environment"

Name "Padloom"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Padloom"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "Padloom ${VERSION}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_COMPONENTSPAGE_NODESC
!insertmacro MUI_PAGE_LICENSE "${FILES}/LICENSE"
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

VIProductVersion "${VERSION_QUAD}"
VIFileVersion "${VERSION_QUAD}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductName" "Padloom"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileDescription" "Padloom ${VERSION} setup"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileVersion" "${VERSION_QUAD}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "LegalCopyright" "${COPYRIGHT}"

; The system PATH is a list of folders separated by ";". The installer adds
; its folder at the end and the uninstaller takes exactly that entry out
; again, leaving every other byte as it was. NSIS strings hold at most
; NSIS_MAX_STRLEN characters: a PATH too long for them is left alone rather
; than cut, and the log says so.
!macro PATH_FUNCTIONS un
    ; $0 the list, $1 an entry: $2 the place of ";entry;" in ";list;", or -1.
    ; Entries compare without regard to case, as Windows compares folders.
    Function ${un}FindInList
        Push $3
        Push $4
        Push $5
        StrLen $3 ";$1;"
        StrLen $4 ";$0;"
        IntOp $4 $4 - $3
        StrCpy $2 0
        ${Do}
            ${If} $2 > $4
                StrCpy $2 -1
                ${Break}
            ${EndIf}
            StrCpy $5 ";$0;" $3 $2
            ${If} $5 == ";$1;"
                ${Break}
            ${EndIf}
            IntOp $2 $2 + 1
        ${Loop}
        Pop $5
        Pop $4
        Pop $3
    FunctionEnd

    ; $0 the system PATH as stored (not expanded); the error flag set when it
    ; is too long to be read whole.
    Function ${un}ReadSystemPath
        ClearErrors
        ReadRegStr $0 HKLM "${ENVIRONMENT_KEY}" "Path"
        ${IfNot} ${Errors}
            Return
        ${EndIf}
        ; No value at all is an empty list; a value that did not fit is not.
        StrCpy $0 ""
        StrCpy $3 0
        ${Do}
            ClearErrors
            EnumRegValue $2 HKLM "${ENVIRONMENT_KEY}" $3
            ${If} ${Errors}
            ${OrIf} $2 == ""
                ClearErrors
                Return
            ${EndIf}
            ${If} $2 == "Path"
                SetErrors
                Return
            ${EndIf}
            IntOp $3 $3 + 1
        ${Loop}
    FunctionEnd

    Function ${un}WriteSystemPath
        WriteRegExpandStr HKLM "${ENVIRONMENT_KEY}" "Path" $0
        SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
    FunctionEnd

    ; Takes the entry recorded at install out of the system PATH and forgets it.
    Function ${un}RemoveRecordedPathEntry
        ReadRegStr $1 HKLM "${SETTINGS_KEY}" "PathEntry"
        ${If} $1 == ""
            Return
        ${EndIf}
        Call ${un}ReadSystemPath
        ${If} ${Errors}
            DetailPrint "The system PATH is too long to change here: take $1 out of it yourself."
        ${Else}
            Call ${un}FindInList
            ${If} $2 >= 0
                ; ";list;" without ";entry", then without the outer ";".
                StrCpy $3 ";$0;" $2
                StrLen $4 ";$1"
                IntOp $4 $2 + $4
                StrCpy $4 ";$0;" "" $4
                StrCpy $0 "$3$4" "" 1
                StrCpy $0 $0 -1
                Call ${un}WriteSystemPath
            ${EndIf}
        ${EndIf}
        DeleteRegValue HKLM "${SETTINGS_KEY}" "PathEntry"
        DeleteRegKey /ifnosubkeys /ifnovalues HKLM "${SETTINGS_KEY}"
    FunctionEnd
!macroend
!insertmacro PATH_FUNCTIONS ""
!define /math LONGEST_STRING ${NSIS_MAX_STRLEN} - 1
!insertmacro PATH_FUNCTIONS "un."

; Puts $INSTDIR at the end of the system PATH unless it is there already,
; and records it as ours.
Function AddToPath
    ReadRegStr $1 HKLM "${SETTINGS_KEY}" "PathEntry"
    ${If} $1 != ""
    ${AndIf} $1 != $INSTDIR
        Call RemoveRecordedPathEntry
    ${EndIf}
    StrCpy $1 $INSTDIR
    Call ReadSystemPath
    ${If} ${Errors}
        DetailPrint "The system PATH is too long to change here: add $1 to it yourself."
        Return
    ${EndIf}
    Call FindInList
    ${If} $2 >= 0
        Return  ; there already, ours from before or the user's own
    ${EndIf}
    ${If} $0 != ""
        StrCpy $1 ";$1"
    ${EndIf}
    StrLen $2 "$0$1"
    ${If} $2 >= ${LONGEST_STRING}
        DetailPrint "The system PATH is too long to change here: add $INSTDIR to it yourself."
        Return
    ${EndIf}
    StrCpy $0 "$0$1"
    Call WriteSystemPath
    WriteRegStr HKLM "${SETTINGS_KEY}" "PathEntry" $INSTDIR
FunctionEnd

Section "Padloom" SectionProgram
    SectionIn RO
    SetOutPath "$INSTDIR"
    File "${FILES}/padloom.exe"
    File "${FILES}/padloom-convert.exe"
    File "${FILES}/padloom-render.exe"
    File "${FILES}/README.txt"
    File "${FILES}/LICENSE"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    CreateShortcut "$SMPROGRAMS\Padloom.lnk" "$INSTDIR\padloom.exe" "" "$INSTDIR\padloom.exe" 0

    ; "Open with" for .txt files, through a type of our own: the default
    ; program for .txt stays what it was.
    WriteRegStr HKLM "${APPLICATION_KEY}" "FriendlyAppName" "Padloom"
    WriteRegStr HKLM "${APPLICATION_KEY}\DefaultIcon" "" "$INSTDIR\padloom.exe,0"
    WriteRegStr HKLM "${APPLICATION_KEY}\shell\open\command" "" '"$INSTDIR\padloom.exe" "%1"'
    WriteRegStr HKLM "${APPLICATION_KEY}\SupportedTypes" ".txt" ""
    WriteRegStr HKLM "${PROGID_KEY}" "" "Board listing"
    WriteRegStr HKLM "${PROGID_KEY}\DefaultIcon" "" "$INSTDIR\padloom.exe,0"
    WriteRegStr HKLM "${PROGID_KEY}\shell\open\command" "" '"$INSTDIR\padloom.exe" "%1"'
    WriteRegNone HKLM "${TXT_OPENWITH_KEY}" "${PROGID}"

    ; "Installed apps".
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Padloom"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\padloom.exe,0"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section /o "Desktop shortcut" SectionDesktop
    CreateShortcut "$DESKTOP\Padloom.lnk" "$INSTDIR\padloom.exe" "" "$INSTDIR\padloom.exe" 0
SectionEnd

Section /o "Add padloom-convert and padloom-render to PATH" SectionPath
    Call AddToPath
SectionEnd

; A reinstall without an option takes away what an earlier install put there.
Section "-Options left out"
    ${IfNot} ${SectionIsSelected} ${SectionDesktop}
        Delete "$DESKTOP\Padloom.lnk"
    ${EndIf}
    ${IfNot} ${SectionIsSelected} ${SectionPath}
        Call RemoveRecordedPathEntry
    ${EndIf}
    ; Explorer reads the "Open with" lists again.
    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

Function .onInit
    SetShellVarContext all
    ; The options chosen by an earlier install, or on the command line.
    ${If} ${FileExists} "$DESKTOP\Padloom.lnk"
        !insertmacro SelectSection ${SectionDesktop}
    ${EndIf}
    ReadRegStr $0 HKLM "${SETTINGS_KEY}" "PathEntry"
    ${If} $0 != ""
        !insertmacro SelectSection ${SectionPath}
    ${EndIf}
    ${GetParameters} $0
    ClearErrors
    ${GetOptions} $0 "/DESKTOPSHORTCUT" $1
    ${IfNot} ${Errors}
        !insertmacro SelectSection ${SectionDesktop}
    ${EndIf}
    ClearErrors
    ${GetOptions} $0 "/ADDTOPATH" $1
    ${IfNot} ${Errors}
        !insertmacro SelectSection ${SectionPath}
    ${EndIf}
FunctionEnd

Function un.onInit
    SetShellVarContext all
FunctionEnd

Section "Uninstall"
    Call un.RemoveRecordedPathEntry

    DeleteRegKey HKLM "${UNINSTALL_KEY}"

    DeleteRegValue HKLM "${TXT_OPENWITH_KEY}" "${PROGID}"
    DeleteRegKey /ifnosubkeys /ifnovalues HKLM "${TXT_OPENWITH_KEY}"
    DeleteRegKey HKLM "${PROGID_KEY}"
    DeleteRegKey HKLM "${APPLICATION_KEY}"

    Delete "$DESKTOP\Padloom.lnk"
    Delete "$SMPROGRAMS\Padloom.lnk"

    Delete "$INSTDIR\uninstall.exe"
    Delete "$INSTDIR\LICENSE"
    Delete "$INSTDIR\README.txt"
    Delete "$INSTDIR\padloom-render.exe"
    Delete "$INSTDIR\padloom-convert.exe"
    Delete "$INSTDIR\padloom.exe"
    ; Only when empty: a file of the user's keeps the folder.
    RMDir "$INSTDIR"

    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd
