// Save time of a storage box of 100 keys, on a file (WAL, synchronous=FULL) and in memory.

#include "engine/storage/storage.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// Gives each of the 100 keys a value that differs from the round before, so a later save has no
// key left unchanged. Numbers move up by 100, texts carry the round, and the booleans flip because
// the parity of round + k changes. The split is 34 numbers, 33 texts and 33 booleans: key 3 in
// round 2 holds 203.0, key 4 "text 2" and key 5 false.
void fillBox(engine::storage::Box& box, int round) {
    for (int k = 0; k < 100; ++k) {
        const std::string key = "counter" + std::to_string(k);
        switch (k % 3) {
        case 0: box.store(key, static_cast<double>(round * 100 + k)); break;
        case 1: box.store(key, "text " + std::to_string(round)); break;
        default: box.store(key, (round + k) % 2 == 0); break;
        }
    }
}

void saveBoxOf100Keys(benchmark::State& state, bool onFile) {
    // The process id keeps two benchmark processes running at once out of each other's folder.
    const auto folder = std::filesystem::temp_directory_path() / ("velmar-bench-storage-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    auto db = onFile ? engine::storage::Database::open(folder / "bench.db") : engine::storage::Database::openInMemory();
    auto box = db->box("statistics");
    int round = 0;
    for (auto _ : state) {
        // The round grows before each fill, and the fill sits inside the timed loop, so its cost
        // is part of the measured time.
        fillBox(*box, ++round);
        if (!box->save()) state.SkipWithError("save failed");
    }
    state.SetItemsProcessed(state.iterations() * 100);
    // Both handles are let go before the folder is deleted.
    db.reset();
    box.reset();
    std::filesystem::remove_all(folder);
}

void BM_SaveBoxOf100KeysOnFile(benchmark::State& state) { saveBoxOf100Keys(state, true); }
void BM_SaveBoxOf100KeysInMemory(benchmark::State& state) { saveBoxOf100Keys(state, false); }
void BM_SetRestorePointOf100Keys(benchmark::State& state) {
    const auto folder = std::filesystem::temp_directory_path() / ("velmar-bench-restore-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    auto db = engine::storage::Database::open(folder / "bench.db");
    auto box = db->box("statistics");
    // Filled once, outside the timed loop: the iterations set point 1 again and again over the
    // same contents.
    fillBox(*box, 1);
    for (auto _ : state) {
        if (!box->setRestorePoint(1)) state.SkipWithError("restore point failed");
    }
    db.reset();
    box.reset();
    std::filesystem::remove_all(folder);
}

} // namespace

BENCHMARK(BM_SaveBoxOf100KeysOnFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveBoxOf100KeysInMemory)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SetRestorePointOf100Keys)->Unit(benchmark::kMicrosecond);
