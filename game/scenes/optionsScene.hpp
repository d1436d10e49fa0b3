#pragma once
// "optionsScene": the player's settings as seven check boxes in two sections (effects: sound, music,
// vibrations, frame rate, resolution; options: conversations, shop walkthroughs). A tap changes one
// setting and saves it at once; the music row also switches the menu music (its boxes rest 500 ms after
// a tap), and the frame-rate and resolution rows warn that they act from the next start.

#include "engine/display/displayObject.hpp"
#include "engine/scene/sceneManager.hpp"

#include <string>
#include <vector>

namespace velmar {

class OptionsScreen : public engine::Group {
public:
    static constexpr double musicRestMs = 500;

    struct Row {
        std::string label;   // text key
        std::string key;     // the setting shown by the box
        std::shared_ptr<engine::DisplayObject> checked;
        std::shared_ptr<engine::DisplayObject> unchecked;
        std::shared_ptr<engine::DisplayObject> text; // the label
    };

    static std::shared_ptr<OptionsScreen> create();

    // The rows in screen order.
    const std::vector<Row>& rows() const { return rows_; }
    const Row* row(std::string_view label) const;
    // Whether the setting of a row shows as ticked.
    static bool isTicked(std::string_view key);

    // A row's tap (what a touch ending on its box does).
    void tap(std::size_t index);

private:
    void build();
    void addRow(float y, const char* label, const char* key);
    void showBox(Row& row);
    void registerBoxes(std::size_t index);
    void restMusicBoxes();

    std::vector<Row> rows_;
};

class OptionsScene : public engine::Scene {
public:
    std::shared_ptr<engine::Group> create(const std::any& params) override;
};

} // namespace velmar
