/*
 * Keeps each alert in a table until its answer is handed to its handler. An answer, from answer()
 * or from a dialog thread, only marks the entry; update() then takes the marked entries out and
 * runs their handlers on its own thread. The table sits behind a mutex in a shared block, which
 * each dialog thread keeps alive for itself.
 */
#include "engine/native/alerts.hpp"

#include <SDL.h>

#include <map>
#include <mutex>
#include <thread>

namespace engine::native {

// Shared with the dialog threads, which may outlive the Alerts object.
struct Alerts::Shared {
    struct Entry {
        Alert alert;
        AlertHandler onAnswer;
        bool answered = false;
        std::optional<int> button;
    };
    mutable std::mutex mutex;
    AlertId nextId = 1;
    std::map<AlertId, Entry> entries;

    bool answer(AlertId id, std::optional<int> button) {
        const std::lock_guard lock(mutex);
        const auto found = entries.find(id);
        // The first answer wins: when code answers before the user does, the box's later result is
        // dropped here.
        if (found == entries.end() || found->second.answered) return false;
        // With two buttons, 0 and 1 pass and 2 is refused; an answer without a button skips this
        // check.
        if (button && (*button < 0 || *button >= static_cast<int>(found->second.alert.buttons.size()))) return false;
        found->second.answered = true;
        found->second.button = button;
        return true;
    }
};

namespace {

std::optional<int> showMessageBox(const Alert& alert) {
    std::vector<SDL_MessageBoxButtonData> buttons;
    for (std::size_t i = 0; i < alert.buttons.size(); ++i) {
        Uint32 flags = 0;
        // Return presses the first button and Escape the last; a single button gets both.
        if (i == 0) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        if (i + 1 == alert.buttons.size()) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        buttons.push_back({flags, static_cast<int>(i), alert.buttons[i].c_str()});
    }
    const SDL_MessageBoxData data{SDL_MESSAGEBOX_INFORMATION, nullptr, alert.title.c_str(), alert.text.c_str(),
                                  static_cast<int>(buttons.size()), buttons.data(), nullptr};
    int pressed = -1;
    // A box that fails to open counts as closed without a button, so the alert still gets an
    // answer.
    if (SDL_ShowMessageBox(&data, &pressed) != 0 || pressed < 0) return std::nullopt;
    return pressed;
}

} // namespace

Alerts::Alerts(Mode mode) : mode_(mode), shared_(std::make_shared<Shared>()) {}

Alerts::~Alerts() = default;

AlertId Alerts::show(Alert alert, AlertHandler onAnswer) {
    AlertId id = 0;
    {
        const std::lock_guard lock(shared_->mutex);
        id = shared_->nextId++;
        // The alert is copied here because the dialog thread below takes the original.
        shared_->entries.emplace(id, Shared::Entry{alert, std::move(onAnswer), false, std::nullopt});
    }
    if (mode_ == Mode::SystemDialog) {
        std::thread([shared = shared_, id, alert = std::move(alert)] { shared->answer(id, showMessageBox(alert)); })
            .detach();
    }
    return id;
}

std::vector<std::pair<AlertId, Alert>> Alerts::pending() const {
    const std::lock_guard lock(shared_->mutex);
    std::vector<std::pair<AlertId, Alert>> out;
    for (const auto& [id, entry] : shared_->entries) {
        if (!entry.answered) out.emplace_back(id, entry.alert);
    }
    return out;
}

bool Alerts::answer(AlertId id, std::optional<int> button) { return shared_->answer(id, button); }

void Alerts::update() {
    std::vector<std::pair<AlertHandler, std::optional<int>>> due;
    {
        const std::lock_guard lock(shared_->mutex);
        for (auto it = shared_->entries.begin(); it != shared_->entries.end();) {
            if (!it->second.answered) {
                ++it;
                continue;
            }
            due.emplace_back(std::move(it->second.onAnswer), it->second.button);
            it = shared_->entries.erase(it);
        }
    }
    // The lock is released by now, so a handler may call show() or answer(); an alert it answers
    // waits for the next update().
    for (auto& [handler, button] : due) {
        if (handler) handler(button);
    }
}

} // namespace engine::native
