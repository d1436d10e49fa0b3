#pragma once
// Localised texts: the language, the text table (data/texts/*.json, each key a pair of "pl" and "en"
// texts) and the lookup behind VELMAR.l with the placeholders {1} to {n}.

#include <concepts>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace velmar {

// A text in both languages, as the data tables hold it.
struct TextPair {
    std::string pl;
    std::string en;
};

// "pl" or "en".
extern std::string language;

// "pl" when the device language is Polish ("pl", "pl_PL", "pl-PL" ...), else "en".
std::string chooseLanguage(std::string_view deviceLanguage);
// Sets `language` from the device language and writes the DEBUG line "Locale: ...".
void setLanguage(std::string_view deviceLanguage);

// The text of a pair in the current language.
const std::string& pick(const TextPair& pair);

// The folder holding the text files.
std::filesystem::path defaultTextsFolder();
// Loads every *.json of the folder (in name order) into the table, then sets the image aliases.
// Broken files and entries are reported (ERROR, naming file and key) and skipped; false if any was.
bool loadTexts(const std::filesystem::path& folder = defaultTextsFolder());
// The table (loaded from the default folder on first use).
const std::map<std::string, TextPair>& textTable();

// The image keys that share the entry of a description key.
const std::vector<std::pair<std::string_view, std::string_view>>& textAliases();

// Numbers in their shortest form (3 gives "3", 0.5 gives "0.5").
std::string numberText(double value);

// Turns an argument of l into its text.
inline std::string textArg(std::string_view text) { return std::string(text); }
inline std::string textArg(const std::string& text) { return text; }
inline std::string textArg(const char* text) { return text ? std::string(text) : std::string(); }
inline std::string textArg(bool value) { return value ? "true" : "false"; }
// A float in its own shortest form (0.1f gives "0.1", not the digits of its widened double).
std::string floatText(float value);

template <typename T>
    requires(std::is_arithmetic_v<T> && !std::same_as<T, bool>)
std::string textArg(T value) {
    if constexpr (std::is_integral_v<T>) return std::to_string(value);
    else if constexpr (std::is_same_v<T, float>) return floatText(value);
    else return numberText(static_cast<double>(value));
}

// Replaces {i} by args[i - 1] in one pass: inserted texts are never scanned again.
// A placeholder without an argument stays as it is.
std::string fillPlaceholders(std::string_view text, const std::vector<std::string>& args);

// The key's text in `language` with its placeholders filled; a missing key gives the ERROR line
// "Locale entry: <key> not found!" and the empty text.
std::string localize(std::string_view key, const std::vector<std::string>& args = {});

} // namespace velmar
