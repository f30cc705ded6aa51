#!/usr/bin/env bash
# A finished installer with the author's icon and version signed the way an author signs it,
# then checked three ways: the signing
# tool's own verification, `saverpack verify`, and a quiet start of the signed stub under Wine.
# Then two changes after signing, each caught by the package check, the signature, or both.
#
#   sign-installer-test.sh SAVERPACK_EXE INSTALLER_STUB_EXE IMPBORL_DLL LAUNCHER_FIXTURE_EXE \
#                          FAKE_FLASH_CONTROL_DLL
#
# Every start-up probes the Flash Player, so the prefix gets the substitute control for the
# quiet starts (registered like the real one, in the 32-bit registry view the stub reads; its
# version resource says 10.0.12.36).
#
# Runs under the Wine prefix and display that the test command sets up (WINEPREFIX, DISPLAY).
set -u
saverpack=$1 stub=$2 impborl=$3 launcher=$4 flash_control=${5:-}

source "$(dirname "$0")/../script_checks.sh"

for tool in openssl osslsigncode wine; do
    command -v "$tool" >/dev/null || { fail "$tool is not installed (scripts/install-deps.sh)"; exit 1; }
done
for file in "$saverpack" "$stub" "$impborl" "$launcher" "$flash_control"; do
    [ -f "$file" ] || { fail "missing artefact $file"; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/nrv-signing.XXXXXX")
win() { echo "Z:${1//\//\\}"; }  # a Linux path as Wine's drive Z: names it
flash_key='HKCR\CLSID\{D27CDB6E-AE6D-11cf-96B8-444553540000}'
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Signed Sea'
cleanup() {
    wine reg delete "$flash_key" /f /reg:32 >/dev/null 2>&1
    wine reg delete "$uninstall_key" /f /reg:32 >/dev/null 2>&1
    rm -f "$WINEPREFIX/drive_c/windows/syswow64/engine.scr" "$WINEPREFIX/drive_c/windows/system32/engine.scr"
    rm -rf "$WINEPREFIX/drive_c/ProgramData/Norvale/Signed Sea"
    rm -rf "$work"
}
trap cleanup EXIT
cd "$work" || exit 1
wine reg add "$flash_key\InprocServer32" /ve /d "$(win "$flash_control")" /f /reg:32 >/dev/null 2>&1 &&
    wine reg add "$flash_key\InprocServer32" /v ThreadingModel /d Apartment /f /reg:32 >/dev/null 2>&1
expect "the substitute Flash control is registered in the prefix" test $? -eq 0

# A throwaway certificate, valid for two days.
openssl req -x509 -newkey rsa:2048 -nodes -subj "/CN=Test" -days 2 \
    -keyout key.pem -out cert.pem >/dev/null 2>&1 || { fail "openssl made no certificate"; exit 1; }

mkdir data
echo "one" >data/one.txt
cp "$impborl" impborl.dll
printf 'MZ engine' >engine.scr
echo extra >extra.txt
# The author's icon: 32x32 and 16x16, 4-bit, as an icon editor saves them.
convert -size 32x32 xc:red \( -size 16x16 xc:red \) -colors 16 -type Palette icon.ico 2>/dev/null
expect "an .ico file was made for the installer" test -s icon.ico
cat >manifest.toml <<'TOML'
installMode = 4
saverName = "Signed Sea"
[installer]
icon = "icon.ico"
version = "7.6.5.4"
company = "Signed Sea Works"
[slots.1]
file = "impborl.dll"
name = "impborl.dat"
kind = 4
[slots.6]
file = "engine.scr"
kind = 2
[slots.7]
file = "extra.txt"
kind = 1
[slots.8]
name = "signed.dat"
kind = 7
[slots.8.saverData]
folder = "data"
[slots.9]
file = "extra.txt"
name = "extra9.txt"
kind = 1
[slots.10]
file = "extra.txt"
name = "extra10.txt"
kind = 1
TOML

saverpack() { wine "$saverpack" "$@" 2>/dev/null | tr -d '\r'; return "${PIPESTATUS[0]}"; }

expect "saverpack builds the installer from the shipping i686 stub" \
    saverpack build "$(win "$work/manifest.toml")" -o "$(win "$work/unsigned.exe")" --stub "$(win "$stub")" --quiet
saverpack inspect "$(win "$work/unsigned.exe")" >inspect-unsigned.txt
expect "the installer carries the author's version" grep -qx '  version: 7.6.5.4' inspect-unsigned.txt
expect "the installer carries the author's company" grep -qx '  CompanyName: "Signed Sea Works"' inspect-unsigned.txt
expect "the installer carries the author's icon, two images" \
    grep -Eq '^  icon: 32x32 [0-9]+-bit \([0-9]+ bytes\), 16x16 [0-9]+-bit \([0-9]+ bytes\)$' inspect-unsigned.txt
osslsigncode sign -certs cert.pem -key key.pem -h sha256 -n Name -in unsigned.exe -out signed.exe \
    >ossl-sign.txt 2>&1
expect "osslsigncode signs it" test $? -eq 0
osslsigncode verify -CAfile cert.pem -in signed.exe >ossl-signed.txt 2>&1
expect "osslsigncode verifies the signed installer" test $? -eq 0
echo "signing changed $(cmp -l unsigned.exe signed.exe 2>/dev/null | wc -l) bytes inside the" \
     "unsigned file's length and appended $(($(stat -c %s signed.exe) - $(stat -c %s unsigned.exe)))"

saverpack verify "$(win "$work/signed.exe")" >verify-signed.txt
verify_rc=$?
cat verify-signed.txt
expect "saverpack verify passes the signed installer" test $verify_rc -eq 0
expect "verify: the package checksum still matches" grep -q '^checksum: CRC-32C 0x[0-9A-F]* over [0-9]* bytes, matches$' verify-signed.txt
expect "verify: the bytes after the package are the certificate table and nothing else" \
    grep -q '^signature: certificate table at [0-9]* ([0-9]* bytes), the only bytes after the package$' verify-signed.txt
expect "verify: the resources are well formed after signing (no problem lines)" \
    test "$(grep -vc '^checksum: \|^signature: \|^ok$' verify-signed.txt)" = 0
saverpack inspect "$(win "$work/signed.exe")" >inspect-signed.txt
expect "signing left the icon and version as they were" \
    cmp -s <(sed -n '/^resources:/,/^header:/p' inspect-unsigned.txt) \
           <(sed -n '/^resources:/,/^header:/p' inspect-signed.txt)

# A quiet start through the launcher fixture: the stub reads its header, which it only does after
# the package check passed, installs the saver and ends with exit code 0.
hex() { printf "$1" | od -An -v -tx1 | tr -d ' \n'; }
header_notice="copydata dwData=0 cbData=26 bytes=$(hex 'read installer heard file\0')"
quiet_notice="copydata dwData=0 cbData=16 bytes=$(hex 'quiet installer\0')"
# "makeActiveSaver-" + "engine.scr" + NUL, and the terminating NUL: 16 + 10 + 2 bytes.
active_notice="copydata dwData=0 cbData=28 bytes=$(hex 'makeActiveSaver-engine.scr\0\0')"
quiet_start() {  # quiet_start INSTALLER RECORD: the launcher's exit code; the record in RECORD
    wine "$launcher" "$(win "$work/$2")" "$(win "$work/$1")" /q >/dev/null 2>&1
    local rc=$?
    tr -d '\r' <"$2" | sed -E 's/ sender=[0-9]+//' >"$2.lines" 2>/dev/null
    return $rc
}
quiet_start signed.exe record-signed.txt
expect "the signed installer starts quietly under Wine with exit code 0" test $? -eq 0
printf '%s\n' "$header_notice" "$quiet_notice" "$active_notice" "close msg=1281 wParam=0 lParam=0" \
    "exit 0" >expected-signed.lines
expect "it passed the package check, read its header, installed and closed" \
    cmp -s expected-signed.lines record-signed.txt.lines
# A 32-bit process on 64-bit Windows: the system folder it names is the 32-bit one (syswow64),
# and the engine is copied into the native one too.
expect "the engine is in the 32-bit system folder" test -f "$WINEPREFIX/drive_c/windows/syswow64/engine.scr"
expect "the engine is in the native system folder" test -f "$WINEPREFIX/drive_c/windows/system32/engine.scr"

# Change 1: one byte appended after signing. The package check does not cover bytes after the
# package, so the stub still starts; the signature and saverpack verify catch it.
cp signed.exe appended.exe && printf '\0' >>appended.exe
osslsigncode verify -CAfile cert.pem -in appended.exe >ossl-appended.txt 2>&1
expect "appended byte: osslsigncode verify fails (caught by the signature)" test $? -ne 0
saverpack verify "$(win "$work/appended.exe")" >verify-appended.txt
expect "appended byte: saverpack verify fails" test $? -eq 1
expect "appended byte: saverpack says the table is not the only bytes after the package" \
    grep -q 'ends before the end of the file .*: 1 bytes follow it' verify-appended.txt
expect "appended byte: the package checksum still matches (not the package check's to catch)" \
    grep -q ', matches$' verify-appended.txt
quiet_start appended.exe record-appended.txt
expect "appended byte: the stub's package check passes it (exit 0, header read)" \
    grep -qxF "$header_notice" record-appended.txt.lines

# Change 2: one byte inside the package (the last entry's last byte) changed after signing:
# both the signature and the package check catch it; the stub would end with -550 (its boxes
# are shown by the end-to-end test of a damaged installer).
package_end=$(saverpack inspect --json "$(win "$work/signed.exe")" | sed -nE 's/^  "packageEnd": ([0-9]+),$/\1/p')
[ -n "$package_end" ] || fail "inspect --json gave no packageEnd"
cp signed.exe changed.exe
printf '\x5A' | dd of=changed.exe bs=1 seek=$((package_end - 1)) conv=notrunc status=none
expect "changed byte: the byte really changed" bash -c '! cmp -s signed.exe changed.exe'
osslsigncode verify -CAfile cert.pem -in changed.exe >ossl-changed.txt 2>&1
expect "changed byte: osslsigncode verify fails (caught by the signature)" test $? -ne 0
expect "changed byte: the signature's digest mismatches" grep -q MISMATCH ossl-changed.txt
saverpack verify "$(win "$work/changed.exe")" >verify-changed.txt
expect "changed byte: saverpack verify fails" test $? -eq 1
expect "changed byte: caught by the package check (the stub reports -550)" \
    grep -q 'package checksum: .*it changed after it was built (the stub reports -550)' verify-changed.txt

echo "$failures failed"
[ "$failures" -eq 0 ]
