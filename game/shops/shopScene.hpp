#pragma once
// What the armory and the magic shop share: the background with its swipe, the header and the gold,
// the icons with their captions and up-arrows, the tap rule (an icon or an arrow acts only at the end
// of a touch that began on it), the two-tap purchase, the info panel requests, the "nextEnemies"
// overlay and the conversations. Each shop brings its kinds, its texts and its rules (shopRules).

#include "game/battle/conversation.hpp"
#include "game/shops/shopRules.hpp"

#include "engine/display/displayObject.hpp"
#include "engine/input/touch.hpp"
#include "engine/scene/sceneManager.hpp"

#include <any>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Image;
class Sprite;
class Text;
} // namespace engine

namespace velmar {

struct GameButton;
class ShopInfoLink;
class Swipe;

class ShopScene : public engine::Scene, public std::enable_shared_from_this<ShopScene> {
public:
    struct Item {
        std::string key;
        std::shared_ptr<engine::Image> icon;
        std::shared_ptr<engine::Sprite> arrow;
        std::shared_ptr<engine::Text> caption;
        bool isChosen = false;
    };

    ShopScene();
    ~ShopScene() override;

    std::shared_ptr<engine::Group> create(const std::any& params) override;
    void clean() override;

    // The scene as built (for the tests and the screenshots).
    const std::vector<Item>& items() const { return items_; }
    const Item* item(std::string_view key) const;
    const std::shared_ptr<Swipe>& swipe() const { return swipe_; }
    const std::shared_ptr<engine::Text>& goldText() const { return gold_; }
    const std::shared_ptr<GameButton>& nextEnemiesButton() const { return nextEnemies_; }
    const std::shared_ptr<engine::Group>& panelLayer() const { return panels_; }
    bool conversationShown() const { return conversationShown_; }

    // Plays a conversation's turns one panel after another on top of the scene.
    void displayStory(const ConversationPtr& conversation);

protected:
    struct Kind {
        std::string key;
        std::string icon;
        float x = 0;
        float y = 0;
        float scale = 1;
    };
    struct Look {
        std::string shop;        // "armory" or "magic"
        std::string background;  // 360 x 570
        std::string titleLine1;
        std::string titleLine2;
        std::vector<Kind> kinds;
        float panelTop = 0;
        float panelInset = 0;
    };

    virtual Look look() const = 0;
    virtual std::string caption(std::string_view key) const = 0;
    virtual bool dimmedAtBuild(std::string_view key) const = 0;
    virtual shopRules::PanelText panelText(std::string_view key, bool noGold) const = 0;
    // A tap on a chosen arrow; true when the gold was short.
    virtual bool buyLevel(Item& item) = 0;
    // After the build: the shop's flag on `game` and its pending tutorial.
    virtual void entered() = 0;
    // When the last panel of any of the shop's conversations has gone.
    virtual void conversationEnded() = 0;
    // Which way the background's swipe leads.
    virtual void setSwipeTargets(Swipe& swipe) const = 0;

    Item* findItem(std::string_view key);
    void selectArrow(Item& item);
    void showSkillInfo(bool noGold, std::string_view key, bool forced);
    void fadeArrow(Item& item);
    void updateGold();

private:
    void buildHeader(const Look& look);
    void buildItems(const Look& look);
    void registerTargets();
    bool targetTouch(std::size_t target, const engine::TouchEvent& event);
    void iconTapped(Item& item);
    void arrowTapped(Item& item);

    std::shared_ptr<engine::Group> group_;
    std::shared_ptr<engine::Group> panels_;
    std::unique_ptr<ShopInfoLink> info_;
    std::shared_ptr<engine::Image> background_;
    std::shared_ptr<Swipe> swipe_;
    std::shared_ptr<engine::Text> gold_;
    std::shared_ptr<GameButton> nextEnemies_;
    std::vector<Item> items_;
    // One pending-tap mark per icon and per arrow: target 2i is item i's icon, 2i + 1 its arrow. The mark
    // belongs to the touch that set it (its id and where it began), so a later touch that began elsewhere
    // and ends on that target does not act.
    struct PendingTap {
        std::size_t target = 0;
        engine::TouchId id = 0;
        float x = 0;
        float y = 0;
        bool ownedBy(const engine::TouchEvent& event) const {
            return event.id == id && event.xStart == x && event.yStart == y;
        }
    };
    std::optional<PendingTap> pending_;
    bool conversationShown_ = false;
    Look look_;
};

// The scenes' shared pieces of drawing.
namespace shopDrawing {
inline constexpr const char* titleFont = "EngrvrsOldEngEU-Normal";
std::shared_ptr<engine::Text> text(engine::Group& parent, const std::string& value, float size, float x, float y,
                                   engine::ReferencePoint anchor);
// A looping interface sprite of the effects map ("up_arrow", "left_arrow"), not yet playing.
std::shared_ptr<engine::Sprite> effectSprite(std::string_view name);
// The 360 x 570 picture centred on the content area.
std::shared_ptr<engine::Image> background(engine::Group& parent, const std::string& file);
} // namespace shopDrawing

} // namespace velmar
