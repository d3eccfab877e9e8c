#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_missing_packages
build
cd "${BUILD}"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "${JOBS}"
