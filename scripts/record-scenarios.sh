#!/usr/bin/env bash
# Plays the catalogue's recorded runs again with the scripted player and writes their input.replay,
# scenario.json and expected.json into tests/scenarios/ (after a change of the game's flow).
# Extra arguments go to the test program (e.g. --gtest_filter=RecordedRunTest.ANewGame*).
set -euo pipefail
cd "$(dirname "$0")/.."
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
cmake --preset default >/dev/null
cmake --build --preset default -j 6 --target test_scenarios_played
VELMAR_RECORD_SCENARIOS=1 build/default/tests/scenarios/played/test_scenarios_played \
  --gtest_filter="${GTEST_FILTER:-RecordedRunTest.*}" "$@"
git status --short tests/scenarios
