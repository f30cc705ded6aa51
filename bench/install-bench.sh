#!/usr/bin/env bash
# Runs the install benchmark under Wine's WOW64 with the i686 stub users get (build the win32 preset,
# then the win32-tests targets install_bench and fake_flash_control):
#   bench/install-bench.sh [MiB ...]        default: 16 64
# Prints, for each package size, the quiet install's time (median of six), the time CopyFileA takes
# for the same expanded bytes, their ratio, the install's time without the package checksum (so the
# check's cost), the time CopyFileA takes for the installer file alone (what the working copy
# costs at least) and the stub's peak working set. First it prints Wine's floor: the time and peak
# working set of a process that only initialises OLE and makes one window, as every run does.
set -euo pipefail
nrv_root=$(cd "$(dirname "$0")/.." && pwd)
cd "$nrv_root"
export NRV_WINE_DIR=${NRV_WINE_DIR:-$nrv_root/build/wine-bench}
source scripts/wine-env.sh
wine_prepare_prefix
xvfb_start
trap 'wine_down; xvfb_stop' EXIT
wine_up
# Every start-up probes the Flash Player (and ends with -402 without one): the prefix gets the
# tests' substitute control, registered as the real one is, in the 32-bit registry view.
flash_control=$nrv_root/build/win32-tests/tests/flash/fake_flash_control.dll
for file in "$flash_control" build/win32/app/installer_stub.exe build/win32-tests/bench/install_bench.exe; do
    [ -f "$file" ] || { echo "missing $file: build the win32 preset and the win32-tests targets" >&2; exit 1; }
done
flash_key='HKCR\CLSID\{D27CDB6E-AE6D-11cf-96B8-444553540000}\InprocServer32'
wine reg add "$flash_key" /ve /d "Z:${flash_control//\//\\}" /f /reg:32 >/dev/null 2>&1
wine reg add "$flash_key" /v ThreadingModel /d Apartment /f /reg:32 >/dev/null 2>&1
work=$WINEPREFIX/drive_c/bench
mkdir -p "$work"
# On a Wine desktop: on bare Xvfb, with no window manager, the first window waits about two
# seconds for one, which would be counted as install time.
wine explorer /desktop=bench,1024x768 build/win32-tests/bench/install_bench.exe \
    "Z:$nrv_root/build/win32/app/installer_stub.exe" "Z:$nrv_root/build/win32/codec/impborl.dll" \
    'C:\bench' "$@"
