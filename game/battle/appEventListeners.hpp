#pragma once
// The pair of listeners a game controller keeps on the program going to the background and coming back.
// Each call goes to the controller only while it is alive (held weakly).

#include "engine/core/listeners.hpp"

#include <functional>
#include <memory>
#include <optional>

namespace velmar {

class AppEventListeners {
public:
    // Starts listening on the battle's runtime; does nothing without one or when already listening.
    void listen(std::function<void()> onSuspend, std::function<void()> onResume);
    void stop();
    bool listening() const { return suspend_.has_value(); }

    // `listen` for a controller's two members, each called only while `owner` lives.
    template <typename T>
    void listen(const std::weak_ptr<T>& owner, void (T::*onSuspend)(), void (T::*onResume)()) {
        listen([owner, onSuspend] { if (auto self = owner.lock()) ((*self).*onSuspend)(); },
               [owner, onResume] { if (auto self = owner.lock()) ((*self).*onResume)(); });
    }

private:
    std::optional<engine::ListenerId> suspend_;
    std::optional<engine::ListenerId> resume_;
};

} // namespace velmar
