#!/usr/bin/env bash
# Installs what is missing, builds, prepares the program folder build/app
# (settings file and database, made only when absent) and starts the program.
# Without a display it starts a virtual one and offers it over VNC on
# 127.0.0.1.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_missing_packages
build
APP="${BUILD}/app"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ] || [ -n "${QT_QPA_PLATFORM:-}" ]; then
    exec "${APP}/host" "$@"
fi

PACKAGES=(xvfb x11vnc)
install_missing_packages
number=99
while [ -e "/tmp/.X${number}-lock" ]; do
    number=$((number + 1))
done
port=$((5900 + number - 99))
cat <<MESSAGE
This machine has no display, so Halvorin runs on a virtual one (:${number}).
To see it, connect a VNC viewer on this machine to 127.0.0.1:${port}
(for example: vncviewer 127.0.0.1:${port}). Closing Halvorin stops the display.
MESSAGE
Xvfb ":${number}" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill ${vnc:-} ${xvfb} 2>/dev/null || true' EXIT
sleep 1
x11vnc -display ":${number}" -localhost -rfbport "${port}" -forever -shared -nopw -quiet \
    >/dev/null 2>&1 &
vnc=$!
DISPLAY=":${number}" "${APP}/host" "$@"
