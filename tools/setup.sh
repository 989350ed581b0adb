#!/usr/bin/env bash
# Installs the Debian packages Turnolux needs when any is missing, then configures and builds
# in build/. Sourced by ./run, ./test, ./benchmark, ./package, .ci/run and fuzz/run, each of
# which installs the lists it needs and nothing more.
set -euo pipefail

# What the program needs to be built and to run (./run): the compiler and CMake, pkg-config with
# the libraries CMake looks for (Qt, SQLite, libical, pxlib, libsecret, libxlsxwriter, zlib), the
# SQLite driver, the SVG support, the fonts the sheet is drawn with and Qt's own translations.
TURNOLUX_PACKAGES=(cmake g++ make pkgconf qt6-base-dev libqt6sql6-sqlite libsqlite3-dev qt6-svg-dev libqt6svg6
    fonts-liberation libical-dev pxlib-dev libsecret-1-dev libxlsxwriter-dev zlib1g-dev qt6-translations-l10n)
# What the tests add (./test): PDF to text (pdftotext), the desktop entry's and the metadata's
# validators, the second readers of the iCalendar and spreadsheet exports (Python), the CalDAV
# server the publish tests run, and openssl for their self-signed certificate.
TURNOLUX_TEST_PACKAGES=(poppler-utils desktop-file-utils appstream python3-icalendar python3-openpyxl radicale
    openssl)
# What the benchmark adds (./benchmark): Google Benchmark, gcal (the CSV case's reference) and a
# virtual X display for the start cases when no DISPLAY is given.
TURNOLUX_BENCH_PACKAGES=(libbenchmark-dev gcal xvfb xauth)
# What the Debian package adds (./package): dpkg-shlibdeps, which finds the package's dependencies.
TURNOLUX_PACKAGE_PACKAGES=(dpkg-dev)
# Only for the fuzz targets (fuzz/run, which .ci/run runs too): clang with its libFuzzer and
# sanitizer runtimes. The sanitizer build of the tests uses g++ alone.
TURNOLUX_CHECK_PACKAGES=(clang libclang-rt-14-dev)

# The packages named as arguments, or TURNOLUX_PACKAGES when none is named, that are not
# installed, one a line. dpkg-query is asked once for all of them (once per package took over a
# second on a busy machine).
turnolux_missing_packages() {
    local wanted=("$@")
    [ ${#wanted[@]} -gt 0 ] || wanted=("${TURNOLUX_PACKAGES[@]}")
    local installed
    installed="$(dpkg-query -W -f='${Package} ${Status}\n' "${wanted[@]}" 2>/dev/null | awk '/ install ok installed$/ {print $1}' || true)"
    local p
    for p in "${wanted[@]}"; do
        grep -qxF "$p" <<<"$installed" || echo "$p"
    done
}

# Installs the packages named as arguments, or TURNOLUX_PACKAGES when none is named, when any is
# missing. Returns 0 when it installed something, 1 when nothing was missing.
turnolux_install_missing() {
    local missing
    mapfile -t missing < <(turnolux_missing_packages "$@")
    [ ${#missing[@]} -gt 0 ] || return 1
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get -o DPkg::Lock::Timeout=600 update -q
    $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends "${missing[@]}"
}

# Installs the packages named as arguments, or TURNOLUX_PACKAGES when none is named, that are
# missing.
turnolux_install_packages() {
    turnolux_install_missing "$@" || true
}

# True when the folder given holds a configured build/ (a configure step that failed half-way
# leaves a cache but no build system).
turnolux_configured() {
    [ -f "$1/build/CMakeCache.txt" ] && { [ -f "$1/build/Makefile" ] || [ -f "$1/build/build.ninja" ]; }
}

# Configures build/ once (later builds re-run CMake by themselves when a CMakeLists.txt changes),
# then builds the targets named as arguments, or everything when none is named.
turnolux_build() {
    local top
    top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
    if ! turnolux_configured "$top"; then
        # Optimised as a release, at -O2 (-O3 builds slower for no gain a user sees), without
        # debug information, which costs a fifth of the build's compile time and most of its
        # link time; the sanitizer build (build-asan) keeps it for its reports.
        cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" \
            >/dev/null || return 1
    fi
    local targets=()
    [ $# -eq 0 ] || targets=(--target "$@")
    cmake --build "$top/build" -j "$(nproc)" "${targets[@]}"
}

# Builds the program alone, for ./run. When no file or folder the program is made from has
# changed since the last such build, neither the package manager nor the build tool is asked
# (their checks of an unchanged machine and tree take a second or more each on a busy machine).
# A folder's time changes when a file in it is added or removed, so those count as changes too.
# The packages are checked only when something is missing: when build/ was never configured, or
# when the configure or build step fails (a package may have been removed, or a new one is
# needed); then the build is tried once more if a package was installed.
turnolux_build_program() {
    local top
    top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
    local stamp="$top/build/program.stamp"
    local inputs=("$top/CMakeLists.txt" "$top/app" "$top/data" "$top/dialogs" "$top/lang" "$top/plan" "$top/sheet" "$top/store")
    if [ -f "$stamp" ] && [ -x "$top/build/bin/turnolux" ] \
        && [ -z "$(find "${inputs[@]}" -newer "$stamp" -print -quit)" ]; then
        return 0
    fi
    turnolux_configured "$top" || turnolux_install_packages
    # The stamp takes the time from before the build, so a file changed meanwhile counts next time.
    mkdir -p "$top/build"
    touch "$stamp.new"
    if ! turnolux_build turnolux; then
        turnolux_install_missing || return 1
        turnolux_build turnolux
    fi
    mv "$stamp.new" "$stamp"
}
