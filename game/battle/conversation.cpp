/*
 * Turns the JSON storyline script into shared, read-only conversation records and finds them again
 * by text key. Reading descends from the file to its conversations, their turns and the page lists
 * of each turn. A step that cannot use its input reports a fault and returns nothing, and its
 * caller leaves out that part and goes on with the rest. loadStoryline runs the whole chain,
 * publishes the result and hands the campaign loader a lookup that ends in Storyline::byKey.
 */
#include "game/battle/conversation.hpp"

#include "game/content/levelsLoader.hpp"
#include "game/foundation/log.hpp"
#include "game/foundation/resourceFolders.hpp"
#include "game/foundation/velmar.hpp"

#include "engine/data/dataFile.hpp"

#include <algorithm>
#include <array>
#include <string_view>

namespace velmar {
namespace {

// Bounds of the keys accepted under "levels". Zero lies outside them, so readStoryline can use it
// to mark a key that is not a number.
constexpr int firstNumbered = 1;
constexpr int lastNumbered = 100; // entry 100 plays at the last level, 101

// A missing language gives an empty list without a fault here, because readConversationEntry
// reports it together with the fallback it picks. A bad or empty page is skipped and the later
// ones move up, so page i of one language may then no longer match page i of the other.
std::vector<std::string> readPages(const engine::data::Fields& sentences, std::string_view language) {
    std::vector<std::string> pages;
    const auto* list = sentences.find(language);
    if (!list) return pages;
    const auto field = sentences.sub(language);
    if (!list->is_array()) {
        field.fault("is not a list of texts");
        return pages;
    }
    for (std::size_t i = 0; i < list->size(); ++i) {
        const auto& page = (*list)[i];
        if (page.is_string() && !page.get_ref<const std::string&>().empty()) {
            pages.push_back(page.get<std::string>());
        } else {
            field.child(page, "[" + std::to_string(i) + "]").fault("is not a text");
        }
    }
    return pages;
}

} // namespace

// Any language other than "pl" gets the English pages. The reference points into this entry and is
// valid only as long as the entry is.
const std::vector<std::string>& ConversationEntry::pages(const std::string& language) const {
    return language == "pl" ? pl : en;
}

// Null means no such conversation, whether the key is malformed or just has no entry; callers must
// check for it.
ConversationPtr Storyline::byKey(const std::string& key) const {
    if (key == "prologue") return prologue;
    if (key == "prologueFailed") return prologueFailed;
    try {
        std::size_t used = 0;
        const int number = std::stoi(key, &used);
        // std::stoi stops at the first character that is no digit: "12a" gives 12 with `used` 2,
        // but the key has 3 characters, so it is refused instead of finding entry 12.
        if (used != key.size()) return nullptr;
        const auto it = numbered.find(number);
        return it == numbered.end() ? nullptr : it->second;
    } catch (const std::exception&) {
        // std::stoi throws for text without a leading number and for a number too big for int;
        // both count as an unknown key.
        return nullptr;
    }
}

const std::vector<std::string>& knownAvatars() {
    static const std::vector<std::string> avatars{
        "avatar_hero",  "avatar_armory",      "avatar_magic_shop", "avatar_skeleton",
        "avatar_knight", "avatar_worm",       "avatar_devil",      "avatar_ice_monster",
        "avatar_runner", "avatar_creature",   "avatar_dragon",     "avatar_dark_boss",
    };
    return avatars;
}

// An unknown avatar or a missing language is repaired and the turn kept; the turn is lost only
// when it is no object, has no sentences object or has no usable page at all.
std::optional<ConversationEntry> readConversationEntry(const engine::data::Fields& fields) {
    if (!fields.isObject()) {
        fields.fault("is not a turn");
        return std::nullopt;
    }
    ConversationEntry entry;
    entry.avatar = fields.text("avatar", "avatar_hero");
    const auto& avatars = knownAvatars();
    if (std::find(avatars.begin(), avatars.end(), entry.avatar) == avatars.end()) {
        fields.fault("avatar", "names no avatar picture");
        entry.avatar = "avatar_hero";
    }
    entry.avatarPosition = fields.text("avatarPosition").value_or("left");
    entry.force = fields.boolean("force");
    entry.level = fields.whole("level", engine::data::Range::from(1, 101));
    entry.type = fields.text("type");

    const auto sentences = fields.sub("sentences");
    if (!sentences.isObject()) {
        sentences.fault("is missing or not a pair of page lists");
        return std::nullopt;
    }
    entry.pl = readPages(sentences, "pl");
    entry.en = readPages(sentences, "en");
    if (entry.pl.empty() && entry.en.empty()) {
        sentences.fault("has no pages");
        return std::nullopt;
    }
    // The check above guarantees that one list has pages, so the copy is never empty: 0 Polish and
    // 3 English pages give 3 of each. Lists of unequal length are kept as they are, so a page
    // index must be checked against the list of the language shown.
    if (entry.pl.empty()) {
        sentences.fault("pl", "has no pages: the English ones are shown");
        entry.pl = entry.en;
    } else if (entry.en.empty()) {
        sentences.fault("en", "has no pages: the Polish ones are shown");
        entry.en = entry.pl;
    } else if (entry.pl.size() != entry.en.size()) {
        sentences.fault("has lists of different lengths");
    }
    return entry;
}

std::optional<Conversation> readConversation(const engine::data::Fields& fields) {
    if (!fields.isObject()) {
        fields.fault("is not a conversation");
        return std::nullopt;
    }
    Conversation conversation;
    static constexpr std::array<std::string_view, 2> types{"start", "end"};
    conversation.type = fields.choice("type", types).value_or("start");
    conversation.force = fields.boolean("force").value_or(false);
    const auto* scene = fields.find("scene");
    const auto sceneFields = fields.sub("scene");
    if (!scene || !scene->is_array()) {
        sceneFields.fault("is missing or not a list of turns");
        return std::nullopt;
    }
    // The index in the fault's place is the turn's position in the file. If turn [1] is dropped,
    // turn [2] becomes scene[1], yet its faults still say [2].
    for (std::size_t i = 0; i < scene->size(); ++i) {
        if (auto entry = readConversationEntry(sceneFields.child((*scene)[i], "[" + std::to_string(i) + "]"))) {
            conversation.scene.push_back(std::move(*entry));
        }
    }
    if (conversation.scene.empty()) {
        sceneFields.fault("has no turn");
        return std::nullopt;
    }
    return conversation;
}

Storyline readStoryline(const std::filesystem::path& file, engine::data::Faults& faults) {
    Storyline storyline;
    const auto name = file.filename().string();
    auto parsed = engine::data::readDataObject(file, name);
    if (!parsed) {
        faults.report(parsed.error());
        return storyline;
    }
    const engine::data::Fields top(faults, name, *parsed);
    // Tests for the key first so that an absent conversation is reported as missing, not as
    // malformed. Either way the field stays null.
    const auto readOne = [&](std::string_view key) -> ConversationPtr {
        if (!top.has(key)) {
            top.fault(key, "is missing");
            return nullptr;
        }
        auto conversation = readConversation(top.sub(key));
        return conversation ? std::make_shared<const Conversation>(std::move(*conversation)) : nullptr;
    };
    storyline.prologue = readOne("prologue");
    storyline.prologueFailed = readOne("prologueFailed");

    const auto levels = top.sub("levels");
    if (!levels.isObject()) {
        levels.fault("is missing or not a table of numbered conversations");
        return storyline;
    }
    for (const auto& [key, value] : levels.value().items()) {
        const auto fields = levels.child(value, key);
        int number = 0;
        try {
            std::size_t used = 0;
            number = std::stoi(key, &used);
            // A key read only in part, such as "7b", becomes 0 and fails the range check below,
            // like one std::stoi throws on.
            if (used != key.size()) number = 0;
        } catch (const std::exception&) {
            number = 0;
        }
        if (number < firstNumbered || number > lastNumbered) {
            fields.fault("is not a level's number (1 to 100)");
            continue;
        }
        // Only a readable conversation gets an entry, so the map holds no null pointers. Keys with
        // the same value, such as "7" and "07", share one entry and the one visited later replaces
        // the other.
        if (auto conversation = readConversation(fields)) {
            storyline.numbered[number] = std::make_shared<const Conversation>(std::move(*conversation));
        }
    }
    return storyline;
}

std::filesystem::path storylineFile() {
    return dataFolder() / "conversations" / "storyline.json";
}

void loadStoryline() {
    engine::data::Faults faults([](const std::string& line) { log.error("{}", line); });
    auto storyline = std::make_shared<const Storyline>(readStoryline(storylineFile(), faults));
    VELMAR.storyline = storyline;
    // The lambda holds its own shared pointer, so the storyline outlives a change of
    // VELMAR.storyline, and the lookup keeps answering from this one until another is set. After
    // an unreadable file it is empty and each key gives null.
    levelsLoader::setConversationLookup([storyline](const std::string& key) { return storyline->byKey(key); });
    log.debug("Storyline: {} numbered conversations", storyline->numbered.size());
}

} // namespace velmar
