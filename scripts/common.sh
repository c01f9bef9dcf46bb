# Shared by scripts/run and scripts/test: install what is missing, then configure and build.
# Sourced, not run.

KIRUMEO_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Every Debian package the project needs to build, test and run.
KIRUMEO_PACKAGES=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-webengine-dev qt6-qpa-plugins qt6-translations-l10n libgl-dev
    libgtest-dev libgmock-dev libbenchmark-dev libicu-dev libgmp-dev
    clang libclang-rt-14-dev clang-format clang-tidy
    xvfb xauth xdotool xclip x11-utils imagemagick python3-xlib libxcb-damage0-dev openbox
    fonts-ipafont-gothic
    help2man dpkg-dev file lintian appstream desktop-file-utils man-db
    nlohmann-json3-dev qt6-l10n-tools qt6-tools-dev fonts-urw-base35
    chromium emscripten binaryen
)

kirumeo_missing_packages() {
    local pkg status
    for pkg in "${KIRUMEO_PACKAGES[@]}"; do
        status=$(dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null || true)
        [ "$status" = installed ] || printf '%s\n' "$pkg"
    done
}

kirumeo_install() {
    local missing
    mapfile -t missing < <(kirumeo_missing_packages)
    [ ${#missing[@]} -eq 0 ] && return 0

    echo "Installing: ${missing[*]}"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null 2>&1; then
            sudo=(sudo)
        else
            echo "error: these Debian packages are missing and I am neither root nor able to use sudo:" >&2
            echo "  ${missing[*]}" >&2
            echo "Install them as root (apt-get install ${missing[*]}) and run me again." >&2
            return 1
        fi
    fi
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q || return 1
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
        "${missing[@]}" || return 1
}

# kirumeo_configure DIR [cmake options...]: configure DIR once; later calls leave it as it is.
kirumeo_configure() {
    local dir=$1
    shift
    local options=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo)
    [ "${CI:-}" = true ] && options+=(-DKIRUMEO_WERROR=ON)
    if [ ! -f "$dir/build.ninja" ]; then
        cmake -S "$KIRUMEO_ROOT" -B "$dir" "${options[@]}" "$@" || return 1
    fi
}

# kirumeo_build DIR [cmake options...]: configure once, then build everything incrementally.
kirumeo_build() {
    local dir=$1
    kirumeo_configure "$@" || return 1
    cmake --build "$dir" --parallel "$(nproc)" || return 1
}

# kirumeo_build_targets DIR TARGET...: configure once, then build only the targets named.
kirumeo_build_targets() {
    local dir=$1
    shift
    kirumeo_configure "$dir" || return 1
    cmake --build "$dir" --parallel "$(nproc)" --target "$@" || return 1
}

# kirumeo_build_preset PRESET DIR: configure the preset (whose binaryDir is DIR) once, then
# build incrementally.
kirumeo_build_preset() {
    local preset=$1 dir=$2
    local options=()
    [ "${CI:-}" = true ] && options+=(-DKIRUMEO_WERROR=ON)
    if [ ! -f "$KIRUMEO_ROOT/$dir/build.ninja" ]; then
        (cd "$KIRUMEO_ROOT" && cmake --preset "$preset" "${options[@]}") || return 1
    fi
    (cd "$KIRUMEO_ROOT" && cmake --build --preset "$preset" --parallel "$(nproc)") || return 1
}

# kirumeo_node_modules: install the pinned node packages of tests/node (parsers, colour
# libraries, the browser driver) when they are missing or older than the lock file. Node.js
# itself comes with the machine.
kirumeo_node_modules() {
    local dir="$KIRUMEO_ROOT/tests/node"
    if ! command -v npm >/dev/null 2>&1; then
        echo "error: npm is missing; install Node.js 18 or later and run me again." >&2
        return 1
    fi
    if [ ! -f "$dir/node_modules/.package-lock.json" ] ||
        [ "$dir/package-lock.json" -nt "$dir/node_modules/.package-lock.json" ]; then
        (cd "$dir" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error) || return 1
    fi
}

# kirumeo_build_web DIR: configure DIR once with emscripten's toolchain for web/, then build
# the page into DIR/site. Emscripten's optimizer finds Debian's acorn through NODE_PATH; its
# system libraries come prebuilt in Debian's package, so no first-use build runs here.
kirumeo_build_web() {
    local dir=$1
    case ":${NODE_PATH:-}:" in
    *:/usr/share/nodejs:*) ;;
    *) export NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs ;;
    esac
    local options=(-G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel)
    [ "${CI:-}" = true ] && options+=(-DKIRUMEO_WERROR=ON)
    if [ ! -f "$dir/build.ninja" ]; then
        emcmake cmake -S "$KIRUMEO_ROOT/web" -B "$dir" "${options[@]}" || return 1
    fi
    cmake --build "$dir" --parallel "$(nproc)" || return 1
}
