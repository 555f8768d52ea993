# Sourced by scripts/run, scripts/test, scripts/build-release and .ci/run:
# installs the Debian packages the build, the tests and the application need,
# when any is missing (quiet when everything is present), and picks the unity
# grouping of a build.

VELMORA_PACKAGES=(
  g++ cmake ninja-build ccache pkg-config lld
  qt6-base-dev qt6-base-dev-tools qt6-websockets-dev qt6-httpserver-dev qt6-charts-dev
  qt6-svg-dev qt6-multimedia-dev qt6-webengine-dev qt6-webchannel-dev
  qt6-qpa-plugins qt6-wayland qt6-image-formats-plugins
  qcoro-qt6-dev libssl-dev libbenchmark-dev libglib2.0-dev
  fonts-noto-cjk fonts-noto-color-emoji breeze-icon-theme qt6-translations-l10n gstreamer1.0-libav gstreamer1.0-plugins-good
)

velmora_install_deps() {
  local missing=()
  local pkg
  for pkg in "${VELMORA_PACKAGES[@]}" "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$pkg")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0

  echo "Installing missing packages: ${missing[*]}"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
  fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
}

# The unity grouping a build uses (see cmake/Unity.cmake): VELMORA_UNITY_COARSE
# when set, else coarse (fewer, bigger groups) on four cores or fewer, where a
# build from scratch is quicker so.
velmora_unity_coarse() {
  if [ -n "${VELMORA_UNITY_COARSE:-}" ]; then
    echo "$VELMORA_UNITY_COARSE"
  elif [ "$(nproc)" -le 4 ]; then
    echo ON
  else
    echo OFF
  fi
}
