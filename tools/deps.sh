#!/usr/bin/env bash
# Installs the Debian packages steamcard needs to build and test, when any is missing.
set -euo pipefail
pkgs=(g++ cmake ninja-build libgtest-dev libbenchmark-dev qt6-base-dev qt6-charts-dev libqt6opengl6-dev qt6-svg-dev
      libcli11-dev nlohmann-json3-dev libcsv-dev libpng-dev libssl-dev desktop-file-utils dpkg-dev file locales
      lintian libboost-dev libnlopt-cxx-dev
      # the Python module, its tests and its benchmarks
      python3 python3-dev pybind11-dev python3-pybind11 python3-numpy python3-pandas python3-pytest
      # studies on a Dask cluster, and the plot of the Python example
      python3-distributed python3-matplotlib
      # the engine report's tests read its PDF
      poppler-utils)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

# The tests check that result files keep '.' under a decimal-comma locale.
if ! locale -a 2>/dev/null | grep -qix 'de_DE.utf8'; then
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" localedef -i de_DE -c -f UTF-8 de_DE.UTF-8 || echo "note: de_DE.UTF-8 locale not generated; its test will be skipped"
fi
