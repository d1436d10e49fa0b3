/*
 * Turns the lesson JSON into a module-level list of conversations and serves them by their 1-based
 * number. Reading and storing are separate: read returns a fresh list and leaves the module's own
 * untouched, load puts that result in place, and conversation only looks there. Until load or use
 * has run, each lookup gives null.
 */
#include "game/modes/tutorial/tutorialConversations.hpp"

#include "game/foundation/log.hpp"
#include "game/foundation/resourceFolders.hpp"

#include "engine/data/dataFile.hpp"

#include <algorithm>
#include <string>

namespace velmar::tutorialConversations {
namespace {

List loaded(count);

} // namespace

List read(const std::filesystem::path& path, engine::data::Faults& faults) {
    List list(count);
    const auto name = path.filename().string();
    auto parsed = engine::data::readDataObject(path, name);
    if (!parsed) {
        faults.report(parsed.error());
        return list;
    }
    const engine::data::Fields top(faults, name, *parsed);
    const auto* entries = top.find("conversations");
    const auto field = top.sub("conversations");
    if (!entries || !entries->is_array()) {
        field.fault("is missing or not a list of conversations");
        return list;
    }
    // A wrong count is reported but does not stop the read: with 12 entries, 13 to 15 stay null;
    // with 20, the last five are ignored.
    if (entries->size() != static_cast<std::size_t>(count)) {
        field.fault("holds " + std::to_string(entries->size()) + " conversations, not " + std::to_string(count));
    }
    const std::size_t n = std::min(entries->size(), static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < n; ++i) {
        // A conversation that fails to parse leaves its own slot null, so the later ones keep
        // their numbers.
        if (auto conversation = readConversation(field.child((*entries)[i], "[" + std::to_string(i) + "]"))) {
            conversation->force = true;
            list[i] = std::make_shared<const Conversation>(std::move(*conversation));
        }
    }
    return list;
}

std::filesystem::path file() { return dataFolder() / "conversations" / "tutorial.json"; }

void load() {
    engine::data::Faults faults([](const std::string& line) { log.error("{}", line); });
    loaded = read(file(), faults);
}

ConversationPtr conversation(int n) {
    if (n < 1 || n > static_cast<int>(loaded.size())) return nullptr;
    return loaded[static_cast<std::size_t>(n - 1)];
}

void use(List list) {
    // Pads a short list with nulls and cuts a long one.
    list.resize(count);
    loaded = std::move(list);
}

} // namespace velmar::tutorialConversations
