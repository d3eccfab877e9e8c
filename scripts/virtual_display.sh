#!/usr/bin/env bash
# Runs a program on a virtual display and offers that display over VNC on
# 127.0.0.1, to the user who started it only: the display takes a fresh
# X cookie and the VNC server a password made for this run, both kept in a
# folder only the user can open. A window manager (openbox) gives the
# program's windows title bars, to move and raise them. Stops the window
# manager and the display when the program ends.
#   bash scripts/virtual_display.sh PROGRAM [ARGUMENTS...]
set -euo pipefail

umask 077
private="$(mktemp -d "${TMPDIR:-/tmp}/halvorin-display.XXXXXX")"
number=99
while [ -e "/tmp/.X${number}-lock" ] || [ -e "/tmp/.X11-unix/X${number}" ]; do
    number=$((number + 1))
done
port=$((5900 + number - 99))
password="$(head -c 6 /dev/urandom | base64 | tr '+/' 'xy')"  # VNC reads 8 characters
cookie="$(head -c 16 /dev/urandom | od -An -tx1 | tr -d ' \n')"
export XAUTHORITY="${private}/xauthority"
: >"${XAUTHORITY}"
# Secrets go through files and standard input, never on a command line
# that any user can read.
echo "add :${number} . ${cookie}" | xauth -q -f "${XAUTHORITY}" source -
printf '%s\n' "${password}" >"${private}/vncpasswd"

stop() {
    kill "$1" 2>/dev/null || return 0
    for _ in $(seq 30); do
        kill -0 "$1" 2>/dev/null || return 0
        sleep 0.1
    done
    kill -KILL "$1" 2>/dev/null || true
}
cleanup() {
    [ -z "${vnc:-}" ] || stop "${vnc}"
    [ -z "${wm:-}" ] || stop "${wm}"
    [ -z "${xvfb:-}" ] || stop "${xvfb}"
    rm -rf "${private}"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

Xvfb ":${number}" -screen 0 1280x800x24 -nolisten tcp -auth "${XAUTHORITY}" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 50); do
    [ -e "/tmp/.X11-unix/X${number}" ] && break
    sleep 0.1
done
# Its log goes to the private folder, not to the user's cache.
XDG_CACHE_HOME="${private}" DISPLAY=":${number}" openbox --sm-disable >/dev/null 2>&1 &
wm=$!
for _ in $(seq 50); do
    DISPLAY=":${number}" xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.1
done
x11vnc -display ":${number}" -auth "${XAUTHORITY}" -localhost -rfbport "${port}" \
    -passwdfile "${private}/vncpasswd" -forever -shared -quiet >/dev/null 2>&1 &
vnc=$!
cat <<MESSAGE
This machine has no display, so the program runs on a virtual one (:${number}).
To see it, connect a VNC viewer on this machine to 127.0.0.1:${port}
with the password ${password} (made for this run; for example:
vncviewer 127.0.0.1:${port}). Closing the program stops the display.
MESSAGE
DISPLAY=":${number}" "$@"
