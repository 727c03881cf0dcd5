#!/bin/sh
# Installs what is missing, builds, and launches the application.
set -eu
cd "$(dirname "$0")/.."
sh scripts/install-deps.sh
sh scripts/build.sh
if [ -x build/src/app/tirra ]; then
  exec build/src/app/tirra "$@"
fi
echo "Built every library and test program into build/; the application window does not exist yet, so there is nothing to launch."
