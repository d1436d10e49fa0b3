/*
 * Lays out a line of text as one glyph object per character. newText splits the text at spaces,
 * characters cuts each word into UTF-8 characters, and a pen position moves right as glyphs from
 * VELMAR.font are placed. Finally the group's origin is moved to the middle of the glyphs, so
 * scaling or turning the group works around its centre.
 */
#include "game/foundation/alphabet.hpp"

#include "game/foundation/log.hpp"
#include "game/foundation/tools.hpp"
#include "game/foundation/velmar.hpp"

#include "engine/display/sprite.hpp"

namespace velmar::alphabet {

namespace {

// Added unscaled after each word. The gap after the last word has no visible effect, as the bounds
// come from the glyphs.
constexpr float wordGap = 10;

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the well-formed character at `at`, 0 when none starts there.
std::size_t characterLength(std::string_view text, std::size_t at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x80) return 1;
    std::size_t length = 0;
    unsigned int value = 0;
    // C0 and C1 are left out because they could only begin overlong forms.
    if (byte >= 0xC2 && byte <= 0xDF) {
        length = 2;
        value = byte & 0x1F;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
        length = 3;
        value = byte & 0x0F;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
        length = 4;
        value = byte & 0x07;
    } else {
        return 0;
    }
    // Keeps the loop below from reading past the end when the text stops inside a character.
    if (text.size() - at < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if (!isContinuation(next)) return 0;
        // Each further byte adds six bits: C3 A9 gives 3, then 3 * 64 + 41 = 233, which is U+00E9.
        value = (value << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not characters.
    if ((length == 3 && value < 0x800) || (length == 4 && (value < 0x10000 || value > 0x10FFFF)) ||
        (value >= 0xD800 && value <= 0xDFFF)) {
        return 0;
    }
    return length;
}

} // namespace

std::vector<std::string> characters(std::string_view text) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t length = characterLength(text, at);
        if (length == 0) {
            log.error("Broken UTF-8 at byte {} of a bitmap-font text", at);
            out.emplace_back("!");
            // Skips one byte only, so reading resumes at the next possible start: E2 82 followed
            // by "a" gives "!", "!", "a".
            ++at;
            continue;
        }
        out.emplace_back(text.substr(at, length));
        at += length;
    }
    return out;
}

std::shared_ptr<engine::Group> newText(const TextParams& params) {
    auto group = engine::Group::create();
    group->name = "bmpText";
    float pen = params.x;
    const auto words = Tools::explode(" ", params.text).value_or(std::vector<std::string>{params.text});
    for (const auto& word : words) {
        for (const auto& character : characters(word)) {
            auto glyph = VELMAR.font(character);
            glyph->name = character;
            glyph->anchorX = 0;
            glyph->anchorY = 0.5f;
            glyph->xScale = params.scaleX;
            glyph->yScale = params.scaleY;
            glyph->x = pen;
            glyph->y = params.y;
            group->insert(glyph);
            // A glyph width of 12 at scaleX 0.5 moves the pen by 6.
            pen += glyph->width() * params.scaleX;
        }
        pen += wordGap;
    }
    // The origin moves to the middle; the glyphs keep their place on the screen.
    if (group->numChildren() > 0) {
        const auto box = group->bounds();
        const float cx = box.x + box.w / 2;
        const float cy = box.y + box.h / 2;
        for (const auto& child : group->children()) {
            // With bounds from 100 to 140, cx is 120: a glyph at 100 moves to -20, and the group's
            // x of 120 brings it back to 100.
            child->x -= cx;
            child->y -= cy;
        }
        group->x = cx;
        group->y = cy;
    }
    return group;
}

} // namespace velmar::alphabet
