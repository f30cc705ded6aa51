#!/usr/bin/env bash
# The main job: builds the stub, the implode library and the authoring tool, makes the sample
# screen saver's installer with the tool (the 32-bit file users get), checks it, installs that
# very file under Wine's WOW64 quietly through a launching program and prints what it installed
# where, then runs it again with its form, clicks through it and saves a picture of each screen
# in build/main-job/screens.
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
# The host tool first: the shipping build's sample target runs it.
for preset in release win32; do
    run_logged "$logs/configure-$preset.log" cmake --preset "$preset"
    run_logged "$logs/build-$preset.log" cmake --build --preset "$preset"
done
run_logged "$logs/sample-win32.log" cmake --build --preset win32 --target sample_installer_win32
# From the test build: the launcher, the form walker and the substitute Flash control, all i686
# as the installer is.
run_logged "$logs/configure-win32-tests.log" cmake --preset win32-tests
run_logged "$logs/build-win32-tests.log" cmake --build --preset win32-tests \
    --target launcher_fixture form_walkthrough fake_flash_control

tool=build/release/tool/saverpack
release_installer=build/win32/sample/sample-installer.exe
fixtures=build/win32-tests/tests/fixtures
echo "== the sample installer users get: $release_installer"
"$tool" inspect "$release_installer"
"$tool" verify "$release_installer"

echo
echo "== installing it under Wine's WOW64, quietly (/q), under a launcher"
source scripts/wine-env.sh
xvfb_start
trap 'wine_down; xvfb_stop' EXIT
out=build/main-job
rm -rf "$out"
mkdir -p "$out/screens"
win_path() { local p; p=$(realpath "$1"); echo "Z:${p//\//\\}"; }
flash_control=build/win32-tests/tests/flash/fake_flash_control.dll
# A fresh prefix with a Flash Player: every start-up probes for one, and without one a package
# that carries no player installer ends with -402. The prefix gets the tests' substitute control
# (version resource 10.0.12.36), registered as the real one is, in the 32-bit registry view
# where a 32-bit installer looks.
fresh_prefix_with_player() {
    wine_down
    wine_prepare_prefix
    wine_up
    local key='HKCR\CLSID\{D27CDB6E-AE6D-11cf-96B8-444553540000}\InprocServer32'
    wine reg add "$key" /ve /d "$(win_path "$flash_control")" /f /reg:32 >/dev/null 2>&1
    wine reg add "$key" /v ThreadingModel /d Apartment /f /reg:32 >/dev/null 2>&1
}
fresh_prefix_with_player
record=$out/launcher-record.txt
set +e
timeout 120 wine "$fixtures/launcher_fixture.exe" "$(win_path "$out")\\launcher-record.txt" \
    "$(win_path "$release_installer")" /q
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
# A 32-bit process on 64-bit Windows names syswow64 its system folder; the engine is copied into
# the native one, where the 64-bit Display control panel looks.
echo "engine, in the 32-bit system folder C:\\windows\\syswow64:"
list_files "$drive_c/windows/syswow64" "$saver.scr"
echo "engine, in the native system folder C:\\windows\\system32:"
list_files "$drive_c/windows/system32" "$saver.scr"
echo "saver data folder C:\\ProgramData\\Norvale\\$saver:"
list_files "$drive_c/ProgramData/Norvale/$saver"
# A 32-bit program's HKLM\Software writes land in the 32-bit view (Wow6432Node).
echo "uninstall entry HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$saver (32-bit view):"
wine reg query "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$saver" /reg:32 2>/dev/null |
    tr -d '\r' | grep REG_SZ
echo "work folders left under local application data\\Norvale: $(ls "$drive_c/users/$(whoami)/AppData/Local/Norvale" 2>/dev/null | wc -l)"

echo
echo "== the same installer with its form, clicked through on a Wine desktop; a picture of each screen"
fresh_prefix_with_player
set +e
timeout 180 wine explorer /desktop=installer,1024x768 "$fixtures/form_walkthrough.exe" \
    "$(win_path "$release_installer")" "$(win_path "$out/screens")" Yes
set -e
for picture in "$out"/screens/*.bmp; do
    [ -f "$picture" ] || continue
    convert "$picture" "${picture%.bmp}.png" && rm "$picture"
    echo "screen: ${picture%.bmp}.png"
done
[ -f "$out/screens/1-ready.png" ] && [ -f "$out/screens/4-control-panel.png" ]
