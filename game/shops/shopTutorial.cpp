/*
 * Turns the shops' JSON file into a ShopTutorial and keeps one loaded copy. readShopTutorial hands
 * each section to readList or readWalkthroughs, and both end in readEntry, which checks a single
 * turn. Faults are reported on the way, and a null or empty result marks what could not be used.
 * The Walkthrough value passed down decides how strict the first turn is, because the first turn
 * carries the key a purchase is matched by.
 */
#include "game/shops/shopTutorial.hpp"

#include "game/content/armoryProperties.hpp"
#include "game/foundation/globals.hpp"
#include "game/foundation/log.hpp"
#include "game/foundation/resourceFolders.hpp"

#include "engine/data/dataFile.hpp"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

namespace velmar {
namespace {

enum class Walkthrough { None, Armory, Magic };

bool knownArmoryType(const std::string& type) {
    const auto& skills = armorySkills();
    return type == addarcherWithAutofire || type == autofireWithAddarcher ||
           std::find(skills.begin(), skills.end(), type) != skills.end();
}

// One turn; a walkthrough's first turn must name its level (and, in the armory, its type).
std::optional<ConversationEntry> readEntry(const engine::data::Fields& fields, Walkthrough walkthrough, bool first,
                                           int maxSpellLevel) {
    // These locals sit outside the block because read may point at patchedFields, which is built
    // on the patched copy; both must live until the entry has been read.
    std::optional<nlohmann::json> patched;
    const engine::data::Fields* read = &fields;
    std::optional<engine::data::Fields> patchedFields;
    if (walkthrough == Walkthrough::Magic && fields.isObject()) {
        const auto* level = fields.find("level");
        if (level && level->is_string() && level->get<std::string>() == "maxSpellLevel") {
            // Works on a copy, so the parsed document stays as loaded. With maxSpellLevel 5, the
            // text level becomes the number 5, and the original path is kept for fault messages.
            patched = fields.value();
            (*patched)["level"] = maxSpellLevel;
            patchedFields.emplace(fields.at(*patched, fields.path()));
            read = &*patchedFields;
        }
    }
    auto entry = readConversationEntry(*read);
    if (!entry) return std::nullopt;
    // A wrong force or avatarPosition is reported and replaced by a usable value, so the turn
    // still plays; only the walkthrough checks below reject it.
    if (entry->force != true) {
        fields.fault("force", "is not true: every shop turn is forced");
        entry->force = true;
    }
    if (entry->avatarPosition != "left" && entry->avatarPosition != "right") {
        fields.fault("avatarPosition", "is neither \"left\" nor \"right\"");
        entry->avatarPosition = "left";
    }
    if (walkthrough != Walkthrough::None && first) {
        if (!entry->level) {
            fields.fault("level", "is missing: a walkthrough names the level that earns it");
            return std::nullopt;
        }
        if (walkthrough == Walkthrough::Armory && (!entry->type || !knownArmoryType(*entry->type))) {
            fields.fault("type", "is missing or names no skill or combined type");
            return std::nullopt;
        }
    }
    return entry;
}

// Gives null for a value that is no list, for a list without a usable turn, and for a walkthrough
// whose opening turn fails.
ConversationPtr readList(const engine::data::Fields& fields, Walkthrough walkthrough, int maxSpellLevel) {
    if (!fields.value().is_array()) {
        fields.fault("is missing or not a list of turns");
        return nullptr;
    }
    Conversation conversation;
    conversation.force = true;
    const auto& list = fields.value();
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto turn = fields.child(list[i], "[" + std::to_string(i) + "]");
        // First means that no turn has been accepted yet, not index 0: if turn 0 of a tutorial is
        // broken, turn 1 becomes the first.
        const bool first = conversation.scene.empty();
        if (auto entry = readEntry(turn, walkthrough, first, maxSpellLevel)) {
            conversation.scene.push_back(std::move(*entry));
        } else if (first && walkthrough != Walkthrough::None) {
            // Without its opening turn a walkthrough has no level to match, and the next turn must
            // not take that place, so the whole conversation is dropped. Broken turns later on are
            // merely skipped.
            return nullptr;
        }
    }
    if (conversation.scene.empty()) {
        fields.fault("has no turn");
        return nullptr;
    }
    return std::make_shared<const Conversation>(std::move(conversation));
}

// Keeps the file's order and leaves out conversations that readList refuses; a value that is no
// list gives an empty vector.
std::vector<ConversationPtr> readWalkthroughs(const engine::data::Fields& fields, Walkthrough walkthrough,
                                              int maxSpellLevel) {
    std::vector<ConversationPtr> all;
    if (!fields.value().is_array()) {
        fields.fault("is missing or not a list of conversations");
        return all;
    }
    const auto& list = fields.value();
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (auto conversation = readList(fields.child(list[i], "[" + std::to_string(i) + "]"), walkthrough, maxSpellLevel)) {
            all.push_back(std::move(conversation));
        }
    }
    return all;
}

std::unique_ptr<ShopTutorial> loaded;

} // namespace

// If the file cannot be read, the table comes back with null conversations and empty lists, so
// users must test the pointers. A faulty shop section leaves the other sections readable.
ShopTutorial readShopTutorial(const std::filesystem::path& file, engine::data::Faults& faults, int maxSpellLevel) {
    ShopTutorial table;
    const auto name = file.filename().string();
    auto parsed = engine::data::readDataObject(file, name);
    if (!parsed) {
        faults.report(parsed.error());
        return table;
    }
    const engine::data::Fields top(faults, name, *parsed);
    table.choose = readList(top.sub("choose"), Walkthrough::None, maxSpellLevel);
    const auto armory = top.sub("armory");
    const auto magic = top.sub("magic");
    if (!armory.isObject()) armory.fault("is missing or not a table");
    if (!magic.isObject()) magic.fault("is missing or not a table");
    if (armory.isObject()) {
        table.armoryTutorial = readList(armory.sub("tutorial"), Walkthrough::None, maxSpellLevel);
        table.armoryWalkthrough = readWalkthroughs(armory.sub("walkthrough"), Walkthrough::Armory, maxSpellLevel);
    }
    if (magic.isObject()) {
        table.magicTutorial = readList(magic.sub("tutorial"), Walkthrough::None, maxSpellLevel);
        table.magicWalkthrough = readWalkthroughs(magic.sub("walkthrough"), Walkthrough::Magic, maxSpellLevel);
    }
    return table;
}

std::filesystem::path shopTutorialFile() { return dataFolder() / "conversations" / "shops.json"; }

// The level limit is taken from props at the first call only; later changes to it show after
// resetShopTutorial, which also invalidates references returned earlier.
const ShopTutorial& shopTutorial() {
    if (!loaded) {
        engine::data::Faults faults([](const std::string& line) { log.error("{}", line); });
        loaded = std::make_unique<ShopTutorial>(readShopTutorial(shopTutorialFile(), faults, props.maxSpellLevel));
    }
    return *loaded;
}

void resetShopTutorial() { loaded.reset(); }

} // namespace velmar
