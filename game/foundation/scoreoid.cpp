/*
 * Sends requests to the online score service and interprets its replies. save, getScores and
 * newPlayer build their form fields and pass them to send, which posts them through an HttpClient
 * or, when the service has no address, queues the listener for the next poll. The reply readers
 * both go through decode first, so failed requests, bad statuses and texts that are not JSON end
 * there. configure belongs before the requests it should affect, since it discards the client and
 * the queue. The free functions at the end forward to one global client.
 */
#include "game/foundation/scoreoid.hpp"

#include "game/foundation/log.hpp"

#include "engine/log/excerpt.hpp"
#include "engine/net/json.hpp"

#include <cmath>
#include <utility>

namespace velmar {

// Constructed during static initialisation, so it holds no service yet; until configure is called,
// settings() is consulted at each request instead.
Scoreoid scoreoid;

namespace {

constexpr const char* scoreDifficulty = "1";

bool statusOk(const ScoreReply& reply) { return !reply.isError && reply.status >= 200 && reply.status <= 299; }

// The common gate of both reply readers. Nothing means the reply is unusable and needs no further
// log line from the caller.
std::optional<nlohmann::json> decode(const ScoreReply& reply, std::string_view what) {
    if (reply.isError) return std::nullopt; // the client logged it
    if (!statusOk(reply)) {
        log.error("Score service {}: HTTP status {}", what, reply.status);
        return std::nullopt;
    }
    auto parsed = engine::net::parseJson(reply.response);
    if (!parsed) {
        log.error("Score service {}: the reply is not JSON ({})", what, parsed.error());
        return std::nullopt;
    }
    return std::move(*parsed);
}

// Accepts a JSON number, or else a text that is a number from end to end.
std::optional<double> scoreOf(const nlohmann::json& entry) {
    if (const auto number = engine::net::numberAt(entry, {"Score", "score"}); number && std::isfinite(*number))
        return number;
    const auto text = engine::net::textAt(entry, {"Score", "score"});
    if (!text || text->empty()) return std::nullopt;
    std::size_t used = 0;
    double value = 0;
    // stod throws when the text does not start with a number or the number is out of range; either
    // way the entry just has no score.
    try {
        value = std::stod(*text, &used);
    } catch (...) {
        return std::nullopt;
    }
    // stod stops at the first character it cannot use: "120" uses 3 of 3 and passes, "120pts" uses
    // 3 of 6 and is refused. "inf" is read whole, so it needs the finite test.
    if (used != text->size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

} // namespace

// ---- reading replies ----

std::string plainText(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        // Where char is signed, the bytes of UTF-8 letters beyond ASCII are negative and would
        // fall below 0x20; the cast keeps them from turning into spaces.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) c = ' ';
    }
    return out;
}

ScorePostResult readScorePostReply(const ScoreReply& reply) {
    const auto json = decode(reply, "score post");
    // An empty result carries the default outcome, Failed.
    if (!json) return {};
    if (!json->is_object()) {
        log.error("Score service score post: the reply is not an object");
        return {};
    }
    // The error is looked at first, so a reply holding both texts counts as Refused.
    if (const auto error = engine::net::textAt(*json, {"error"}))
        return {ScorePostOutcome::Refused, plainText(*error)};
    if (const auto success = engine::net::textAt(*json, {"success"}))
        return {ScorePostOutcome::Accepted, plainText(*success)};
    log.error("Score service score post: the reply holds neither a success nor an error text");
    return {};
}

std::optional<std::vector<OnlineScore>> readScoreList(const ScoreReply& reply, std::size_t limit) {
    const auto json = decode(reply, "top list");
    if (!json) return std::nullopt;
    if (!json->is_array()) {
        log.error("Score service top list: the reply is not a list");
        return std::nullopt;
    }
    std::vector<OnlineScore> list;
    int skipped = 0;
    for (const auto& entry : *json) {
        // Only accepted entries count toward the limit: with a limit of 2 and a malformed first
        // entry, the second and third are returned.
        if (list.size() >= limit) break;
        const auto score = scoreOf(entry);
        const auto name = engine::net::textAt(entry, {"Player", "username"});
        if (!score || !name) {
            ++skipped;
            continue;
        }
        list.push_back({*score, plainText(*name)});
    }
    // One line for the whole list, so a bad reply does not flood the log.
    if (skipped > 0) log.error("Score service top list: skipped {} malformed entries", skipped);
    return list;
}

std::string scorePlatform(std::string_view environment, std::string_view platformName) {
    if (environment == "simulator") return "simulator";
    return std::string(platformName);
}

// ---- the client ----

Scoreoid::Scoreoid() = default;
Scoreoid::~Scoreoid() = default;

void Scoreoid::configure(ScoreServiceSettings service, std::string platform, engine::net::HttpSettings http) {
    service_ = std::move(service);
    platform_ = std::move(platform);
    httpSettings_ = std::move(http);
    // The next posted request makes a new client with the new limits. Listeners waiting in unsent_
    // are dropped without an answer.
    http_.reset();
    unsent_.clear();
}

// Creates the client at the first posted request, so a service that is off needs none. poll,
// pending and waitForActivity test http_ themselves rather than create one here.
engine::net::HttpClient& Scoreoid::http() {
    if (!http_) http_ = std::make_unique<engine::net::HttpClient>(httpSettings_);
    return *http_;
}

engine::net::FormFields Scoreoid::saveFields(long long score, const std::string& username) const {
    const auto& service = service_ ? *service_ : settings().scoreService;
    return {{"api_key", service.apiKey}, {"game_id", service.gameId}, {"username", username},
            {"score", std::to_string(score)}, {"response", "json"}, {"platform", platform_},
            {"difficulty", scoreDifficulty}};
}

engine::net::FormFields Scoreoid::getScoresFields(int limit) const {
    const auto& service = service_ ? *service_ : settings().scoreService;
    return {{"api_key", service.apiKey}, {"game_id", service.gameId}, {"response", "json"},
            {"platform", platform_},     {"order_by", "score"},       {"order", "desc"},
            {"limit", std::to_string(limit)}, {"difficulty", scoreDifficulty}};
}

engine::net::FormFields Scoreoid::newPlayerFields(const std::string& username, const std::optional<std::string>& password,
                                                  const std::optional<std::string>& email) const {
    const auto& service = service_ ? *service_ : settings().scoreService;
    engine::net::FormFields fields = {{"api_key", service.apiKey}, {"game_id", service.gameId},
                                      {"username", username},      {"response", "json"},
                                      {"platform", platform_}};
    // Appended only when present, so a missing password or email leaves out the field instead of
    // sending it empty.
    if (password) fields.emplace_back("password", *password);
    if (email) fields.emplace_back("email", *email);
    return fields;
}

void Scoreoid::send(std::string_view path, const engine::net::FormFields& fields, ScoreListener listener) {
    const auto& service = service_ ? *service_ : settings().scoreService;
    // An owned copy, because the callback below keeps the path until the reply arrives, when the
    // caller's view may be gone.
    const std::string what(path);
    if (service.address.empty()) {
        log.info("Score service off: request {} not sent", what);
        // Calling the listener here would run it inside the caller's own request; queued, it
        // answers from poll as a posted request does.
        unsent_.push_back(std::move(listener));
        return;
    }
    http().post(service.address + what, fields,
                [what, listener = std::move(listener)](const engine::net::HttpResponse& response) {
                    if (response.isError)
                        log.error("Score service request {} failed: {}", what,
                                  engine::log::excerpt(response.errorMessage));
                    // The status is passed on as it came; judging it is left to the readers.
                    if (listener) listener(ScoreReply{response.isError, response.status, response.body});
                });
}

void Scoreoid::save(long long score, const std::string& username, ScoreListener listener) {
    send("/api/createScore", saveFields(score, username), std::move(listener));
}

void Scoreoid::getScores(ScoreListener listener, int limit) {
    send("/api/getScores", getScoresFields(limit), std::move(listener));
}

void Scoreoid::newPlayer(const std::string& username, const std::optional<std::string>& password,
                         const std::optional<std::string>& email, ScoreListener listener) {
    send("/api/createPlayer", newPlayerFields(username, password, email), std::move(listener));
}

void Scoreoid::poll() {
    // Finished transfers answer before the requests of a service that is off.
    if (http_) http_->poll();
    // A listener may send again: those answer at the next poll.
    for (auto& listener : std::exchange(unsent_, {}))
        if (listener) listener(ScoreReply{true, 0, {}});
}

// Returns at once when no client exists, even if listeners wait in unsent_, since those need only
// a poll.
void Scoreoid::waitForActivity(int timeoutMs) {
    if (http_) http_->waitForActivity(timeoutMs);
}

// Counts both kinds, so a loop that polls until this is 0 also covers requests that were never
// sent.
std::size_t Scoreoid::pending() const { return (http_ ? http_->pending() : 0) + unsent_.size(); }

void scoreoidSave(long long score, const std::string& username, ScoreListener listener) {
    scoreoid.save(score, username, std::move(listener));
}

void scoreoidGetScores(ScoreListener listener, int limit) { scoreoid.getScores(std::move(listener), limit); }

void scoreoidNewPlayer(const std::string& username, const std::optional<std::string>& password,
                       const std::optional<std::string>& email, ScoreListener listener) {
    scoreoid.newPlayer(username, password, email, std::move(listener));
}

} // namespace velmar
