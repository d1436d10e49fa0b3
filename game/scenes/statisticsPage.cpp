/*
 * Gathers the figures of the game-over statistics and draws them as a page. readStatisticsFigures
 * takes a snapshot of the current game's box, the global box and the score, rounding most counts
 * and forming the percentages. statisticsPage::create then works from that snapshot alone, passing
 * the rows in order to a PageWriter, which tracks the vertical position.
 */
#include "game/scenes/statisticsPage.hpp"

#include "game/foundation/globals.hpp"
#include "game/foundation/statistics.hpp"
#include "game/foundation/velmar.hpp"
#include "game/scenes/flowKit.hpp"

#include "engine/display/image.hpp"

#include <cmath>
#include <string>

namespace velmar {
namespace {

// These names serve both as endings of the statistics keys and as icon file names, and their order
// fixes the index in ElementFigures::values.
constexpr std::array<const char*, 4> elements{"fire", "ice", "lightning", "poison"};
constexpr float rowStep = 20;
constexpr float iconScale = 0.6f;

// Each count is rounded before it is added, so 1.4 and 1.4 give 2, not 3. An empty second prefix
// leaves the first count alone.
ElementFigures elementSums(const StatisticsBox& box, const std::string& prefixA, const std::string& prefixB = {}) {
    ElementFigures figures;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        figures.values[i] = std::round(box.number(prefixA + elements[i]));
        if (!prefixB.empty()) figures.values[i] += std::round(box.number(prefixB + elements[i]));
    }
    return figures;
}

// Left unrounded, because the sum goes into a percentage.
double sumOf(const StatisticsBox& box, const std::string& prefix) {
    double sum = 0;
    for (const char* e : elements) sum += box.number(prefix + e);
    return sum;
}

// Lays the rows out top down.
class PageWriter {
public:
    // Keeps a reference, so the page must outlive the writer.
    PageWriter(engine::Group& page, float width) : page_(page), width_(width) {}

    void heading(const std::string& key) {
        flow::text(page_, {VELMAR.l(key), flow::titleFont, 22, flow::white, width_ / 2, y_ + headingMid});
        y_ += headingBand;
    }
    void row(const std::string& key, const std::string& figure) {
        label(VELMAR.l(key));
        flow::text(page_, {figure, flow::rowFont, 14, flow::yellow, width_ * 0.9f, y_,
                           engine::ReferencePoint::CenterRight});
        y_ += rowStep;
    }
    void elementRow(const std::string& key, const ElementFigures& figures) {
        label(VELMAR.l(key) + " (" + flow::numberText(figures.total()) + ")");
        float iconHalf = 0;
        for (std::size_t i = 0; i < elements.size(); ++i) {
            // Centres the icons in four equal columns: a width of 320 gives 40, 120, 200 and 280.
            const float x = width_ * (static_cast<float>(i) + 0.5f) / 4.0f;
            auto icon = flow::frame(page_, std::string(elements[i]) + ".png", x, 0, iconScale);
            iconHalf = icon->height() * iconScale / 2;
            // The height is known only once the icon exists, so it is created at 0 and then moved
            // to put its upper edge 8 units below the caption's middle line.
            icon->y = y_ + 8 + iconHalf;
            flow::text(page_, {flow::numberText(figures.values[i]), flow::rowFont, 14, flow::yellow, x,
                               y_ + 8 + iconHalf * 2 + 9});
        }
        // Adds the gap, the icon, a band of 18 for the number centred in it, and one row step. An
        // iconHalf of 12 gives 8 + 24 + 18 + 20 = 70.
        y_ += 8 + iconHalf * 2 + 18 + rowStep;
    }
    void gap(float units) { y_ += units; }

private:
    void label(std::string caption) {
        flow::text(page_, {std::move(caption), flow::rowFont, 14, flow::white, width_ * 0.05f, y_,
                           engine::ReferencePoint::CenterLeft});
    }

    engine::Group& page_;
    float width_;
    static constexpr float top = 10;
    // y_ already starts at top, so top is taken off here: the first heading is centred at titleY
    // and the next row starts at titleBand.
    static constexpr float headingMid = statisticsPage::titleY - top;
    static constexpr float headingBand = statisticsPage::titleBand - top;
    float y_ = top;
};

} // namespace

// A zero or non-finite input gives 0, which avoids the division by zero and an invalid cast to
// int. Halves round up: 1 of 8 is 12.5 and gives 13.
int percentOf(double a, double b) {
    if (a == 0 || b == 0 || !std::isfinite(a) || !std::isfinite(b)) return 0;
    return static_cast<int>(std::floor(a / b * 100 + 0.5));
}

StatisticsFigures readStatisticsFigures() {
    StatisticsFigures f;
    const auto& game = statistics;
    const auto& global = statisticsGlobal;
    f.score = stats.score;
    f.accuracy = percentOf(game.number("arrowHitNum"), game.number("arrowShotNum"));
    f.shots = std::round(game.number("arrowShotNum"));
    f.streak = game.number("arrowTopHitFromLastMiss");
    f.kills = std::round(game.number("monstersKilled"));
    f.elementKills = elementSums(game, "magicArrowKill_", "magicSpellKill_");
    f.casts = elementSums(game, "magicSpellCast_");
    // Success over every launch: 3 launched and none failed reads 100, nothing launched reads 0.
    const double launched = sumOf(game, "magicSuperSpellCast_");
    // The failed casts are counted apart from the launched ones, so the two are added for the
    // total: 3 launched and 1 failed give 3 of 4, or 75.
    f.powerSpellSuccess = percentOf(launched, launched + game.number("magicUnsuccessfulSuperSpellCast"));
    f.globalAccuracy = percentOf(global.number("global_arrowHitNum"), global.number("global_arrowShotNum"));
    f.globalShots = std::round(global.number("global_arrowShotNum"));
    f.globalStreak = global.number("global_arrowTopHitFromLastMiss");
    f.globalKills = std::round(global.number("global_monstersKilled"));
    f.globalElementKills = elementSums(global, "global_magicArrowKill_", "global_magicSpellKill_");
    return f;
}

namespace statisticsPage {

// The second block reuses the captions of the first for the global figures, without the score,
// casts and power spell rows.
std::shared_ptr<engine::Group> create(const StatisticsFigures& f, float width) {
    auto page = engine::Group::create();
    page->name = "statisticsPage";
    PageWriter w(*page, width);
    w.heading("gameOver5");
    w.row("statistics_score", flow::numberText(static_cast<double>(f.score)));
    w.row("gameOver6", std::to_string(f.accuracy));
    w.row("gameOver7", flow::numberText(f.shots));
    w.row("gameOver8", flow::numberText(f.streak));
    w.row("gameOver9", flow::numberText(f.kills));
    w.elementRow("gameOver10", f.elementKills);
    w.elementRow("gameOver11", f.casts);
    w.row("gameOver12", std::to_string(f.powerSpellSuccess));
    w.gap(10);
    w.heading("gameOver13");
    w.row("gameOver6", std::to_string(f.globalAccuracy));
    w.row("gameOver7", flow::numberText(f.globalShots));
    w.row("gameOver8", flow::numberText(f.globalStreak));
    w.row("gameOver9", flow::numberText(f.globalKills));
    w.elementRow("gameOver10", f.globalElementKills);
    return page;
}

} // namespace statisticsPage

} // namespace velmar
