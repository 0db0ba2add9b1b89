# Sourced by run.sh, test.sh and .ci/run: installs the Debian packages that are missing
# (flarewick_install PACKAGE...) and configures and builds trees.

flarewick_install() {
    local missing=()
    local package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    if ! command -v apt-get >/dev/null 2>&1; then
        echo "flarewick: these packages are missing and there is no apt-get to install them: ${missing[*]}" >&2
        return 1
    fi
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null 2>&1; then
            echo "flarewick: missing packages (${missing[*]}); run as root or install sudo" >&2
            return 1
        fi
        sudo=(sudo)
    fi
    echo "flarewick: installing ${missing[*]}" >&2
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# What building needs.
FLAREWICK_BUILD_PACKAGES=(g++ make cmake libwxgtk3.2-dev)
# What the tests need on top: GoogleTest, a virtual X server, GTK's SVG icon loader,
# clang with its libFuzzer runtime for the fuzz smoke test, the desktop-file and
# packaging checkers (lintian for the Debian package), Google Benchmark, a window
# manager, xdotool and xclip for the tests that drive the real editor; Chromium,
# poppler's tools and the fonts the show plan's HTML names, to open that HTML, print it
# and read the PDF back.
FLAREWICK_TEST_PACKAGES=(libgtest-dev xvfb xauth librsvg2-common clang libclang-rt-14-dev
    desktop-file-utils appstream shared-mime-info libglib2.0-bin libxml2-utils imagemagick dpkg-dev file lintian
    libbenchmark-dev openbox xdotool xclip chromium poppler-utils fonts-liberation)

# Configures a tree: flarewick_configure DIR [CMAKE ARGS...]
flarewick_configure() {
    local dir=$1
    shift
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
}

# Configures and builds a tree, every target of it: flarewick_build DIR [CMAKE ARGS...]
flarewick_build() {
    flarewick_configure "$@"
    cmake --build "$1" -j "$(nproc)"
}
