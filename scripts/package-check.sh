#!/usr/bin/env bash
# Builds the Debian package, installs it with apt, starts the installed game
# under a virtual display for a short self-playing run, then purges it and
# checks that none of its files are left. Needs root (or sudo); it changes
# the system's /usr, so it is not part of the test command.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${JAXO_BUILD_DIR:-$root/build}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi

"$root/scripts/setup.sh"
"$root/scripts/build.sh" jaxo
(cd "$build" && cpack -G DEB)
deb="$(ls -t "$build"/jaxo_*.deb | head -n 1)"
echo "Package: $deb"

if dpkg-query -W -f='${Status}' jaxo 2>/dev/null | grep -q "install ok installed"; then
  echo "jaxo is installed already; remove it first" >&2
  exit 1
fi
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "$deb"
files="$(dpkg-query -L jaxo)"
cleanup() { DEBIAN_FRONTEND=noninteractive $sudo apt-get purge -y jaxo >/dev/null 2>&1 || true; }
trap cleanup EXIT

for f in /usr/bin/jaxo /usr/share/applications/org.jaxo.Jaxo.desktop \
         /usr/share/metainfo/org.jaxo.Jaxo.metainfo.xml /usr/share/icons/hicolor/256x256/apps/jaxo.png; do
  test -e "$f" || { echo "missing after install: $f" >&2; exit 1; }
done
desktop-file-validate /usr/share/applications/org.jaxo.Jaxo.desktop
appstreamcli validate --no-net /usr/share/metainfo/org.jaxo.Jaxo.metainfo.xml
jaxo --version

# A short self-playing run on a virtual display, from a neutral folder and with
# a throwaway home so no real settings are touched.
home="$(mktemp -d)"
(cd / && HOME="$home" XDG_CONFIG_HOME="$home/.config" JAXO_AUDIO=off \
  xvfb-run -a -s "-screen 0 1920x1200x24" timeout 60 jaxo --measure 3)
rm -rf "$home"

trap - EXIT
DEBIAN_FRONTEND=noninteractive $sudo apt-get purge -y jaxo
left=0
while IFS= read -r f; do
  if [ -f "$f" ] || [ -L "$f" ]; then echo "left after removal: $f" >&2; left=1; fi
done <<< "$files"
if dpkg-query -W -f='${Status}' jaxo 2>/dev/null | grep -q "installed"; then left=1; fi
[ "$left" -eq 0 ] && echo "package-check: installed, started and removed cleanly"
