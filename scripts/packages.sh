# Sourced by the set-up scripts: installs the Debian packages that are missing.
# Idempotent: nothing is fetched when everything is present.
need_packages() {
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq
        apt-get install -y -qq --no-install-recommends "${missing[@]}"
    fi
}

BUILD_PACKAGES=(build-essential cmake g++ qt6-base-dev libgtest-dev googletest libbenchmark-dev
                fonts-dejavu-core)
TEST_PACKAGES=(xvfb xauth x11-utils xdotool clang-14 clang-format-14 libclang-rt-14-dev librsvg2-bin locales
               fluxbox wmctrl imagemagick python3
               lintian desktop-file-utils shared-mime-info xdg-utils libglib2.0-bin appstream man-db groff-base dpkg-dev file
               python3-jsonschema bash-completion zsh fish)
# The Windows cross build and its tests under Wine, the installer and its signature.
WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix wine wine64 nsis osslsigncode openssl python3)
# The ARM64 cross build and its tests under user-mode emulation; GoogleTest is
# built for it from the googletest sources.
ARM64_PACKAGES=(g++-aarch64-linux-gnu libc6-dev-arm64-cross qemu-user)
# The browser edition: the core built with emscripten, tested under Node.
WEB_PACKAGES=(emscripten nodejs)
# The page's tests in three engines: Chromium and Firefox driven by puppeteer-core
# and axe-core (from npm, with the npm that nodejs brings), WebKit's MiniBrowser
# through WebKitWebDriver under Xvfb; unzip reads back the page's zip.
BROWSER_TEST_PACKAGES=(chromium firefox-esr webkit2gtk-driver xvfb unzip)
