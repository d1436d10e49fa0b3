#!/usr/bin/env bash
# Plays the whole campaign with the simulated player on every upgrade path and seed, the runs side by
# side in processes of their own, and regenerates the measured section of docs/campaign.md and the
# plot docs/campaign.png from what they wrote.
#   tools/campaign/report.sh                 every level, seeds 7 8 9 (the tables and plot: the first)
#   LAST=21 SEEDS="3" tools/campaign/report.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
preset=${PRESET:-default}
last=${LAST:-101}
seeds=${SEEDS:-7 8 9}
export CMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER:-ccache}
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "${JOBS:-6}" --target velmar_campaign_run assets
runner=build/$preset/tests/campaign/runner/velmar_campaign_run
out=build/$preset/campaign-report
mkdir -p "$out"

rm -f "$out"/*.json
pids=()
files=()
for seed in $seeds; do
  for path in arrows magic balanced; do
    file="$out/$path-$seed.json"
    "$runner" --path "$path" --last "$last" --seed "$seed" --out "$file" --data-dir "$out/data-$path-$seed" \
      2> "$out/$path-$seed.log" &
    pids+=($!)
    files+=("$file")
  done
done
# A run that stopped early (its JSON says where) still goes into the report.
for pid in "${pids[@]}"; do wait "$pid" || true; done
tail -q -n 1 "$out"/*.log

python3 tools/campaign/report.py "${files[@]}" --doc docs/campaign.md --png docs/campaign.png
