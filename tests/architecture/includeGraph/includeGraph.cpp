/*
 * Parses the written include rules and tests source files and CMake link lines against them.
 * parseIncludeGraph turns the markdown block into a map from key to named folders; mayInclude asks
 * reachable for the folders open to a file and covers whether the target lies in one of them.
 * checkTree walks the disk and sends each file to checkSource or checkCmake, which both decide
 * through mayInclude. graphCycles works on the rules alone and needs no source tree. Paths are
 * compared as text, relative to the root and with '/', so they must be normalised first.
 */
#include "tests/architecture/includeGraph/includeGraph.hpp"

#include <algorithm>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

namespace architecture {

namespace fs = std::filesystem;

namespace {

// Counting '\r' as blank lets a document with CRLF line ends parse like any other, since getline
// leaves that character on the line.
std::string trim(const std::string& text) {
    const auto begin = text.find_first_not_of(" \t\r");
    if (begin == std::string::npos) return {};
    const auto end = text.find_last_not_of(" \t\r");
    return text.substr(begin, end - begin + 1);
}

bool isStemKey(const std::string& key) { return key.ends_with(".*"); }

// Whether `path` lies under (or is) the folder `key`, or is one of the files a ".*" key names.
bool covers(const std::string& key, const std::string& path) {
    if (isStemKey(key)) {
        // "engine/core/tweens.*" becomes "engine/core/tweens.", which takes in tweens.hpp and
        // tweens.cpp but not tweensExtra.cpp. The search for a later '/' keeps out files in deeper
        // folders.
        const std::string stem = key.substr(0, key.size() - 1); // keeps the dot
        return path.starts_with(stem) && path.find('/', stem.size()) == std::string::npos;
    }
    // The added '/' stops "engine/core" from covering a sibling such as "engine/coreExtra/a.hpp".
    return path == key || path.starts_with(key + "/");
}

// The longest folder key above a path; empty when none is.
std::string ownFolder(const IncludeGraph& graph, const std::string& path) {
    std::string best;
    for (const auto& [key, named] : graph.rules) {
        if (!isStemKey(key) && covers(key, path) && key.size() > best.size()) best = key;
    }
    return best;
}

bool hasRule(const IncludeGraph& graph, const std::string& path) {
    return std::any_of(graph.rules.begin(), graph.rules.end(),
                       [&](const auto& rule) { return covers(rule.first, path); });
}

// Every folder a path may reach: its own folder, the folders its keys name, and theirs in turn.
std::set<std::string> reachable(const IncludeGraph& graph, const std::string& path) {
    // A worklist walk. With engine/core naming nothing, engine/core/tweens.* naming
    // engine/display, and engine/display naming engine/core, the file engine/core/tweens.cpp
    // starts with engine/core seen and engine/display to do; that adds engine/core again, which is
    // dropped, and the result is those two folders.
    std::set<std::string> seen;
    std::vector<std::string> todo;
    if (auto own = ownFolder(graph, path); !own.empty()) seen.insert(own);
    for (const auto& [key, named] : graph.rules) {
        // Each key that covers the path adds its folders, so a file gets its exception on top of
        // its folder's rule and the rules of written folders further up.
        if (covers(key, path)) todo.insert(todo.end(), named.begin(), named.end());
    }
    while (!todo.empty()) {
        const std::string folder = todo.back();
        todo.pop_back();
        // Skipping folders already seen is what ends the walk when the rules form a cycle.
        if (!seen.insert(folder).second) continue;
        // The lookup is by exact key, so a stem exception helps only its own files and is not
        // passed on to folders that name the folder around it. A named folder without a rule is
        // still reachable but leads no further.
        if (const auto rule = graph.rules.find(folder); rule != graph.rules.end()) {
            todo.insert(todo.end(), rule->second.begin(), rule->second.end());
        }
    }
    return seen;
}

// A path with "." and ".." taken out, '/' between parts.
std::string normal(const fs::path& path) { return path.lexically_normal().generic_string(); }

bool isSource(const fs::path& file) {
    const auto ext = file.extension().string();
    return ext == ".hpp" || ext == ".cpp" || ext == ".h" || ext == ".cc";
}

void checkSource(const IncludeGraph& graph, const fs::path& root, const std::string& file,
                 std::vector<Violation>& out) {
    if (!hasRule(graph, file)) {
        // One violation stands for the whole file; its includes are not looked at, as without a
        // rule each would fail too.
        out.push_back({file, 0, "no rule for its folder in the include graph"});
        return;
    }
    // Only quoted includes match; those in angle brackets are not checked.
    static const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::ifstream in(root / file);
    std::string text;
    for (int line = 1; std::getline(in, text); ++line) {
        std::smatch m;
        if (!std::regex_search(text, m, include)) continue;
        std::string target = m[1].str();
        // A name beside the including file is taken as written from its folder.
        const fs::path beside = fs::path(file).parent_path() / target;
        // For game/battle/a.cpp, "../shops/b.hpp" becomes game/shops/b.hpp if that file exists.
        // Otherwise the name is taken as relative to the root.
        if (fs::exists(root / beside)) target = normal(beside);
        if (!mayInclude(graph, file, target)) {
            out.push_back({file, line, "includes \"" + m[1].str() + "\", which the include graph does not allow"});
        }
    }
}

// A CMakeLists.txt may link the engine_<x> and game_<x> modules of folders its folder's files may include.
void checkCmake(const IncludeGraph& graph, const fs::path& root, const std::string& file,
                std::vector<Violation>& out) {
    const std::string folder = fs::path(file).parent_path().generic_string();
    static const std::regex target(R"(\b(engine|game)_([A-Za-z]+)\b)");
    std::ifstream in(root / file);
    std::string text;
    for (int line = 1; std::getline(in, text); ++line) {
        for (std::sregex_iterator it(text.begin(), text.end(), target), end; it != end; ++it) {
            // Maps a target name to its folder: engine_core becomes engine/core.
            const std::string linked = (*it)[1].str() + "/" + (*it)[2].str();
            if (covers(linked, folder)) continue; // the folder's own module
            // The file names are made up, since mayInclude only compares paths and opens nothing.
            bool allowed = mayInclude(graph, folder + "/CMakeLists.txt", linked + "/x.hpp");
            for (const auto& [key, named] : graph.rules) {
                // A module is linked as a whole, so an exception for one file in the folder also
                // permits the link. The stem key itself serves as the path, because covers accepts
                // a key as one of its own files.
                if (isStemKey(key) && covers(folder, key)) allowed = allowed || mayInclude(graph, key, linked + "/x.hpp");
            }
            if (!allowed) {
                out.push_back({file, line, "links " + (*it)[0].str() + ", which the include graph does not allow"});
            }
        }
    }
}

} // namespace

GraphParse parseIncludeGraph(const std::string& markdown) {
    GraphParse result;
    IncludeGraph graph;
    std::istringstream in(markdown);
    std::string text;
    bool inBlock = false;
    bool found = false;
    for (int line = 1; std::getline(in, text); ++line) {
        const std::string trimmed = trim(text);
        if (!inBlock) {
            if (trimmed == "```includes") inBlock = found = true;
            continue;
        }
        if (trimmed.starts_with("```")) {
            inBlock = false;
            continue;
        }
        // A '#' cuts the rest of the line, so a line holding only a comment comes out empty and is
        // skipped.
        const std::string rule = trim(trimmed.substr(0, trimmed.find('#')));
        if (rule.empty()) continue;
        const auto colon = rule.find(':');
        if (colon == std::string::npos) {
            result.errors.push_back("line " + std::to_string(line) + ": a rule needs \"folder: folders\"");
            continue;
        }
        const std::string key = trim(rule.substr(0, colon));
        if (key.empty() || graph.rules.count(key) != 0) {
            result.errors.push_back("line " + std::to_string(line) + ": \"" + key + "\" is empty or written twice");
            continue;
        }
        std::istringstream named(rule.substr(colon + 1));
        // Creates the entry even when nothing follows the colon: "engine/log:" is a valid rule for
        // a folder that may include only itself.
        auto& list = graph.rules[key];
        for (std::string folder; named >> folder;) list.push_back(folder);
    }
    if (!found) result.errors.push_back("no ```includes block");
    if (inBlock) result.errors.push_back("the ```includes block is not closed");
    // The graph is handed over only when there are no errors, so callers never work with half the
    // rules.
    if (result.errors.empty()) result.graph = std::move(graph);
    return result;
}

GraphParse readIncludeGraph(const fs::path& markdownFile) {
    std::ifstream in(markdownFile);
    if (!in) return {std::nullopt, {markdownFile.string() + ": cannot be read"}};
    std::ostringstream text;
    text << in.rdbuf();
    return parseIncludeGraph(text.str());
}

bool mayInclude(const IncludeGraph& graph, const std::string& file, const std::string& target) {
    const auto folders = reachable(graph, file);
    return std::any_of(folders.begin(), folders.end(), [&](const std::string& f) { return covers(f, target); });
}

std::vector<std::string> graphCycles(const IncludeGraph& graph) {
    // An exception counts as an edge of the folder it sits in.
    std::map<std::string, std::set<std::string>> edges;
    for (const auto& [key, named] : graph.rules) {
        // The key engine/core/tweens.* passes its edges to engine/core; with no written folder
        // around it there is no node to carry them.
        const std::string from = isStemKey(key) ? ownFolder(graph, key) : key;
        if (from.empty()) continue;
        for (const auto& folder : named) {
            for (const auto& [other, unused] : graph.rules) {
                // Naming a folder gives an edge to each written folder at or below it, so naming
                // "engine" leads to engine/core and engine/display. Edges to itself are dropped,
                // since a folder may include its own files.
                if (!isStemKey(other) && covers(folder, other) && other != from) edges[from].insert(other);
            }
        }
    }
    std::vector<std::string> cycles;
    std::map<std::string, int> state; // 1: on the path, 2: done
    std::vector<std::string> path;
    // Depth-first walk. Meeting a folder still on the path closes a cycle, printed from that
    // folder onward: with a, b, c on the path and c leading to a, it gives "a -> b -> c -> a".
    std::function<void(const std::string&)> visit = [&](const std::string& node) {
        state[node] = 1;
        path.push_back(node);
        // edges[node] and state[next] may add entries during the recursion; std::map keeps
        // references to existing elements valid, so this loop goes on unharmed.
        for (const auto& next : edges[node]) {
            if (state[next] == 1) {
                std::string text;
                for (auto it = std::find(path.begin(), path.end(), next); it != path.end(); ++it) text += *it + " -> ";
                cycles.push_back(text + next);
            } else if (state[next] == 0) {
                visit(next);
            }
        }
        path.pop_back();
        state[node] = 2;
    };
    for (const auto& [key, unused] : graph.rules) {
        if (!isStemKey(key) && state[key] == 0) visit(key);
    }
    return cycles;
}

std::vector<Violation> checkTree(const IncludeGraph& graph, const fs::path& root,
                                 const std::vector<std::string>& folders) {
    std::vector<Violation> out;
    for (const auto& top : folders) {
        // A folder that does not exist under the root is skipped without a violation.
        if (!fs::is_directory(root / top)) continue;
        std::vector<std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
            if (entry.is_regular_file()) files.push_back(normal(fs::relative(entry.path(), root)));
        }
        // Directory iteration has no fixed order; sorting makes the list of violations the same on
        // every run.
        std::sort(files.begin(), files.end());
        for (const auto& file : files) {
            if (isSource(file)) checkSource(graph, root, file, out);
            else if (fs::path(file).filename() == "CMakeLists.txt") checkCmake(graph, root, file, out);
        }
    }
    return out;
}

std::string describe(const Violation& v) {
    return v.file + (v.line > 0 ? ":" + std::to_string(v.line) : std::string()) + ": " + v.problem;
}

} // namespace architecture
