#!/usr/bin/env bash
# The main job: builds the stub, the implode library and the authoring tool, makes the sample
# screen saver's installer with the tool (the 32-bit one users get, and the 64-bit one this
# machine can run), checks it, installs it under Wine quietly through a launching program and
# prints what it installed where, then runs it again with its form, clicks through it and saves
# a picture of each screen in build/main-job/screens.
set -euo pipefail
nrv_root=$(cd "$(dirname "$0")/.." && pwd)
cd "$nrv_root"

bash scripts/install-deps.sh
logs=build/logs
mkdir -p "$logs"
run_logged() {
    local log=$1; shift
    "$@" >"$log" 2>&1 || { echo "failed: $*"; tail -40 "$log"; exit 1; }
}
# The host tool first: the sample targets of the Windows builds run it.
for preset in release win64 win32; do
    run_logged "$logs/configure-$preset.log" cmake --preset "$preset"
    run_logged "$logs/build-$preset.log" cmake --build --preset "$preset"
done
run_logged "$logs/sample-win32.log" cmake --build --preset win32 --target sample_installer_win32
run_logged "$logs/sample-win64.log" cmake --build --preset win64 --target sample_installer_win64

tool=build/release/tool/saverpack
release_installer=build/win32/sample/sample-installer.exe
test_installer=build/win64/sample/sample-installer.exe
echo "== the sample installer users get: $release_installer"
"$tool" inspect "$release_installer"
"$tool" verify "$release_installer"

echo
echo "== installing the x86_64 build of the same installer under Wine, quietly (/q), under a launcher"
source scripts/wine-env.sh
xvfb_start
trap 'wine_down; xvfb_stop' EXIT
out=build/main-job
rm -rf "$out"
mkdir -p "$out/screens"
win_path() { local p; p=$(realpath "$1"); echo "Z:${p//\//\\}"; }
flash_control=build/win64/tests/flash/fake_flash_control.dll
# A fresh prefix with a Flash Player: every start-up probes for one, and without one a package
# that carries no player installer ends with -402. The prefix gets the tests' substitute control
# (version resource 10.0.12.36), registered as the real one is.
fresh_prefix_with_player() {
    wine_down
    wine_prepare_prefix
    wine_up
    local key='HKCR\CLSID\{D27CDB6E-AE6D-11cf-96B8-444553540000}\InprocServer32'
    wine reg add "$key" /ve /d "$(win_path "$flash_control")" /f >/dev/null 2>&1
    wine reg add "$key" /v ThreadingModel /d Apartment /f >/dev/null 2>&1
}
fresh_prefix_with_player
record=$out/launcher-record.txt
set +e
timeout 120 wine build/win64/tests/fixtures/launcher_fixture.exe "$(win_path "$out")\\launcher-record.txt" \
    "$(win_path "$test_installer")" /q
status=$?
set -e
# The launcher's record: each notice's bytes as text, the close message and the exit code.
python3 - "$record" <<'PY'
import sys
for line in open(sys.argv[1]):
    fields = dict(f.split("=", 1) for f in line.split()[1:] if "=" in f)
    if line.startswith("copydata"):
        text = bytes.fromhex(fields["bytes"]).decode("latin-1").replace("\0", "\\0")
        print(f"notice: {text!r} (cbData {fields['cbData']})")
    else:
        print(line.strip())
PY
echo "installer run ended with status $status"
[ "$status" -eq 0 ]

saver="Sample Starfield"
drive_c=$WINEPREFIX/drive_c
echo
echo "== what the quiet install put where (C: is $drive_c)"
list_files() {  # list_files FOLDER [NAME]: each file below FOLDER with its size in bytes
    (cd "$1" && find . ${2:+-name "$2"} -type f -printf '%10s  %P\n' | sort -k2)
}
echo "engine, in the system folder C:\\windows\\system32:"
list_files "$drive_c/windows/system32" "$saver.scr"
echo "saver data folder C:\\ProgramData\\Norvale\\$saver:"
list_files "$drive_c/ProgramData/Norvale/$saver"
echo "uninstall entry HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$saver:"
wine reg query "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$saver" 2>/dev/null |
    tr -d '\r' | grep REG_SZ
echo "work folders left under local application data\\Norvale: $(ls "$drive_c/users/$(whoami)/AppData/Local/Norvale" 2>/dev/null | wc -l)"

echo
echo "== the same installer with its form, clicked through on a Wine desktop; a picture of each screen"
fresh_prefix_with_player
set +e
timeout 180 wine explorer /desktop=installer,1024x768 build/win64/tests/fixtures/form_walkthrough.exe \
    "$(win_path "$test_installer")" "$(win_path "$out/screens")" Yes
set -e
for picture in "$out"/screens/*.bmp; do
    [ -f "$picture" ] || continue
    convert "$picture" "${picture%.bmp}.png" && rm "$picture"
    echo "screen: ${picture%.bmp}.png"
done
[ -f "$out/screens/1-ready.png" ] && [ -f "$out/screens/4-control-panel.png" ]
