#!/usr/bin/env bash
# Builds the Debian packages from the build folder and checks each as a user of it would: its
# control fields (dpkg -I), what it depends on (the command line without Qt), lintian at its
# most pedantic with no tag left but the explained overrides, hardened binaries without
# .comment, and that together they hold every file the build installs. Then runs the unpacked
# programs: orbelle-render on a file (the same bytes as the build's own), and the desktop
# program offscreen opening its help, which it must find inside the unpacked tree.
# Usage: check-package.sh BUILD_DIR SOURCE.wav BUILT_ORBELLE_RENDER
set -euo pipefail
build=$1
source=$2
built_render=$3

. "$(dirname "$0")/scratch.sh"

(cd "$build" && cpack -G DEB -B "$work/cpack" >"$work/cpack.log") || {
  cat "$work/cpack.log" >&2
  fail "cpack failed"
}
version=$(dpkg-deb -f "$work"/cpack/orbelle-render_*_amd64.deb Version) ||
  fail "no orbelle-render package"
expected=(orbelle-render orbelle)
# The plug-in's package exists where the build made its bundle.
[ -e "$work/cpack/orbelle-lv2_${version}_amd64.deb" ] && expected+=(orbelle-lv2)
built=$(cd "$work/cpack" && ls ./*.deb | sort)
wanted=$(for package in "${expected[@]}"; do echo "./${package}_${version}_amd64.deb"; done | sort)
[ "$built" = "$wanted" ] || fail "cpack made $(echo $built), not $(echo $wanted)"

field() { dpkg-deb -f "$work/cpack/$1_${version}_amd64.deb" "$2"; }
for package in "${expected[@]}"; do
  deb=$work/cpack/${package}_${version}_amd64.deb
  [ "$(field "$package" Package)" = "$package" ] || fail "$package: Package is $(field "$package" Package)"
  [ "$(field "$package" Section)" = sound ] || fail "$package: Section is $(field "$package" Section)"
  [ "$(field "$package" Description | wc -l)" -ge 3 ] || fail "$package: no long description"
  homepage=$(field "$package" Homepage)
  [[ $homepage != *example* ]] || fail "$package: Homepage $homepage is no real address"
  grep -q '^License: Expat' <(dpkg-deb --fsys-tarfile "$deb" |
    tar -xO "./usr/share/doc/$package/copyright") || fail "$package: the copyright file names no licence"
  # Every tag is a finding; only an override, with its reason beside it, may stand.
  lintian -i -I --pedantic "$deb" >"$work/lintian.log" 2>&1 || true
  if grep -Eq '^[EWIPXC]: ' "$work/lintian.log"; then
    cat "$work/lintian.log" >&2
    fail "$package: lintian reports tags"
  fi
  dpkg-deb -x "$deb" "$work/root"
done

render_depends=$(field orbelle-render Depends)
for library in libc6 libstdc++6; do
  [[ $render_depends == *"$library"* ]] || fail "orbelle-render's Depends lacks $library: $render_depends"
done
[[ $render_depends != *qt* && $render_depends != *font* ]] ||
  fail "orbelle-render depends on the desktop's libraries: $render_depends"
desktop_depends=$(field orbelle Depends)
for library in "orbelle-render (= $version)" libqt6widgets6 libqt6multimedia6; do
  [[ $desktop_depends == *"$library"* ]] || fail "orbelle's Depends lacks $library: $desktop_depends"
done

# The packages together hold what the build installs, each file in one of them.
DESTDIR=$work/installed cmake --install "$build" --prefix /usr >/dev/null
installed=$(cd "$work/installed" && find . -type f ! -path './usr/share/doc/*' \
  ! -path './usr/share/lintian/*' | sort)
packaged=$(for package in "${expected[@]}"; do
  dpkg-deb -c "$work/cpack/${package}_${version}_amd64.deb" | awk '$1 !~ /^d/ { print $6 }'
done | grep -v -e '^\./usr/share/doc/' -e '^\./usr/share/lintian/' | sort)
[ "$installed" = "$(uniq <<<"$packaged")" ] && [ "$packaged" = "$(uniq <<<"$packaged")" ] ||
  fail "the packages do not hold the installed files once each: $(diff <(echo "$installed") <(echo "$packaged"))"

usr=$work/root/usr
for file in bin/orbelle bin/orbelle-render share/applications/orbelle.desktop \
  share/icons/hicolor/scalable/apps/orbelle.svg share/orbelle/orbelle.html \
  share/man/man1/orbelle-render.1.gz share/man/man1/orbelle.1.gz \
  share/bash-completion/completions/orbelle-render share/zsh/vendor-completions/_orbelle-render; do
  [ -s "$usr/$file" ] || fail "the packages lack /usr/$file"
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

# What Debian 12's dpkg-buildflags gives; control-flow protection is not among its flags.
for program in "$usr/bin/orbelle-render" "$usr/bin/orbelle"; do
  hardening-check --nocfprotection "$program" >"$work/hardening.log" 2>&1 || {
    cat "$work/hardening.log" >&2
    fail "$(basename "$program") is not hardened"
  }
  ! readelf -S "$program" | grep -q '\.comment' || fail "$(basename "$program") keeps .comment"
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
echo "check-package: ${expected[*]} are whole, clean and run where they are unpacked"
