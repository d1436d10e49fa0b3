// The generator's work as independent jobs, one per output group (a sheet with its description, an image
// file with its "-hdpi" twin, a sound, a music stream), run in parallel by main.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace assetgen {

struct Job {
    std::string name;  // the main output's file name, e.g. "animation_hero.png" or "tap_sfx.ogg"
    double cost = 1;   // rough relative run time; the longest jobs start first
    std::function<bool(const std::filesystem::path& dir)> run;
    // Independent pieces of the work (a music stream's voices) that other workers may take on; `run` follows
    // once all of them are done, on the worker that finished the last one.
    std::vector<std::function<void()>> parts = {};
};

// Every job of the asset set. `dataDir` holds fonts.json (the title font renders the bitmap font).
std::vector<Job> allJobs(const std::filesystem::path& dataDir);

// Runs the jobs and their parts on `threads` workers; returns the names of the jobs that failed.
std::vector<std::string> runJobs(std::vector<Job> jobs, const std::filesystem::path& dir, unsigned threads);

}  // namespace assetgen
