// assetgen [--only NAME,NAME...] [--contact-sheet PAGEDIR [--contact-scale S]] OUTDIR
// Generates every picture, sheet description, sound effect and music stream of the game into OUTDIR;
// --only limits the run to the jobs whose main output is named; --contact-sheet then writes overview pages.
#include "tools/assetgen/contactSheet.hpp"
#include "tools/assetgen/jobs.hpp"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include <sched.h>

namespace {

// The CPUs this process may run on (a CPU set limits it below the machine's count).
unsigned usableCpus() {
    cpu_set_t set;
    CPU_ZERO(&set);
    // The mask can be narrower than the machine, as under taskset. If the call fails or the set is
    // empty, hardware_concurrency takes over, and as that may return 0 the result is raised to 1.
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return static_cast<unsigned>(CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

// Returns the exit status 2 for a bad command line; work that fails ends with 1.
int usage() {
    std::cerr << "usage: assetgen [--only NAME,NAME...] [--contact-sheet PAGEDIR [--contact-scale S]] OUTDIR\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path outDir, pageDir;
    double pageScale = 1.0;
    std::set<std::string> only;
    // An option that needs a value but stands last fails its `i + 1 < argc` test and falls through
    // to the '-' branch, which prints the usage.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--only" && i + 1 < argc) {
            std::stringstream list(argv[++i]);
            // Empty entries are dropped and repeated names merge in the set: "a.png,,a.png" leaves
            // one name.
            for (std::string name; std::getline(list, name, ',');)
                if (!name.empty()) only.insert(name);
        } else if (arg == "--contact-sheet" && i + 1 < argc) {
            pageDir = argv[++i];
        } else if (arg == "--contact-scale" && i + 1 < argc) {
            pageScale = std::atof(argv[++i]);
            // atof returns 0 for text that is no number, so the lower bound rejects that as well.
            if (pageScale <= 0 || pageScale > 4) return usage();
        } else if (!arg.empty() && arg[0] == '-') {
            return usage();
        } else if (outDir.empty()) {
            outDir = arg;
        } else {
            return usage();
        }
    }
    if (outDir.empty()) return usage();

    std::error_code ec;
    std::filesystem::create_directories(outDir, ec);
    if (ec) {
        std::cerr << "assetgen: cannot create " << outDir << ": " << ec.message() << "\n";
        return 1;
    }
    auto jobs = assetgen::allJobs(VELMAR_DATA_DIR);
    if (!only.empty()) {
        std::erase_if(jobs, [&](const assetgen::Job& j) { return !only.contains(j.name); });
        // Relies on job names being unique: then the sizes agree exactly when every requested name
        // found its job. Three names with one misspelt leave two jobs, and 2 != 3.
        if (jobs.size() != only.size()) {
            std::cerr << "assetgen: --only names an unknown output\n";
            return 2;
        }
    }
    const auto start = std::chrono::steady_clock::now();
    const auto failed = assetgen::runJobs(std::move(jobs), outDir, usableCpus());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Leaves before the contact sheets, which are drawn from the finished output directory.
    if (!failed.empty()) {
        for (const auto& name : failed) std::cerr << "assetgen: failed: " << name << "\n";
        return 1;
    }
    std::cout << "assetgen: wrote " << outDir.string() << " in " << seconds << " s\n";
    if (!pageDir.empty()) {
        std::filesystem::create_directories(pageDir, ec);
        if (!assetgen::writeContactSheets(outDir, pageDir, pageScale)) return 1;
        std::cout << "assetgen: contact sheets in " << pageDir.string() << "\n";
    }
    return 0;
}
