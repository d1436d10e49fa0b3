/*
 * Builds the display module's console logger on the first call to logger() and returns that same
 * instance on later calls.
 */
#include "engine/display/displayLog.hpp"

namespace engine::display {

const log::Logger& logger() {
    static const log::Logger instance(log::consoleAppender([](const log::Message& m) {
        return fmt::format("[{}] display: {} ({}:{})", log::levelName(m.level), m.text,
                           log::fileStem(m.where.file_name()), m.where.line());
    }));
    return instance;
}

} // namespace engine::display
