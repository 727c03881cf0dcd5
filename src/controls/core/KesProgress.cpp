/*
 * Keeps a tree of progresses in which work done in a child raises its parent by a proportional
 * share. Every path that moves the work, from advanceWorkBy, finish or a child, goes through
 * setCompletedWork, which only lets it grow up to the total, updates the parent and then calls the
 * callbacks. Changes that move no work, such as a new title, travel up by propagateChange. The
 * time estimate and the waiting calls are built on the same counters and callbacks.
 */
#include "controls/core/KesProgress.h"

#include "platform/core/KesAssert.h"
#include "platform/core/KesFormat.h"
#include "platform/core/KesLog.h"
#include "platform/runloop/KesRunLoop.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QSemaphore>
#include <QtCore/QStringList>
#include <algorithm>
#include <atomic>
#include <cmath>

namespace {
constexpr QChar kesNoBreakSpace(0x00A0);
}

// The depth reads m_parent because the argument has been moved from; that member is declared
// before m_depth and so is set by then. The child owns its parent, and the parent keeps no pointer
// back, so there is no cycle.
KesProgress::KesProgress(double totalWork, KesProgressPtr parent, double parentWork)
    : m_totalWork(totalWork), m_parent(std::move(parent)), m_parentWork(parentWork), m_dateStarted(KesRunLoop::main().now()),
      m_depth(m_parent ? m_parent->m_depth + 1 : 0)
{
}

KesProgressPtr KesProgress::root() { return progressWithTotalWork(1); }

KesProgressPtr KesProgress::progressWithTotalWork(double totalWork) { return progressWithTotalWork(totalWork, nullptr, 0); }

KesProgressPtr KesProgress::progressWithTotalWork(double totalWork, const KesProgressPtr &parent, double parentWork)
{
    return std::make_shared<KesProgress>(totalWork, parent, parentWork);
}

void KesProgress::setTitle(const QString &title)
{
    m_title = title;
    propagateChange();
}

double KesProgress::progress() const { return m_completedWork / m_totalWork; }

QString KesProgress::titleWithPercentage() const
{
    const QString title = m_title.isNull() ? QStringLiteral("Processing") : m_title;
    return KesFormat("%@... (%.f%@%%)", title, progress() * 100, QString(kesNoBreakSpace));
}

QString KesProgress::titleWithCount() const
{
    const QString title = m_title.isNull() ? QStringLiteral("Processing") : m_title;
    const double item = std::min(std::floor(m_completedWork) + 1, m_totalWork);
    return KesFormat("%@... (%.f%@of %.f)", title, item, QString(kesNoBreakSpace), m_totalWork);
}

double KesProgress::normalizeAdvancement(double advancement, double maximum)
{
    KES_ASSERT_TEXT(!std::isnan(advancement), "!isnan(advancement)", "Invalid parameter not satisfying: %@", QStringLiteral("!isnan(advancement)"));
    return std::fabs(std::min(std::max(advancement, 0.0), maximum));
}

// With 8 of 10 done, a share of 5 is cut to 2. Nothing is set aside here: the parent moves only as
// the child does. shared_from_this needs this progress to be owned by a shared_ptr, as the
// factories make it.
KesProgressPtr KesProgress::childForWork(double share, double childTotalWork)
{
    return progressWithTotalWork(childTotalWork, shared_from_this(), normalizeAdvancement(share, remainingWork()));
}

void KesProgress::setCompletedWork(double rawCompletedWork)
{
    KES_ASSERT_TEXT(!std::isnan(rawCompletedWork), "!isnan(rawCompletedWork)", "Invalid parameter not satisfying: %@",
                    QStringLiteral("!isnan(rawCompletedWork)"));
    const double work = std::min(std::max(rawCompletedWork, m_completedWork), m_totalWork);
    const double advance = work - m_completedWork;
    if (advance <= 0) return;
    m_completedWork = work;
    ++m_advancements;
    // A child with total 4 standing for 5 of its parent, going from 1 to 3, adds 2 / 4 * 5 = 2.5
    // there. m_completedWork is stored first, so the parent's observers already see this child's
    // new value.
    if (m_parent) m_parent->setCompletedWork(m_parent->m_completedWork + advance / m_totalWork * m_parentWork);
    invokeCallbacks(advance);
}

void KesProgress::advanceWorkBy(double advancement)
{
    // Measured from the last milestone, not from the completed work, so an explicit advance takes
    // in what children have already reported: after a child brought 3 of 10, advancing by 5 moves
    // the work from 3 to 5, not to 8.
    const double advance = normalizeAdvancement(advancement, m_totalWork - m_lastWorkMilestone);
    m_lastWorkMilestone += advance;
    setCompletedWork(m_lastWorkMilestone);
}

void KesProgress::finish()
{
    // Set before the work moves, so that callbacks run by setCompletedWork already see it
    // finished.
    m_isFinished = true;
    m_dateFinished = KesRunLoop::main().now();
    m_lastWorkMilestone = m_totalWork;
    setCompletedWork(m_totalWork);
    // If the work already stood at the total, setCompletedWork called nobody, and this is what
    // lets waiting callbacks notice the end.
    propagateChange();
}

void KesProgress::addCallback(Callback callback)
{
    if (!callback) return;
    m_callbacks.push_back(callback);
    callback(*this, m_completedWork);
}

void KesProgress::invokeCallbacks(double advance)
{
    // By index: a callback may register another, which then runs in turn.
    for (std::size_t i = 0; i < m_callbacks.size(); ++i) {
        // A copy, since a callback that registers another can make the vector reallocate while it
        // runs.
        const Callback callback = m_callbacks[i];
        callback(*this, advance);
    }
}

void KesProgress::propagateChange()
{
    invokeCallbacks(0);
    if (m_parent) m_parent->propagateChange();
}

KesProgressPtr KesProgress::findUnfinishedParent() const
{
    for (KesProgressPtr ancestor = m_parent; ancestor; ancestor = ancestor->m_parent)
        if (!ancestor->m_isFinished) return ancestor;
    return nullptr;
}

double KesProgress::timeElapsed() const { return m_dateFinished.value_or(KesRunLoop::main().now()) - m_dateStarted; }

double KesProgress::timeRemaining() const
{
    const double elapsed = timeElapsed();
    // With 2 of 8 done after 10 seconds, 10 / 2 * 8 - 10 leaves 30. Zero work at zero time gives 0
    // / 0, a NaN that the next line turns into 0.
    const double remaining = std::max(elapsed / m_completedWork * m_totalWork - elapsed, 0.0);
    return std::isnan(remaining) ? 0 : remaining;
}

QString KesProgress::formattedDuration(double seconds)
{
    // Only a finite value becomes an integer; the formatter has no text for the rest.
    if (!std::isfinite(seconds)) return QString();
    const long long whole = seconds <= 0 ? 0 : static_cast<long long>(seconds);
    struct Unit {
        long long seconds;
        const char *singular, *plural;
    };
    static const Unit units[] = {{86400, "day", "days"}, {3600, "hour", "hours"}, {60, "minute", "minutes"}, {1, "second", "seconds"}};
    QStringList parts;
    long long rest = whole;
    // 93784 seconds give "1 day, 2 hours"; 3605 give "1 hour", as the empty minutes end the text
    // before the 5 seconds.
    for (const Unit &unit : units) {
        const long long count = rest / unit.seconds;
        rest -= count * unit.seconds;
        if (count == 0) {
            // Zero units are left out, but a unit after the first shown
            // one still ends the text: at most two, largest first.
            if (!parts.isEmpty()) break;
            continue;
        }
        parts << QStringLiteral("%1 %2").arg(count).arg(QLatin1String(count == 1 ? unit.singular : unit.plural));
        if (parts.size() == 2) break;
    }
    if (parts.isEmpty()) return QStringLiteral("0 seconds");
    return parts.join(QStringLiteral(", "));
}

QString KesProgress::formattedTimeRemaining() const
{
    if (m_advancements <= 7) return QStringLiteral("estimating");
    const double remaining = std::ceil(timeRemaining());
    if (!std::isfinite(remaining)) return QStringLiteral("estimating");
    return formattedDuration(remaining);
}

void KesProgress::waitUntilFinished()
{
    // Shared with the callback, which the finishing thread runs.
    auto semaphore = std::make_shared<QSemaphore>(0);
    // The callback stays registered after this returns, so it must own the semaphore. addCallback
    // also runs it at once, so a progress that has already finished does not block.
    addCallback([semaphore](const KesProgressSource &progress, double) {
        if (progress.isFinished()) semaphore->release();
    });
    semaphore->acquire();
}

void KesProgress::waitUntilFinishedButProcessCurrentRunLoop()
{
    auto running = std::make_shared<bool>(true);
    addCallback([running](const KesProgressSource &progress, double) {
        if (progress.isFinished()) *running = false;
    });
    while (*running) {
        // Without an application object there is no Qt event loop to turn, so the main run loop is
        // driven directly.
        if (QCoreApplication::instance()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            // Blocks the run loop holds for the event loop's next turn run here too.
            KesRunLoop::main().runOnce();
        } else if (!KesRunLoop::main().runOnce()) {
            // The main queue is always an input source: work on another
            // thread may still queue the block that finishes the progress,
            // so the turn waits for a block (or a timer's next date).
            KesRunLoop::main().waitForQueuedBlock(0.01);
        }
    }
}

QString KesProgress::description() const
{
    QString text = !m_title.isEmpty() ? m_title : KesFormat("(%p)", static_cast<const void *>(this));
    text += QStringLiteral(": ");
    if (m_isFinished) {
        text += QStringLiteral("Finished");
        if (m_totalWork != 1) text += KesFormat(" (%g total)", m_totalWork);
        text += KesFormat(" in %.3fs", timeElapsed());
    } else {
        text += KesFormat("%g of %g", m_completedWork, m_totalWork);
        text += KesFormat(" (%.0f%%)", progress() * 100);
    }
    return text;
}

QString KesProgress::debugDescription() const
{
    return KesFormat("<%@ %p: \"%@\"; %g/%g; %@; %g x %@>", QStringLiteral("KesProgress"), static_cast<const void *>(this),
                     m_title.isNull() ? QString() : m_title, m_completedWork, m_totalWork,
                     m_isFinished ? QStringLiteral("finished") : QStringLiteral("running"), m_parentWork,
                     m_parent ? m_parent->description() : QStringLiteral("(null)"));
}

QString KesProgress::logLineWithRemaining(bool remaining) const
{
    // Two spaces a level show the tree in the log.
    QString line = QString(int(m_depth) * 2, QLatin1Char(' ')) + description();
    if (remaining) line += KesFormat(", remaining %.3fs", timeRemaining());
    return line;
}

void KesProgress::logWithRemaining(bool remaining) const { KesLog("%@", logLineWithRemaining(remaining)); }
