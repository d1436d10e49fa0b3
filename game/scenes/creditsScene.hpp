#pragma once
// The credits panel (`creditsScene`): not a scene of its own but a group the main menu slides in over
// its lower half. Its list of the game's makers scrolls by itself to its end over 20 s, and again from
// where it stands after each drag; the maker's logo opens the home page.

#include "engine/display/displayObject.hpp"
#include "engine/ui/scrollView.hpp"

#include <memory>

namespace velmar {

class CreditsPanel : public engine::Group {
public:
    static constexpr double scrollMs = 20000;

    // A fresh panel, its origin at the bottom edge of the visible area, its list already scrolling.
    static std::shared_ptr<CreditsPanel> create();

    const std::shared_ptr<engine::ui::ScrollView>& list() const { return list_; }
    const std::shared_ptr<engine::DisplayObject>& logo() const { return logo_; }

private:
    void build();
    void scrollToEnd();

    std::shared_ptr<engine::ui::ScrollView> list_;
    std::shared_ptr<engine::DisplayObject> logo_;
};

namespace creditsScene {
std::shared_ptr<CreditsPanel> create();
} // namespace creditsScene

} // namespace velmar
