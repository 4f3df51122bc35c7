#!/bin/bash
# The whole test suite: installs what it needs, then runs the native tests
# (plain and under ASan + UBSan, plus a short fuzz run) and the Windows
# tests under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/test-native.sh
if [ -f scripts/wine-rig.sh ]; then bash scripts/wine-rig.sh test; fi
