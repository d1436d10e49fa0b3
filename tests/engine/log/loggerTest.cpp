/*
 * Checks the logger by watching what reaches an appender: a recording lambda, standard output
 * redirected into a temporary file, and a capture fixture that collects what module logs emit.
 * Text and caller are copied into plain records first, so expectations can run after the write
 * calls have returned. The path helper that the caller checks rely on has its own table of cases.
 */
#include "engine/log/logger.hpp"
#include "engine/log/moduleLog.hpp"
#include "tests/support/logCapture.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using engine::log::Level;
using engine::log::Message;

// Owns copies of the text and file name, so an entry stays valid whatever storage the message
// pointed to.
struct Seen {
    Level level;
    std::string text;
    std::string file;
    unsigned line;
};

TEST(Logger, HandsEveryMessageToItsAppenderWithLevelAndCaller) {
    std::vector<Seen> seen;
    // The lambda's result becomes the result of write(): true for the Error message, false for the
    // Debug one, which is still recorded.
    const engine::log::Logger logger([&](const Message& m) {
        seen.push_back({m.level, std::string(m.text), m.where.file_name(), m.where.line()});
        return m.level != Level::Debug; // the appender decides what it prints
    });
    // Holds the number of the write call directly below; the two must stay adjacent or the caller
    // check fails.
    const unsigned line = __LINE__ + 1;
    EXPECT_TRUE(logger.write(Level::Error, "disk full"));
    EXPECT_FALSE(logger.write(Level::Debug, "quiet"));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].level, Level::Error);
    EXPECT_EQ(seen[0].text, "disk full");
    EXPECT_EQ(engine::log::fileStem(seen[0].file), "loggerTest");
    EXPECT_EQ(seen[0].line, line);
    EXPECT_EQ(seen[1].level, Level::Debug);
    EXPECT_FALSE(engine::log::Logger(engine::log::Appender{}).write(Level::Info, "no appender"));
}

TEST(Logger, ConsoleAppenderWritesOneLinePerMessage) {
    // Standard output goes to a temporary file for the length of the test.
    std::FILE* capture = std::tmpfile();
    ASSERT_NE(capture, nullptr);
    // Output buffered earlier must leave first, otherwise it would be flushed into the capture and
    // spoil the exact comparison.
    std::fflush(stdout);
    // Keeps the real standard output open, since the dup2 below replaces the only descriptor used
    // for it here.
    const int saved = dup(fileno(stdout));
    ASSERT_GE(saved, 0);
    dup2(fileno(capture), fileno(stdout));

    const engine::log::Logger plain;
    const engine::log::Logger patterned(engine::log::consoleAppender(
        [](const Message& m) { return std::string(engine::log::levelName(m.level)) + " | " + std::string(m.text); }));
    plain.write(Level::Info, "first");
    patterned.write(Level::Warn, "second, with 100% of it");
    plain.write(Level::Error, "");

    // Flush before switching back, or buffered messages would land on the real output and be
    // absent from the capture.
    std::fflush(stdout);
    dup2(saved, fileno(stdout));
    close(saved);
    // Both descriptors share one file offset, which the writes left at the end.
    std::rewind(capture);
    std::string out;
    for (int c = std::fgetc(capture); c != EOF; c = std::fgetc(capture)) out += static_cast<char>(c);
    std::fclose(capture);
    // The percent sign passes through unformatted, and the empty message still produces its
    // newline, hence two at the end.
    EXPECT_EQ(out, "first\nWARN | second, with 100% of it\n\n");
}

TEST(Logger, FileStemDropsFoldersAndExtension) {
    struct Case {
        const char* path;
        const char* stem;
    };
    // A leading dot does not start an extension, and a dot in a folder name is not taken for one.
    for (const Case c : {Case{"a/b/level.cpp", "level"}, Case{"C:\\src\\x.hpp", "x"}, Case{"plain", "plain"},
                         Case{".hidden", ".hidden"}, Case{"dir.d/file", "file"}}) {
        EXPECT_EQ(engine::log::fileStem(c.path), c.stem) << c.path;
    }
}

struct EngineSink : ::testing::Test {
    testsupport::EngineLogCapture capture;
    // Bound to the list inside capture, so capture has to be declared, and thereby constructed,
    // first.
    std::vector<testsupport::LoggedMessage>& seen = capture.messages;
};

TEST_F(EngineSink, ModuleLogsNameTheirModuleAndTheCaller) {
    static constexpr engine::log::ModuleLog storageLog{"storage"};
    const unsigned line = __LINE__ + 1;
    storageLog.error("Could not save box \"{}\": {}", "options", 5);
    storageLog.warn("plain text");
    storageLog.info("{} of {}", 1, 2);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].level, Level::Error);
    EXPECT_EQ(seen[0].text, "storage: Could not save box \"options\": 5");
    EXPECT_EQ(engine::log::fileStem(seen[0].file), "loggerTest");
    EXPECT_EQ(seen[0].line, line);
    EXPECT_EQ(seen[1].level, Level::Warn);
    EXPECT_EQ(seen[1].text, "storage: plain text");
    EXPECT_EQ(seen[2].level, Level::Info);
    EXPECT_EQ(seen[2].text, "storage: 1 of 2");
}

TEST_F(EngineSink, ABadFormatIsReportedNeverThrown) {
    static constexpr engine::log::ModuleLog netLog{"net"};
    // The format asks for two values and gets one. Being a run-time string, it cannot be checked
    // by the compiler, so the mismatch only appears while the message is formatted.
    std::string runtimeFormat = "{} and {}"; // one argument short
    EXPECT_NO_THROW(netLog.error(runtimeFormat, 1));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NE(seen[0].text.find("net: (bad log format"), std::string::npos) << seen[0].text;
}

} // namespace
