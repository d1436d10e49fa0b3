/*
 * Keeps a queue of advert requests and moves each through its stages, telling its listener about
 * the changes from update(). Asking only appends to the queue, and closing or clicking only marks
 * the request on screen; no listener is called until the next update(). At most one request is
 * showing at a time, and the others wait in the order they were asked. A finished request leaves
 * the queue before its last event is delivered.
 */
#include "engine/ads/adverts.hpp"

#include <algorithm>

namespace engine::ads {

std::string_view eventName(AdvertEvent event) {
    switch (event) {
    case AdvertEvent::Received: return "received";
    case AdvertEvent::NotReceived: return "notReceived";
    case AdvertEvent::Displayed: return "displayed";
    case AdvertEvent::Clicked: return "clicked";
    case AdvertEvent::Closed: return "closed";
    }
    return "?";
}

Adverts::Adverts(AdvertSettings settings) : settings_(settings) {}

bool Adverts::startSession(const std::string& applicationId) {
    applicationId_ = applicationId;
    return !applicationId_.empty();
}

AdvertRequestId Adverts::showInterstitial(AdvertListener listener) {
    return request(AdvertKind::Interstitial, std::move(listener));
}

AdvertRequestId Adverts::showMoreGames(AdvertListener listener) {
    return request(AdvertKind::MoreGames, std::move(listener));
}

// Ids count up from 1 and are not reused. The listener may be empty: update() checks it before
// calling.
AdvertRequestId Adverts::request(AdvertKind kind, AdvertListener listener) {
    const AdvertRequestId id = nextId_++;
    requests_.push_back(Request{id, kind, std::move(listener)});
    return id;
}

Adverts::Request* Adverts::showing() {
    for (auto& r : requests_) {
        if (r.stage == Stage::Showing) return &r;
    }
    return nullptr;
}

const Adverts::Request* Adverts::showing() const {
    for (const auto& r : requests_) {
        if (r.stage == Stage::Showing) return &r;
    }
    return nullptr;
}

std::optional<AdvertRequestId> Adverts::shown() const {
    const Request* r = showing();
    return r ? std::optional(r->id) : std::nullopt;
}

std::optional<AdvertKind> Adverts::shownKind() const {
    const Request* r = showing();
    return r ? std::optional(r->kind) : std::nullopt;
}

// The request stops counting as showing at once, so shown() is empty and a second close or click
// in the same frame answers false. Only the first ending is kept and reported.
bool Adverts::closeShown() {
    Request* r = showing();
    if (!r) return false;
    r->stage = Stage::Ending;
    r->ending = AdvertEvent::Closed;
    return true;
}

bool Adverts::clickShown() {
    Request* r = showing();
    if (!r) return false;
    r->stage = Stage::Ending;
    r->ending = AdvertEvent::Clicked;
    return true;
}

void Adverts::update() {
    // Events of this frame are worked out first; listeners may ask for more, reported from the next frame.
    std::vector<std::pair<AdvertListener, std::vector<AdvertEvent>>> due;
    // Without local adverts or a session, waiting requests are turned down in this pass and not
    // kept for later.
    const bool canShow = settings_.localAdverts && sessionStarted();
    // A request that is ending no longer holds the screen. If 1 was closed while 2 waited, this
    // one update reports closed for 1, then received and displayed for 2.
    bool screenTaken = showing() != nullptr;
    for (auto& r : requests_) {
        std::vector<AdvertEvent> events;
        if (r.stage == Stage::Asked) {
            if (!canShow) {
                events.push_back(AdvertEvent::NotReceived);
                r.stage = Stage::Done;
            } else if (!screenTaken) {
                events = {AdvertEvent::Received, AdvertEvent::Displayed};
                r.stage = Stage::Showing;
                // Set inside the loop so that a second waiting request is not shown in the same
                // pass.
                screenTaken = true;
            }
        } else if (r.stage == Stage::Ending) {
            events.push_back(r.ending);
            r.stage = Stage::Done;
        }
        // The listener is copied, since its request may be erased before the call.
        if (!events.empty()) due.emplace_back(r.listener, std::move(events));
    }
    requests_.erase(std::remove_if(requests_.begin(), requests_.end(), [](const Request& r) { return r.stage == Stage::Done; }),
                    requests_.end());
    // The queue is settled by now, so a listener can ask for another advert without upsetting the
    // loop over requests_.
    for (auto& [listener, events] : due) {
        for (const AdvertEvent event : events) {
            if (listener) listener(event);
        }
    }
}

} // namespace engine::ads
