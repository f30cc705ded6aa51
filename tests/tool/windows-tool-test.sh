#!/usr/bin/env bash
# The Windows build of saverpack under Wine makes the same installer, byte for byte, as the
# host build makes from the same staging folder and stub: the sample screen saver, staged by
# sample/build-sample.sh. Both builds then show and verify it alike, and the Windows build reads
# its command line as the host build does.
#
#   windows-tool-test.sh SAVERPACK_EXE HOST_SAVERPACK INSTALLER_STUB_EXE IMPBORL_DLL SAMPLE_SCR \
#                        SAMPLE_FOLDER
#
# Runs under the Wine prefix that the test command sets up (WINEPREFIX); no display is needed.
set -u
[ $# -eq 6 ] || { echo "usage: windows-tool-test.sh SAVERPACK_EXE HOST_SAVERPACK STUB IMPBORL SCR SAMPLE" >&2; exit 2; }
saverpack_exe=$1 host=$2 stub=$3 impborl=$4 engine=$5 sample=$6

source "$(dirname "$0")/../script_checks.sh"

for tool in wine convert; do
    command -v "$tool" >/dev/null || { fail "$tool is not installed (scripts/install-deps.sh)"; exit 1; }
done
for file in "$saverpack_exe" "$stub" "$impborl" "$engine" "$sample/build-sample.sh" "$sample/sample.toml"; do
    [ -f "$file" ] || { fail "missing artefact $file"; exit 1; }
done
[ -x "$host" ] || { fail "missing host saverpack $host (build the release preset's saverpack)"; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/nrv-windows-tool.XXXXXX")
trap 'rm -rf "$work"' EXIT
win() { echo "Z:${1//\//\\}"; }  # a Linux path as Wine's drive Z: names it
# The Windows tool: its exit code, stdout without the console's carriage returns.
windows() { wine "$saverpack_exe" "$@" 2>"$work/windows-stderr.txt" | tr -d '\r'; return "${PIPESTATUS[0]}"; }

# The host tool stages the sample, builds it and verifies it.
# Both tools take the implode library beside the stub, IMPBORL_DLL.
if bash "$sample/build-sample.sh" "$host" "$stub" "$engine" "$work/stage" \
        "$work/host.exe" >"$work/host-build.txt" 2>&1; then
    pass "the host tool builds and verifies the sample installer"
else
    cat "$work/host-build.txt"
    fail "the host tool builds and verifies the sample installer"
    exit 1
fi

windows build "$(win "$work/stage/sample.toml")" -o "$(win "$work/windows.exe")" \
    --stub "$(win "$stub")" --quiet
rc=$?
expect "the Windows tool builds the sample installer under Wine (exit code $rc)" test $rc -eq 0
[ $rc -eq 0 ] || cat "$work/windows-stderr.txt"
expect "the two installers are the same bytes" cmp "$work/host.exe" "$work/windows.exe"
expect "no partial file is left behind" test ! -e "$work/windows.exe.partial"

windows verify "$(win "$work/windows.exe")" >"$work/windows-verify.txt"
expect "the Windows tool verifies it" test $? -eq 0
expect "verify: ok" test "$(tail -n 1 "$work/windows-verify.txt")" = ok
for form in "" --json; do
    "$host" inspect $form "$work/host.exe" >"$work/host-inspect$form.txt"
    windows inspect $form "$(win "$work/windows.exe")" >"$work/windows-inspect$form.txt"
    expect "inspect ${form:-(text)}: the same output from both tools" \
        cmp "$work/host-inspect$form.txt" "$work/windows-inspect$form.txt"
done
expect "inspect --json: the saver's name" \
    grep -qxF '    "saverName": "Sample Starfield"' "$work/windows-inspect--json.txt"

# The command line: help by name, and a wrong command line refused with exit code 2 and nothing
# written. "/o" is a file name, not an option, on Windows too.
windows help build >"$work/help.txt"
expect "help build: exit code 0" test $? -eq 0
expect "help build: the usage line" grep -q '^usage: saverpack build MANIFEST -o OUTPUT' "$work/help.txt"
windows build "$(win "$work/stage/sample.toml")" --stub "$(win "$stub")" >/dev/null
expect "build without -o: exit code 2" test $? -eq 2
windows build "$(win "$work/stage/sample.toml")" /o "$(win "$work/slash.exe")" \
    --stub "$(win "$stub")" >/dev/null
expect "build with /o: exit code 2" test $? -eq 2
expect "build with /o: nothing written" test ! -e "$work/slash.exe"
windows frobnicate >/dev/null
expect "an unknown command: exit code 2" test $? -eq 2

echo "$failures failed"
[ "$failures" -eq 0 ]
