#pragma once
// Storyline conversations: the turns the conversation panel shows, as the campaign, the lost prologue,
// the shops and the tutorial script them, and `VELMAR.storyline`, the campaign's conversations read
// once from data/conversations/storyline.json. Entry k of its "levels" plays at level k + 1.

#include "engine/data/fields.hpp"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velmar {

// One speaker's turn: the avatar's picture (a static-sheet frame of that name plus ".jpg"), its side,
// and the pages in both languages (one shown per tap).
struct ConversationEntry {
    std::string avatar;
    std::string avatarPosition = "left"; // "right" puts the avatar at the panel's right edge
    std::vector<std::string> pl;
    std::vector<std::string> en;
    // Script fields of the shops and the tutorial.
    std::optional<bool> force;
    std::optional<int> level;
    std::optional<std::string> type;

    // The pages in `language` ("pl" or "en").
    const std::vector<std::string>& pages(const std::string& language) const;
};

struct Conversation {
    std::string type = "start"; // "start": before the level's waves; "end": after it is won
    bool force = false;         // no skip tab; a forced start also plays with the storyline setting off
    std::vector<ConversationEntry> scene;
};

using ConversationPtr = std::shared_ptr<const Conversation>;

struct Storyline {
    ConversationPtr prologue;
    ConversationPtr prologueFailed;
    std::map<int, ConversationPtr> numbered; // entry k: the conversation of level k + 1

    // The conversation the campaign table gives a level: "prologue" or the number n - 1 as text.
    ConversationPtr byKey(const std::string& key) const;
};

// The avatars that have a picture.
const std::vector<std::string>& knownAvatars();

// One turn read from a script; faults go to `fields`' sink. A turn lacking the pages of one language
// takes the other's (with a fault naming the place), so no turn is lost; nothing when it has none.
std::optional<ConversationEntry> readConversationEntry(const engine::data::Fields& fields);
// A conversation's type, force and turns.
std::optional<Conversation> readConversation(const engine::data::Fields& fields);

// Reads a storyline file: "prologue", "prologueFailed" and the numbered "levels" (1 to 100).
// A broken part is left out with a fault; a file that cannot be read gives an empty storyline.
Storyline readStoryline(const std::filesystem::path& file, engine::data::Faults& faults);

// The shipped storyline file.
std::filesystem::path storylineFile();

// The start-up step: reads the storyline into VELMAR.storyline (ERROR lines for its faults) and gives
// the campaign loader its conversation lookup.
void loadStoryline();

} // namespace velmar
