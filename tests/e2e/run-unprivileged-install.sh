#!/usr/bin/env bash
# Runs an end-to-end test program as the unprivileged user 65534 in its own prefix, with the
# vendor folder under the common application data folder made by root and closed to that user,
# as on a system where an administrator locked it: a saver's folder cannot be created there.
#   NRV_UNPRIVILEGED_PREFIX=<prefix owned by 65534> run-unprivileged-install.sh <program.exe>
set -u
here=$(cd "$(dirname "$0")" && pwd)
vendor=${NRV_UNPRIVILEGED_PREFIX:?set NRV_UNPRIVILEGED_PREFIX}/drive_c/ProgramData/Norvale
rm -rf "$vendor"
mkdir -p "$vendor"
chown root:root "$vendor"
chmod 755 "$vendor"
bash "$here/../sys/run-unprivileged.sh" "$1"
rc=$?
rm -rf "$vendor"
exit $rc
