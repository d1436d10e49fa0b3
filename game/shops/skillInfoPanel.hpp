#pragma once
// The frame every info panel shares: the background, the current column of rows, the next-level
// column (heading "upgrade", the next values, the coin and the price), the description, the ornaments,
// tap-to-close, and the operations the shops call (tweenUpgrade, setMoneyText, setDescText, removeInfo,
// onlyRemoveInfo). A panel is a group anchored at its top left.

#include "game/shops/skillInfoModel.hpp"

#include "engine/display/displayObject.hpp"
#include "engine/input/touch.hpp"

#include <memory>
#include <optional>
#include <string>

namespace engine {
class Image;
class Text;
} // namespace engine

namespace velmar {

class SkillInfoPanel : public engine::Group {
public:
    // Draws a model. Without `upgrade` a kind with no next level gets its column out of sight (x 4000).
    static std::shared_ptr<SkillInfoPanel> create(const InfoModel& model, bool moreInfo, bool upgrade);
    SkillInfoPanel(std::string kind, bool magic) : kind_(std::move(kind)), magic_(magic) {}

    const std::string& kind() const { return kind_; }
    bool magic() const { return magic_; }

    // Takes the next-level column away: a 600 ms slide the first time of the kind in the play-through,
    // at once afterwards.
    virtual void tweenUpgrade();
    // The price (none: an empty text) and the description.
    virtual void setMoneyText(std::optional<long long> price);
    virtual void setDescText(const std::string& text);
    // A 100 ms slide to the right, then onlyRemoveInfo; ignored while any panel slides out.
    void removeInfo();
    // Removes the panel at once and stops a slide-out. A removed panel ignores both.
    void onlyRemoveInfo();
    // The arcane power list's scroll offset; none on the other panels.
    virtual std::optional<float> getScrollViewPosition() const { return std::nullopt; }

    std::shared_ptr<engine::Group> column;      // the next-level column
    std::shared_ptr<engine::Text> moneyTxt;
    std::shared_ptr<engine::Text> description;

protected:
    // A tap (a touch that begins and ends on `target` without another event between) runs removeInfo.
    void registerTapToClose(const std::shared_ptr<engine::DisplayObject>& target);
    // The column's slide or jump out, with the kind's top-level flag; true when it slid.
    bool moveColumnOut(const std::shared_ptr<engine::DisplayObject>& columnPart);

private:
    void draw(const InfoModel& model, bool moreInfo, bool hidden);

    std::string kind_;
    bool magic_ = false;
    std::weak_ptr<engine::DisplayObject> tapTarget_;
    std::optional<engine::TouchId> tapId_;
};

// Drawing helpers the panels and the overlay share.
namespace infoDraw {
inline constexpr engine::Color yellow{255, 255, 1, 255};
inline constexpr engine::Color white{255, 255, 255, 255};
inline constexpr const char* regularFont = "Roboto-Regular";
inline constexpr const char* titleFont = "EngrvrsOldEngEU-Normal";

std::shared_ptr<engine::Text> text(engine::Group& parent, const std::string& s, float size, engine::Color color,
                                   float x, float y, engine::ReferencePoint anchor = engine::ReferencePoint::TopLeft,
                                   float wrap = 0, const char* font = regularFont);
// A sheet frame, scaled, its top left (or centre) at (x, y); a described one opens its text when tapped.
std::shared_ptr<engine::Image> picture(engine::Group& parent, const std::string& file, float scale, float x, float y,
                                       bool described = false,
                                       engine::ReferencePoint anchor = engine::ReferencePoint::TopLeft);
// A separate picture file drawn at w x h, its top left at (x, y).
std::shared_ptr<engine::Image> file(engine::Group& parent, const std::string& name, float w, float h, float x, float y);
std::shared_ptr<engine::DisplayObject> box(engine::Group& parent, float w, float h, float x, float y, std::uint8_t alpha);
// The frame images: war style (armory) or magic style.
void insertOrnaments(engine::Group& panel, engine::Group& column, bool magicStyle);
// Draws a one-line text smaller when it would run past `right` (the next-level column's edge, less a
// gap), so the column never hides its end.
void fitBefore(engine::Text& line, float right);
} // namespace infoDraw

} // namespace velmar
