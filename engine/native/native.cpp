/*
 * Records requests such as links, the idle timer and vibrations, then passes them to SDL when
 * useDevices is on. The record is written first, so it shows what was asked, not what succeeded.
 * Store pages are turned into web addresses and opened through openURL(). The haptic device and
 * the wait cursor are created at first use and kept in Devices for later calls.
 */
#include "engine/native/native.hpp"

#include "engine/support/handle.hpp"

#include <SDL.h>

#include <algorithm>
#include <cctype>

namespace engine::native {

namespace {


std::string lowerAscii(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string percentEncode(const std::string& text) {
    static constexpr char hexDigits[] = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // The high four bits give the first digit and the low four the second: a space (0x20)
            // becomes "%20". The unsigned byte keeps both indexes within 0 to 15.
            out += hexDigits[c >> 4];
            out += hexDigits[c & 0x0f];
        }
    }
    return out;
}

bool isWebLink(const std::string& url) {
    const std::string lower = lowerAscii(url.substr(0, 8));
    return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
}

} // namespace

// The SDL resources opened on demand when useDevices is on.
struct NativeServices::Devices {
    bool hapticTried = false;
    Handle<SDL_Haptic, SDL_HapticClose> haptic;
    Handle<SDL_Cursor, SDL_FreeCursor> waitCursor;

    ~Devices() {
        // A held haptic means rumble() left its subsystem started, so the device is closed first
        // and the subsystem stopped after it.
        if (haptic) {
            haptic.reset();
            SDL_QuitSubSystem(SDL_INIT_HAPTIC);
        }
    }

    SDL_Haptic* rumble() {
        // One attempt only: a failure is remembered, and later calls return null without asking
        // SDL again.
        if (hapticTried) return haptic.get();
        hapticTried = true;
        if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) return nullptr;
        if (SDL_NumHaptics() > 0) {
            haptic.reset(SDL_HapticOpen(0));
            if (haptic && SDL_HapticRumbleInit(haptic.get()) != 0) haptic.reset();
        }
        // Without a usable device nothing would stop the subsystem later, since the destructor
        // does so only for a held haptic.
        if (!haptic) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
        return haptic.get();
    }
};

// alerts_ reads settings_, not the parameter already moved from, so settings_ must stay declared
// before it.
NativeServices::NativeServices(NativeSettings settings)
    : settings_(std::move(settings)),
      alerts_(settings_.useDevices ? Alerts::Mode::SystemDialog : Alerts::Mode::Recorded),
      devices_(std::make_unique<Devices>()) {}

// Defined here because unique_ptr needs the complete Devices to delete it.
NativeServices::~NativeServices() = default;

bool NativeServices::openURL(const std::string& url) {
    openedLinks_.push_back(url);
    if (url.empty()) return false;
    if (!settings_.useDevices) return isWebLink(url);
    return SDL_OpenURL(url.c_str()) == 0;
}

std::string NativeServices::storeAddress(const std::string& packageId, const std::string& store) {
    if (packageId.empty()) return {};
    if (store == "google") return "https://play.google.com/store/apps/details?id=" + percentEncode(packageId);
    if (store == "samsung") return "https://galaxystore.samsung.com/detail/" + percentEncode(packageId);
    return {};
}

bool NativeServices::showRatingPopup(const std::string& packageId, const std::vector<std::string>& stores) {
    for (const auto& store : stores) {
        const std::string address = storeAddress(packageId, store);
        // The first known store decides, even when its page fails to open: {"other", "samsung",
        // "google"} tries only samsung.
        if (!address.empty()) return openURL(address);
    }
    return false;
}

bool NativeServices::openStorePage(const std::string& packageId, const std::string& store) {
    const std::string address = storeAddress(packageId, store);
    return !address.empty() && openURL(address);
}

void NativeServices::setActivityIndicator(bool visible) {
    activityIndicator_ = visible;
    // Cursors belong to SDL's video part; without it only the flag changes.
    if (!settings_.useDevices || SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    if (visible) {
        if (!devices_->waitCursor) devices_->waitCursor.reset(SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_WAIT));
        if (devices_->waitCursor) SDL_SetCursor(devices_->waitCursor.get());
    } else {
        SDL_SetCursor(SDL_GetDefaultCursor());
    }
}

void NativeServices::requestExit() {
    if (exitRequested_) return;
    // Set before the callback, so a requestExit() from inside onExit returns at once.
    exitRequested_ = true;
    if (settings_.onExit) settings_.onExit();
}

void NativeServices::setIdleTimer(bool enabled) {
    idleTimer_ = enabled;
    if (!settings_.useDevices) return;
    if (enabled)
        SDL_EnableScreenSaver();
    else
        SDL_DisableScreenSaver();
}

void NativeServices::vibrate() {
    ++vibrations_;
    if (!settings_.useDevices) return;
    if (SDL_Haptic* haptic = devices_->rumble())
        SDL_HapticRumblePlay(haptic, 0.75f, static_cast<Uint32>(settings_.vibrationMs));
}

std::string NativeServices::platformName() const { return SDL_GetPlatform(); }

std::string NativeServices::deviceLanguage() const {
    // A language from the settings wins over the system's and skips the code check below.
    if (settings_.language && !settings_.language->empty()) return lowerAscii(*settings_.language);
    std::string language;
    const Handle<SDL_Locale, SDL_free> locales(SDL_GetPreferredLocales());
    if (locales && locales.get()[0].language) language = lowerAscii(locales.get()[0].language);
    const bool isCode = (language.size() == 2 || language.size() == 3) &&
                        std::all_of(language.begin(), language.end(), [](char c) { return c >= 'a' && c <= 'z'; });
    return isCode ? language : "en"; // "C", "POSIX" and the like name no language
}

} // namespace engine::native
