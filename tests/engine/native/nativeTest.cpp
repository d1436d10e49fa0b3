/*
 * Drives alerts, links, store pages, exit requests and device queries, then reads back what was
 * recorded about them. An alert goes through three steps: showing it returns an id and makes it
 * pending, answering by that id takes it off the pending list, and the next update runs its
 * handler. The tests act as the user by calling answer() and as the game loop by calling update().
 */
#include "engine/native/native.hpp"

#include <gtest/gtest.h>

using namespace engine::native;

namespace {

// Two buttons make 0 and 1 the valid answers, which the range checks below depend on.
Alert exitAlert() { return Alert{"Exit game", "Do you want to leave?", {"OK", "Cancel"}}; }

} // namespace

TEST(Alerts, AnAlertIsAnsweredOnTheLoopWithoutBlockingIt) {
    NativeServices native;
    // A value is the index of the pressed button; an empty optional means the alert was closed
    // without one.
    std::vector<std::optional<int>> answers;
    const AlertId id = native.showAlert(exitAlert(), [&](std::optional<int> button) { answers.push_back(button); });
    // show() returned at once; frames go on while the alert waits.
    for (int frame = 0; frame < 10; ++frame) native.update();
    EXPECT_TRUE(answers.empty());
    const auto pending = native.alerts().pending();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].first, id);
    EXPECT_EQ(pending[0].second.title, "Exit game");
    EXPECT_EQ(pending[0].second.buttons, (std::vector<std::string>{"OK", "Cancel"}));

    // Index 0 is the OK button. The alert leaves the pending list at once, while its handler waits
    // for the next update().
    ASSERT_TRUE(native.alerts().answer(id, 0));
    EXPECT_TRUE(answers.empty()); // not from inside answer()
    EXPECT_TRUE(native.alerts().pending().empty());
    native.update();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], 0);
    native.update();
    EXPECT_EQ(answers.size(), 1u);
    EXPECT_FALSE(native.alerts().answer(id, 1)); // answered once only
}

TEST(Alerts, AnswersAreCheckedAndEachAlertKeepsItsOwn) {
    Alerts alerts;
    // Pairs the number of the alert with its answer, so an answer handed to the wrong handler
    // would show.
    std::vector<std::pair<int, std::optional<int>>> got;
    const AlertId first = alerts.show(exitAlert(), [&](std::optional<int> b) { got.emplace_back(1, b); });
    const AlertId second = alerts.show(exitAlert(), [&](std::optional<int> b) { got.emplace_back(2, b); });
    // A rejected answer leaves the alert open: after 2 and -1 are turned down, the same alert
    // still accepts 1 below.
    EXPECT_FALSE(alerts.answer(first, 2));  // no third button
    EXPECT_FALSE(alerts.answer(first, -1));
    EXPECT_FALSE(alerts.answer(999, 0));
    EXPECT_TRUE(alerts.answer(second, std::nullopt)); // closed without a button
    EXPECT_TRUE(alerts.answer(first, 1));
    alerts.update();
    // The second alert was answered first, yet the handlers are expected to run in the order the
    // alerts were shown.
    const std::vector<std::pair<int, std::optional<int>>> expected = {{1, 1}, {2, std::nullopt}};
    EXPECT_EQ(got, expected);
}

TEST(Alerts, AHandlerMayShowTheNextAlert) {
    Alerts alerts;
    int shown = 0;
    // Needs a named std::function because the lambda passes itself on. The first call raises shown
    // to 1 and opens another alert; the second raises it to 2 and stops.
    std::function<void(std::optional<int>)> again = [&](std::optional<int>) {
        if (++shown < 2) alerts.show(exitAlert(), again);
    };
    alerts.answer(alerts.show(exitAlert(), again), 1);
    alerts.update();
    // The alert opened from inside the handler is only pending: the update that ran the handler
    // must neither lose it nor answer it.
    ASSERT_EQ(alerts.pending().size(), 1u);
    alerts.answer(alerts.pending()[0].first, 0);
    alerts.update();
    EXPECT_EQ(shown, 2);
    EXPECT_TRUE(alerts.pending().empty());
}

TEST(NativeServices, LinksAndStorePagesGoThroughTheStandIn) {
    NativeServices native;
    struct Case {
        std::string url;
        bool opens;
    };
    // The scheme is accepted in upper case too, while an unknown scheme and an empty address are
    // turned down.
    const std::vector<Case> cases = {
        {"https://example.org/game", true},
        {"HTTP://example.org", true},
        {"fb://profile/123", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(native.openURL(c.url), c.opens) << c.url;
    // Refused addresses are recorded as well, so the list counts attempts: four calls give four
    // entries.
    EXPECT_EQ(native.openedLinks().size(), cases.size());

    // With both stores listed, the Google page is the one opened; the Samsung page comes up when
    // it is listed alone.
    EXPECT_TRUE(native.showRatingPopup("com.example.game", {"google", "samsung"}));
    EXPECT_EQ(native.openedLinks().back(), "https://play.google.com/store/apps/details?id=com.example.game");
    EXPECT_TRUE(native.showRatingPopup("com.example.game", {"samsung"}));
    EXPECT_EQ(native.openedLinks().back(), "https://galaxystore.samsung.com/detail/com.example.game");
    EXPECT_FALSE(native.showRatingPopup("com.example.game", {"unknown"}));
    EXPECT_TRUE(native.openStorePage("com.example.other"));
    EXPECT_EQ(native.openedLinks().back(), "https://play.google.com/store/apps/details?id=com.example.other");
    EXPECT_FALSE(native.openStorePage(""));
    // The id is percent-encoded so that it remains a single query value: & becomes %26, = becomes
    // %3D and the space %20.
    EXPECT_EQ(NativeServices::storeAddress("a&b=c d", "google"),
              "https://play.google.com/store/apps/details?id=a%26b%3Dc%20d");
}

TEST(NativeServices, ExitIndicatorIdleTimerAndVibrationAreRecorded) {
    int exits = 0;
    NativeSettings settings;
    settings.onExit = [&] { ++exits; };
    NativeServices native(settings);
    EXPECT_TRUE(native.idleTimer());
    native.setIdleTimer(false);
    EXPECT_FALSE(native.idleTimer());
    native.setActivityIndicator(true);
    EXPECT_TRUE(native.activityIndicator());
    native.setActivityIndicator(false);
    EXPECT_FALSE(native.activityIndicator());
    native.vibrate();
    native.vibrate();
    EXPECT_EQ(native.vibrations(), 2);
    // The second request must not run the exit callback again, although the requested state stays
    // set.
    native.requestExit();
    native.requestExit();
    EXPECT_TRUE(native.exitRequested());
    EXPECT_EQ(exits, 1);
}

TEST(NativeServices, DeviceDescription) {
    NativeSettings settings;
    // A language given in the settings is reported in lower case, so PL comes back as pl.
    settings.language = "PL";
    NativeServices forced(settings);
    EXPECT_EQ(forced.deviceLanguage(), "pl");
    EXPECT_EQ(forced.environment(), "simulator");
    EXPECT_EQ(forced.deviceModel(), "Desktop");
    EXPECT_FALSE(forced.platformName().empty());

    NativeServices system;
    const std::string language = system.deviceLanguage();
    // The result depends on the machine running the test, so only its form is checked: two or
    // three lower-case ASCII letters.
    EXPECT_TRUE(language.size() == 2 || language.size() == 3) << language;
    for (const char c : language) EXPECT_TRUE(c >= 'a' && c <= 'z') << language;
}
