# Sourced by the shell-script tests: counts failures and names each check as it runs.
#   expect DESCRIPTION COMMAND...   the command must succeed
failures=0
pass() { echo "ok: $1"; }
fail() { echo "FAILED: $1"; failures=$((failures + 1)); }
expect() {
    local what=$1; shift
    if "$@"; then pass "$what"; else fail "$what"; fi
}
