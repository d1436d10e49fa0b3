#pragma once
// The include graph written in docs/architecture.md, and a check of a source tree against it.
// The graph is a fenced block marked `includes`: one line per folder, "folder: allowed folders",
// '#' starting a comment. A file may include its own folder (the longest key above it) and
// whatever the folders it names may include, down the graph. A key naming one file's stem
// ("engine/core/tweens") is an exception: that file may also include what the key names.

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace architecture {

struct IncludeGraph {
    // key -> the folders named after its colon.
    std::map<std::string, std::vector<std::string>> rules;
};

struct GraphParse {
    std::optional<IncludeGraph> graph; // empty when the text holds no usable graph
    std::vector<std::string> errors;   // "line N: problem"
};

GraphParse parseIncludeGraph(const std::string& markdown);
GraphParse readIncludeGraph(const std::filesystem::path& markdownFile);

struct Violation {
    std::string file; // relative to the root, with '/'
    int line = 0;     // 0: about the file as a whole
    std::string problem;
};

// Cycles among the written folders (each as "a -> b -> a").
std::vector<std::string> graphCycles(const IncludeGraph& graph);

// Checks every .hpp/.cpp/.h/.cc under root/<each of folders> against the graph: each quoted include,
// and each CMakeLists.txt's engine_<x> / game_<x> targets.
std::vector<Violation> checkTree(const IncludeGraph& graph, const std::filesystem::path& root,
                                 const std::vector<std::string>& folders);

// Whether a file (its path relative to the root) may include `target`.
bool mayInclude(const IncludeGraph& graph, const std::string& file, const std::string& target);

std::string describe(const Violation& v);

} // namespace architecture
