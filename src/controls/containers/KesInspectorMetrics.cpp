/*
 * Derives the inspector's width from the scroller style that the application's Qt style implies,
 * and posts a global notification when that answer changes. The watcher is an event filter on the
 * application that compares the current answer with the last one it saw.
 */
#include "controls/containers/KesInspectorMetrics.h"

#include "foundation/WDMNotificationCenter.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>

const QString KesInspectorWillUpdateNotification = QStringLiteral("KesInspectorWillUpdateNotification");
const QString KesInspectorDidUpdateNotification = QStringLiteral("KesInspectorDidUpdateNotification");
const QString KesPreferredScrollerStyleDidChangeNotification = QStringLiteral("NSPreferredScrollerStyleDidChangeNotification");

KesScrollerStyle KesPreferredScrollerStyle()
{
    // Without an application there is no style to ask: the answer is Legacy and the width 194.
    const QStyle *style = qApp ? QApplication::style() : nullptr;
    return style && style->styleHint(QStyle::SH_ScrollBar_Transient) ? KesScrollerStyle::Overlay : KesScrollerStyle::Legacy;
}

double KesInspectorWidthForScrollerStyle(KesScrollerStyle style) { return style == KesScrollerStyle::Overlay ? 180 : 194; }

double KesInspectorWidth() { return KesInspectorWidthForScrollerStyle(KesPreferredScrollerStyle()); }

namespace {
// StyleChange reaches every widget in turn; posting only when the answer
// differs from the last one turns one style switch into one notice.
class KesScrollerStyleWatcher final : public QObject {
public:
    KesScrollerStyle last = KesPreferredScrollerStyle();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::StyleChange && watched->isWidgetType()) {
            const KesScrollerStyle now = KesPreferredScrollerStyle();
            if (now != last) {
                // Updated before posting, so further StyleChange events that arrive while
                // observers run find no difference and post nothing.
                last = now;
                WDMNotificationCenter::postGlobalNotificationName(KesPreferredScrollerStyleDidChangeNotification);
            }
        }
        return false;
    }
};
} // namespace

void KesWatchPreferredScrollerStyle()
{
    static KesScrollerStyleWatcher *watcher = nullptr;
    // A call made before qApp exists leaves the pointer null, so a later call can still install
    // the watcher.
    if (watcher || !qApp) return;
    watcher = new KesScrollerStyleWatcher();
    watcher->setParent(qApp);
    qApp->installEventFilter(watcher);
}
