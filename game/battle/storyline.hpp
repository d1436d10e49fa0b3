#pragma once
// The conversation panel: one speaker's turn at the bottom of the screen, its avatar beside one page
// of text after the other (a tap turns the page once it has faded in), and a skip tab unless the
// conversation is forced. The scene that plays a conversation shows one panel per turn and goes on in
// `fnc`, which the panel calls once when it is gone. A tap anywhere on the field above the panel turns
// the page too and reaches nothing else.

#include "game/battle/conversation.hpp"
#include "game/foundation/tnt.hpp"

#include "engine/display/displayObject.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Image;
class Rectangle;
class Text;
} // namespace engine

namespace velmar {

class StorylinePanel;

struct StorylineParams {
    std::function<void(StorylinePanel&)> fnc; // called once when the panel is gone
    bool force = false;
};

class StorylinePanel : public engine::Group {
public:
    // Builds the panel just below the visible area and registers its touch targets; the caller sets
    // avatar, avatarPosition and sentences (or calls setEntry), inserts it and calls init().
    static std::shared_ptr<StorylinePanel> create(StorylineParams params);

    // Takes a scripted turn's avatar, side and pages in both languages.
    void setEntry(const ConversationEntry& entry);

    // Draws the panel and slides it in; the first page follows.
    void init();
    // The next page, or the slide-out after the last one.
    void show();
    // Ends the panel at once: calls fnc and takes the panel away. Later calls do nothing.
    void remove();
    // The skip: clears the storyInfo setting and the shop tutorial flag of the shop shown, forgets the
    // battle scene's turn, and slides out.
    void softRemove();

    bool force = false;
    std::string avatar;
    std::string avatarPosition = "left";
    ConversationEntry sentences; // the pages of both languages
    int sentenceCounter = 0;
    bool canBeChanged = false;
    bool removing = false;
    std::string currentText;
    std::shared_ptr<engine::Text> txt;
    std::shared_ptr<ManagedTransition> transitionOut;

    std::shared_ptr<engine::Image> avatarImage() const { return avatarImage_; }
    std::shared_ptr<engine::Rectangle> skipTab() const { return skipTab_; }
    std::shared_ptr<engine::Rectangle> catcher() const { return catcher_; }
    bool isGone() const { return gone_; }

    explicit StorylinePanel(StorylineParams params);

private:
    void registerTouches();
    void unregisterTouches();
    void drawSkipTab();
    void skipTapped();
    void slideOut();
    void cancelOwnTransitions();
    float avatarWidth() const;
    float avatarHeight() const;

    std::function<void(StorylinePanel&)> fnc_;
    std::shared_ptr<engine::Rectangle> catcher_;
    std::shared_ptr<engine::Rectangle> skipTab_;
    std::shared_ptr<engine::Image> avatarImage_;
    bool gone_ = false;
};

// The module's current panel (the last one built), or null.
std::shared_ptr<StorylinePanel> currentStorylinePanel();

// Plays a conversation's turns one panel after another in `layer`, then calls `done` once. A
// conversation without turns is finished at once. `onTurn` (optional) hears the number of each turn
// (1-based) before it is shown; `stillPlaying`, when given, is asked before each later turn and ends
// the conversation early when false (a skip).
struct ConversationPlayback {
    std::shared_ptr<engine::Group> layer;
    ConversationPtr conversation;
    std::function<void()> done;
    std::function<void(int turn)> onTurn;
    std::function<bool()> stillPlaying;
};
void playConversation(ConversationPlayback playback);

} // namespace velmar
