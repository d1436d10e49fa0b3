#include "engine/log/excerpt.hpp"

namespace engine::log {

std::string excerpt(std::string_view text, std::size_t limit) {
    std::size_t cut = text.size();
    if (cut > limit) {
        cut = limit;
        // Do not end inside a UTF-8 sequence: step back over continuation bytes.
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    }
    std::string out(text.substr(0, cut));
    for (char& c : out) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) c = ' ';
    }
    if (cut < text.size()) out += " ... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

} // namespace engine::log
