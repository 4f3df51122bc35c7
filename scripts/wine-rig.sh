#!/bin/bash
# The Wine rig: runs this build's Windows programs under Wine 10 from a
# Debian 13 chroot (Debian 12's Wine 8 does not draw a window that another
# process docks into the host), on one X display, in one fresh prefix.
#
#   setup [--win32]   build the chroot, or reuse a finished one; --win32
#                     adds the 32-bit Wine and registers qemu-i386 with
#                     binfmt_misc
#   test              build win32 and win64, bring the rig up on a private
#                     Xvfb, run build/win64's ctest entries labelled "wine",
#                     bring it down; prints how long each step took
#   up [--xvfb] [--win32]
#                     bring the rig up for this work tree: the chroot with
#                     its mounts, a display ($DISPLAY when there is one,
#                     unless --xvfb; else a private Xvfb), a fresh prefix and
#                     a running wineserver; --win32 makes it a 32-bit prefix
#                     for i686 programs (run under qemu, slowly)
#   wine EXE ARGS...  run a Windows program in the rig and pass on its exit
#                     code (ctest uses this as the emulator of the tests)
#   exec CMD ARGS...  run a command inside the chroot with the rig's
#                     environment (e.g. "exec wineserver -w")
#   x CMD ARGS...     run a command of this machine on the rig's display
#                     (e.g. "x xdotool click 1")
#   screenshot FILE   save the rig's whole screen as a PNG
#   winpath PATH      print PATH as Wine sees it (Z:\...), for arguments
#   down              stop what "up" started and drop its mounts
#
# A demo: up; wine refhost.exe --addon "$(winpath quenhal.exe)" --start-addon &;
# screenshot shot.png; down.
#
# Environment: QUENHAL_CHROOT, the chroot (default /var/lib/quenhal/trixie,
# outside the work tree so that every clone on the machine shares it);
# QUENHAL_RIG, the state folder of a rig that is up (default
# build/wine-rig, "test" uses build/wine-rig-test); WINEDEBUG and
# QUENHAL_WAIT_SCALE (the Wine tests' waits multiplied) pass through.
#
# The mounts live in a private mount namespace held open by one sleeping
# process: other users of the shared chroot never see them, the chroot never
# holds a mount that removing it could follow, and "down" ends them by ending
# every process of that namespace.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd -P)
CHROOT=${QUENHAL_CHROOT:-/var/lib/quenhal/trixie}
READY=$CHROOT/.quenhal-ready
TEMPLATE=/var/cache/quenhal/prefix-3 # inside the chroot; bumped when its making changes
TEMPLATE_WIN32=prefix-win32-1        # in the 32-bit rig's state folder, likewise
# fonts-wine holds Marlett, without which caption buttons show as letters.
PACKAGES=(wine wine64 fonts-wine fonts-ipafont-gothic locales xauth)
# The 32-bit rig, for the i686 release build. The kernel here runs no 32-bit
# code, so the chroot's i386 Wine runs under qemu-i386, which binfmt_misc
# starts for every i386 program (Wine starts further processes itself).
# Debian 13's qemu, not the machine's 7.2: that one walks its page table a
# page at a time for each of Wine's large address reservations, and takes
# minutes to start each Wine process (4.5 min for a "cmd /c echo", against
# 2 s). The wineserver stays the native 64-bit one, which serves 32-bit
# programs too. The packages have a marker of their own: the 64-bit rig's
# list and marker stay as they are for everyone who shares the chroot.
READY_I386=$CHROOT/.quenhal-ready-i386
PACKAGES_I386=(wine32:i386 libwine:i386 qemu-user)
QEMU_I386=$CHROOT/usr/bin/qemu-i386

say() { echo "wine-rig: $*" >&2; }
die() {
    say "$*"
    exit 1
}
now() { date +%s.%N; }
since() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.1f s", b - a }'; }

# Polls for up to $1 seconds until the rest of the line succeeds.
wait_until() {
    local limit=$1 i
    shift
    for ((i = 0; i < limit * 10; i++)); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

# The Debian mirror this machine's apt uses, from either sources format.
apt_mirror() {
    local m
    m=$(awk '
        function check(k, u) {
            if (suites ~ /(^| )[a-z]+( |$)/) {
                split(uris, u, " ")
                for (k in u) if (u[k] ~ /\/debian\/?$/) { print u[k]; found = 1; exit }
            }
            uris = suites = ""
        }
        FNR == 1 { check() }
        /^deb / { line = $0; sub(/\[[^]]*\]/, "", line); split(line, f, " ")
                  if (f[3] !~ /-/ && f[2] ~ /\/debian\/?$/) { print f[2]; found = 1; exit } }
        /^URIs:/ { uris = $0; sub(/^URIs: */, "", uris) }
        /^Suites:/ { suites = $0; sub(/^Suites: */, "", suites) }
        /^[ \t]*$/ { check() }
        END { if (!found) check() }' /etc/apt/sources.list /etc/apt/sources.list.d/*.list \
        /etc/apt/sources.list.d/*.sources 2>/dev/null || true)
    echo "${m:-http://deb.debian.org/debian}"
}

# Lazily unmounts whatever is mounted at or below $1 in this namespace.
unmount_under() {
    local m
    for m in $(awk -v d="$1" '$2 == d || index($2, d "/") == 1 { print $2 }' /proc/self/mounts |
        sort -r); do
        umount -l "$m" || true
    done
}

# Installs the packages into the chroot and makes the Japanese locale.
install_packages() {
    local t0
    t0=$(now)
    say "installing ${PACKAGES[*]}"
    # Inside a private namespace, the mounts apt needs cannot outlive it.
    unshare --mount --propagation private /bin/bash -c '
        set -e
        mount -t proc proc "$1/proc"
        chroot "$1" apt-get update -q
        DEBIAN_FRONTEND=noninteractive chroot "$1" apt-get install -y -q \
            --no-install-recommends "${@:2}"
        chroot "$1" apt-get clean
        sed -i "s/^# *ja_JP.UTF-8/ja_JP.UTF-8/" "$1/etc/locale.gen"
        chroot "$1" locale-gen' _ "$CHROOT" "${PACKAGES[@]}" >>"$CHROOT.log" 2>&1 ||
        die "installing into the chroot failed, see $CHROOT.log"
    say "installed in $(since "$t0")"
}

cmd_setup() {
    mkdir -p "$(dirname "$CHROOT")"
    (
        flock 9
        # The marker, written last, names the packages of a finished chroot;
        # one made with an older list only gets what is new.
        if [ -f "$READY" ]; then
            if [ "$(cat "$READY")" != "${PACKAGES[*]}" ]; then
                install_packages
                echo "${PACKAGES[*]}" >"$READY"
            fi
            say "reusing the chroot $CHROOT"
            exit 0
        fi
        if [ -e "$CHROOT" ]; then
            say "removing a half-made chroot $CHROOT"
            unmount_under "$CHROOT"
            rm -rf --one-file-system "$CHROOT"
        fi
        local mirror t0
        mirror=$(apt_mirror)
        t0=$(now)
        say "debootstrap trixie from $mirror into $CHROOT"
        unshare --mount --propagation private \
            debootstrap --variant=minbase trixie "$CHROOT" "$mirror" >"$CHROOT.log" 2>&1 ||
            die "debootstrap failed, see $CHROOT.log"
        say "debootstrap took $(since "$t0")"
        printf '#!/bin/sh\nexit 101\n' >"$CHROOT/usr/sbin/policy-rc.d" # start no services
        chmod +x "$CHROOT/usr/sbin/policy-rc.d"
        install_packages
        echo "${PACKAGES[*]}" >"$READY"
    ) 9>"$CHROOT.lock"
}

# binfmt_misc runs i386 programs with the chroot's qemu-i386; the F flag
# opens it at once, so that it serves programs inside the chroot and out.
# Registered for the machine under a name of its own, and left there: it only
# lets i386 programs run, which they cannot otherwise.
register_qemu_i386() {
    local misc=/proc/sys/fs/binfmt_misc entry=quenhal-i386
    [ -x "$QEMU_I386" ] || die "the chroot has no qemu-i386; run: $0 setup --win32"
    [ -f "$misc/register" ] || mount -t binfmt_misc binfmt_misc "$misc" ||
        die "cannot mount binfmt_misc at $misc"
    if [ -f "$misc/$entry" ]; then
        grep -qx enabled "$misc/$entry" && grep -qx "interpreter $QEMU_I386" "$misc/$entry" &&
            grep -q '^flags:.*F' "$misc/$entry" && return 0
        echo -1 >"$misc/$entry" # made otherwise: made again
    fi
    local magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
    local mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
    printf ':%s:M::%s:%s:%s:F' "$entry" "$magic" "$mask" "$QEMU_I386" >"$misc/register" \
        2>/dev/null || [ -f "$misc/$entry" ] || die "cannot register qemu-i386 with binfmt_misc"
}

# The i386 Wine beside the 64-bit one, at the very version of the 64-bit
# packages, so that installing it never changes what the 64-bit rig runs.
install_i386_packages() {
    local t0 version pkgs=() p
    t0=$(now)
    version=$(chroot "$CHROOT" dpkg-query -W -f='${Version}' wine64) ||
        die "the chroot has no wine64"
    for p in "${PACKAGES_I386[@]}"; do
        case $p in *:i386) p+="=$version" ;; esac
        pkgs+=("$p")
    done
    say "installing ${pkgs[*]}"
    unshare --mount --propagation private /bin/bash -c '
        set -e
        mount -t proc proc "$1/proc"
        chroot "$1" dpkg --add-architecture i386
        chroot "$1" apt-get update -q
        DEBIAN_FRONTEND=noninteractive chroot "$1" apt-get install -y -q \
            --no-install-recommends --no-remove "${@:2}"
        chroot "$1" apt-get clean' _ "$CHROOT" "${pkgs[@]}" >>"$CHROOT.log" 2>&1 ||
        die "installing the i386 packages failed, see $CHROOT.log"
    say "installed in $(since "$t0")"
}

cmd_setup_win32() {
    (
        flock 9
        [ -f "$READY_I386" ] && [ "$(cat "$READY_I386")" = "${PACKAGES_I386[*]}" ] && exit 0
        install_i386_packages
        echo "${PACKAGES_I386[*]}" >"$READY_I386"
    ) 9>"$CHROOT.lock"
    register_qemu_i386
    say "the chroot has the i386 Wine"
}

state_dir() { echo "${QUENHAL_RIG:-$ROOT/build/wine-rig}"; }

# Reads the state of the rig that is up; fails when there is none.
load_state() {
    STATE=$(state_dir)
    [ -f "$STATE/env" ] || die "the rig is not up (no $STATE/env); run: $0 up"
    # shellcheck source=/dev/null
    . "$STATE/env"
    set_arch "${ARCH:-win64}"
    alive "$HOLDER" sleep || die "the rig's namespace is gone; run: $0 down; $0 up"
}

# True when pid $1 runs and is the program $2, not a reused pid.
alive() { [ -n "$1" ] && [ "$(cat "/proc/$1/comm" 2>/dev/null)" = "$2" ]; }
gone() { ! alive "$@"; }

# The processes in the rig's mount namespace ($NS, its inode number).
ns_pids() {
    [ "$NS" != "$(stat -L -c %i /proc/self/ns/mnt)" ] || return 0
    ps -e -o pid=,mntns= | awk -v ns="$NS" '$2 == ns { print $1 }'
}
no_ns_pids() { [ -z "$(ns_pids)" ]; }

# Runs a command inside the rig's namespace and chroot, in the current folder
# when the chroot has it (the work tree is mounted at the same path).
in_rig() {
    local dir=/
    case $PWD/ in "$ROOT"/*) dir=$PWD ;; esac
    nsenter -t "$HOLDER" -m -- chroot "$CHROOT" /usr/bin/env -i -C "$dir" \
        HOME=/root USER=root PATH=/usr/lib/wine:/usr/bin:/bin:/usr/sbin:/sbin \
        LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 DISPLAY="$XDISPLAY" XAUTHORITY="$XAUTH" \
        WINEPREFIX="$PREFIX" WINEDEBUG="${WINEDEBUG:--all}" \
        WINEDLLOVERRIDES="mscoree,mshtml=" "${ARCH_ENV[@]}" \
        ${QUENHAL_WAIT_SCALE:+QUENHAL_WAIT_SCALE="$QUENHAL_WAIT_SCALE"} "$@"
}

# What differs between the two rigs: the loader that runs a program, and the
# environment that goes with it.
set_arch() {
    ARCH=$1
    if [ "$ARCH" = win32 ]; then
        LOADER=wine
        ARCH_ENV=(WINEARCH=win32)
    else
        LOADER=wine64
        ARCH_ENV=()
    fi
}
set_arch win64

# A ready prefix with the no-window-manager fix, made once per chroot (the
# 32-bit one once per state folder): copying it takes a second, making a
# prefix takes 5 to 16 (the 32-bit one, emulated, about 40). Prints the
# template's path as seen from here.
ensure_template() {
    if [ "$ARCH" = win32 ]; then
        # Kept in the state folder (inside the work tree, which the rig
        # mounts at the same path), not in the shared chroot.
        make_template "$STATE/$TEMPLATE_WIN32" "$STATE/$TEMPLATE_WIN32" "$STATE.lock"
        echo "$STATE/$TEMPLATE_WIN32"
    else
        make_template "$CHROOT$TEMPLATE" "$TEMPLATE" "$CHROOT.lock"
        echo "$CHROOT$TEMPLATE"
    fi
}

# Makes the template once: its path from here ($1) and inside the rig ($2),
# under the lock $3.
make_template() {
    (
        flock 9
        [ -d "$1" ] && exit 0
        local t0
        t0=$(now)
        say "making the prefix template ($ARCH)"
        rm -rf "$1.new"
        mkdir -p "$(dirname "$1")"
        PREFIX=$2.new
        in_rig "$LOADER" wineboot -i >/dev/null 2>&1 || true
        # Without a window manager every hide or destroy of a top-level
        # window waits 2 s for a state change that never comes.
        in_rig "$LOADER" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null
        # The forms ask for the usual Japanese UI font, and Wine's captions,
        # menus and boxes fall back on the system's Japanese UI font for the
        # characters that Tahoma lacks; IPA's proportional Gothic stands in
        # for both.
        local font
        for font in 'ＭＳ Ｐゴシック' 'MS UI Gothic'; do
            in_rig "$LOADER" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$font" \
                /d 'IPAPGothic' /f >/dev/null
        done
        in_rig wineserver -w
        [ -f "$1.new/user.reg" ] || die "wineboot made no prefix"
        mv "$1.new" "$1"
        say "made the prefix template in $(since "$t0")"
    ) 9>"$3"
}

# Written as soon as each part runs, so that "down" finds all of them.
write_state() {
    printf 'HOLDER=%q\nNS=%q\nXVFB=%q\nXDISPLAY=%q\nXAUTH=%q\nPREFIX=%q\nARCH=%q\n' \
        "${HOLDER:-}" "${NS:-}" "$XVFB" "$XDISPLAY" "$XAUTH" "$STATE/prefix" "$ARCH" >"$STATE/env"
}

cmd_up() {
    local use_xvfb=0 arg
    set_arch win64
    for arg in "$@"; do
        case $arg in
        --xvfb) use_xvfb=1 ;;
        --win32) set_arch win32 ;;
        *) die "up: unknown option $arg" ;;
        esac
    done
    [ -n "${DISPLAY:-}" ] || use_xvfb=1
    local want=$ARCH
    [ -f "$READY" ] || die "no finished chroot at $CHROOT; run: $0 setup"
    if [ "$ARCH" = win32 ]; then
        [ -f "$READY_I386" ] || die "the chroot has no i386 Wine; run: $0 setup --win32"
        register_qemu_i386
    fi
    STATE=$(state_dir)
    if [ -f "$STATE/env" ]; then
        # shellcheck source=/dev/null
        . "$STATE/env"
        if alive "$HOLDER" sleep; then
            [ "${ARCH:-win64}" = "$want" ] || die "a $ARCH rig is up in $STATE; run: $0 down"
            say "already up ($STATE)"
            return 0
        fi
        cmd_down
        set_arch "$want"
    fi
    mkdir -p "$STATE"
    rm -f "$STATE/ready" "$STATE/display"

    XVFB= XAUTH=
    if ((use_xvfb)); then
        Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$STATE/display" \
            </dev/null >"$STATE/xvfb.log" 2>&1 &
        XVFB=$!
        wait_until 10 test -s "$STATE/display" || die "Xvfb did not start, see $STATE/xvfb.log"
        XDISPLAY=:$(head -1 "$STATE/display")
    else
        XDISPLAY=$DISPLAY
        local auth=${XAUTHORITY:-$HOME/.Xauthority}
        if [ -f "$auth" ]; then
            cp "$auth" "$STATE/xauthority"
            XAUTH=$STATE/xauthority
        fi
    fi
    HOLDER= NS=
    write_state

    mkdir -p /tmp/.X11-unix "$CHROOT/tmp/.X11-unix" "$CHROOT$ROOT"
    unshare --mount --propagation private /bin/bash -c '
        set -e
        mount --rbind /dev "$1/dev"
        mount --bind /proc "$1/proc"
        mount --bind /tmp/.X11-unix "$1/tmp/.X11-unix"
        mount --bind "$2" "$1$2"
        : >"$3"
        exec sleep infinity' _ "$CHROOT" "$ROOT" "$STATE/ready" \
        </dev/null >"$STATE/holder.log" 2>&1 &
    HOLDER=$!
    write_state
    wait_until 10 test -f "$STATE/ready" || die "mounting failed, see $STATE/holder.log"
    wait_until 5 alive "$HOLDER" sleep || die "the namespace holder did not start"
    NS=$(stat -L -c %i "/proc/$HOLDER/ns/mnt")
    [ "$NS" != "$(stat -L -c %i /proc/self/ns/mnt)" ] || die "the namespace holder shares ours"
    write_state

    PREFIX=$STATE/prefix
    local template
    template=$(ensure_template)
    rm -rf "$PREFIX"
    cp -a "$template" "$PREFIX"
    # A server that stays between programs: each then starts in a fraction
    # of a second instead of one or two.
    in_rig wineserver -p
    # The first program starts Wine's services, which stay for the session
    # and hold the output they inherit open: started here, they inherit
    # none, so no test's output is kept open after the test ends.
    in_rig "$LOADER" cmd /c exit </dev/null >/dev/null 2>&1
    say "up: display $XDISPLAY, prefix $PREFIX ($ARCH)"
}

cmd_down() {
    STATE=$(state_dir)
    [ -f "$STATE/env" ] || return 0
    # shellcheck source=/dev/null
    . "$STATE/env"
    set_arch "${ARCH:-win64}"
    if alive "$HOLDER" sleep; then
        in_rig timeout 20 wineserver -k 2>/dev/null || true
        nsenter -t "$HOLDER" -m -- umount -l "$CHROOT$ROOT" "$CHROOT/tmp/.X11-unix" \
            "$CHROOT/proc" "$CHROOT/dev" 2>/dev/null || true
        kill "$HOLDER" 2>/dev/null || true
    fi
    # Whatever still runs in the namespace was started by this rig.
    if [ -n "${NS:-}" ] && ! wait_until 5 no_ns_pids; then
        kill -9 $(ns_pids) 2>/dev/null || true
        wait_until 5 no_ns_pids || say "processes left in $NS: $(ns_pids)"
    fi
    if alive "$XVFB" Xvfb; then
        kill "$XVFB" 2>/dev/null || true
        wait_until 5 gone "$XVFB" Xvfb || kill -9 "$XVFB" 2>/dev/null || true
    fi
    rm -rf "$STATE/prefix" "$STATE/env" "$STATE/ready" "$STATE/display" "$STATE/xauthority"
    say "down"
}

cmd_test() {
    export QUENHAL_RIG=${QUENHAL_RIG:-$ROOT/build/wine-rig-test}
    cd "$ROOT"
    local t0 t1 t2 rc=0
    t0=$(now)
    for preset in win32 win64; do
        cmake --preset "$preset" >/dev/null
        cmake --build --preset "$preset" -j 2
    done
    t1=$(now)
    say "built win32 and win64 in $(since "$t0")"
    cmd_setup
    trap cmd_down EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
    cmd_down # whatever a killed earlier run left behind
    cmd_up --xvfb
    say "setup took $(since "$t1")"
    t2=$(now)
    ctest --test-dir build/win64 -L wine --output-on-failure --no-tests=error || rc=$?
    say "tests took $(since "$t2") (setup $(awk -v a="$t1" -v b="$t2" \
        'BEGIN { printf "%.1f s", b - a }'))"
    return $rc
}

case ${1:-} in
setup)
    cmd_setup
    if [ "${2:-}" = --win32 ]; then cmd_setup_win32; fi
    ;;
test) cmd_test ;;
up)
    trap cmd_down EXIT # a rig half up is taken down again
    cmd_up "${@:2}"
    trap - EXIT
    ;;
down) cmd_down ;;
wine)
    load_state
    in_rig "$LOADER" "${@:2}"
    ;;
exec)
    load_state
    in_rig "${@:2}"
    ;;
x)
    load_state
    DISPLAY=$XDISPLAY XAUTHORITY=$XAUTH "${@:2}"
    ;;
screenshot)
    load_state
    DISPLAY=$XDISPLAY XAUTHORITY=$XAUTH import -window root "${2:?screenshot FILE}"
    ;;
winpath)
    p=$(realpath -m "${2:?winpath PATH}")
    echo "Z:${p//\//\\}"
    ;;
*)
    sed -n '2,/^set -euo/p' "$0" | sed '$d'
    exit 2
    ;;
esac
