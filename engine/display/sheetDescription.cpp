/*
 * Reads a sheet's JSON layout into a SheetDescription and reports the first problem found.
 * loadSheetDescription() reads the file and hands its text to parseSheetDescription(), which
 * checks the outer structure, then the frames, then the optional table of file names. A wrong
 * outer structure returns at once; bad fields are gathered in one Faults object, whose first entry
 * becomes the returned error.
 */
#include "engine/display/sheetDescription.hpp"

#include "engine/display/displayLog.hpp"

#include "engine/data/dataFile.hpp"
#include "engine/data/fields.hpp"

#include <nlohmann/json.hpp>

namespace engine {

namespace {

using nlohmann::json;

// Logs before the message is moved into the result. Callers return this result unchanged, so a
// failure is logged once.
Failure failure(std::string message) {
    display::displayLog.error("{}", message);
    return Failure{std::move(message)};
}

// Returns 0 for a missing field so that reading can go on; the recorded fault makes the whole
// parse fail, so that 0 is not handed out.
double required(const data::Fields& f, const char* key, data::Range range) {
    if (!f.has(key)) f.fault(key, "missing");
    return f.number(key, range).value_or(0);
}

// The frame's fields; positions inside the sheet start at 0, the trimmed offsets may be negative.
SheetFrame readFrame(const data::Fields& f) {
    const auto side = data::Range::from(0, maxSheetSide);
    const auto offset = data::Range::from(-maxSheetSide, maxSheetSide);
    SheetFrame frame;
    // A null name counts as no name.
    if (const auto* name = f.find("name"); name && !name->is_null()) frame.name = f.text("name").value_or("");
    frame.x = required(f, "x", side);
    frame.y = required(f, "y", side);
    frame.width = required(f, "width", side);
    frame.height = required(f, "height", side);
    frame.sourceX = f.number("sourceX", offset).value_or(0);
    frame.sourceY = f.number("sourceY", offset).value_or(0);
    frame.sourceWidth = f.number("sourceWidth", side).value_or(0);
    frame.sourceHeight = f.number("sourceHeight", side).value_or(0);
    return frame;
}

} // namespace

Result<SheetDescription> parseSheetDescription(std::string_view text, std::string_view label) {
    auto root = data::parseDataText(text, label);
    if (!root) return failure(root.error());
    const std::string name(label);
    if (!root->is_object()) return failure(name + ": the top level is not an object");

    data::Faults faults;
    const data::Fields top(faults, name, *root);
    // The layout sits under "spriteInfo"; a bare layout at the top level is accepted too.
    const data::Fields info = top.has("spriteInfo") ? top.sub("spriteInfo") : top;
    if (!info.isObject()) return failure(name + ": spriteInfo: must be an object");
    const auto frames = info.sub("frames");
    if (!frames.value().is_array()) return failure(frames.file() + ": " + frames.path() + ": missing or not a list");

    SheetDescription description;
    SheetLayout& layout = description.spriteInfo;
    const auto side = data::Range::from(0, maxSheetSide);
    layout.sheetContentWidth = info.number("sheetContentWidth", side).value_or(0);
    layout.sheetContentHeight = info.number("sheetContentHeight", side).value_or(0);
    layout.frames.reserve(frames.value().size());
    for (std::size_t i = 0; i < frames.value().size(); ++i) {
        const auto f = frames.child(frames.value()[i], "[" + std::to_string(i) + "]");
        if (!f.isObject()) {
            f.fault("must be an object");
            // Leaves only the loop: the check at the end builds the error from the fault just
            // recorded.
            break;
        }
        layout.frames.push_back(readFrame(f));
        if (!faults.empty()) break;
    }

    const auto frameInfo = top.sub("frameInfo");
    // A null frameInfo is accepted and leaves the map empty.
    if (faults.empty() && !frameInfo.value().is_null() && !frameInfo.isObject()) frameInfo.fault("must be an object");
    if (faults.empty() && frameInfo.isObject()) {
        for (const auto& [file, index] : frameInfo.value().items()) {
            // Positions count from 1 and are checked against the frames read above, so this must
            // come after them: with 3 frames, 1 to 3 are accepted.
            const auto position = frameInfo.whole(file, data::Range::from(1, static_cast<double>(layout.frames.size())));
            if (!position) {
                // Adds the general message only when whole() recorded none of its own.
                if (faults.empty()) frameInfo.fault(file, "must be a frame position");
                break;
            }
            description.frameInfo.emplace(file, static_cast<std::size_t>(*position));
        }
    }
    // A partly filled description is dropped here, never returned.
    if (!faults.empty()) return failure(faults.all().front());
    return description;
}

Result<SheetDescription> loadSheetDescription(const std::filesystem::path& file) {
    auto text = data::readFileText(file, data::maxDataFileBytes);
    if (!text) return failure(text.error());
    // Only the file name, without its directory, labels the messages.
    return parseSheetDescription(*text, file.filename().string());
}

} // namespace engine
