#!/usr/bin/env bash
# Checks a built package without installing it: lintian, the desktop entry, the AppStream file, the
# installed layout, the dependencies that the program loads at run time, the manual page against the
# tool's commands, and that no maintainer script could touch a user's data.
# Usage: check-package.sh morvalen_<version>_amd64.deb
set -euo pipefail

deb=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "check-package: $*" >&2; exit 1; }

# No error or warning may stay: mend it, or override it in the package with the reason in a comment.
lintian --fail-on error,warning --display-info "$deb"

dpkg-deb -x "$deb" "$work/root"
dpkg-deb -e "$deb" "$work/control"
root=$work/root

desktop-file-validate "$root/usr/share/applications/morvalen.desktop"
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml

for path in usr/bin/morvalen usr/bin/morvalen-cli usr/libexec/morvalen/install-update \
    usr/share/icons/hicolor/scalable/apps/morvalen.svg \
    usr/share/man/man1/morvalen-cli.1.gz etc/morvalen/morvalen.ini usr/share/doc/morvalen/copyright; do
    [ -f "$root/$path" ] || fail "the package lacks /$path"
done
for size in 16 32 48 64 128 256; do
    png=$root/usr/share/icons/hicolor/${size}x${size}/apps/morvalen.png
    [ -f "$png" ] || fail "the package lacks the ${size}x${size} icon"
    # A PNG's width and height are the big-endian words at bytes 16 and 20.
    [ "$(od --endian=big -An -tu4 -j16 -N8 "$png" | xargs)" = "$size $size" ] ||
        fail "the ${size}x${size} icon has another size"
done

grep -qx /etc/morvalen/morvalen.ini "$work/control/conffiles" || fail "the settings file is not a conffile"
for file in "$work"/control/*; do
    case $(basename "$file") in
        control | md5sums | conffiles) ;;
        *) fail "a maintainer script could touch user data: $(basename "$file")" ;;
    esac
done

depends=$(dpkg-deb -f "$deb" Depends)
for needed in libpq5 libqt6sql6-sqlite qt6-qpa-plugins qt6-image-formats-plugins libqt6svg6 \
    qt6-translations-l10n fonts-noto-core libsodium23 libqt6printsupport6; do
    grep -Eq "(^|, )$needed( |,|$)" <<<"$depends" || fail "Depends lacks $needed: $depends"
done
recommends=$(dpkg-deb -f "$deb" Recommends)
grep -Eq "(^|, )pkexec( |,|$)" <<<"$recommends" || fail "Recommends lacks pkexec: $recommends"

# Every command that the tool's usage lists has an entry in its manual page.
commands=$("$root/usr/bin/morvalen-cli" 2>&1 | awk '/^  [a-z]/ { print $1 }' || true)
[ -n "$commands" ] || fail "morvalen-cli listed no commands"
for command in $commands; do
    zcat "$root/usr/share/man/man1/morvalen-cli.1.gz" | grep -q "^\.BI $command " ||
        fail "the manual page of morvalen-cli lacks the command $command"
done
echo "check-package: $(basename "$deb") is sound"
