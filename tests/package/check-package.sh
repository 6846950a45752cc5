#!/usr/bin/env bash
# Builds the Debian package from the build folder, checks it with lintian, unpacks it into a
# temporary folder and runs the unpacked programs there: orbelle-render on a file (the same
# bytes as the build's own), and the desktop program offscreen opening its help, which it must
# find inside the unpacked tree.
# Usage: check-package.sh BUILD_DIR SOURCE.wav BUILT_ORBELLE_RENDER
set -euo pipefail
build=$1
source=$2
built_render=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "check-package: $*" >&2
  exit 1
}

(cd "$build" && cpack -G DEB -B "$work/cpack" >"$work/cpack.log") || {
  cat "$work/cpack.log" >&2
  fail "cpack failed"
}
packages=("$work"/cpack/orbelle_*_amd64.deb)
[ ${#packages[@]} -eq 1 ] && [ -f "${packages[0]}" ] || fail "no single orbelle_<version>_amd64.deb"
deb=${packages[0]}

if ! lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1; then
  cat "$work/lintian.log" >&2
  fail "lintian reports errors"
fi

depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6widgets6 libqt6multimedia6 libc6; do
  [[ $depends == *"$library"* ]] || fail "Depends lacks $library: $depends"
done

dpkg-deb -x "$deb" "$work/root"
usr=$work/root/usr
for file in bin/orbelle bin/orbelle-render share/applications/orbelle.desktop \
  share/icons/hicolor/scalable/apps/orbelle.svg share/orbelle/orbelle.html \
  share/doc/orbelle/copyright; do
  [ -s "$usr/$file" ] || fail "the package lacks /usr/$file"
done
ls "$usr"/share/metainfo/*.metainfo.xml >/dev/null 2>&1 || fail "the package lacks its metainfo"
# Each icon is a PNG of its own size: the width and the height in its header.
for size in 16 22 24 32 48 64 128 256; do
  icon=$usr/share/icons/hicolor/${size}x${size}/apps/orbelle.png
  [ -s "$icon" ] || fail "the package lacks the ${size} px icon"
  read -r w0 w1 w2 w3 h0 h1 h2 h3 < <(od -An -tu1 -j16 -N8 "$icon")
  width=$(((w0 << 24) | (w1 << 16) | (w2 << 8) | w3))
  height=$(((h0 << 24) | (h1 << 16) | (h2 << 8) | h3))
  [ "$width" -eq "$size" ] && [ "$height" -eq "$size" ] ||
    fail "the ${size} px icon is ${width}x${height}"
done

cd "$work"
"$usr/bin/orbelle-render" street-echo "$source" packaged.wav --delay2 5 ||
  fail "the unpacked orbelle-render failed"
"$built_render" street-echo "$source" built.wav --delay2 5
cmp packaged.wav built.wav || fail "the unpacked orbelle-render writes other bytes"

help=$(ORBELLE_SELF_CHECK=help QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES='qt.qpa.*=false' \
  "$usr/bin/orbelle" 2>"$work/help.log") || {
  cat "$work/help.log" >&2
  fail "the unpacked desktop program found no help"
}
[[ $help == "$usr/share/orbelle/"* ]] || fail "the unpacked program showed $help, not its own help"
echo "check-package: $(basename "$deb") is whole and runs where it is unpacked"
