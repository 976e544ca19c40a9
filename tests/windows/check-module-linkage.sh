#!/usr/bin/env bash
# check-module-linkage.sh OBJDUMP MODULE "EXPORTS" [MODULE "EXPORTS" ...]
# Fails when a module imports a DLL outside Windows' own system DLLs (MinGW's
# runtime, libstdc++, winpthread ...) or exports other names than the given ones.
set -uo pipefail

objdump=$1
shift
system_dlls=" advapi32 comdlg32 dxgi gdi32 imm32 kernel32 msvcrt ole32 oleaut32 shell32 shlwapi user32 version wininet winmm ws2_32 wsock32 "
status=0

while [ $# -ge 2 ]; do
    module=$1 expected=$2
    shift 2
    dump=$("$objdump" -p "$module") || { echo "$module: unreadable"; status=1; continue; }

    for dll in $(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$dump" | tr 'A-Z' 'a-z' | sed 's/\.dll$//'); do
        [[ "$system_dlls" == *" $dll "* ]] || { echo "$module imports $dll.dll"; status=1; }
    done

    exports=$(sed -n '/\[Ordinal\/Name Pointer\] Table\|\[Name Pointer\/Ordinal\] Table/,/^$/p' <<<"$dump" \
              | sed -n 's/^[[:space:]]*\[[[:space:]]*[0-9]*\] //p' | sort | tr '\n' ' ')
    wanted=$(tr ' ' '\n' <<<"$expected" | sort | tr '\n' ' ')
    [ "$exports" = "$wanted" ] || { echo "$module exports '$exports', expected '$wanted'"; status=1; }
done

[ $status -eq 0 ] && echo "imports and exports as expected"
exit $status
