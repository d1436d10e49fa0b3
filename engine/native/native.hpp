#pragma once
// The device's native services: alerts, links and store pages, the activity indicator, the exit request,
// the idle timer, vibration, and what the device is (model, environment, platform, language).
//
// With useDevices off (tests, headless runs) every service is a local stand-in that records what was
// asked and touches nothing outside the process; with it on, SDL provides them. Call update() once a
// frame: alert answers arrive there.

#include "engine/native/alerts.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine::native {

struct NativeSettings {
    // Real services through SDL (desktop with a window); off: recording stand-ins.
    bool useDevices = false;
    // Runs on requestExit() (the runtime's quit).
    std::function<void()> onExit;
    // The device language to report instead of the system's ("pl", "en").
    std::optional<std::string> language;
    std::string deviceModel = "Desktop";
    // How long one vibration lasts.
    int vibrationMs = 300;
};

class NativeServices {
public:
    explicit NativeServices(NativeSettings settings = {});
    ~NativeServices();
    NativeServices(const NativeServices&) = delete;
    NativeServices& operator=(const NativeServices&) = delete;

    Alerts& alerts() { return alerts_; }
    AlertId showAlert(Alert alert, AlertHandler onAnswer) { return alerts_.show(std::move(alert), std::move(onAnswer)); }

    // Opens a link in the system's handler; false when nothing could open it. The stand-in records the
    // link and opens http and https links only.
    bool openURL(const std::string& url);
    // The store's rating page of an application, in the first of the stores it knows ("google", "samsung").
    bool showRatingPopup(const std::string& packageId, const std::vector<std::string>& stores);
    // Another application's page in a store ("google" or "samsung").
    bool openStorePage(const std::string& packageId, const std::string& store = "google");
    // The store's web address of an application; empty for an unknown store.
    static std::string storeAddress(const std::string& packageId, const std::string& store);
    const std::vector<std::string>& openedLinks() const { return openedLinks_; }

    void setActivityIndicator(bool visible);
    bool activityIndicator() const { return activityIndicator_; }

    void requestExit();
    bool exitRequested() const { return exitRequested_; }

    // Off: the screen never dims while the game runs.
    void setIdleTimer(bool enabled);
    bool idleTimer() const { return idleTimer_; }

    // A short rumble when the device has one; nothing otherwise.
    void vibrate();
    int vibrations() const { return vibrations_; }

    std::string deviceModel() const { return settings_.deviceModel; }
    // "simulator" on the desktop, "device" on a phone or tablet.
    std::string environment() const { return "simulator"; }
    // The platform's name ("Linux", "Windows", "Mac OS X", ...).
    std::string platformName() const;
    // The device's first preferred language as a lower-case code ("pl", "en"); "en" when none is known.
    std::string deviceLanguage() const;

    void update() { alerts_.update(); }

private:
    struct Devices;
    NativeSettings settings_;
    Alerts alerts_;
    std::unique_ptr<Devices> devices_;
    std::vector<std::string> openedLinks_;
    bool activityIndicator_ = false;
    bool exitRequested_ = false;
    bool idleTimer_ = true;
    int vibrations_ = 0;
};

} // namespace engine::native
