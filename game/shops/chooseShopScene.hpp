#pragma once
// chooseShopScene: the shop hub between two levels. Swiping left leads to the armory, right to the
// magic shop, and up ends the visit and starts the next level. It starts the shop music and greets
// the player once per play-through while the shop tutorial is pending.

#include "engine/display/displayObject.hpp"
#include "engine/scene/sceneManager.hpp"

#include <any>
#include <memory>
#include <vector>

namespace engine {
class Sprite;
class Text;
} // namespace engine

namespace velmar {

class Swipe;

class ChooseShopScene : public engine::Scene, public std::enable_shared_from_this<ChooseShopScene> {
public:
    std::shared_ptr<engine::Group> create(const std::any& params) override;
    void clean() override;

    const std::shared_ptr<Swipe>& swipe() const { return swipe_; }
    const std::vector<std::shared_ptr<engine::Sprite>>& hints() const { return hints_; }
    // The hints' labels ("armory", "exit", "magic"), in the order of the hints.
    const std::vector<std::shared_ptr<engine::Text>>& labels() const { return labels_; }
    bool conversationShown() const { return conversationShown_; }

private:
    void buildHints();
    void buildBanner();
    void playGreeting();

    std::shared_ptr<engine::Group> group_;
    std::shared_ptr<Swipe> swipe_;
    std::vector<std::shared_ptr<engine::Sprite>> hints_;
    std::vector<std::shared_ptr<engine::Text>> labels_;
    bool conversationShown_ = false;
};

// Registers "chooseShopScene", "armoryShopScene" and "magicShopScene".
void registerShopScenes(engine::SceneManager& scenes);

} // namespace velmar
