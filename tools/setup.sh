#!/usr/bin/env bash
# Installs the Debian packages Turnolux needs when any is missing, then configures and builds
# in build/. Sourced by ./run and ./test.
set -euo pipefail

TURNOLUX_PACKAGES=(cmake g++ make qt6-base-dev libqt6sql6-sqlite qt6-svg-dev libqt6svg6 fonts-liberation poppler-utils
    desktop-file-utils appstream dpkg-dev libical-dev pxlib-dev python3-icalendar libbenchmark-dev
    qt6-translations-l10n)
# Only for the fuzz targets (fuzz/run, which .ci/run runs too): clang with its libFuzzer and
# sanitizer runtimes. The sanitizer build of the tests uses g++ alone.
TURNOLUX_CHECK_PACKAGES=(clang libclang-rt-14-dev)

# Installs the packages named as arguments, or TURNOLUX_PACKAGES when none is named.
turnolux_install_packages() {
    local wanted=("$@")
    [ ${#wanted[@]} -gt 0 ] || wanted=("${TURNOLUX_PACKAGES[@]}")
    local missing=()
    for p in "${wanted[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get -o DPkg::Lock::Timeout=600 update -q
    $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends "${missing[@]}"
}

# Configures build/ once (later builds re-run CMake by themselves when a CMakeLists.txt changes),
# then builds the targets named as arguments, or everything when none is named.
turnolux_build() {
    local top
    top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
    if [ ! -f "$top/build/CMakeCache.txt" ]; then
        cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    fi
    local targets=()
    [ $# -eq 0 ] || targets=(--target "$@")
    cmake --build "$top/build" -j "$(nproc)" "${targets[@]}"
}

# Builds the program alone, for ./run. When no file or folder the program is made from has
# changed since the last such build, the build tool is not even asked (its check of an unchanged
# tree takes a second or more on a busy machine). A folder's time changes when a file in it is
# added or removed, so those count as changes too.
turnolux_build_program() {
    local top
    top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
    local stamp="$top/build/program.stamp"
    local inputs=("$top/CMakeLists.txt" "$top/app" "$top/data" "$top/dialogs" "$top/lang" "$top/sheet" "$top/store")
    if [ -f "$stamp" ] && [ -x "$top/build/bin/turnolux" ] \
        && [ -z "$(find "${inputs[@]}" -newer "$stamp" -print -quit)" ]; then
        return 0
    fi
    # The stamp takes the time from before the build, so a file changed meanwhile counts next time.
    touch "$stamp.new"
    turnolux_build turnolux
    mv "$stamp.new" "$stamp"
}
