#pragma once
// Millisecond clocks: the real one for play, a manual one for tests and headless runs.

namespace engine {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since the clock started.
    virtual double nowMs() const = 0;
};

class RealClock final : public Clock {
public:
    RealClock();
    double nowMs() const override;

private:
    unsigned long long start_;
};

// Time moves only when told to.
class ManualClock final : public Clock {
public:
    double nowMs() const override { return now_; }
    void advance(double ms) { now_ += ms; }
    void set(double ms) { now_ = ms; }

private:
    double now_ = 0.0;
};

} // namespace engine
