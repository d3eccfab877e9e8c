#!/usr/bin/env python3
"""The virtual display of scripts/run.sh opens to its user only, and its
windows can be moved.

Starts scripts/virtual_display.sh with a stand-in program that opens a
window, then connects as another local program would: the VNC server offers
no access without a password, refuses a wrong one and accepts the one
printed; the X display refuses a client without its cookie; the secrets lie
in a folder only the user can open, removed at the end. A window manager
runs on the display, gives the program's window a title bar and lets it be
moved, and ends with the program, leaving nothing in the user's home.
Exit 77 (skipped) without the tools.
"""
import os
import re
import shutil
import signal
import socket
import stat
import struct
import subprocess
import sys
import tempfile
import time

SKIP = 77


def fail(message):
    print("FAIL:", message)
    sys.exit(1)


def vnc_key(password):
    """The DES key of VNC authentication: 8 bytes, each bit-reversed."""
    raw = password.encode()[:8].ljust(8, b"\0")
    return bytes(int(f"{b:08b}"[::-1], 2) for b in raw)


def des(key, challenge):
    out = subprocess.run(
        ["openssl", "enc", "-des-ecb", "-nopad", "-K", key.hex(),
         "-provider", "legacy", "-provider", "default"],
        input=challenge, capture_output=True, check=True)
    return out.stdout


def receive(sock, size):
    data = b""
    while len(data) < size:
        part = sock.recv(size - len(data))
        if not part:
            break
        data += part
    return data


def vnc_security(port):
    """Connects and returns the socket and the offered security types."""
    sock = socket.create_connection(("127.0.0.1", port), timeout=10)
    version = receive(sock, 12)
    if not version.startswith(b"RFB "):
        fail(f"no RFB greeting: {version!r}")
    sock.sendall(b"RFB 003.008\n")
    count = receive(sock, 1)[0]
    return sock, list(receive(sock, count))


def vnc_authenticates(port, password):
    sock, types = vnc_security(port)
    with sock:
        if 2 not in types:
            fail(f"no VNC authentication offered: {types}")
        sock.sendall(b"\x02")
        challenge = receive(sock, 16)
        sock.sendall(des(vnc_key(password), challenge))
        result = receive(sock, 4)
        return len(result) == 4 and struct.unpack(">I", result)[0] == 0


def x_accepts_without_cookie(number):
    sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    sock.settimeout(10)
    with sock:
        sock.connect(f"/tmp/.X11-unix/X{number}")
        sock.sendall(struct.pack("<cxHHHHxx", b"l", 11, 0, 0, 0))
        return receive(sock, 1) == b"\x01"  # 0 failed, 1 success, 2 authenticate


def check_window_manager(number, private):
    """A window manager runs on the display and frames the program's window
    with a title bar it can be moved by."""
    def x_property(*target):
        # As a client holding the display's cookie.
        env = dict(os.environ, XAUTHORITY=os.path.join(private, "xauthority"))
        return subprocess.run(["xprop", "-display", f":{number}", *target],
                              env=env, capture_output=True, text=True).stdout

    check = x_property("-root", "_NET_SUPPORTING_WM_CHECK")
    if "window id" not in check:
        fail(f"no window manager runs on the display: {check!r}")
    for _ in range(100):
        windows = re.findall(r"0x[0-9a-f]+", x_property("-root", "_NET_CLIENT_LIST"))
        if windows:
            break
        time.sleep(0.1)
    else:
        fail("the window manager does not manage the program's window")
    shown = x_property("-id", windows[0], "_NET_FRAME_EXTENTS", "_NET_WM_ALLOWED_ACTIONS")
    extents = re.search(r"_NET_FRAME_EXTENTS\(CARDINAL\) = (\d+), (\d+), (\d+), (\d+)", shown)
    if extents is None or int(extents.group(3)) == 0:
        fail(f"the program's window has no title bar: {shown!r}")
    if "_NET_WM_ACTION_MOVE" not in shown:
        fail(f"the program's window cannot be moved: {shown!r}")


def main():
    script = sys.argv[1]
    for tool in ("Xvfb", "x11vnc", "xauth", "openbox", "xprop", "xmessage", "openssl"):
        if shutil.which(tool) is None:
            print(f"skipped: {tool} is not installed")
            return SKIP
    temp = tempfile.mkdtemp()
    home = tempfile.mkdtemp()
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "XAUTHORITY", "XDG_CACHE_HOME")}
    env["TMPDIR"] = temp
    env["HOME"] = home
    run = subprocess.Popen(["bash", script, "xmessage", "Halvorin"], stdout=subprocess.PIPE,
                           env=env, text=True, start_new_session=True)
    window_manager = None
    try:
        printed = ""
        while "password" not in printed:
            line = run.stdout.readline()
            if not line:
                fail(f"the script ended early: {printed!r}")
            printed += line
        printed += run.stdout.readline()
        print(printed)
        number = int(re.search(r"virtual one \(:(\d+)\)", printed).group(1))
        port = int(re.search(r"127\.0\.0\.1:(\d+)", printed).group(1))
        password = re.search(r"with the password (\S+)", printed).group(1)

        for _ in range(100):
            try:
                socket.create_connection(("127.0.0.1", port), timeout=1).close()
                break
            except OSError:
                time.sleep(0.1)
        sock, types = vnc_security(port)
        sock.close()
        if 1 in types:
            fail(f"the VNC server lets a viewer in without a password: {types}")
        if not vnc_authenticates(port, password):
            fail("the printed password is refused")
        if vnc_authenticates(port, "wrong-pw"):
            fail("a wrong password is accepted")
        if x_accepts_without_cookie(number):
            fail("the X display accepts a client without its cookie")
        for pid in filter(str.isdigit, os.listdir("/proc")):
            try:
                line = open(f"/proc/{pid}/cmdline", "rb").read()
            except OSError:
                continue
            if password.encode() in line:
                fail("the password stands on a command line every user can read")

        folders = [os.path.join(temp, f) for f in os.listdir(temp)]
        if len(folders) != 1:
            fail(f"expected one private folder: {folders}")
        private = folders[0]
        check_window_manager(number, private)
        children = open(f"/proc/{run.pid}/task/{run.pid}/children").read().split()
        window_manager = next(
            (child for child in children
             if open(f"/proc/{child}/comm").read().strip() == "openbox"), None)
        if window_manager is None:
            fail("the window manager is not the script's own")
        if stat.S_IMODE(os.stat(private).st_mode) != 0o700:
            fail("the private folder is open to others")
        for name in os.listdir(private):
            mode = stat.S_IMODE(os.stat(os.path.join(private, name)).st_mode)
            if mode & 0o077:
                fail(f"{name} is open to others: {oct(mode)}")
    finally:
        # The program ends: the script stops the display and cleans up.
        for child in open(f"/proc/{run.pid}/task/{run.pid}/children").read().split():
            if open(f"/proc/{child}/comm").read().strip() == "xmessage":
                os.kill(int(child), signal.SIGTERM)
        try:
            run.wait(timeout=30)
        except subprocess.TimeoutExpired:
            os.killpg(run.pid, signal.SIGKILL)
            fail("the script did not end with its program")
    time.sleep(0.5)
    if os.listdir(temp):
        fail(f"left behind: {os.listdir(temp)}")
    if os.path.exists(f"/tmp/.X{number}-lock"):
        fail("the virtual display is still running")
    if window_manager is not None and os.path.exists(f"/proc/{window_manager}"):
        fail("the window manager is still running")
    if os.listdir(home):
        fail(f"left in the user's home: {os.listdir(home)}")
    os.rmdir(temp)
    os.rmdir(home)
    print("the virtual display opens to its user only, its windows framed and movable")
    return 0


if __name__ == "__main__":
    sys.exit(main())
