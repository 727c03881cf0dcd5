#include "panels/core/KesHistoryRowFade.h"

#include "foundation/KesMath.h"
#include "platform/core/KesAssert.h"
#include "platform/layers/CAAnimation.h"

#include <algorithm>
#include <cmath>

KesHistoryRowFade::KesHistoryRowFade(double rowHeight) : m_rowHeight(rowHeight) { KES_ASSERT(rowHeight > 0); }

KesHistoryRowFade::KesHistoryRowFade(double beginTime, std::vector<KesVersionPtr> removed, int added, const cg::Rect &fromConnection,
                                     const cg::Rect &toConnection, double rowHeight)
    : m_running(true), m_beginTime(beginTime), m_removed(std::move(removed)), m_added(added), m_from(fromConnection), m_to(toConnection),
      m_rowHeight(rowHeight)
{
    KES_ASSERT(added >= 0);
    KES_ASSERT(rowHeight > 0);
}

double KesHistoryRowFade::progress(double now) const
{
    if (!isRunning(now)) return 1;
    // The same curve the layers' implicit animations take, so the line and the rows move as one.
    return ca::MediaTimingFunction::defaultFunction().valueAt((now - m_beginTime) / duration);
}

double KesHistoryRowFade::rowTop(int row, double now) const
{
    const double to = row * m_rowHeight;
    if (!m_running || row < m_added) return to;
    // A kept row stood below the removed rows instead of the added ones.
    const double from = (row - m_added + int(m_removed.size())) * m_rowHeight;
    return KesInterpolate(from, to, progress(now));
}

double KesHistoryRowFade::rowOpacity(int row, double now) const { return m_running && row < m_added ? progress(now) : 1; }

cg::Rect KesHistoryRowFade::connection(double now) const
{
    if (!m_running) return m_to;
    const double t = progress(now);
    return cg::Rect(KesInterpolate(m_from.origin.x, m_to.origin.x, t), KesInterpolate(m_from.origin.y, m_to.origin.y, t),
                    KesInterpolate(m_from.size.width, m_to.size.width, t), KesInterpolate(m_from.size.height, m_to.size.height, t));
}

std::pair<int, int> KesHistoryRowFade::rowsMeeting(double top, double bottom, int rowCount) const
{
    // A kept row moves between its old and its new top, so the band widens by the shift the other way.
    const double shift = m_running ? (int(m_removed.size()) - m_added) * m_rowHeight : 0;
    const int first = std::max(0, int(std::floor((top - std::max(0.0, shift)) / m_rowHeight)));
    const int last = std::min(rowCount - 1, int(std::ceil((bottom - std::min(0.0, shift)) / m_rowHeight)));
    return {first, last};
}
