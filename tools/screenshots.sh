#!/bin/sh
# Makes the README's pictures of the window: the computed sample bill file on
# the "Számlák", "Grafikon" and "Összesítő" tabs, under a virtual X server, in
# Hungarian.
# Needs a build (sh tools/build.sh test) and xvfb, xdotool and imagemagick.
# Usage: sh tools/screenshots.sh [OUTPUT_FOLDER]   (default: docs)
set -eu
cd "$(dirname "$0")/.."
out="$(realpath -m "${1:-docs}")"
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# A program folder of its own, so the user's settings and files stay as they are.
cp -r build/bin/. "$work/"
rm -f "$work/kalvinor.ini"
cp sample/szamlak/gaz/MINTA.CSV "$work/szamlak/gaz/szamla.csv"
export LANG=hu_HU.UTF-8 LC_ALL=hu_HU.UTF-8
"$work/kalvinor-cli" recalculate "$work/szamlak/gaz/szamla.csv" >/dev/null 2>&1 || true
rm -f "$work/szamlak/gaz/szamla.csvx"

cat >"$work/shoot.sh" <<'SHOOT'
#!/bin/sh
set -eu
"$1/kalvinor" &
pid=$!
win=$(xdotool search --sync --name "^Dorlomat" | head -1)
xdotool windowmove --sync "$win" 0 0
sleep 2
shoot() {
    eval "$(xdotool getwindowgeometry --shell "$win")"
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$2/$1"
}
# The tabs where Debian's default font puts them, the window at the top left.
xdotool mousemove 267 119 click 1
sleep 1
shoot szamlak.png "$2"
xdotool mousemove 434 119 click 1
sleep 2
shoot grafikon.png "$2"
xdotool mousemove 513 119 click 1
sleep 2
shoot osszesito.png "$2"
kill "$pid"
SHOOT
xvfb-run -a -s "-screen 0 1280x720x24" sh "$work/shoot.sh" "$work" "$out"
echo "Pictures in $out"
