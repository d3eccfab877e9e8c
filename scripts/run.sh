#!/usr/bin/env bash
# Installs what is missing, builds, prepares the program folder build/app
# (settings file and database, made only when absent) and starts the program.
# Without a display it starts a virtual one and offers it over VNC on
# 127.0.0.1, with a password made for the run (scripts/virtual_display.sh).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_missing_packages
build
APP="${BUILD}/app"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ] || [ -n "${QT_QPA_PLATFORM:-}" ]; then
    exec "${APP}/host" "$@"
fi

PACKAGES=(xvfb x11vnc xauth openbox x11-utils)
install_missing_packages
exec bash "${ROOT}/scripts/virtual_display.sh" "${APP}/host" "$@"
