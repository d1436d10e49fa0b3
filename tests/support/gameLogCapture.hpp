#pragma once
// Log capture of the game's log for tests: while a GameLogCapture lives, velmar::log writes here
// instead of standard output (only what its switches let through, as when printing); `lines` holds
// the lines as they would have printed.

#include "tests/support/logCapture.hpp"

#include "game/foundation/log.hpp"

namespace testsupport {

class GameLogCapture : public LogRecord {
public:
    GameLogCapture() {
        velmar::log.setAppender([this](const engine::log::Message& m) {
            keep(m, velmar::log.line(m));
            return true;
        });
    }
    ~GameLogCapture() { velmar::log.resetAppender(); }
    GameLogCapture(const GameLogCapture&) = delete;
    GameLogCapture& operator=(const GameLogCapture&) = delete;
};

} // namespace testsupport
