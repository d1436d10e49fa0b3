#pragma once
// "achievementsListing": every achievement in the table's order, earned or not. An earned row shows its
// card small in its frame; a tap zooms the card to the middle of the dimmed list and another tap shrinks
// it back. A locked row shows its title and description as text. The screen reads the box
// "achievements" and writes nothing; leaving it cancels the card tweens ("cardTransition").

#include "game/foundation/tnt.hpp"

#include "engine/display/displayObject.hpp"
#include "engine/display/shapes.hpp"
#include "engine/scene/sceneManager.hpp"
#include "engine/ui/scrollView.hpp"

#include <memory>
#include <vector>

namespace velmar {

class AchievementsList : public engine::Group {
public:
    static constexpr double zoomMs = 500;
    static constexpr double dimMs = 200;
    static constexpr float dimAlpha = 0.7f;
    static constexpr float restingScale = 0.25f;

    struct Card {
        std::shared_ptr<engine::Group> card; // reference point: its bottom centre
        float originX = 0;
        float originY = 0;
        std::shared_ptr<ManagedTransition> transition;
    };

    static std::shared_ptr<AchievementsList> create();

    const std::shared_ptr<engine::ui::ScrollView>& list() const { return list_; }
    const std::vector<Card>& cards() const { return cards_; }
    const std::shared_ptr<engine::Rectangle>& dim() const { return dim_; }
    // The zoomed card's index, if one is zoomed.
    std::optional<std::size_t> zoomed() const { return zoomed_; }

    // What a touch ending on earned card i does.
    void tapCard(std::size_t index);
    // Unregisters the touch handling of the list content and every card.
    void removeTouches();

private:
    void build();
    void addRow(const struct AchievementRow& row, float y);
    void zoom(std::size_t index);
    void shrink(std::size_t index);
    void fadeDim(float alpha);

    std::shared_ptr<engine::ui::ScrollView> list_;
    std::shared_ptr<engine::Group> rowsLayer_;
    std::shared_ptr<engine::Group> cardsLayer_;
    std::shared_ptr<engine::Rectangle> dim_;
    std::shared_ptr<ManagedTransition> dimTransition_;
    std::vector<Card> cards_;
    std::optional<std::size_t> zoomed_;
};

class AchievementsListingScene : public engine::Scene {
public:
    std::shared_ptr<engine::Group> create(const std::any& params) override;
    void clean() override;
};

} // namespace velmar
