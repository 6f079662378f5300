# Shared by scripts/run and scripts/test: install what is missing, then build.
set -euo pipefail

QV_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
QV_BUILD="${QV_BUILD:-$QV_ROOT/build}"

# The compiler cache hashes paths relative to the checkout; a source that uses the shared
# precompiled header hits only in the checkout that built it (the header names its folder).
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$QV_ROOT}" CCACHE_NOHASHDIR=1
# A source compiled with the shared precompiled header is cached from the compiler's own list of
# what it read (depend mode): ccache's preprocessor run cannot take that header's place.
export CCACHE_DEPEND=1 CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros}"

qv_install_packages() {
    local wanted missing=()
    wanted=$(grep -vE '^\s*(#|$)' "$QV_ROOT/scripts/packages.txt")
    for pkg in $wanted; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' ||
            missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# qv_build [TARGET...]: configures once, then builds the targets named (all when none are).
qv_build() {
    local gen=() launcher=() targets=()
    [ $# -gt 0 ] && targets=(--target "$@")
    command -v ninja >/dev/null && gen=(-G Ninja)
    command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    if [ ! -f "$QV_BUILD/CMakeCache.txt" ]; then
        # clang, whose precompiled header every target shares (cmake/QuorvanePch.cmake).
        CC="${CC:-clang}" CXX="${CXX:-clang++}" cmake -S "$QV_ROOT" -B "$QV_BUILD" "${gen[@]}" \
            "${launcher[@]}" -DCMAKE_BUILD_TYPE="${QV_BUILD_TYPE:-RelWithDebInfo}"
    fi
    cmake --build "$QV_BUILD" --parallel "$(nproc)" "${targets[@]}"
}
