// The include graph of docs/architecture.md holds over the source tree, and the check catches a
// wrong-way include (shown on a small fixture tree with planted ones).

#include "tests/architecture/includeGraph/includeGraph.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace architecture;
namespace fs = std::filesystem;

// VELMAR_SOURCE_DIR has to be defined by the build as the root of the source tree, because the
// tests read the real document and sources from disk.
const fs::path sourceDir = VELMAR_SOURCE_DIR;
const fs::path fixtureDir = sourceDir / "tests/architecture/includeGraph/fixture";

IncludeGraph graphOf(const fs::path& doc) {
    const auto parsed = readIncludeGraph(doc);
    // Parse errors fail the test without stopping it. The empty graph returned then has no rules,
    // so a tree check with it reports each source file as having none.
    for (const auto& e : parsed.errors) ADD_FAILURE() << doc << ": " << e;
    return parsed.graph.value_or(IncludeGraph{});
}

// Comparing text rather than structs lets a failed expectation print each violation in readable
// form.
std::vector<std::string> described(const std::vector<Violation>& violations) {
    std::vector<std::string> out;
    for (const auto& v : violations) out.push_back(describe(v));
    return out;
}

TEST(IncludeGraph, TheSourceTreeKeepsTheWrittenGraph) {
    const auto graph = graphOf(sourceDir / "docs/architecture.md");
    // Cycles are checked separately because mayInclude copes with them silently: folders on a
    // cycle could simply all include each other.
    EXPECT_EQ(graphCycles(graph), std::vector<std::string>{});
    EXPECT_EQ(described(checkTree(graph, sourceDir, {"engine", "game", "tools"})), std::vector<std::string>{});
}

TEST(IncludeGraph, TheFixtureTreeFailsOnEachPlantedWrongInclude) {
    const auto graph = graphOf(fixtureDir / "docs/architecture.md");
    // The order is that of checkTree: the top folders as passed, then paths sorted as text, then
    // lines. The whole list is compared, so an extra violation fails the test as much as a missing
    // one.
    const std::vector<std::string> expected = {
        "engine/core/timers.cpp:3: includes \"engine/display/image.hpp\", which the include graph does not allow",
        "engine/core/wrongWay.cpp:2: includes \"game/foundation/globals.hpp\", which the include graph does not allow",
        "engine/display/CMakeLists.txt:1: links engine_core, which the include graph does not allow",
        "engine/newFolder/thing.hpp: no rule for its folder in the include graph",
        "game/foundation/reachUp.cpp:3: includes \"game/content/levels.hpp\", which the include graph does not allow",
    };
    EXPECT_EQ(described(checkTree(graph, fixtureDir, {"engine", "game"})), expected);
}

struct Reach {
    const char* file;
    const char* target;
    bool allowed;
};

// The order of the game's subsystems, the engine below them, and the engine's own exceptions.
TEST(IncludeGraph, TheWrittenGraphAllowsOnlyDownwardIncludes) {
    // The cases ask mayInclude directly, which compares paths only, so the files named need not
    // exist. The pair tweens.hpp and timers.hpp shows an exception opening engine/display to one
    // file while its neighbour in engine/core stays shut out.
    const auto graph = graphOf(sourceDir / "docs/architecture.md");
    const Reach cases[] = {
        {"game/combat/arrow.cpp", "game/battle/field.hpp", true},
        {"game/battle/field.cpp", "game/combat/arrow.hpp", false},
        {"game/shops/shop.cpp", "game/combat/arrow.hpp", true},
        {"game/scenes/menu.cpp", "game/shops/shop.hpp", true},
        {"game/modes/tutorial/step.cpp", "game/scenes/menu.hpp", true},
        {"game/modes/twoplayer/duel.cpp", "game/modes/tutorial/step.hpp", true},
        {"game/modes/tutorial/step.cpp", "game/modes/twoplayer/duel.hpp", false},
        {"game/content/levels.cpp", "game/foundation/globals.hpp", true},
        {"game/foundation/globals.cpp", "game/content/levels.hpp", false},
        {"game/battle/field.cpp", "engine/display/image.hpp", true},
        {"game/main.cpp", "game/modes/twoplayer/duel.hpp", true},
        {"engine/display/image.cpp", "game/foundation/globals.hpp", false},
        {"engine/core/tweens.hpp", "engine/display/displayObject.hpp", true},
        {"engine/core/timers.hpp", "engine/display/displayObject.hpp", false},
        {"engine/ui/scrollView.hpp", "engine/app/runtime.hpp", false},
        {"engine/particles/particleSystem.hpp", "engine/app/runtime.hpp", false},
        {"engine/app/runtime.hpp", "engine/ui/button.hpp", false},
        {"engine/testing/harness.hpp", "engine/app/runtime.hpp", true},
        {"tools/assetgen/main.cpp", "engine/display/image.hpp", false},
    };
    // EXPECT rather than ASSERT, so one run shows each pair that goes wrong.
    for (const auto& c : cases) {
        EXPECT_EQ(mayInclude(graph, c.file, c.target), c.allowed) << c.file << " -> " << c.target;
    }
}

TEST(IncludeGraph, AGraphThatGoesRoundIsReported) {
    const auto parsed = parseIncludeGraph("```includes\nengine/a: engine/b\nengine/b: engine/c\nengine/c: engine/a\n```\n");
    // Stops the test here if parsing failed, since the next line dereferences the optional.
    ASSERT_TRUE(parsed.graph);
    // Folders are visited in key order, so the walk starts at engine/a and the cycle is printed
    // from there. It is listed once, as engine/b and engine/c are done by the time the outer loop
    // gets to them.
    EXPECT_EQ(graphCycles(*parsed.graph), std::vector<std::string>{"engine/a -> engine/b -> engine/c -> engine/a"});
}

TEST(IncludeGraph, AnExceptionThatTurnsBackOnItsFolderIsACycle) {
    // The empty rule for engine/core matters: it makes the folder a node that can carry the
    // exception's edge. The edges are then engine/core to engine/display and back.
    const auto parsed = parseIncludeGraph("```includes\nengine/core:\nengine/core/tweens.*: engine/display\n"
                                          "engine/display: engine/core\n```\n");
    ASSERT_TRUE(parsed.graph);
    EXPECT_EQ(graphCycles(*parsed.graph).size(), 1u);
}

TEST(IncludeGraph, ABrokenGraphBlockIsReportedByLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"no graph here\n", "no ```includes block"},
        {"```includes\nengine/log:\n", "the ```includes block is not closed"},
        {"```includes\nengine/log\n```\n", "line 2: a rule needs \"folder: folders\""},
        {"```includes\nengine/log:\nengine/log: fmt\n```\n", "line 3: \"engine/log\" is empty or written twice"},
    };
    for (const auto& c : cases) {
        const auto parsed = parseIncludeGraph(c.text);
        // One error is enough to withhold the graph, even if other rules in the block were good.
        EXPECT_FALSE(parsed.graph) << c.text;
        ASSERT_EQ(parsed.errors.size(), 1u) << c.text;
        EXPECT_EQ(parsed.errors.front(), c.error);
    }
}

} // namespace
