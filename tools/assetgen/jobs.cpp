/*
 * Turns the catalogue's tables into a flat list of jobs and runs such a list on a pool of threads.
 * Sheets, images and sounds become jobs with a single `run`; a music stream also gets one part per
 * voice, and these share a MusicRender with its `run`. The sheet specs are built inside the `run`
 * closures, so painting and fitting happen on the workers and not while the list is made. runJobs
 * sorts by cost, hands out work through one atomic counter, and lets the worker that ends a job's
 * last part call its `run`.
 */
#include "tools/assetgen/jobs.hpp"

#include "tools/assetgen/audioEncode.hpp"
#include "tools/assetgen/canvas.hpp"
#include "tools/assetgen/catalogue.hpp"
#include "tools/assetgen/effectArt.hpp"
#include "tools/assetgen/enemyArt.hpp"
#include "tools/assetgen/fontSheet.hpp"
#include "tools/assetgen/frameFit.hpp"
#include "tools/assetgen/interfaceArt.hpp"
#include "tools/assetgen/music.hpp"
#include "tools/assetgen/pictureArt.hpp"
#include "tools/assetgen/sheetBuilder.hpp"
#include "tools/assetgen/soundEffects.hpp"

#include <algorithm>
#include <atomic>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace assetgen {

namespace {


// The frames of an enemy kind's sheet with their painters, or nothing when the sheet is not an enemy's.
std::optional<std::vector<FrameSpec>> enemySheetFrames(const std::string& name, const EnemyKind** kindOut) {
    const auto frames = animationFrames(name);
    const EnemyKind* kind = findEnemyKind(name);
    std::string kindName = name;
    std::string fixedVariant;
    if (!kind) {
        // Reached when the full name is no kind of its own. For a multisprite kind K, the sheet
        // "K_fire" gives kindName "K" and fixedVariant "fire". There is no break, so the last
        // matching kind in the table wins.
        for (const auto& k : ENEMY_KINDS)
            if (k.multisprite && name.rfind(std::string(k.name) + "_", 0) == 0) {
                kind = &k;
                kindName = std::string(k.name);
                fixedVariant = name.substr(k.name.size() + 1);
            }
    }
    // Count the frames of every (variant, animation) block so each painter knows its place in the cycle.
    if (kind) {
        std::vector<FrameSpec> out;
        struct Block {
            std::string variant, animation;
            int count = 0;
        };
        std::vector<std::pair<Block, int>> parsed;  // block and index within it
        for (const auto& f : frames) {
            Block b;
            int index = 0;
            // A frame name is the kind name, an underscore, then variant, animation and number.
            // The cut relies on every frame of the sheet starting with kindName.
            std::string rest = f.name.substr(kindName.size() + 1);
            // The freeze frame carries neither variant nor number, so it has to be caught before
            // the splitting below, which would throw on it.
            if (rest == "zz_freeze") {
                b.variant = "freeze";
                b.animation = "freeze";
            } else {
                if (!fixedVariant.empty()) {
                    b.variant = fixedVariant;
                    rest = rest.substr(fixedVariant.size() + 1);
                } else {
                    // Variant and animation are read up to the next underscore, so neither may
                    // contain one. A name that ends before its number makes substr or stoi throw,
                    // and runJobs then reports the sheet as failed.
                    b.variant = rest.substr(0, rest.find('_'));
                    rest = rest.substr(b.variant.size() + 1);
                }
                b.animation = rest.substr(0, rest.find('_'));
                const std::string number = rest.substr(b.animation.size() + 1);
                // Frame numbers start at 1, except in the ice monster's attack, which starts at 0.
                // Number 3 becomes index 3 there and index 2 elsewhere.
                index = std::stoi(number) - (kind->name == "ice_monster" && b.animation == "attack" ? 0 : 1);
            }
            parsed.push_back({b, index});
        }
        // parsed[i] describes frames[i]. The count looks through the whole sheet, so the frames of
        // a block need not stand next to each other.
        for (size_t i = 0; i < frames.size(); ++i) {
            int count = 0;
            for (const auto& p : parsed)
                if (p.first.variant == parsed[i].first.variant && p.first.animation == parsed[i].first.animation) ++count;
            FrameSpec fs;
            fs.name = frames[i].name;
            fs.width = frames[i].width;
            fs.height = frames[i].height;
            fs.paint = enemyFramePainter(*kind, parsed[i].first.variant, parsed[i].first.animation, parsed[i].second,
                                         count);
            out.push_back(std::move(fs));
        }
        *kindOut = kind;
        return out;
    }
    return std::nullopt;
}

// Tries the sheet as an enemy's first, then as the dark boss's, and treats what is left as an
// effect. Enemy and boss frames get no trim here; effect frames do.
SheetSpec animationSheetSpec(const AnimationSheet& sheet) {
    SheetSpec spec;
    spec.module = "animation_" + std::string(sheet.name);
    spec.targetWidth = sheet.targetWidth;
    const auto frames = animationFrames(sheet.name);
    const std::string name(sheet.name);
    const EnemyKind* kind = nullptr;
    // The anchor is a fraction of the frame measured from its top, while sortPoint counts from the
    // bottom: sortPoint 20 in a frame 100 high gives 1 - 0.2 = 0.8.
    if (auto enemy = enemySheetFrames(name, &kind)) {
        // One scale for the kind about its foot point; the creature's four sheets share it, so that the
        // creature keeps its size when a status look begins.
        const FitAnchor foot{0.5, 1.0 - static_cast<double>(kind->sortPoint) / kind->frameHeight};
        std::vector<FrameSpec> all = *enemy;
        // The list is rebuilt from all four sheets, this one among them; without the clear its
        // frames would be in the list twice. The fit is taken from `all` but applied to this
        // sheet's frames alone.
        if (kind->multisprite) {
            all.clear();
            for (const char* suffix : {"", "_fire", "_ice", "_poison"}) {
                const EnemyKind* k = nullptr;
                if (auto more = enemySheetFrames(std::string(kind->name) + suffix, &k))
                    all.insert(all.end(), more->begin(), more->end());
            }
        }
        spec.frames = std::move(*enemy);
        applyFit(spec.frames, fitOf(all, foot));
        return spec;
    }
    if (name == "dark_boss") {
        // `i` runs on through all blocks while `k` restarts in each, so the blocks must stand in
        // the order of the sheet's frames and may not add up to more frames than it has.
        int i = 0;
        for (const auto& block : DARK_BOSS_BLOCKS)
            for (int k = 0; k < block.frames; ++k, ++i) {
                FrameSpec fs;
                fs.name = frames[i].name;
                fs.width = frames[i].width;
                fs.height = frames[i].height;
                fs.paint = darkBossPainter(block.sequence, k, block.frames);
                spec.frames.push_back(std::move(fs));
            }
        fitDrawings(spec.frames, {0.5, 0.79});  // the foot point
        return spec;
    }
    for (size_t i = 0; i < frames.size(); ++i) {
        FrameSpec fs;
        fs.name = frames[i].name;
        fs.width = frames[i].width;
        fs.height = frames[i].height;
        fs.paint = effectFramePainter(name, static_cast<int>(i), static_cast<int>(frames.size()), frames[i].width,
                                      frames[i].height);
        fs.trim = effectFrameTrim(name, static_cast<int>(i), frames[i].width, frames[i].height);
        spec.frames.push_back(std::move(fs));
    }
    // A sheet without an anchor keeps its drawings at the size their painters give them.
    if (const auto anchor = fitAnchorOf(name)) fitDrawings(spec.frames, *anchor);
    return spec;
}

SheetSpec staticSheetSpec() {
    SheetSpec spec;
    spec.module = "imagesheet_static";
    spec.targetWidth = STATIC_SHEET_WIDTH;
    for (const auto& row : IMAGE_NAMES) {
        if (row.placement != Placement::StaticFrame) continue;
        const std::string name(row.name);
        FrameSpec fs;
        // The frame name loses its extension while the key keeps it: "coin.png" gives name "coin"
        // and key "coin.png". Without a dot rfind returns npos and the whole name stays.
        fs.name = name.substr(0, name.rfind('.'));
        fs.key = name;
        fs.width = row.width;
        fs.height = row.height;
        fs.paint = interfaceFramePainter(name, row.width, row.height);
        fs.trim = interfaceFrameTrim(name, row.width, row.height);
        spec.frames.push_back(std::move(fs));
    }
    return spec;
}

}  // namespace

std::vector<Job> allJobs(const std::filesystem::path& dataDir) {
    std::vector<Job> jobs;
    for (const auto& sheet : ANIMATION_SHEETS) {
        // The closures run long after this loop has ended, so they capture copies of the table
        // rows and names instead of the loop variables.
        const AnimationSheet s = sheet;
        const double cost = animationFrames(s.name).size() > 40 ? 6 : 1;
        jobs.push_back({"animation_" + std::string(s.name) + ".png", cost,
                        [s](const std::filesystem::path& dir) { return buildSheet(animationSheetSpec(s), dir); }});
    }
    jobs.push_back({"imagesheet_static.png", 4,
                    [](const std::filesystem::path& dir) { return buildSheet(staticSheetSpec(), dir); }});
    jobs.push_back({"animation_font.png", 1, [dataDir](const std::filesystem::path& dir) {
                        return buildSheet(fontSheetSpec(dataDir), dir);
                    }});
    for (const auto& row : IMAGE_NAMES) {
        if (row.placement != Placement::ImageFile) continue;
        const ImageName r = row;
        // The limit is in pixels: 400 x 300 = 120000 costs 3, 300 x 300 = 90000 costs 0.5.
        const double cost = r.width * r.height > 100000 ? 3 : 0.5;
        jobs.push_back({std::string(r.name), cost, [r](const std::filesystem::path& dir) {
                            return buildImageFile(std::string(r.name), r.width, r.height,
                                                  pictureFilePainter(std::string(r.name), r.width, r.height), dir);
                        }});
    }
    for (const auto name : SOUND_EFFECTS) {
        const std::string n(name);
        jobs.push_back({n + "_sfx.ogg", 0.5, [n](const std::filesystem::path& dir) {
                            return writeOgg(synthesiseEffect(n), dir / (n + "_sfx.ogg"), nameSeed(n));
                        }});
    }
    for (const auto name : MUSIC_STREAMS) {
        const std::string file = std::string(name) + "_music.mp3";
        // Built here, on the calling thread, because the cost needs its length and the loop below
        // its voice count. The parts and `run` share it through a shared_ptr, as std::function
        // needs copyable captures. A 60 s piece costs 20 + 6 = 26, against at most 6 for a sheet.
        auto render = std::make_shared<MusicRender>(std::string(name));
        // Above every picture, the longest piece first: its voices, mix and encoding are the longest chain.
        Job job{file, 20 + render->seconds() / 10, [render, file](const std::filesystem::path& dir) {
                    return writeMp3(render->mix(), dir / file);
                }, {}};
        // Each part renders a different voice into that voice's own track, so parts of one piece
        // can run side by side without a lock.
        for (size_t k = 0; k < render->voices(); ++k) job.parts.push_back([render, k] { render->renderVoice(k); });
        jobs.push_back(std::move(job));
    }
    return jobs;
}

std::vector<std::string> runJobs(std::vector<Job> jobs, const std::filesystem::path& dir, unsigned threads) {
    // A stable sort keeps jobs of equal cost in the order allJobs listed them.
    std::stable_sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) { return a.cost > b.cost; });
    // The work in starting order: each job's parts, or the job itself when it has none.
    struct Item {
        size_t job;
        size_t part;  // NO_PART: the job's run
    };
    // The largest size_t, which no real part index reaches.
    constexpr size_t NO_PART = static_cast<size_t>(-1);
    std::vector<Item> items;
    for (size_t j = 0; j < jobs.size(); ++j) {
        // Parts of a job are queued side by side, so free workers gather on the costliest job
        // before they turn to cheaper ones.
        if (jobs[j].parts.empty()) items.push_back({j, NO_PART});
        for (size_t k = 0; k < jobs[j].parts.size(); ++k) items.push_back({j, k});
    }
    // Sized once and never grown, because atomics can't be moved. Jobs without parts keep a count
    // of 0, which nothing decrements.
    std::vector<std::atomic<size_t>> partsLeft(jobs.size());
    std::vector<std::atomic<bool>> partFailed(jobs.size());
    for (size_t j = 0; j < jobs.size(); ++j) partsLeft[j] = jobs[j].parts.size();

    std::atomic<size_t> next{0};
    std::mutex failedMutex;
    std::vector<std::string> failed;
    // Called from several workers, hence the lock around the list. A null `what` adds the name
    // without printing a message.
    auto report = [&](const std::string& job, const char* what) {
        if (what) std::cerr << "assetgen: " << job << ": " << what << "\n";
        std::lock_guard<std::mutex> lock(failedMutex);
        failed.push_back(job);
    };
    // Called once per job, so a job is listed once however many of its parts failed. After a
    // failed part `run` is skipped, since it would work on incomplete pieces.
    auto finish = [&](size_t j) {
        if (partFailed[j]) return report(jobs[j].name, nullptr);
        try {
            if (!jobs[j].run(dir)) report(jobs[j].name, nullptr);
        } catch (const std::exception& e) {
            report(jobs[j].name, e.what());
        }
    };
    auto worker = [&] {
        // The atomic increment gives each index to a single worker; a worker leaves once its index
        // is past the end.
        for (size_t i = next++; i < items.size(); i = next++) {
            const Item item = items[i];
            if (item.part == NO_PART) {
                finish(item.job);
                continue;
            }
            try {
                jobs[item.job].parts[item.part]();
            } catch (const std::exception& e) {
                std::cerr << "assetgen: " << jobs[item.job].name << ": " << e.what() << "\n";
                // The flag is set before the countdown below, so the worker that brings the count
                // to 0 is sure to see it. A failed part still counts down, or the job would never
                // finish and its failure would go unreported.
                partFailed[item.job] = true;
            }
            // Just one worker sees the count reach 0. The atomic also makes what the other workers
            // wrote in their parts visible to `run`.
            if (--partsLeft[item.job] == 0) finish(item.job);
        }
    };
    std::vector<std::thread> pool;
    // At least one worker starts, even when `threads` is 0.
    for (unsigned t = 0; t < std::max(1u, threads); ++t) pool.emplace_back(worker);
    for (auto& t : pool) t.join();
    // Sorted so that the result doesn't depend on which worker failed first.
    std::sort(failed.begin(), failed.end());
    return failed;
}

}  // namespace assetgen
