#!/bin/sh
# Installs what is missing, builds, and launches the application: its window
# with an untitled document, or the files given as arguments. Without a
# display to open the window on, the application says so and ends.
set -eu
cd "$(dirname "$0")/.."
sh scripts/install-deps.sh
sh scripts/build.sh
if [ -x build/src/app/tirra ]; then
  exec build/src/app/tirra "$@"
fi
echo "The build did not make build/src/app/tirra, so there is nothing to launch." >&2
exit 1
