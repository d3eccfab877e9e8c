#!/usr/bin/env bash
# Shared by run.sh and test.sh: installs the Debian packages the build needs
# (only those missing), then configures and builds into build/.
# CMAKE_BUILD_PARALLEL_LEVEL=N limits the build (and the tests run at once)
# to N processes; without it every core is used.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${ROOT}/build"

PACKAGES=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev libsqlcipher-dev zlib1g-dev
    # The sqlcipher shell, which opens the database to change its password.
    sqlcipher
    # The tests' user input, queued as the window system queues a user's.
    qt6-base-private-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    fonts-noto-cjk fonts-wqy-zenhei adwaita-icon-theme poppler-utils python3-xlrd
    qt6-translations-l10n
    # A second reader of the exported workbooks, and the virtual display of
    # run.sh with its window manager and what its test connects by.
    gnumeric xvfb x11vnc xauth openbox x11-utils openssl
    # Keeps what a build compiled, for the next build of any clone on this
    # machine and for the sanitizer build's tools.
    ccache
)

install_missing_packages() {
    local missing=()
    for package in "${PACKAGES[@]}"; do
        if ! dpkg-query -W -f='${Status}' "${package}" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("${package}")
        fi
    done
    if [ "${#missing[@]}" -eq 0 ]; then
        return
    fi
    echo "Installing: ${missing[*]}"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        sudo=(sudo)
    fi
    "${sudo[@]}" apt-get update -q
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
}

JOBS="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"

# The compiler cache, when the machine has it (a build works without it).
# Paths below the clone are hashed relative to it, and the working folder
# is left out of the hash, so a clone in another folder finds what this one
# compiled. The cache lives in ccache's own folder (~/.cache/ccache unless
# CCACHE_DIR says otherwise); `ccache -s` shows it, `ccache -C` clears it.
COMPILER_LAUNCHER=()
if command -v ccache >/dev/null 2>&1; then
    export CCACHE_BASEDIR="${ROOT}"
    export CCACHE_NOHASHDIR=1
    export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-10G}"
    COMPILER_LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

build() {
    cmake -S "${ROOT}" -B "${BUILD}" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${COMPILER_LAUNCHER[@]}"
    cmake --build "${BUILD}" --parallel "${JOBS}"
}
