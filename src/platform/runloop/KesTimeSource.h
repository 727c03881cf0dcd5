#pragma once
// The clocks that timers and time stamps read. Everything that depends on the
// passing of time takes its clock from here, so tests install a manual clock
// and move time forward by hand instead of sleeping.

#include <memory>

// Seconds of absolute time (a monotonic count for the system clock; any origin).
class KesTimeSource {
public:
    virtual ~KesTimeSource();
    virtual double now() const = 0;
    // Whether time passes by itself; a manual clock only moves when told, so
    // nothing waits on it in real time.
    virtual bool isRealTime() const { return true; }
};
using KesTimeSourcePtr = std::shared_ptr<KesTimeSource>;

// Wall-clock seconds since 1 January 2001 UTC (the platform's absolute time),
// read from the system.
class KesSystemTimeSource final : public KesTimeSource {
public:
    double now() const override;
    static const KesTimeSourcePtr &shared();
};

// A clock for tests: stands still until set or advanced.
class KesManualTimeSource final : public KesTimeSource {
public:
    explicit KesManualTimeSource(double start = 1000.0) : m_now(start) {}
    double now() const override { return m_now; }
    bool isRealTime() const override { return false; }
    void setNow(double t) { m_now = t; }
    void advance(double seconds) { m_now += seconds; }

private:
    double m_now;
};
