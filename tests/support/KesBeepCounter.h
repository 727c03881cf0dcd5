#pragma once
// Counts the system alert beeps while it lives: it installs itself as the
// beep sink through KesInstalled<KesBeepSink>::Override and puts the previous
// sink back when it goes away.

#include "platform/core/KesInstalled.h"
#include "platform/ui/KesBeepSink.h"

#include <memory>

class KesBeepCounter {
public:
    KesBeepCounter() = default;
    KesBeepCounter(const KesBeepCounter &) = delete;
    KesBeepCounter &operator=(const KesBeepCounter &) = delete;

    // The beeps so far.
    int beeps = 0;

private:
    class Sink final : public KesBeepSink {
    public:
        explicit Sink(int &beeps) : m_beeps(beeps) {}
        void beep() override { ++m_beeps; }

    private:
        int &m_beeps;
    };
    // After `beeps`, so that it goes away first.
    KesInstalled<KesBeepSink>::Override m_override{std::make_shared<Sink>(beeps)};
};
