/*
 * Drives the advert queue frame by frame and compares the events each listener receives. A request
 * or a close only records what is to happen; listeners are called from update(), so the tests look
 * before and after it. AdvertSettings{true} turns on local adverts, which stay up until closed or
 * clicked, while the default settings answer each request with NotReceived.
 */
#include "engine/ads/adverts.hpp"

#include <gtest/gtest.h>

using namespace engine::ads;

namespace {

// Collects events in order of arrival. The listener captures this, so the recorder must stay in
// place for as long as update() may still call it.
struct Recorder {
    std::vector<AdvertEvent> events;
    AdvertListener listener() {
        return [this](AdvertEvent e) { events.push_back(e); };
    }
};

} // namespace

TEST(Adverts, WithoutAnAdvertServiceEveryRequestIsNotReceivedAtTheNextFrame) {
    // With default settings an open session changes nothing: both runs expect the same single
    // answer.
    for (const bool session : {true, false}) {
        SCOPED_TRACE(session);
        Adverts adverts;
        if (session) {
            EXPECT_TRUE(adverts.startSession("app-123"));
        }
        Recorder interstitial;
        Recorder moreGames;
        adverts.showInterstitial(interstitial.listener());
        adverts.showMoreGames(moreGames.listener());
        EXPECT_TRUE(interstitial.events.empty()); // never from inside the request
        adverts.update();
        EXPECT_EQ(interstitial.events, std::vector<AdvertEvent>{AdvertEvent::NotReceived});
        EXPECT_EQ(moreGames.events, std::vector<AdvertEvent>{AdvertEvent::NotReceived});
        // Further frames show that an answered request leaves the queue.
        for (int frame = 0; frame < 5; ++frame) adverts.update();
        EXPECT_EQ(interstitial.events.size(), 1u); // reported once
        EXPECT_EQ(moreGames.events.size(), 1u);
    }
}

TEST(Adverts, ALocalAdvertIsDisplayedUntilClosedOrClicked) {
    for (const AdvertEvent ending : {AdvertEvent::Closed, AdvertEvent::Clicked}) {
        SCOPED_TRACE(eventName(ending));
        Adverts adverts(AdvertSettings{true});
        ASSERT_TRUE(adverts.startSession("app-123"));
        Recorder recorder;
        const auto id = adverts.showInterstitial(recorder.listener());
        // One update delivers both events, Received before Displayed.
        adverts.update();
        EXPECT_EQ(recorder.events, (std::vector<AdvertEvent>{AdvertEvent::Received, AdvertEvent::Displayed}));
        EXPECT_EQ(adverts.shown(), id);
        EXPECT_EQ(adverts.shownKind(), AdvertKind::Interstitial);
        for (int frame = 0; frame < 300; ++frame) adverts.update(); // stays up, no time limit
        EXPECT_EQ(recorder.events.size(), 2u);
        // Both calls return true only while an advert is up, which is why the second closeShown()
        // below returns false.
        ASSERT_TRUE(ending == AdvertEvent::Closed ? adverts.closeShown() : adverts.clickShown());
        // The ending is not reported from inside the call; it arrives with the next update as the
        // third event.
        EXPECT_EQ(recorder.events.size(), 2u);
        adverts.update();
        EXPECT_EQ(recorder.events.back(), ending);
        EXPECT_EQ(adverts.shown(), std::nullopt);
        EXPECT_FALSE(adverts.closeShown());
        adverts.update();
        EXPECT_EQ(recorder.events.size(), 3u);
    }
}

TEST(Adverts, OneLocalAdvertCoversTheScreenAtATime) {
    Adverts adverts(AdvertSettings{true});
    adverts.startSession("app-123");
    Recorder first;
    Recorder second;
    adverts.showInterstitial(first.listener());
    adverts.showMoreGames(second.listener());
    adverts.update();
    EXPECT_EQ(first.events.size(), 2u);
    EXPECT_TRUE(second.events.empty()); // waits its turn
    adverts.closeShown();
    // A single update both reports the closing and brings up the waiting advert, so no frame is
    // lost between them.
    adverts.update();
    EXPECT_EQ(first.events.back(), AdvertEvent::Closed);
    EXPECT_EQ(second.events, (std::vector<AdvertEvent>{AdvertEvent::Received, AdvertEvent::Displayed}));
    EXPECT_EQ(adverts.shownKind(), AdvertKind::MoreGames);
}

TEST(Adverts, AnEmptyApplicationIdStartsNoSession) {
    Adverts adverts(AdvertSettings{true});
    EXPECT_FALSE(adverts.startSession(""));
    EXPECT_FALSE(adverts.sessionStarted());
    Recorder recorder;
    // Local adverts are on here, so the refusal comes from the missing session alone.
    adverts.showInterstitial(recorder.listener());
    adverts.update();
    EXPECT_EQ(recorder.events, std::vector<AdvertEvent>{AdvertEvent::NotReceived});
}

TEST(Adverts, EventNames) {
    const std::vector<std::pair<AdvertEvent, std::string_view>> cases = {
        {AdvertEvent::Received, "received"}, {AdvertEvent::NotReceived, "notReceived"},
        {AdvertEvent::Displayed, "displayed"}, {AdvertEvent::Clicked, "clicked"}, {AdvertEvent::Closed, "closed"}};
    // The names are compared exactly, including the capital inside notReceived.
    for (const auto& [event, name] : cases) EXPECT_EQ(eventName(event), name);
}
