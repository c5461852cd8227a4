; The Padloom installer for 64-bit Windows. makensis is run on it by cpack
; (packaging/windows/makensis.cmake) with VERSION, VERSION_QUAD, PUBLISHER,
; COPYRIGHT, FILES (the staged programs), ICON and OUTFILE defined.
;
; Installed per machine into "Program Files\Padloom" (/D= changes it, /S is
; silent; /DESKTOPSHORTCUT and /ADDTOPATH choose the two options in a silent
; install). A reinstall goes into the same folder and keeps the options that
; were chosen before. The uninstaller takes away the same list in reverse,
; and the folder and those above it that the setup made, once they are
; empty; a folder that was there before the setup stays. It leaves any other
; file in the folder where it is.
;
; Exit codes. Setup: 0 installed; 1 cancelled; 2 nothing changed, Padloom
; runs; 3 installed, but the PATH option could not be carried out. Uninstall:
; 0 removed; 1 cancelled; 2 nothing changed, Padloom runs; 3010 removed, the
; uninstaller itself goes at the next restart. The uninstaller waits and
; ends with its code only when run in place, with "_?=FOLDER" last
; (QuietUninstallString); otherwise it starts a copy of itself and ends at
; once with 0.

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
; Holds the PATH entry the installer added, while it is there, and the
; highest folder it made for $INSTDIR, $INSTDIR itself included.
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
; The pages of Modern UI 2: welcome, licence, components, folder, the
; installation and a finish page that offers to start Padloom.
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${FILES}/LICENSE"
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Start Padloom"
!define MUI_FINISHPAGE_RUN_FUNCTION StartPadloom
!insertmacro MUI_PAGE_FINISH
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
; again, leaving every other byte (and the value's type) as it was. The list
; is edited in a buffer of its own through the System plug-in, never in an
; NSIS string, which holds at most NSIS_MAX_STRLEN - 1 characters: the user
; may have made the PATH longer than that since the install, and taking our
; entry out must still work. Adding refuses a PATH that would grow past that
; length (tools that edit PATH in such strings would cut it), and says so:
; in a message box in an interactive install, whose details page closes by
; itself, and in the details; and the setup ends with exit code 3, which a
; silent install's script reads.
!define EXIT_PATH_UNCHANGED 3
!define /math PATH_LIMIT ${NSIS_MAX_STRLEN} - 1
!define HKEY_LOCAL_MACHINE 0x80000002
!define KEY_QUERY_AND_SET_VALUE 0x0003
!define REG_SZ 1
!define REG_EXPAND_SZ 2
!macro PATH_FUNCTIONS un
    ; Opens the system PATH as stored (not expanded). Out: $6 the open key
    ; (the error flag set when there is none), $7 a buffer holding ";list;",
    ; so that every entry has a ";" on both sides, $8 the value's type (0
    ; when there is no value), $9 the list's length in characters.
    Function ${un}OpenSystemPath
        StrCpy $7 0
        StrCpy $8 0
        StrCpy $9 0
        ClearErrors
        System::Call 'advapi32::RegOpenKeyExW(p ${HKEY_LOCAL_MACHINE}, w "${ENVIRONMENT_KEY}", i 0, \
            i ${KEY_QUERY_AND_SET_VALUE}, *p .r6) i .r0'
        ${If} $0 != 0
            SetErrors
            Return
        ${EndIf}
        System::Call 'advapi32::RegQueryValueExW(p r6, w "Path", p 0, *i .r8, p 0, *i .r9) i .r0'
        ${If} $0 != 0
            StrCpy $8 0
            StrCpy $9 0
        ${EndIf}
        ; ";" before, ";" and a NUL after, and a NUL the value may lack.
        IntOp $0 $9 + 8
        System::Alloc $0
        Pop $7
        System::Call '*$7(&i2 59)'
        ${If} $8 == ${REG_SZ}
        ${OrIf} $8 == ${REG_EXPAND_SZ}
            IntPtrOp $0 $7 + 2
            System::Call 'advapi32::RegQueryValueExW(p r6, w "Path", p 0, p 0, p r0, *i r9) i .r0'
            ${If} $0 != 0
                SetErrors
            ${EndIf}
        ${ElseIf} $8 != 0
            SetErrors  ; not a text: not ours to edit
        ${EndIf}
        System::Call 'kernel32::lstrcatW(p r7, w ";")'
        System::Call 'kernel32::lstrlenW(p r7) i .r9'
        IntOp $9 $9 - 2
    FunctionEnd

    Function ${un}CloseSystemPath
        ${If} $7 != 0
            System::Free $7
        ${EndIf}
        System::Call 'advapi32::RegCloseKey(p r6)'
    FunctionEnd

    ; $1 an entry: $2 where ";entry;" begins in the buffer (0 when it is not
    ; there), $3 the length of ";entry" as found. Entries compare without
    ; regard to case and to a trailing "\", as Windows compares folders.
    Function ${un}FindInSystemPath
        System::Call 'shlwapi::StrStrIW(p r7, w ";$1;") p .r2'
        StrLen $3 ";$1"
        ${If} $2 == 0
            System::Call 'shlwapi::StrStrIW(p r7, w ";$1\;") p .r2'
            StrLen $3 ";$1\"
        ${EndIf}
    FunctionEnd

    ; Writes the buffer's list back, without its outer ";", with the type
    ; the value had (REG_EXPAND_SZ for a new one), and tells the programs.
    Function ${un}WriteSystemPath
        IntOp $0 $9 + 1
        IntOp $0 $0 * 2
        IntPtrOp $4 $7 + $0
        System::Call '*$4(&i2 0)'
        IntPtrOp $4 $7 + 2
        IntOp $5 $9 + 1
        IntOp $5 $5 * 2
        StrCpy $0 $8
        ${If} $0 == 0
            StrCpy $0 ${REG_EXPAND_SZ}
        ${EndIf}
        System::Call 'advapi32::RegSetValueExW(p r6, w "Path", i 0, i r0, p r4, i r5) i .r0'
        ${If} $0 != 0
            DetailPrint "The system PATH could not be written (error $0)."
        ${EndIf}
        SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
    FunctionEnd

    ; Takes the entry recorded at install out of the system PATH and forgets it.
    Function ${un}RemoveRecordedPathEntry
        ReadRegStr $1 HKLM "${SETTINGS_KEY}" "PathEntry"
        ${If} $1 == ""
            Return
        ${EndIf}
        Call ${un}OpenSystemPath
        ${If} ${Errors}
            DetailPrint "The system PATH cannot be changed here: take $1 out of it yourself."
        ${Else}
            Call ${un}FindInSystemPath
            ${If} $2 != 0
                ; ";list;" without ";entry": the rest, its NUL included, moves down.
                IntOp $0 $3 * 2
                IntPtrOp $4 $2 + $0
                System::Call 'kernel32::lstrlenW(p r4) i .r5'
                IntOp $5 $5 + 1
                IntOp $5 $5 * 2
                System::Call 'ntdll::RtlMoveMemory(p r2, p r4, p r5)'
                IntOp $9 $9 - $3
                ; Our entry alone leaves ";": an empty list.
                ${If} $9 < 0
                    StrCpy $9 0
                ${EndIf}
                Call ${un}WriteSystemPath
            ${EndIf}
        ${EndIf}
        Call ${un}CloseSystemPath
        DeleteRegValue HKLM "${SETTINGS_KEY}" "PathEntry"
        DeleteRegKey /ifnosubkeys /ifnovalues HKLM "${SETTINGS_KEY}"
    FunctionEnd
!macroend
!insertmacro PATH_FUNCTIONS ""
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
    Call OpenSystemPath
    ${If} ${Errors}
        StrCpy $0 "The system PATH cannot be changed here: add $1 to it yourself."
        DetailPrint $0
        MessageBox MB_OK|MB_ICONINFORMATION $0 /SD IDOK
        SetErrorLevel ${EXIT_PATH_UNCHANGED}
        Call CloseSystemPath
        Return
    ${EndIf}
    Call FindInSystemPath
    ${If} $2 != 0
        Call CloseSystemPath
        Return  ; there already, ours from before or the user's own
    ${EndIf}
    ; The new length: the list, a ";" when it is not empty, the entry.
    StrLen $3 $1
    IntOp $0 $9 + $3
    ${If} $9 != 0
        IntOp $0 $0 + 1
    ${EndIf}
    ${If} $0 > ${PATH_LIMIT}
        StrCpy $0 "The system PATH would be longer than ${PATH_LIMIT} characters: add $1 to it yourself."
        DetailPrint $0
        MessageBox MB_OK|MB_ICONINFORMATION $0 /SD IDOK
        SetErrorLevel ${EXIT_PATH_UNCHANGED}
        Call CloseSystemPath
        Return
    ${EndIf}
    ; ";list;entry;", or ";entry;" for an empty list, in a new buffer.
    IntOp $0 $0 + 4
    IntOp $0 $0 * 2
    System::Alloc $0
    Pop $4
    ${If} $9 == 0
        System::Call 'kernel32::lstrcpyW(p r4, w ";")'
    ${Else}
        System::Call 'kernel32::lstrcpyW(p r4, p r7)'
    ${EndIf}
    System::Call 'kernel32::lstrcatW(p r4, w "$1;")'
    System::Free $7
    StrCpy $7 $4
    System::Call 'kernel32::lstrlenW(p r7) i .r9'
    IntOp $9 $9 - 2
    Call WriteSystemPath
    Call CloseSystemPath
    WriteRegStr HKLM "${SETTINGS_KEY}" "PathEntry" $INSTDIR
FunctionEnd

; Before $INSTDIR is made: records the highest folder of its path that does
; not exist yet (C:\Tools for C:\Tools\Padloom on a drive without C:\Tools,
; $INSTDIR when only it is new), for the uninstaller to take away once it is
; empty; nothing for a folder that is there already. A reinstall into a
; folder that exists keeps what an earlier install recorded, as long as that
; folder still holds $INSTDIR.
Function RecordFoldersToMake
    StrCpy $0 $INSTDIR
    StrCpy $1 ""
    ${DoUntil} ${FileExists} "$0\*.*"
        StrCpy $1 $0
        ${GetParent} $0 $0
        ${IfThen} $0 == "" ${|} ${ExitDo} ${|}
    ${Loop}
    ${If} $1 != ""
        WriteRegStr HKLM "${SETTINGS_KEY}" "MadeFolder" $1
        Return
    ${EndIf}
    ReadRegStr $1 HKLM "${SETTINGS_KEY}" "MadeFolder"
    StrLen $2 "$1\"
    StrCpy $3 "$INSTDIR\" $2
    ${If} $1 != ""
    ${AndIf} $3 != "$1\"
        DeleteRegValue HKLM "${SETTINGS_KEY}" "MadeFolder"
        DeleteRegKey /ifnosubkeys /ifnovalues HKLM "${SETTINGS_KEY}"
    ${EndIf}
FunctionEnd

; Whether the uninstaller and its folder go only at the next restart.
Var RemovedAtRestart

; After the files are removed: $INSTDIR and the folders above it up to the
; one the setup made, each only when empty; at the next restart, after the
; uninstaller, when that goes only then. None of them when the setup made
; none: a folder of the user's stays, even empty.
Function un.RemoveMadeFolders
    ReadRegStr $1 HKLM "${SETTINGS_KEY}" "MadeFolder"
    DeleteRegValue HKLM "${SETTINGS_KEY}" "MadeFolder"
    DeleteRegKey /ifnosubkeys /ifnovalues HKLM "${SETTINGS_KEY}"
    StrLen $2 "$1\"
    StrCpy $3 "$INSTDIR\" $2
    ${If} $1 == ""
    ${OrIf} $3 != "$1\"
        Return  ; none, or not this folder or above it
    ${EndIf}
    StrCpy $0 $INSTDIR
    ${Do}
        ${If} $RemovedAtRestart == 1
            RMDir /REBOOTOK $0
        ${Else}
            RMDir $0
            ${IfThen} ${FileExists} "$0\*.*" ${|} ${ExitDo} ${|}
        ${EndIf}
        ${IfThen} $0 == $1 ${|} ${ExitDo} ${|}
        ${GetParent} $0 $0
    ${Loop}
FunctionEnd

; padloom.exe holds a mutex of this name while it runs (app/win32/main.cpp).
!define RUNNING_MUTEX "Padloom.Running"
!define SYNCHRONIZE 0x00100000
!macro RUNNING_FUNCTIONS un
    ; Before anything is changed: while Padloom runs, asks for it to be closed
    ; and tries again; silently, or when the user cancels, ends with exit code
    ; 2 and nothing changed, with a line in the details. Called at start and
    ; again just before the files are copied or removed: a Padloom started
    ; while the installer's pages were open counts as well.
    Function ${un}WaitUntilPadloomEnds
        ${Do}
            System::Call 'kernel32::OpenMutexW(i ${SYNCHRONIZE}, i 0, w "Global\${RUNNING_MUTEX}") p .r0'
            ${If} $0 == 0
                System::Call 'kernel32::OpenMutexW(i ${SYNCHRONIZE}, i 0, w "${RUNNING_MUTEX}") p .r0'
            ${EndIf}
            ${If} $0 == 0
                Return
            ${EndIf}
            System::Call 'kernel32::CloseHandle(p r0)'
            ${IfNot} ${Silent}
                MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
                    "Padloom is running. Close every Padloom window, then click Retry." \
                    /SD IDCANCEL IDRETRY retry
            ${EndIf}
            StrCpy $0 "Padloom is running: nothing was changed. Close it and run this again."
            DetailPrint $0
            SetErrorLevel 2
            Quit
          retry:
        ${Loop}
    FunctionEnd
!macroend
!insertmacro RUNNING_FUNCTIONS ""
!insertmacro RUNNING_FUNCTIONS "un."

; The installer runs as administrator; Padloom is started through the shell
; instead, as the user, like any program started from the Start menu.
Function StartPadloom
    Exec '"$WINDIR\explorer.exe" "$INSTDIR\padloom.exe"'
FunctionEnd

Section "Padloom" SectionProgram
    SectionIn RO
    Call WaitUntilPadloomEnds
    Call RecordFoldersToMake
    SetOutPath "$INSTDIR"
    File "${FILES}/padloom.exe"
    File "${FILES}/padloom-convert.exe"
    File "${FILES}/padloom-render.exe"
    File "${FILES}/README.txt"
    File "${FILES}/LICENSE"
    File "${FILES}/report.schema.json"
    SetOutPath "$INSTDIR\examples"
    File "${FILES}/examples/sample-board.txt"
    File "${FILES}/examples/sample-board.pcb"
    SetOutPath "$INSTDIR"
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
    ; Run in place, so that it returns once done, with its exit code.
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S _?=$INSTDIR'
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
    Call WaitUntilPadloomEnds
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

; Run in place (_?=), the uninstaller is the file it removes. Windows lets
; a running program's file be moved, not deleted, but NSIS keeps the file
; open besides, without delete sharing, to read its data, which it is done
; with once the files are removed. So that handle is closed (found by the
; file's identity among the process's handles) and the file moved into this
; run's own temporary folder, which NSIS empties as the uninstaller ends
; (what it cannot delete there goes at the next restart). Where that cannot
; be (another drive), the file and its folder go at the next restart, and
; the exit code says so.
!define EXIT_REMOVED_AT_RESTART 3010
!define GENERIC_READ 0x80000000
!define FILE_SHARE_ALL 7
!define OPEN_EXISTING 3
Function un.RemoveItself
    StrCpy $RemovedAtRestart 0
    ClearErrors
    Delete "$INSTDIR\uninstall.exe"
    ${IfNot} ${Errors}
        Return
    ${EndIf}
    InitPluginsDir
    ; The file's volume and index, through a handle of our own.
    System::Call 'kernel32::CreateFileW(w "$INSTDIR\uninstall.exe", i ${GENERIC_READ}, i ${FILE_SHARE_ALL}, \
        p 0, i ${OPEN_EXISTING}, i 0, p 0) p .r5'
    System::Alloc 52  ; BY_HANDLE_FILE_INFORMATION
    Pop $6
    System::Alloc 52
    Pop $7
    System::Call 'kernel32::GetFileInformationByHandle(p r5, p r6) i .r0'
    ${If} $0 != 0
        IntPtrOp $1 $6 + 28
        System::Call '*$1(i .r8)'  ; dwVolumeSerialNumber
        IntPtrOp $1 $6 + 44
        System::Call '*$1(i .r9, i .R9)'  ; nFileIndexHigh, nFileIndexLow
        ${ForEach} $2 4 16384 + 4
            ${If} $2 != $5
                System::Call 'kernel32::GetFileInformationByHandle(p r2, p r7) i .r0'
                ${If} $0 != 0
                    IntPtrOp $1 $7 + 28
                    System::Call '*$1(i .r3)'
                    IntPtrOp $1 $7 + 44
                    System::Call '*$1(i .r4, i .R8)'
                    ${If} $3 == $8
                    ${AndIf} $4 == $9
                    ${AndIf} $R8 == $R9
                        System::Call 'kernel32::CloseHandle(p r2)'
                    ${EndIf}
                ${EndIf}
            ${EndIf}
        ${Next}
    ${EndIf}
    System::Call 'kernel32::CloseHandle(p r5)'
    System::Free $6
    System::Free $7
    ClearErrors
    Rename "$INSTDIR\uninstall.exe" "$PLUGINSDIR\uninstall.exe"
    ${If} ${Errors}
        Delete /REBOOTOK "$INSTDIR\uninstall.exe"
        StrCpy $RemovedAtRestart 1
    ${EndIf}
FunctionEnd

Function un.onInit
    SetShellVarContext all
    Call un.WaitUntilPadloomEnds
FunctionEnd

Section "Uninstall"
    Call un.WaitUntilPadloomEnds
    Call un.RemoveRecordedPathEntry

    DeleteRegKey HKLM "${UNINSTALL_KEY}"

    DeleteRegValue HKLM "${TXT_OPENWITH_KEY}" "${PROGID}"
    DeleteRegKey /ifnosubkeys /ifnovalues HKLM "${TXT_OPENWITH_KEY}"
    DeleteRegKey HKLM "${PROGID_KEY}"
    DeleteRegKey HKLM "${APPLICATION_KEY}"

    Delete "$DESKTOP\Padloom.lnk"
    Delete "$SMPROGRAMS\Padloom.lnk"
    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'

    Delete "$INSTDIR\report.schema.json"
    Delete "$INSTDIR\LICENSE"
    Delete "$INSTDIR\README.txt"
    Delete "$INSTDIR\padloom-render.exe"
    Delete "$INSTDIR\padloom-convert.exe"
    Delete "$INSTDIR\padloom.exe"
    Delete "$INSTDIR\examples\sample-board.txt"
    Delete "$INSTDIR\examples\sample-board.pcb"
    RMDir "$INSTDIR\examples"
    ; Last: nothing of NSIS's data is read after it.
    Call un.RemoveItself
    ${If} $RemovedAtRestart == 1
        SetErrorLevel ${EXIT_REMOVED_AT_RESTART}
    ${EndIf}
    ; Only when empty: a file of the user's keeps the folder.
    Call un.RemoveMadeFolders
SectionEnd
