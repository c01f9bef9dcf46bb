# Shared by scripts/run, scripts/test, scripts/package and scripts/fuzz: install what is
# missing, then configure and build through the presets of CMakePresets.json. Sourced, not run.

KIRUMEO_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# The Debian packages that building and running the two programs need (scripts/run).
KIRUMEO_PACKAGES=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-webengine-dev qt6-qpa-plugins qt6-translations-l10n libgl-dev libicu-dev
    fonts-ipafont-gothic
    nlohmann-json3-dev libgumbo-dev qt6-l10n-tools qt6-tools-dev
)
# What the tests need beyond those (scripts/test): the test frameworks and benchmarks, the
# readers the cross-checks compare with (GMP's exact arithmetic, YAML parsers), clang
# and its tools, git (the format check lists the sources with it), the X server and its
# clients for the end-to-end scenarios, the package checks (with zsh and fish, which try their
# completions), the fonts a desktop has (the web page's browser test draws its text in
# DejaVu), and node with npm, the browser and the compiler of the web page's tests.
KIRUMEO_TEST_PACKAGES=(
    libgtest-dev libgmock-dev libbenchmark-dev libgmp-dev libyaml-cpp-dev python3-yaml
    clang libclang-rt-14-dev clang-format clang-tidy-22 git
    xvfb xauth xdotool xclip x11-utils imagemagick python3 python3-xlib libxcb-damage0-dev openbox
    strace dbus-x11
    dpkg-dev file lintian appstream desktop-file-utils man-db mandoc zsh fish
    fonts-urw-base35 fonts-dejavu-core
    nodejs npm chromium emscripten binaryen
)
# What making the Debian packages needs beyond building (scripts/package): dpkg-shlibdeps,
# which finds the libraries' packages and reads the programs with file, and git for the date
# of the last commit.
KIRUMEO_PACKAGE_PACKAGES=(dpkg-dev file git)

# kirumeo_missing_packages PACKAGE...: those of the packages that are neither installed nor
# provided by an installed package (Node.js from elsewhere may bring its own npm, say).
kirumeo_missing_packages() {
    local -A present=()
    local status package provides name names
    while IFS=$'\t' read -r status package provides; do
        [ "$status" = installed ] || continue
        present[$package]=1
        IFS=, read -ra names <<<"$provides"
        for name in "${names[@]}"; do
            name=${name%%(*}
            name=${name// /}
            [ -z "$name" ] || present[$name]=1
        done
    done < <(dpkg-query -W -f='${db:Status-Status}\t${Package}\t${Provides}\n' 2>/dev/null)
    for package in "$@"; do
        [ -n "${present[$package]:-}" ] || printf '%s\n' "$package"
    done
}

# kirumeo_install [--tests | --package]: installs what is missing of KIRUMEO_PACKAGES, and with
# --tests of KIRUMEO_TEST_PACKAGES too, with --package of KIRUMEO_PACKAGE_PACKAGES.
kirumeo_install() {
    local wanted=("${KIRUMEO_PACKAGES[@]}")
    case ${1:-} in
    --tests) wanted+=("${KIRUMEO_TEST_PACKAGES[@]}") ;;
    --package) wanted+=("${KIRUMEO_PACKAGE_PACKAGES[@]}") ;;
    esac
    kirumeo_install_packages "${wanted[@]}"
}

# kirumeo_install_packages PACKAGE...: installs those of the packages that are missing, as
# root or through sudo.
kirumeo_install_packages() {
    local missing
    mapfile -t missing < <(kirumeo_missing_packages "$@")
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

# The dates that the manual pages, the metadata and the changelog carry: the last commit's
# time, so the same sources give the same files.
if [ -z "${SOURCE_DATE_EPOCH:-}" ] && epoch=$(git -C "$KIRUMEO_ROOT" log -1 --format=%ct 2>/dev/null) &&
    [ -n "$epoch" ]; then
    export SOURCE_DATE_EPOCH=$epoch
fi

# kirumeo_configure PRESET [cmake options...]: configures the tree of a preset of
# CMakePresets.json (dev: build/, asan: build-asan/, package: build-package/); under CI=true
# warnings are errors. Run every time: it is quick when nothing changed, and keeps the tree as
# the preset describes it.
kirumeo_configure() {
    local preset=$1
    shift
    local options=()
    [ "${CI:-}" = true ] && options+=(-DKIRUMEO_WERROR=ON)
    (cd "$KIRUMEO_ROOT" && cmake --preset "$preset" "${options[@]}" "$@" >/dev/null) || return 1
}

# kirumeo_build PRESET [TARGET...]: configures the preset's tree and builds it incrementally,
# everything or the targets named.
kirumeo_build() {
    kirumeo_configure "$1" || return 1
    kirumeo_compile "$@"
}

# kirumeo_compile PRESET [TARGET...]: builds the preset's tree as it is configured (no new
# configure step, which would bring back the preset's options), everything or the targets.
kirumeo_compile() {
    local preset=$1
    shift
    local targets=()
    [ $# -gt 0 ] && targets=(--target "$@")
    (cd "$KIRUMEO_ROOT" && cmake --build --preset "$preset" --parallel "$(nproc)" "${targets[@]}") ||
        return 1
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
