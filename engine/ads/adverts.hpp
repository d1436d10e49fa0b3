#pragma once
// The advertising SDK's local stand-in: a session started with the application's identifier, a
// full-screen interstitial and a more-games link, each reporting its events to a listener from update().
//
// Events, in the order they can come: "received" (an advert is ready), then "displayed" (it covers the
// screen), then "clicked" (the player left for the advertised page; the advert closes itself) or
// "closed"; or "notReceived" alone when no advert could be had. Every request ends with exactly one of
// "notReceived", "clicked" or "closed".
//
// No advert service is reachable from this stand-in: without one configured, every request reports
// "notReceived" at the next update(), so the game goes on. A local advert (tests, replays) is shown on
// request and waits until closeShown() or clickShown().

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::ads {

enum class AdvertEvent { Received, NotReceived, Displayed, Clicked, Closed };

// "received", "notReceived", "displayed", "clicked", "closed".
std::string_view eventName(AdvertEvent event);

using AdvertListener = std::function<void(AdvertEvent)>;
using AdvertRequestId = std::uint64_t;

enum class AdvertKind { Interstitial, MoreGames };

struct AdvertSettings {
    // Show a local advert on request instead of reporting "notReceived".
    bool localAdverts = false;
};

class Adverts {
public:
    explicit Adverts(AdvertSettings settings = {});

    // Starts the session; false (and nothing will be received) for an empty identifier.
    bool startSession(const std::string& applicationId);
    bool sessionStarted() const { return !applicationId_.empty(); }
    const std::string& applicationId() const { return applicationId_; }

    AdvertRequestId showInterstitial(AdvertListener listener);
    AdvertRequestId showMoreGames(AdvertListener listener);

    // The local advert on screen, if any.
    std::optional<AdvertRequestId> shown() const;
    std::optional<AdvertKind> shownKind() const;
    // The player closes or clicks the local advert on screen; its events follow at the next update().
    bool closeShown();
    bool clickShown();

    // Reports the events due; once a frame.
    void update();

private:
    enum class Stage { Asked, Showing, Ending, Done };
    struct Request {
        AdvertRequestId id;
        AdvertKind kind;
        AdvertListener listener;
        Stage stage = Stage::Asked;
        AdvertEvent ending = AdvertEvent::Closed;
    };

    AdvertRequestId request(AdvertKind kind, AdvertListener listener);
    Request* showing();
    const Request* showing() const;

    AdvertSettings settings_;
    std::string applicationId_;
    AdvertRequestId nextId_ = 1;
    std::vector<Request> requests_;
};

} // namespace engine::ads
