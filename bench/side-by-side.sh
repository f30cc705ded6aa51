#!/usr/bin/env bash
# Our installer side by side with the installers an author would otherwise pick, NSIS with zlib
# and with solid LZMA, doing the same job on the same machine in one run:
#   bash bench/side-by-side.sh [--runs N]        (default 18 rounds; --runs 3 for a quick try)
# It installs NSIS (bench/side-by-side-setup.sh), builds what it needs (win32: the stub and
# impborl.dll; release: saverpack; win32-tests: the runner, Wine's floor program and the
# substitute Flash control), writes a 64 MiB screen saver (bench/side-by-side/make-dataset.py),
# packs it with saverpack's default storage, installs it once quietly under Wine to learn what an
# install leaves, and builds NSIS installers that write those same files to the same places with
# the same uninstall key. The runner (bench/side_by_side.cpp) then runs every installer quietly,
# alternating in a rotating order from a fresh state, checks each install byte for byte, times
# each one's start to its first real window, and prints the table with the copy floor and the
# process-start floor beside it. Everything runs as 32-bit programs under Wine's WOW64, on a Wine
# desktop. The machine's load is printed before and after: the figures mean little under load.
set -euo pipefail
nrv_root=$(cd "$(dirname "$0")/.." && pwd)
cd "$nrv_root"

usage="usage: bash bench/side-by-side.sh [--runs N] [--also LABEL=INSTALLER ...]"
runs=18
also=()
while [ $# -gt 0 ]; do
    case $1 in
        --runs) runs=${2:?--runs needs a number}; shift 2 ;;
        --runs=*) runs=${1#--runs=}; shift ;;
        # Another build of ours from the same saver (bench/side-by-side/saver.toml), say one
        # packed with an earlier impborl.dll: it runs in the same rounds as a column of its own.
        --also) also+=("${2:?--also needs LABEL=INSTALLER}"); shift 2 ;;
        *) echo "$usage" >&2; exit 2 ;;
    esac
done
for item in "${also[@]}"; do
    [[ $item == ?*=?* && -f ${item#*=} ]] || { echo "--also $item: no LABEL=INSTALLER file" >&2; exit 2; }
done
case $runs in '' | *[!0-9]* | 0) echo "--runs takes a positive number" >&2; exit 2 ;; esac

bash bench/side-by-side-setup.sh

build() {  # preset, targets...
    local preset=$1
    shift
    [ -f "build/$preset/CMakeCache.txt" ] || cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" --target "$@" >/dev/null
}
echo "building (win32, release, win32-tests) ..."
build win32 installer_stub impborl
build release saverpack
build win32-tests side_by_side fake_flash_control

out=$nrv_root/build/side-by-side
saver=$out/saver
if [ ! -f "$saver/files.tsv" ] || [ bench/side-by-side/make-dataset.py -nt "$saver/files.tsv" ]; then
    echo "writing the 64 MiB data set ..."
    rm -rf "$saver"
    python3 bench/side-by-side/make-dataset.py "$saver"
fi

export NRV_WINE_DIR=${NRV_WINE_DIR:-$nrv_root/build/wine-side-by-side}
source scripts/wine-env.sh
wine_prepare_prefix
xvfb_start
trap 'wine_down; xvfb_stop' EXIT
wine_up
# Every start-up of ours probes the Flash Player (and ends with -402 without one): the prefix
# gets the tests' substitute control, registered as the real one is, in the 32-bit view.
flash_control=$nrv_root/build/win32-tests/tests/flash/fake_flash_control.dll
flash_key='HKCR\CLSID\{D27CDB6E-AE6D-11cf-96B8-444553540000}\InprocServer32'
wine reg add "$flash_key" /ve /d "Z:${flash_control//\//\\}" /f /reg:32 >/dev/null 2>&1
wine reg add "$flash_key" /v ThreadingModel /d Apartment /f /reg:32 >/dev/null 2>&1

drive_c=$WINEPREFIX/drive_c
work=$drive_c/side-by-side
mkdir -p "$work"
winpath() { echo "Z:${1//\//\\}"; }  # a Linux path as Wine sees it

# Packed again only when the saver, the stub, its library or the tool changed (it takes a while).
ours=$out/ours.exe
for input in "$saver/files.tsv" build/win32/app/installer_stub.exe build/win32/codec/impborl.dll \
             build/release/tool/saverpack; do
    [ -f "$ours" ] && [ "$ours" -nt "$input" ] || rm -f "$ours"
done
if [ ! -f "$ours" ]; then
    echo "packing ours (saverpack, default storage) ..."
    build/release/tool/saverpack build "$saver/saver.toml" -o "$ours" \
        --stub build/win32/app/installer_stub.exe --quiet
fi
cp "$ours" "$work/ours.exe"

# The reference run: what one quiet install of ours leaves on drive C: and in the registry.
snapshot() { (cd "$drive_c" && find . -path ./side-by-side -prune -o -type f -printf '%P\n' | sort); }
snapshot > "$out/before.txt"
# wine returns when the program ends (the server is persistent: waiting for it would never end).
wine 'C:\side-by-side\ours.exe' /q
snapshot > "$out/after.txt"
comm -13 "$out/before.txt" "$out/after.txt" > "$out/installed.txt"
uninstall_key='Software\Microsoft\Windows\CurrentVersion\Uninstall\Bench Reef'
wine reg query "HKLM\\$uninstall_key" /reg:32 | tr -d '\r' |
    awk -v key="$uninstall_key" 'BEGIN { print key } $2 == "REG_SZ" {
        name = $1; sub(/^[ \t]*[^ \t]+[ \t]+REG_SZ[ \t]+/, ""); print name "\t" $0 }' \
    > "$out/uninstall.tsv"
[ "$(wc -l < "$out/uninstall.tsv")" -ge 2 ] || { echo "the reference install wrote no uninstall entry" >&2; exit 1; }

# Every file of the saver must be among what it installed, byte for byte; the reference copies
# of all installed files are what every later run is checked against and what NSIS packs.
rm -rf "$out/reference"
: > "$out/installed.tsv"
while IFS= read -r path; do
    mkdir -p "$out/reference/$(dirname "$path")"
    cp "$drive_c/$path" "$out/reference/$path"
    printf '%s\t%s\n' "$path" "$out/reference/$path" >> "$out/installed.tsv"
done < "$out/installed.txt"
# (A quiet install shows no licence, so it copies none; the files list has the rest.)
while IFS=$'\t' read -r file kind; do
    found=no
    while IFS= read -r path; do
        cmp -s "$saver/$file" "$drive_c/$path" && found=yes
    done < <(grep -F "/$(basename "$file")" "$out/installed.txt")
    [ $found = yes ] || { echo "the reference install lacks $file ($kind)" >&2; exit 1; }
done < "$saver/files.tsv"
echo "the reference install wrote $(wc -l < "$out/installed.txt") files; uninstall entry:"
tail -n +2 "$out/uninstall.tsv" | sed 's/^/  /'

# Built again only when their script changes (solid LZMA over 64 MiB takes minutes).
for compressor in zlib lzma; do
    python3 bench/side-by-side/write-nsis.py "$out/installed.tsv" "$out/uninstall.tsv" \
        "$saver/licence.rtf" "$compressor" "$out/nsis-$compressor.exe" > "$out/nsis-$compressor.new"
    if ! cmp -s "$out/nsis-$compressor.new" "$out/nsis-$compressor.nsi" ||
       [ ! -f "$out/nsis-$compressor.exe" ]; then
        echo "building the NSIS installer ($compressor) ..."
        mv "$out/nsis-$compressor.new" "$out/nsis-$compressor.nsi"
        makensis -V1 "$out/nsis-$compressor.nsi"
    fi
    rm -f "$out/nsis-$compressor.new"
    cp "$out/nsis-$compressor.exe" "$work/"
done

# The runner's plan: the installers, what each install must leave, what a fresh state removes.
user_dir=$(cd "$drive_c/users" && ls -d */ | grep -v -x -e 'Public/' | head -n 1)
plan=$out/plan.tsv
{
    printf 'runs\t%s\n' "$runs"
    printf 'installer\tours\tC:\\side-by-side\\ours.exe\t/q\tTInstallerForm\t-\n'
    n=0
    for item in "${also[@]}"; do
        n=$((n + 1))
        cp "${item#*=}" "$work/also-$n.exe"
        printf 'installer\t%s\tC:\\side-by-side\\also-%s.exe\t/q\tTInstallerForm\t-\n' \
            "${item%%=*}" "$n"
    done
    printf 'installer\tNSIS zlib\tC:\\side-by-side\\nsis-zlib.exe\t/S\t#32770\tBench Reef Setup: License Agreement\n'
    printf 'installer\tNSIS LZMA\tC:\\side-by-side\\nsis-lzma.exe\t/S\t#32770\tBench Reef Setup: License Agreement\n'
    while IFS=$'\t' read -r path source; do
        # The runner is a 32-bit program: system32 is syswow64 to it, Sysnative the native one.
        windows=$(echo "C:/$path" | sed -e 's|^C:/windows/system32/|C:/windows/Sysnative/|I' \
                                        -e 's|^C:/windows/syswow64/|C:/windows/system32/|I')
        printf 'expect\t%s\t%s\n' "${windows//\//\\}" "$(winpath "$source")"
    done < "$out/installed.tsv"
    tail -n +2 "$out/uninstall.tsv" | while IFS=$'\t' read -r name text; do
        printf 'registry\t%s\t%s\t%s\n' "$uninstall_key" "$name" "$text"
    done
    # Fresh state: the installed files, the folders they went into below the common application
    # data, our work folders, and the uninstall key.
    cut -f1 "$out/installed.tsv" | grep -i '^programdata/' | cut -d/ -f1-2 | sort -u |
        while IFS= read -r folder; do printf 'clean\tC:\\%s\n' "${folder//\//\\}"; done
    cut -f1 "$out/installed.tsv" | grep -i '^windows/' | while IFS= read -r path; do
        windows=$(echo "C:/$path" | sed -e 's|^C:/windows/system32/|C:/windows/Sysnative/|I' \
                                        -e 's|^C:/windows/syswow64/|C:/windows/system32/|I')
        printf 'clean\t%s\n' "${windows//\//\\}"
    done
    printf 'clean\tC:\\users\\%sAppData\\Local\\Norvale\n' "${user_dir//\//\\}"
    printf 'cleankey\t%s\n' "$uninstall_key"
    printf 'floor\t%s\n' "$(winpath "$nrv_root/build/win32-tests/bench/wine_floor.exe")"
    printf 'copy\tC:\\side-by-side\\copy-from\tC:\\side-by-side\\copy-to\n'
} > "$plan"
rm -rf "$work/copy-from"
cp -r "$out/reference" "$work/copy-from"

echo
echo "load before: $(uptime)"
# On a Wine desktop: on bare Xvfb, with no window manager, a first window waits about two
# seconds for one. The runner's output goes to a file (programs it starts inherit its handles).
status=0
wine explorer /desktop=bench,1024x768 "$(winpath "$nrv_root/build/win32-tests/bench/side_by_side.exe")" \
    "$(winpath "$plan")" > "$out/table.txt" 2> "$out/runner.log" || status=$?
tr -d '\r' < "$out/table.txt"
echo "load after:  $(uptime)"
tr -d '\r' < "$out/runner.log" | grep -v ' done$' >&2 || true
# The desktop's explorer need not pass the runner's exit code on: its report decides as well.
[ -s "$out/table.txt" ] || status=1
! grep -q -e 'not counted' -e 'no window' "$out/runner.log" || status=1
exit $status
