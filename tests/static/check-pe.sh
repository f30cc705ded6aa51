#!/usr/bin/env bash
# Checks a built stub: the machine it is for, the GUI subsystem, and that it imports only DLLs
# that every Windows from 95 on has and that current Windows always takes from the system folder
# (its known DLLs), so that no DLL planted beside an installer is loaded through an import. The
# C++ runtime, libgcc and winpthread are linked in; comctl32, version and the rich edit library
# are loaded at run time by full path.
# With a budget, the file without its resources may not grow past that many bytes: the stub
# travels inside every installer, and growth should be seen in the change that causes it.
# Usage: check-pe.sh OBJDUMP STUB.exe PROCESSOR [BUDGET_BYTES]
set -u
objdump=$1 stub=$2 processor=$3 budget=${4:-}
headers=$("$objdump" -p "$stub") || { echo "cannot read $stub"; exit 1; }
fail=0

case $processor in
    i686) want_format=pei-i386 want_magic=PE32 ;;
    x86_64) want_format=pei-x86-64 want_magic=PE32+ ;;
    *) echo "unknown processor $processor"; exit 1 ;;
esac
format=$("$objdump" -f "$stub" | sed -n 's/.*file format \(.*\)/\1/p')
[ "$format" = "$want_format" ] || { echo "file format is $format, not $want_format"; fail=1; }
grep -Fq "($want_magic)" <<<"$(grep '^Magic' <<<"$headers")" ||
    { echo "optional header is not $want_magic"; fail=1; }
grep -Eq '^Subsystem[[:space:]]+0*2[[:space:]]' <<<"$headers" ||
    { echo "subsystem is not Windows GUI (2)"; fail=1; }

allowed='^(kernel32|user32|gdi32|advapi32|shell32|ole32|oleaut32|msvcrt)\.dll$'
dlls=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers" | tr 'A-Z' 'a-z' | sort -u)
for dll in $dlls; do
    grep -Eq "$allowed" <<<"$dll" ||
        { echo "imports $dll, which old Windows lacks or a planted copy could replace"; fail=1; }
done

# The release stub must load on Windows 95: every kernel32 function it imports must be one that
# system exports (the wide-character ones there are stubs that fail at run time, which is fine
# because the program calls only the ANSI ones). A new import fails here until it is checked.
if [ "$processor" = i686 ]; then
    windows95_kernel32=" CloseHandle CopyFileA CreateDirectoryA CreateFileA CreateSemaphoreW
        DeleteCriticalSection DeleteFileA EnterCriticalSection FindClose FindFirstFileA
        FindNextFileA FormatMessageA FreeLibrary GetCommandLineA GetCurrentProcess
        GetCurrentProcessId GetCurrentThreadId GetEnvironmentVariableA GetFileAttributesA
        GetFileSize GetLastError GetModuleFileNameA GetModuleHandleA GetModuleHandleW
        GetProcAddress GetShortPathNameA GetStartupInfoA GetSystemDirectoryA GetTickCount
        GetVersionExA InitializeCriticalSection IsDBCSLeadByteEx LeaveCriticalSection
        LoadLibraryA LoadLibraryW lstrcmpiA MultiByteToWideChar ReadFile
        ReleaseSemaphore RemoveDirectoryA SetErrorMode SetFileAttributesA SetFilePointer
        SetLastError SetUnhandledExceptionFilter Sleep TlsAlloc TlsFree TlsGetValue TlsSetValue
        VirtualProtect VirtualQuery WaitForSingleObject WideCharToMultiByte WriteFile "
    windows95_kernel32=$(tr -s ' \n' ' ' <<<"$windows95_kernel32")
    kernel32_imports=$(awk '/DLL Name:/ { dll = tolower($3); next }
             dll == "kernel32.dll" && NF >= 3 && $1 ~ /^[0-9a-f]+$/ && $NF !~ /^[0-9a-f]+$/ { print $NF }
             /^$/ { dll = "" }' <<<"$headers" | sort -u)
    for fn in $kernel32_imports; do
        [[ "$windows95_kernel32" == *" $fn "* ]] ||
            { echo "imports kernel32 $fn, which Windows 95 may lack"; fail=1; }
    done
fi

# The budget is the code's: everything but the resource section, which the authoring tool
# replaces with the author's icon and version, so its size is the author's choice. The
# stub's own default resources are reported beside it.
size=$(stat -c %s "$stub")
# "Idx Name Size VMA LMA File-off Algn" per section, in file order.
offsets=$("$objdump" -h "$stub" | awk '$1 ~ /^[0-9]+$/ { print $2, $6 }')
rsrc_at=0 next_at=0 seen=0
while read -r name offset; do
    if [ $seen = 1 ] && [ $next_at = 0 ]; then next_at=$((16#$offset)); fi
    if [ "$name" = .rsrc ]; then seen=1 rsrc_at=$((16#$offset)); fi
done <<<"$offsets"
[ $seen = 1 ] && [ $next_at = 0 ] && next_at=$size
resources=$((next_at - rsrc_at))
code=$((size - resources))
if [ -n "$budget" ] && [ "$code" -gt "$budget" ]; then
    echo "$(basename "$stub") has $code bytes of code and data, over its budget of $budget bytes"
    fail=1
fi
echo "$(basename "$stub") ($want_magic): $size bytes: $code of code and data${budget:+ (budget $budget)}, $resources of resources; imports: $(echo $dlls)"
exit $fail
