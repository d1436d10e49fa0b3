/*
 * Formats each message on the calling thread, then hands it to the one process-wide appender under
 * a mutex, so messages from several threads go out one at a time.
 */
#include "engine/log/moduleLog.hpp"

#include <mutex>

namespace engine::log {

namespace {

Appender defaultAppender() {
    return consoleAppender([](const Message& m) {
        return fmt::format("[{}] {} ({}:{})", levelName(m.level), m.text, fileStem(m.where.file_name()),
                           m.where.line());
    });
}

// Engine modules may report from the audio thread, so the sink is guarded.
struct Sink {
    std::mutex mutex;
    Appender appender = defaultAppender();
};

Sink& sink() {
    static Sink instance;
    return instance;
}

} // namespace

void setEngineAppender(Appender appender) {
    const std::lock_guard lock(sink().mutex);
    // An empty appender brings back the default, so emit() can call the sink without a check.
    sink().appender = appender ? std::move(appender) : defaultAppender();
}

void resetEngineAppender() { setEngineAppender({}); }

void ModuleLog::emit(Level level, const FormatAt& text, fmt::format_args args) const {
    std::string message;
    try {
        message = fmt::format("{}: {}", module_, fmt::vformat(text.format, args));
    } catch (const fmt::format_error& e) {
        message = fmt::format("{}: (bad log format \"{}\": {})", module_, text.format, e.what());
    }
    // Held during the call: an appender must not log through a ModuleLog itself, or it would lock
    // this mutex twice.
    const std::lock_guard lock(sink().mutex);
    sink().appender(Message{level, message, text.where});
}

} // namespace engine::log
