#!/usr/bin/env bash
# Plays the whole campaign with the simulated player on every upgrade path, the paths side by side in
# processes of their own, and regenerates the measured section of docs/campaign.md and the plot
# docs/campaign.png from what they wrote.
#   tools/campaign/report.sh            every level, seed 7
#   LAST=21 SEED=3 tools/campaign/report.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
preset=${PRESET:-default}
last=${LAST:-101}
seed=${SEED:-7}
export CMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER:-ccache}
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "${JOBS:-6}" --target velmar_campaign_run
runner=build/$preset/tests/campaign/runner/velmar_campaign_run
out=build/$preset/campaign-report
mkdir -p "$out"

pids=()
for path in arrows magic balanced; do
  "$runner" --path "$path" --last "$last" --seed "$seed" --out "$out/$path.json" --data-dir "$out/data-$path" &
  pids+=($!)
done
# A path that stopped early (its JSON says where) still goes into the report.
for pid in "${pids[@]}"; do wait "$pid" || true; done

python3 tools/campaign/report.py "$out/arrows.json" "$out/magic.json" "$out/balanced.json" \
  --doc docs/campaign.md --png docs/campaign.png
