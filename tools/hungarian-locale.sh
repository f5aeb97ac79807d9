#!/bin/sh
# Makes sure the locale hu_HU.UTF-8 exists, as on a Hungarian household's
# machine: the test command runs the whole suite once more under it. Uses
# Debian's locales package, through sudo when not run as root.
set -eu

has_locale() {
    locale -a 2>/dev/null | grep -qix 'hu_HU\.utf-\?8'
}
has_locale && exit 0

sh "$(dirname "$0")/install-packages.sh" locales
sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
# Listed in locale.gen too, so a later locale-gen keeps it.
if ! grep -qx 'hu_HU.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    echo 'hu_HU.UTF-8 UTF-8' | $sudo tee -a /etc/locale.gen >/dev/null
fi
$sudo locale-gen --keep-existing
has_locale || { echo "hu_HU.UTF-8 could not be generated" >&2; exit 1; }
