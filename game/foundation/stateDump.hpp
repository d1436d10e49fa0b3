#pragma once
// The state a run leaves behind, as JSON: the current scene and popup, `stats`, `options` and the
// run-time fields of `props`, the game type, and the fields the modes add. Written at exit with
// --dump-state FILE, so replays can be checked from outside.

#include "game/foundation/globals.hpp"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <string>

namespace velmar {

nlohmann::json toJson(const Stats& record);
// The fifteen keys.
nlohmann::json toJson(const Options& settings);
// levelFinishedAction, rateAppPopupShown and wallHit (when the wall was hit).
nlohmann::json runtimeFieldsJson(const Props& tuning);

// A field a module above the foundation adds to the dump under `name` (a mode's own state); a second
// call with the same name replaces the first. A field whose value is null is left out.
void addStateField(const std::string& name, std::function<nlohmann::json()> field);

nlohmann::json stateJson(const std::string& scene, const std::string& popup);
// Writes stateJson to the file; false (and an ERROR line) when it cannot be written.
bool dumpState(const std::filesystem::path& file, const std::string& scene, const std::string& popup);

} // namespace velmar
