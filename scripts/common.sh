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

build() {
    cmake -S "${ROOT}" -B "${BUILD}" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
    cmake --build "${BUILD}" --parallel "${JOBS}"
}
