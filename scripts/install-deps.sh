#!/usr/bin/env bash
# Installs, through apt-get, the Debian packages that this machine does not have yet: with
# --desktop only what building and running the desktop program needs, otherwise also every
# tool of the tests. Safe to run again: it installs nothing when all are present. Without root
# and without sudo it names the apt-get line to run and exits 1.
set -euo pipefail

desktop_packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-multimedia-dev libgl-dev qt6-tools-dev qt6-l10n-tools
  qt6-translations-l10n qt6-wayland fonts-ipafont-gothic libsndfile1-dev
  lv2-dev
)
test_packages=(
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  locales libc-l10n groff-base man-db
  xvfb xauth imagemagick
  pulseaudio pulseaudio-utils
  sox ffmpeg clang libclang-rt-14-dev clang-format
  appstream desktop-file-utils lintian devscripts bash-completion zsh bsdextrautils
  openssh-server openssh-client parallel rsync
  liblilv-dev lilv-utils sordi
  sndfile-programs flac vorbis-tools opus-tools mpg123 lame
)

packages=("${desktop_packages[@]}")
case "${1:-}" in
  --desktop) ;;
  "") packages+=("${test_packages[@]}") ;;
  *)
    echo "usage: scripts/install-deps.sh [--desktop]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

install_line="apt-get update && apt-get install -y --no-install-recommends ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "These packages are missing: ${missing[*]}" >&2
    echo "Run as root, then start this script again:" >&2
    echo "  $install_line" >&2
    exit 1
  fi
  sudo_cmd=(sudo)
fi
echo "Installing: ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
