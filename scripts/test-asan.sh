#!/usr/bin/env bash
# Installs what is missing, builds the whole suite with AddressSanitizer and
# UBSan and runs every test there. Any report ends the test that caused it
# with an error. Extra arguments go to ctest (e.g. -R core_snmp_).
# The build goes to build-asan/ (build-asan-clang/ when CXX is clang), or to
# HALVEX_ASAN_BUILD_DIR; HALVEX_JOBS sets the parallelism (default 4).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/deps.sh"
default_build="$root/build-asan"
case "$(basename "${CXX:-c++}")" in clang*) default_build="$root/build-asan-clang" ;; esac
build="${HALVEX_ASAN_BUILD_DIR:-$default_build}"
jobs="${HALVEX_JOBS:-4}"
flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHALVEX_BUILD_BENCH=OFF \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
nice cmake --build "$build" --parallel "$jobs"
cd "$build"
export QT_QPA_PLATFORM=offscreen
# Qt and the system libraries keep some memory until exit: leaks are not
# checked, every other report fails the test. strict_string_checks holds for
# our code; the suppressions file names the one system library exempted from
# it, and why.
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1:suppressions=$root/scripts/asan-suppressions.txt${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
exec "$root/scripts/ctest-loopback.sh" --output-on-failure --parallel "$jobs" --timeout 600 "$@"
