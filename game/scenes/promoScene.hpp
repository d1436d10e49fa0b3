#pragma once
// "promoScene": the first screen after start-up. It shows the maker's other game (logo, title, text)
// with a store badge that opens that game's store page, and a close control that leads on to the main
// menu. No music, no timer: it stays until it is closed.

#include "engine/scene/sceneManager.hpp"

namespace velmar {

class PromoScene : public engine::Scene {
public:
    std::shared_ptr<engine::Group> create(const std::any& params) override;
};

} // namespace velmar
