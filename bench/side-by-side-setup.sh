#!/usr/bin/env bash
# Installs what the side-by-side benchmark needs beyond the project's own dependencies
# (scripts/install-deps.sh): Debian's NSIS, whose makensis builds the 32-bit installers ours is
# compared with. A benchmark dependency only; nothing in the product or its tests uses it.
set -euo pipefail
if command -v makensis >/dev/null 2>&1; then
    exit 0
fi
if [ "$(id -u)" -ne 0 ]; then
    echo "side-by-side-setup: makensis is missing; run this script as root to install nsis" >&2
    exit 1
fi
apt-get update -qq
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq nsis >/dev/null
command -v makensis >/dev/null
