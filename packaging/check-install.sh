#!/bin/sh
# Installs a build into a scratch folder as the Debian package would, then
# checks the layout and starts the installed programs the way a user does.
set -eu
build=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
DESTDIR="$root" cmake --install "$build" --prefix /usr >/dev/null
usr="$root/usr"

for f in bin/velmora bin/velmora-cli bin/velmora-desktop \
         libexec/velmora/velmora libexec/velmora/velmora-cli libexec/velmora/velmora.html \
         share/velmora/velmora.en.po share/velmora/velmora.pot share/velmora/velmora.html \
         share/applications/velmora.desktop share/icons/hicolor/scalable/apps/velmora.svg \
         share/mime/packages/velmora.xml share/metainfo/org.velmora.Velmora.metainfo.xml; do
  [ -e "$usr/$f" ] || { echo "missing after install: $f"; exit 1; }
done
grep -q '^Exec=velmora-desktop %f$' "$usr/share/applications/velmora.desktop"
grep -q '^Icon=velmora$' "$usr/share/applications/velmora.desktop"
# The type the desktop entry opens is defined, for saved games.
grep -q '^MimeType=application/x-velmora-game;$' "$usr/share/applications/velmora.desktop"
grep -q '<mime-type type="application/x-velmora-game">' "$usr/share/mime/packages/velmora.xml"
grep -q '<glob pattern="\*\.vms"/>' "$usr/share/mime/packages/velmora.xml"
grep -q '<launchable type="desktop-id">velmora.desktop</launchable>' \
  "$usr/share/metainfo/org.velmora.Velmora.metainfo.xml"

# The desktop launcher runs Velmora in the user's games folder, with the
# shipped catalogues and help page linked in; the program then keeps running
# in its event loop until it is stopped. Its recovery copies go to a scratch
# state folder, not the user's.
games="$root/games"
status=0
XDG_STATE_HOME="$root/state" VELMORA_GAMES_DIR="$games" QT_QPA_PLATFORM=offscreen timeout 5 "$usr/bin/velmora-desktop" >/dev/null 2>&1 || status=$?
[ "$status" -eq 124 ] || { echo "velmora-desktop ended with status $status instead of running"; exit 1; }
for f in velmora.en.po velmora.html; do
  [ -e "$games/$f" ] || { echo "launcher did not link $f into the games folder"; exit 1; }
done

# The command-line tool, started through its link in bin from the games
# folder, speaks the shipped English catalogue.
out=$(cd "$games" && LC_ALL=en_US.UTF-8 LANG=en_US.UTF-8 "$usr/bin/velmora-cli" explain --points 45 --bouts 2 --contrat 2 | tail -n 2)
case "$out" in
  *"+174"*"-58"*) ;;
  *) echo "unexpected velmora-cli output: $out"; exit 1 ;;
esac
if [ "$(cd "$games" && LC_ALL=en_US.UTF-8 "$usr/bin/velmora-cli" explain --points 45 --bouts 2 --contrat 2 | head -n 1)" = "Détail du score" ]; then
  echo "the installed catalogue was not used"; exit 1
fi
echo "install layout and launcher: ok"
