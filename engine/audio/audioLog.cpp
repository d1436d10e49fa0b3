/*
 * Keeps one console logger for audio messages, built on first use, and lets callers read it or
 * replace it as a whole.
 */
#include "engine/audio/audioLog.hpp"

namespace engine::audio {

namespace {

log::Logger& instance() {
    static log::Logger logger(log::consoleAppender([](const log::Message& m) {
        return fmt::format("[{}] audio: {} ({}:{})", log::levelName(m.level), m.text,
                           log::fileStem(m.where.file_name()), m.where.line());
    }));
    return logger;
}

} // namespace

const log::Logger& logger() { return instance(); }

void setLogger(log::Logger logger) { instance() = std::move(logger); }

} // namespace engine::audio
