#!/bin/bash
# Makes the release in dist/:
#   quenhal-<version>-win32.zip   quenhal.exe (i686), README-ja.txt (the
#                                 instructions in Japanese), LICENSE.txt and
#                                 SHA256SUMS.txt, the text files in UTF-8
#                                 with a byte order mark and CR LF breaks
#                                 so that Notepad shows them right
#   quenhal-<version>-win32.zip.sha256
#   jconv_<version>_amd64.deb     jconv and its man page, for Debian 12
# The version is the CMake project's. The add-on is built twice, in two
# fresh build folders, and the two zips must be the same to the byte; the
# exe must carry the core's SSE2 paths and no build path. The .deb is
# installed with apt on a throwaway Debian 12 (debootstrap, then chroot),
# where jconv must print its version.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh

dist=dist
work=build/release
rm -rf "$work"
mkdir -p "$work" "$dist"
# The zip's file times: the commit's, so that every build of it agrees.
epoch=$(git log -1 --format=%ct 2>/dev/null || echo 0)

fail() {
    echo "release.sh: $*" >&2
    exit 1
}

# build N: the add-on alone, in a fresh folder of its own.
build() {
    cmake --preset win32 -B "$work/win32-$1" >/dev/null
    cmake --build "$work/win32-$1" -j2 --target quenhal
}

# The core's functions in the exe that use SSE2 compares, with their count.
sse2_functions() {
    i686-w64-mingw32-objdump -d -C --no-show-raw-insn "$1" | awk '
        /^[0-9a-f]+ <.*>:$/ { name = $0; sub(/^[0-9a-f]+ </, "", name); sub(/>:$/, "", name) }
        /\t(pcmpeqb|pmovmskb|pminub|pmaxub) / && name ~ /jconvert_internal::|DetectCode/ { n[name]++ }
        END { for (f in n) printf "%4d %s\n", n[f], substr(f, 1, 110) }' | sort -rn
}

# stage N: the zip's files from build N.
stage() {
    local dir=$work/stage-$1
    mkdir -p "$dir"
    # strip writes the time into the PE header, unless given one.
    SOURCE_DATE_EPOCH=0 i686-w64-mingw32-strip -o "$dir/quenhal.exe" "$work/win32-$1/app/quenhal.exe"
    notepad_text docs/README-ja.txt "$dir/README-ja.txt" bom
    notepad_text LICENSE "$dir/LICENSE.txt"
    (cd "$dir" && sha256sum quenhal.exe README-ja.txt LICENSE.txt | sed 's/$/\r/' >SHA256SUMS.txt)
}

# notepad_text IN OUT [bom]: CR LF breaks, and a byte order mark if asked.
notepad_text() {
    ! grep -q $'\r' "$1" || fail "$1 already has CR bytes"
    { [ "${3:-}" != bom ] || printf '\xEF\xBB\xBF'; sed 's/$/\r/' "$1"; } >"$2"
}

# zip_stage N ZIP: fixed order, times and modes; nothing else from the files.
zip_stage() {
    python3 - "$work/stage-$1" "$2" "$epoch" <<'EOF'
import sys, time, zipfile
stage, target, epoch = sys.argv[1], sys.argv[2], int(sys.argv[3])
when = time.gmtime(epoch)[:6]
with zipfile.ZipFile(target, "w") as z:
    for name in ("quenhal.exe", "README-ja.txt", "LICENSE.txt", "SHA256SUMS.txt"):
        info = zipfile.ZipInfo(name, date_time=when)
        info.create_system = 3
        info.external_attr = (0o100755 if name.endswith(".exe") else 0o100644) << 16
        info.compress_type = zipfile.ZIP_DEFLATED
        with open(f"{stage}/{name}", "rb") as f:
            z.writestr(info, f.read(), compresslevel=9)
EOF
}

for n in 1 2; do build "$n"; done
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$work/win32-1/CMakeCache.txt")
[ -n "$version" ] || fail "no project version in $work/win32-1/CMakeCache.txt"
echo "== quenhal $version"

echo "== the core's functions with SSE2 compares in the i686 exe (count, name)"
functions=$(sse2_functions "$work/win32-1/app/quenhal.exe")
[ -n "$functions" ] || fail "the i686 exe has no SSE2 compares in the core: is -msse2 gone?"
echo "$functions"

zip=$dist/quenhal-$version-win32.zip
for n in 1 2; do
    stage "$n"
    zip_stage "$n" "$work/quenhal-$n.zip"
done
for f in quenhal.exe README-ja.txt LICENSE.txt SHA256SUMS.txt; do
    cmp "$work/stage-1/$f" "$work/stage-2/$f" || fail "two builds differ in $f"
done
cmp "$work/quenhal-1.zip" "$work/quenhal-2.zip" || fail "two builds give different zips"
for path in "$PWD" "$work"; do
    ! grep -aqF "$path" "$work/stage-1/quenhal.exe" || fail "quenhal.exe holds the path $path"
done
cp "$work/quenhal-1.zip" "$zip"
(cd "$dist" && sha256sum "$(basename "$zip")" >"$(basename "$zip").sha256")
echo "== two builds, the same bytes"
unzip -lv "$zip"
cat "$zip.sha256"

echo "== jconv $version for Debian"
deb_build=$work/deb
cmake --preset native -B "$deb_build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$deb_build" -j2 --target jconv jconv_man_page
[ "$("$deb_build/tools/jconv/jconv" --version)" = "jconv $version" ] ||
    fail "jconv --version does not print jconv $version"
# The man page renders without a warning.
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings=all -E UTF-8 -l tools/jconv/jconv.1 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "jconv.1: $warnings"
(cd "$deb_build" && cpack -G DEB >/dev/null)
deb=$(ls "$deb_build"/jconv_"$version"_*.deb)
cp "$deb" "$dist/"
deb=$dist/$(basename "$deb")
dpkg-deb -I "$deb" | sed -n 's/^ \(Package\|Version\|Architecture\|Depends\):/\1:/p'
dpkg-deb -c "$deb" | awk '{ print $6 }'

echo "== installing $(basename "$deb") on a fresh Debian 12"
mirror=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE)' | awk '$2 == "bookworm" { print $1; exit }')
fresh=$(mktemp -d /var/tmp/jconv-deb-check.XXXXXX)
trap 'rm -rf --one-file-system "$fresh"' EXIT
debootstrap --variant=minbase bookworm "$fresh" "${mirror:-http://deb.debian.org/debian}" \
    >"$work/debootstrap.log" 2>&1 || fail "debootstrap failed, see $work/debootstrap.log"
cp "$deb" "$fresh/tmp/"
unshare --mount --propagation private /bin/bash -c '
    set -e
    mount -t proc proc "$1/proc"
    DEBIAN_FRONTEND=noninteractive chroot "$1" apt-get install -y -q "/tmp/$2" >"$3" 2>&1
    chroot "$1" jconv --version
    printf "\x1b\$B\x46\x7c\x4b\x5c\x38\x6c\x1b(B\n" | chroot "$1" jconv detect
    chroot "$1" test -f /usr/share/man/man1/jconv.1.gz' _ "$fresh" "$(basename "$deb")" \
    "$work/apt.log" >"$work/deb-check.txt" || fail "the .deb did not install and run, see $work/apt.log"
grep 'Setting up jconv' "$work/apt.log"
cat "$work/deb-check.txt"
[ "$(cat "$work/deb-check.txt")" = "jconv $version"$'\n'"jis" ] ||
    fail "the installed jconv does not print its version $version and detect JIS"
echo "== done: $zip, $deb"
