#pragma once
// The progress of a long operation (an export, a movie's encoding, an
// import) as a tree. A progress has a total amount of work; a share of it can
// be handed to a child with a total of its own, and as the child advances,
// the parent advances in proportion (the parent's observers hear it before
// the child's). Work never goes backwards and never passes the total.
// Observers register callbacks, called at once with the work done so far and
// then with every advance (0 for a change that is not one). Titles, a
// remaining-time estimate and log lines come with it.
//
// No lock: everything but waitUntilFinished runs on the thread that advances
// the progress (the main thread here). Times come from the main run loop's
// clock.

#include "foundation/KesProgressSource.h"

#include <QtCore/QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class KesProgress;
using KesProgressPtr = std::shared_ptr<KesProgress>;

class KesProgress final : public KesProgressSource, public std::enable_shared_from_this<KesProgress> {
public:
    // A root with total work 1 (the platform's class `progress`, whose name
    // the reading of the completed fraction takes here), or with the total given.
    static KesProgressPtr root();
    static KesProgressPtr progressWithTotalWork(double totalWork);
    static KesProgressPtr progressWithTotalWork(double totalWork, const KesProgressPtr &parent, double parentWork);

    double totalWork() const { return m_totalWork; }
    double completedWork() const { return m_completedWork; }
    double remainingWork() const { return m_totalWork - m_completedWork; }
    std::int64_t advancements() const { return m_advancements; }
    bool isFinished() const override { return m_isFinished; }
    const KesProgressPtr &parent() const { return m_parent; }
    double parentWork() const { return m_parentWork; }
    const QString &title() const { return m_title; }
    // Propagates the change.
    void setTitle(const QString &title);
    double dateStarted() const { return m_dateStarted; }
    std::optional<double> dateFinished() const { return m_dateFinished; }
    double lastWorkMilestone() const { return m_lastWorkMilestone; }
    unsigned depth() const { return m_depth; }

    // completed / total.
    double progress() const override;
    QString titleWithPercentage() const;
    QString titleWithCount() const override;

    // A child standing for a share of this progress's remaining work.
    KesProgressPtr childForWork(double share, double childTotalWork);
    void advanceWorkBy(double advancement);
    void setCompletedWork(double completedWork);
    void finish();

    void addCallback(Callback callback) override;
    void invokeCallbacks(double advance);
    // Tells every observer up to the root of a change that is not an advance.
    void propagateChange();

    // |min(max(a, 0), m)|; a must be a number.
    static double normalizeAdvancement(double advancement, double maximum);
    KesProgressPtr findUnfinishedParent() const;

    // ---- Time
    double timeElapsed() const;
    // The estimate from the pace so far: 0 with nothing done and no time
    // gone, infinity with nothing done after some time.
    double timeRemaining() const;
    // "estimating" up to the 7th advancement, then the remaining time in whole
    // seconds (rounded up) in words.
    QString formattedTimeRemaining() const;
    // A duration in English with full unit names, at most two units, the
    // largest first, zero units left out and lower ones dropped.
    static QString formattedDuration(double seconds);

    // ---- Waiting
    // Blocks the calling thread until another thread finishes the progress.
    void waitUntilFinished();
    // Turns the main event loop one waiting pass at a time until the
    // progress finishes (the work goes on in queued blocks).
    void waitUntilFinishedButProcessCurrentRunLoop();

    // ---- Text
    QString description() const;
    QString debugDescription() const;
    void log() const { logWithRemaining(false); }
    void logWithRemaining(bool remaining) const;
    // The line logWithRemaining writes.
    QString logLineWithRemaining(bool remaining) const;

    KesProgress(double totalWork, KesProgressPtr parent, double parentWork);

private:
    double m_totalWork;
    double m_completedWork = 0;
    std::int64_t m_advancements = 0;
    bool m_isFinished = false;
    KesProgressPtr m_parent;
    double m_parentWork;
    QString m_title;
    double m_dateStarted;
    std::optional<double> m_dateFinished;
    double m_lastWorkMilestone = 0;
    std::vector<Callback> m_callbacks;
    unsigned m_depth;
};
