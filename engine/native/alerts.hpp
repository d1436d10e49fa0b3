#pragma once
// Alerts with a title, a text and buttons, answered through a callback on the main loop; showing one
// never blocks the loop, and the answer never comes from inside show().
//
// Recorded: the alert waits in pending() until answer() is called (tests, replays, headless runs).
// SystemDialog: a system message box shown from a worker thread (on the desktop SDL runs the box in a
// helper process), its answer handed to the loop; answer() may still answer it first.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine::native {

struct Alert {
    std::string title;
    std::string text;
    std::vector<std::string> buttons;
};

using AlertId = std::uint64_t;
// The index of the button pressed (0 for the first), or none when the alert was closed without one.
using AlertHandler = std::function<void(std::optional<int> button)>;

class Alerts {
public:
    enum class Mode { Recorded, SystemDialog };

    explicit Alerts(Mode mode = Mode::Recorded);
    ~Alerts();
    Alerts(const Alerts&) = delete;
    Alerts& operator=(const Alerts&) = delete;

    AlertId show(Alert alert, AlertHandler onAnswer);
    // Alerts not answered yet, oldest first.
    std::vector<std::pair<AlertId, Alert>> pending() const;
    // Answers an alert; the handler runs at the next update(). False for an unknown or answered alert
    // or a button it does not have.
    bool answer(AlertId id, std::optional<int> button);
    // Runs the handlers of answered alerts; once a frame.
    void update();

private:
    struct Shared;
    Mode mode_;
    std::shared_ptr<Shared> shared_;
};

} // namespace engine::native
