#!/usr/bin/env bash
# Runs the install benchmark under Wine with the x86_64 stub (build the win64 preset first):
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
# tests' substitute control, registered as the real one is.
flash_control=$nrv_root/build/win64/tests/flash/fake_flash_control.dll
[ -f "$flash_control" ] || { echo "build the win64 target fake_flash_control first" >&2; exit 1; }
flash_key='HKCR\CLSID\{D27CDB6E-AE6D-11cf-96B8-444553540000}\InprocServer32'
wine reg add "$flash_key" /ve /d "Z:${flash_control//\//\\}" /f >/dev/null 2>&1
wine reg add "$flash_key" /v ThreadingModel /d Apartment /f >/dev/null 2>&1
work=$WINEPREFIX/drive_c/bench
mkdir -p "$work"
# On a Wine desktop: on bare Xvfb, with no window manager, the first window waits about two
# seconds for one, which would be counted as install time.
wine explorer /desktop=bench,1024x768 build/win64/bench/install_bench.exe "Z:$nrv_root/build/win64/app/installer_stub.exe" \
    "Z:$nrv_root/build/win64/codec/impborl.dll" 'C:\bench' "$@"
