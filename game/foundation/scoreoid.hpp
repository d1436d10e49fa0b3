#pragma once
// The online score client: each request is one HTTPS POST with a form body to the service's address
// followed by the request's path; the service's address, API key and game id come from the settings and
// are never logged. Replies reach the listener exactly once, later, from the main loop (poll). A service
// with no address is off: its requests are never sent and answer as failed at the next poll.
// readScorePostReply and readScoreList turn a reply into what the game may rely on.

#include "game/foundation/settings.hpp"

#include "engine/net/http.hpp"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmar {

// What a listener receives.
struct ScoreReply {
    // The request failed on the way (no connection, no answer, a timeout) or the service answered with a
    // status outside 200-299.
    bool isError = false;
    long status = 0;      // the HTTP status, 0 when none came
    std::string response; // the reply text
};

using ScoreListener = std::function<void(const ScoreReply&)>;

// ---- reading replies ----

enum class ScorePostOutcome {
    Accepted, // a JSON object holding a `success` text (and no `error` text)
    Refused,  // a JSON object holding an `error` text
    Failed,   // anything else: a transport error, a status outside 2xx, not JSON, another shape
};

struct ScorePostResult {
    ScorePostOutcome outcome = ScorePostOutcome::Failed;
    std::string text; // the service's `success` or `error` text as plain text; empty when Failed
};

// Only Accepted may lead a caller to store the name or destroy save slots.
ScorePostResult readScorePostReply(const ScoreReply& reply);

struct OnlineScore {
    double score = 0;
    std::string username; // plain text
};

// The top list in rank order, at most `limit` entries; entries that lack `Score.score` (a number or a
// number text) or `Player.username` (a text) are skipped. Nothing when the reply failed, has a status
// outside 2xx, or is not a JSON array.
std::optional<std::vector<OnlineScore>> readScoreList(const ScoreReply& reply, std::size_t limit);

// A text from the service made safe to show on one line: control characters become spaces.
std::string plainText(std::string_view text);

// The platform field: "simulator" when the engine runs in its simulator, else the platform's name.
std::string scorePlatform(std::string_view environment, std::string_view platformName);

// ---- the client ----

class Scoreoid {
public:
    Scoreoid();
    ~Scoreoid();
    Scoreoid(const Scoreoid&) = delete;
    Scoreoid& operator=(const Scoreoid&) = delete;

    // The service, the platform field and the transfer limits; drops requests still running. An empty
    // address turns the service off.
    // Until configured, the client uses settings().scoreService, the platform "simulator" and default limits.
    void configure(ScoreServiceSettings service, std::string platform, engine::net::HttpSettings http = {});

    // "/api/createScore": api_key, game_id, username, score, response=json, platform, difficulty.
    void save(long long score, const std::string& username, ScoreListener listener);
    // "/api/getScores": api_key, game_id, response=json, platform, order_by=score, order=desc, limit, difficulty.
    void getScores(ScoreListener listener, int limit);
    // "/api/createPlayer": api_key, game_id, username, response=json, platform, then password and email
    // only when given.
    void newPlayer(const std::string& username, const std::optional<std::string>& password,
                   const std::optional<std::string>& email, ScoreListener listener);

    // Drives the transfers and calls the listeners of finished requests; once a frame.
    void poll();
    std::size_t pending() const;
    // Blocks until a transfer has something to do or the time is up: for tools and tests only.
    void waitForActivity(int timeoutMs);

    // The form fields of each request, in order (exposed for tests).
    engine::net::FormFields saveFields(long long score, const std::string& username) const;
    engine::net::FormFields getScoresFields(int limit) const;
    engine::net::FormFields newPlayerFields(const std::string& username, const std::optional<std::string>& password,
                                            const std::optional<std::string>& email) const;

private:
    void send(std::string_view path, const engine::net::FormFields& fields, ScoreListener listener);
    engine::net::HttpClient& http();

    std::optional<ScoreServiceSettings> service_;
    std::string platform_ = "simulator";
    engine::net::HttpSettings httpSettings_;
    std::unique_ptr<engine::net::HttpClient> http_;
    std::vector<ScoreListener> unsent_; // requests to a service that is off, answered at the next poll
};

// The game's client.
extern Scoreoid scoreoid;

// The globals the game-over scene calls.
void scoreoidSave(long long score, const std::string& username, ScoreListener listener);
void scoreoidGetScores(ScoreListener listener, int limit);
void scoreoidNewPlayer(const std::string& username, const std::optional<std::string>& password,
                       const std::optional<std::string>& email, ScoreListener listener);

} // namespace velmar
