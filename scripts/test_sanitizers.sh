#!/usr/bin/env bash
# Installs what is missing, builds the program and its tests with
# AddressSanitizer and UndefinedBehaviorSanitizer into build-sanitize/ and
# runs every test there: a memory error, undefined behaviour or a leak in
# the project's own code fails the test that caused it. Leaks inside system
# libraries are listed in scripts/sanitizers.supp.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_missing_packages
SANITIZE_BUILD="${ROOT}/build-sanitize"
sanitizers="-fsanitize=address,undefined"
# Line tables only (-g1): a report's stack trace names files and lines, and
# there is far less debug information to compile and link. No benchmarks.
cmake -S "${ROOT}" -B "${SANITIZE_BUILD}" -G Ninja -DCMAKE_BUILD_TYPE=Debug "${COMPILER_LAUNCHER[@]}" \
    -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DHALVORIN_BENCHMARKS=OFF \
    -DCMAKE_CXX_FLAGS="${sanitizers} -fno-omit-frame-pointer -fno-sanitize-recover=undefined" \
    -DCMAKE_EXE_LINKER_FLAGS="${sanitizers}" -DCMAKE_SHARED_LINKER_FLAGS="${sanitizers}"
# The build runs its own tools and lists the tests; leaks are looked for in
# the tests only.
ASAN_OPTIONS=detect_leaks=0 cmake --build "${SANITIZE_BUILD}" --parallel "${JOBS}"

cd "${SANITIZE_BUILD}"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1:check_initialization_order=1"
# use_tls=0: this compiler's leak checker crashes reading the thread-local
# blocks of libraries loaded at run time (the module libraries, Qt's
# plugins); the project keeps nothing in thread-local storage.
export LSAN_OPTIONS="suppressions=${ROOT}/scripts/sanitizers.supp:print_suppressions=0:use_tls=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "${JOBS}" --timeout 1200
