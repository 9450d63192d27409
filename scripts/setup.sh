#!/usr/bin/env bash
# Installs everything the build and the tests need (Debian 12).
set -euo pipefail
pkgs=(build-essential cmake ninja-build pkg-config
      qt6-base-dev qt6-base-dev-tools libqt6sql6 libgl1-mesa-dev qt6-charts-dev libqt6opengl6-dev
      qt6-translations-l10n
      libsqlcipher-dev sqlcipher libxlsxwriter-dev libfreexl-dev
      libzip-dev libpugixml-dev libsodium-dev
      libgtest-dev libgmock-dev googletest libbenchmark-dev
      fonts-wqy-microhei xvfb xauth poppler-utils zbar-tools libzint-dev
      libpq-dev postgresql postgresql-contrib
      clang libfuzzer-14-dev
      dpkg-dev fakeroot file lintian desktop-file-utils appstream)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
