#pragma once
// One animated batch of the version list's row changes. The rows that went
// from the top fade out where they were, the rows that came in at the top
// fade in where they now are, the rows kept slide from their old places to
// their new ones, and the connection line moves and resizes with them. It
// runs on the layers' implicit-animation duration and curve, on the main
// run loop's clock (times are passed in, so tests move a manual clock). A
// batch with nothing running answers every row at its place, fully shown.

#include "platform/geometry/CGGeometry.h"
#include "storage/KesVersion.h"

#include <utility>
#include <vector>

class KesHistoryRowFade {
public:
    static constexpr double duration = 0.25;

    // No batch: every row at its place, fully shown.
    explicit KesHistoryRowFade(double rowHeight);
    // A batch that began at `beginTime`: `removed` are the items of the old
    // top rows, in row order; `added` rows came in above the rows kept.
    KesHistoryRowFade(double beginTime, std::vector<KesVersionPtr> removed, int added, const cg::Rect &fromConnection,
                      const cg::Rect &toConnection, double rowHeight);

    bool isRunning(double now) const { return m_running && now < m_beginTime + duration; }
    // The curve's value: 0 when the batch begins, 1 from its end on.
    double progress(double now) const;

    // The top of the (new) row at `now`, and how opaque it is drawn.
    double rowTop(int row, double now) const;
    double rowOpacity(int row, double now) const;
    // The rows that went, drawn at their old places while they fade out.
    const std::vector<KesVersionPtr> &removedItems() const { return m_removed; }
    double removedRowTop(int index) const { return index * m_rowHeight; }
    double removedOpacity(double now) const { return 1 - progress(now); }
    cg::Rect connection(double now) const;

    // The first and last (new) row that can meet the band from `top` to
    // `bottom` at any moment of the batch, within `rowCount` rows; first >
    // last when none can.
    std::pair<int, int> rowsMeeting(double top, double bottom, int rowCount) const;

private:
    bool m_running = false;
    double m_beginTime = 0;
    std::vector<KesVersionPtr> m_removed;
    int m_added = 0;
    cg::Rect m_from, m_to;
    double m_rowHeight;
};
