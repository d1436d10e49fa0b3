#pragma once
// A value or the reason there is none: what a step that can fail returns, in place of a
// value-or-error struct of its own or an error out-parameter.
//
//   Result<Script> load(...) { if (bad) return Failure{"line 3: ..."}; return script; }
//   auto loaded = load(...); if (!loaded) log(loaded.error()); use(*loaded);

#include <cassert>
#include <optional>
#include <string>
#include <utility>

namespace engine {

// Why a step failed, as one line for the log.
struct Failure {
    std::string message;
};

template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : value_(std::move(value)) {}
    Result(Failure failure) : error_(std::move(failure.message)) {}

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }

    T& value() & { return checked(); }
    const T& value() const& { return checked(); }
    T&& value() && { return std::move(checked()); }
    T& operator*() & { return checked(); }
    const T& operator*() const& { return checked(); }
    T&& operator*() && { return std::move(checked()); }
    T* operator->() { return &checked(); }
    const T* operator->() const { return &checked(); }

    // The value, or the fallback when the step failed.
    T valueOr(T fallback) const& { return value_ ? *value_ : std::move(fallback); }
    T valueOr(T fallback) && { return value_ ? std::move(*value_) : std::move(fallback); }

    // Empty when the step succeeded.
    const std::string& error() const { return error_; }

private:
    T& checked() {
        assert(value_ && "Result read without a value");
        return *value_;
    }
    const T& checked() const {
        assert(value_ && "Result read without a value");
        return *value_;
    }

    std::optional<T> value_;
    std::string error_;
};

// A step that gives nothing back but may fail.
template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Failure failure) : failed_(true), error_(std::move(failure.message)) {}

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const std::string& error() const { return error_; }

private:
    bool failed_ = false;
    std::string error_;
};

} // namespace engine
