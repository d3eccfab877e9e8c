#!/usr/bin/env bash
# Installs what is missing, builds, prepares the program folder build/app
# (settings file and database, made only when absent) and starts the program.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_missing_packages
build
APP="${BUILD}/app"
if [ ! -x "${APP}/host" ]; then
    echo "The program folder is ready in ${APP}; the host program is not built yet."
    exit 0
fi
exec "${APP}/host" "$@"
