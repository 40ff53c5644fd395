#!/usr/bin/env bash
# Installs the package on this machine, uses it as an unprivileged user would, and removes it again:
# run it only where installing is harmless (CI, or ./package.sh --test). Needs root.
#   1. the folder build shows its login window on a fresh X server: the reference screenshot;
#   2. apt-get installs the package; a new user creates an archive in the user's data folder with
#      morvalen-cli, starts morvalen, sees the same login window and logs in with the empty password
#      of a new archive;
#   3. the update helper, started as pkexec would start it, refuses a package its signature does not
#      match and installs a newer release signed with the installed key, keeping the changed settings;
#   4. apt-get purges the package: none of its files stays and the user's archive does.
# Usage: install-test.sh morvalen_<version>_amd64.deb FOLDER_BUILD_PROGRAM_DIR
set -euo pipefail

deb=$(realpath "$1")
folder_build=$(realpath "$2")
fail() { echo "install-test: $*" >&2; exit 1; }

[ "$(id -u)" -eq 0 ] || fail "needs root"
if dpkg-query -W -f='${Status}' morvalen 2>/dev/null | grep -q "install ok installed"; then
    fail "morvalen is installed on this machine already; not touching it"
fi
"$(dirname "$0")/../../scripts/install-deps.sh" xdotool imagemagick

work=$(mktemp -d)
chmod 755 "$work"
user=morvalen-test-$$
home=$work/home
xserver=""
program=""
installed=false

# Runs on every exit; a step that fails here must not skip the steps after it.
cleanup() {
    set +e
    [ -n "$program" ] && kill "$program" 2>/dev/null
    [ -n "$xserver" ] && kill "$xserver" 2>/dev/null
    wait 2>/dev/null
    $installed && DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq morvalen >/dev/null
    id "$user" >/dev/null 2>&1 && userdel "$user"
    rm -rf "$work"
}
trap cleanup EXIT

# A fresh X server; -displayfd tells which display number it took.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -ac 3>"$work/display" 2>/dev/null &
xserver=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
DISPLAY=:$(cat "$work/display")
export DISPLAY

# Waits until a window of the program of the given size is shown; prints its id.
window_of_size() {
    for _ in $(seq 300); do
        for id in $(xdotool search --onlyvisible --class morvalen 2>/dev/null); do
            if xdotool getwindowgeometry "$id" 2>/dev/null | grep -q "Geometry: $1\$"; then
                echo "$id"
                return 0
            fi
        done
        sleep 0.2
    done
    return 1
}

# Starts a command in the background as $program, then photographs its login window.
screenshot_login() {
    local shot=$1
    shift
    "$@" &
    program=$!
    window_of_size 416x224 >"$work/login-window" || fail "no login window: $*"
    import -window root "$shot"
}

stop_program() {
    kill "$program"
    wait "$program" || true
    program=""
}

# 1. The folder build, copied to a folder of its own with a new archive beside it.
mkdir -p "$work/folder/DataBase"
cp "$folder_build/morvalen" "$folder_build/morvalen-cli" "$work/folder/"
"$work/folder/morvalen-cli" create "$work/folder/DataBase/database.mdb"
screenshot_login "$work/folder.png" env XDG_CONFIG_HOME="$work/root-config" XDG_DATA_HOME="$work/root-data" \
    "$work/folder/morvalen"
stop_program

# 2. The package, used by a new user.
installed=true
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >/dev/null
dpkg -L morvalen >"$work/files"
useradd --home-dir "$home" --create-home --shell /bin/sh "$user"
as_user=(runuser -u "$user" -- env -i HOME="$home" PATH=/usr/bin:/bin DISPLAY="$DISPLAY")

archive=$home/.local/share/morvalen/DataBase/database.mdb
"${as_user[@]}" mkdir -p "$(dirname "$archive")"
"${as_user[@]}" morvalen-cli create "$archive"
screenshot_login "$work/installed.png" "${as_user[@]}" morvalen

# Same size and, but for the blinking text cursor, the same pixels: fonts and translations come from
# the same system paths in both.
[ "$(identify -format %wx%h "$work/folder.png")" = "$(identify -format %wx%h "$work/installed.png")" ] ||
    fail "the screenshots differ in size"
differing=$(compare -metric AE -fuzz 5% "$work/folder.png" "$work/installed.png" null: 2>&1 || true)
[ "$differing" -le 200 ] || fail "the installed login window differs from the folder build's in $differing pixels"

xdotool windowfocus --sync "$(cat "$work/login-window")" key Return
window_of_size 1017x586 >/dev/null || fail "the login with the empty password showed no main window"
stop_program

# 3. The update helper on the user's download: a newer release made from this package, signed with a
#    release key whose public half the administrator put in the installed settings.
helper=/usr/libexec/morvalen/install-update
public_key=$(morvalen-cli update-keygen "$work/release.key")
sed -i "s|^;public_key=.*|public_key=$public_key|" /etc/morvalen/morvalen.ini
newer=$(dpkg-deb -f "$deb" Version).1
dpkg-deb -R "$deb" "$work/newer"
sed -i "s/^Version: .*/Version: $newer/" "$work/newer/DEBIAN/control"
dpkg-deb --root-owner-group -b "$work/newer" "$work/newer.deb" >/dev/null
morvalen-cli update-sign "$work/newer.deb" "$work/release.key" >/dev/null
download=$home/.local/share/morvalen/Update
"${as_user[@]}" mkdir -p "$download"
"${as_user[@]}" cp "$work/newer.deb.sig" "$download/morvalen_amd64.deb.sig"
"${as_user[@]}" cp "$deb" "$download/morvalen_amd64.deb"
if "$helper" "$download/morvalen_amd64.deb" >"$work/helper.log" 2>&1; then
    fail "the update helper installed a package that its signature does not match"
fi
"${as_user[@]}" cp "$work/newer.deb" "$download/morvalen_amd64.deb"
DEBIAN_FRONTEND=noninteractive "$helper" "$download/morvalen_amd64.deb" >"$work/helper.log" 2>&1 ||
    fail "the update helper did not install the signed newer release: $(cat "$work/helper.log")"
[ "$(dpkg-query -W -f='${Version}' morvalen)" = "$newer" ] || fail "the newer release is not installed"
grep -qx "public_key=$public_key" /etc/morvalen/morvalen.ini || fail "the update replaced the changed settings"

# 4. Purge: the package's files go, the user's archive stays.
DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq morvalen >/dev/null
installed=false
while read -r path; do
    [ -d "$path" ] || [ ! -e "$path" ] || fail "$path is left after the purge"
done <"$work/files"
[ ! -e /etc/morvalen ] || fail "/etc/morvalen is left after the purge"
[ -f "$archive" ] || fail "the purge removed the user's archive"
echo "install-test: installed, ran, logged in, updated and purged; the user's archive stayed"
