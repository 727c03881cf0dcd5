#pragma once
// A hand-driven clock for the motion physics: tests advance it instead of sleeping.

#include "animation/KesClock.h"

#include <memory>

struct KesTestClock {
    std::shared_ptr<double> now = std::make_shared<double>(1000.0);
    KesClockFunction function() const
    {
        auto t = now;
        return [t] { return *t; };
    }
    void advance(double seconds) { *now += seconds; }
};
