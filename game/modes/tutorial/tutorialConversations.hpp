#pragma once
// The tutorial's fifteen lesson conversations (module `tutorialStorylineConversations`), read from
// data/conversations/tutorial.json: a list "conversations" whose entry n - 1 is conversation n. The
// script plays each one as forced. A missing or broken conversation is left empty with an ERROR
// line, so that its lesson part starts at once.

#include "game/battle/conversation.hpp"

#include "engine/data/fields.hpp"

#include <filesystem>
#include <vector>

namespace velmar::tutorialConversations {

inline constexpr int count = 15;

// Entry n - 1 is conversation n; an empty entry stands for one that could not be read.
using List = std::vector<ConversationPtr>;

// Reads the file; always gives `count` entries.
List read(const std::filesystem::path& file, engine::data::Faults& faults);
// The shipped file.
std::filesystem::path file();
// Reads the shipped file into the module's list (ERROR lines for its faults).
void load();
// Conversation n (1 to 15) of the list last loaded; null when it is missing.
ConversationPtr conversation(int n);
// Replaces the loaded list (tests).
void use(List list);

} // namespace velmar::tutorialConversations
