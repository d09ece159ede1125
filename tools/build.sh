#!/usr/bin/env bash
# Configures and builds into ./build (reused between runs); arguments go to
# the configuration (-DNAME=VALUE).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset default "$@"
cmake --build --preset default
