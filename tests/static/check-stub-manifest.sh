#!/usr/bin/env bash
# Reads the application manifest out of a built stub's resource section and checks what it
# promises Windows: an execution level (highestAvailable, so the installer is never virtualised
# and a standard user meets the installer's own privileges message), the supportedOS ids of
# every Windows from Vista on, and no comctl32 version 6 dependency (the form is laid out for
# the classic controls). Also that .rsrc is where saverpack can replace it: followed by nothing
# but the base relocations.
# Usage: check-stub-manifest.sh OBJDUMP OBJCOPY STUB.exe
set -u
objdump=$1 objcopy=$2 stub=$3

source "$(dirname "$0")/../script_checks.sh"

command -v xmllint >/dev/null || { fail "xmllint is not installed (scripts/install-deps.sh)"; exit 1; }
[ -f "$stub" ] || { fail "missing artefact $stub"; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/nrv-manifest.XXXXXX")
trap 'rm -rf "$work"' EXIT

sections=$("$objdump" -h "$stub" | awk '$1 ~ /^[0-9]+$/ { print $2 }' | tr '\n' ' ')
expect "the resource section is followed only by the base relocations ($sections)" \
    grep -Eq '\.rsrc (\.reloc )?$' <<<"$sections"

"$objcopy" -O binary --only-section=.rsrc "$stub" "$work/rsrc.bin" ||
    { fail "cannot copy .rsrc out of $stub"; exit 1; }
# The manifest is the one text of the section that holds no NUL byte.
tr '\0' '\n' <"$work/rsrc.bin" | sed -n '/^<?xml/,/<\/assembly>/p' >"$work/manifest.xml"
expect "the stub carries an application manifest" test -s "$work/manifest.xml"
expect "the manifest is well-formed XML" xmllint --noout "$work/manifest.xml"

xpath() { xmllint --xpath "$1" "$work/manifest.xml" 2>/dev/null; }
element() { echo "//*[local-name()='$1']"; }
level=$(xpath "string($(element requestedExecutionLevel)/@level)")
expect "execution level highestAvailable (is \"$level\")" test "$level" = highestAvailable
expect "one requestedExecutionLevel" test "$(xpath "count($(element requestedExecutionLevel))")" = 1
expect "uiAccess false" test "$(xpath "string($(element requestedExecutionLevel)/@uiAccess)")" = false
expect "trustInfo in the asm.v3 namespace" \
    test "$(xpath "namespace-uri($(element trustInfo))")" = urn:schemas-microsoft-com:asm.v3
expect "compatibility in its v1 namespace" \
    test "$(xpath "namespace-uri($(element compatibility))")" = urn:schemas-microsoft-com:compatibility.v1

# Vista, 7, 8, 8.1, and 10 and 11 (one id), each once.
expected_ids="{1f676c76-80e1-4239-95bb-83d0f6d0da78}
{35138b9a-5d96-4fbd-8e2d-a2440225f93a}
{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}
{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}
{e2011457-1546-43c5-a5fe-008deee3d3f0}"
ids=$(xpath "$(element supportedOS)/@Id" | sed -E 's/ *Id="([^"]*)"/\1\n/g' | sed '/^$/d' |
      tr 'A-F' 'a-f' | sort)
expect "supportedOS names Vista to 11, each once (found: $(echo $ids))" test "$ids" = "$expected_ids"

# Windows XP with Service Pack 2 (and Server 2003 before SP1) restarts when its csrss meets an
# element that declares two namespaces (KB 921337): one declaration per element.
expect "no element declares two namespaces (XP SP2 restarts on one)" \
    bash -c '! tr -d "\n" <"$1" | grep -Eq "<[^>]*xmlns[^>]*xmlns"' _ "$work/manifest.xml"

comctl=$(xpath "count($(element assemblyIdentity)[@name='Microsoft.Windows.Common-Controls'])")
expect "no comctl32 version 6 dependency: the classic controls" test "$comctl" = 0

echo "$failures failed"
[ "$failures" -eq 0 ]
