#!/usr/bin/env bash
# Installs every Debian package the project needs (scripts/packages.txt). The package lists are
# fetched only when a package is missing, so a second run is quick and several builds can set up
# side by side.
set -euo pipefail
cd "$(dirname "$0")/.."

missing=$(xargs -a scripts/packages.txt dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' 2>&1 |
  awk '$1 != "ii" {print}' || true)
if [ -n "$missing" ]; then
  if [ "$(id -u)" -eq 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    xargs -a scripts/packages.txt apt-get install -y -qq --no-install-recommends >/dev/null
  else
    echo "not root: skipping the package install" >&2
  fi
fi
