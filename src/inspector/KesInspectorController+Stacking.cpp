// The stacking pass: the boxes' views go into one section view per run of
// boxes of a section, at the frames the core's arithmetic gives; the same
// sections in the same order animate their moves over 0.2 s, another
// structure replaces the surface's subviews at once.

#include "inspector/KesInspectorController.h"

#include "controls/containers/KesInspectorMetrics.h"
#include "controls/containers/KesScrollView.h"
#include "controls/containers/KesSectionView.h"
#include "foundation/WDMNotificationCenter.h"
#include "inspector/KesInspectorBoxView.h"
#include "inspector/KesInspectorSurfaceView.h"
#include "inspector/core/KesInspectorStacking.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "platform/ui/KesViewAnimation.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QScrollBar>
#include <map>

namespace {

// The direct child views of the class, hidden ones too. Found by a cast of
// each child: the views have no meta-object of their own, so Qt's typed
// search would take every child widget for one.
template <class View>
std::vector<View *> directSubviewsOfClass(const QWidget *parent)
{
    std::vector<View *> views;
    for (QWidget *child : parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (auto *view = dynamic_cast<View *>(child)) views.push_back(view);
    return views;
}

void setFrameMaybeAnimated(QWidget *view, const cg::Rect &frame, bool animated)
{
    if (animated) return KesViewAnimator::setFrame(view, frame);
    // A move of an earlier pass still running would carry the view on to
    // where that pass wanted it: it ends first.
    KesViewAnimator::finishAnimations(view);
    view->setGeometry(int(std::lround(frame.origin.x)), int(std::lround(frame.origin.y)), int(std::lround(frame.size.width)),
                           int(std::lround(frame.size.height)));
}

} // namespace

void KesInspectorController::updateBoxViewsAndScrollToBox(const KesInspectorBoxPtr &target)
{
    WDMNotificationCenter::postGlobalNotificationName(KesInspectorWillUpdateNotification);
    KesInspectorSurfaceView *surface = this->surface();

    std::map<QString, KesSectionView *> byName;
    // The shown sections in their order (a pass without animation raises them in the new list's order).
    const std::vector<KesSectionView *> before = sectionViews();
    for (KesSectionView *section : directSubviewsOfClass<KesSectionView>(surface)) byName[section->sectionName()] = section;

    std::vector<KesInspectorStackedBox> stacked;
    std::vector<KesInspectorBoxView *> views;
    for (const KesInspectorBoxDescriptionPtr &description : m_boxes) {
        auto box = std::static_pointer_cast<KesInspectorBox>(description);
        KesInspectorBoxView *view = box->view();
        stacked.push_back({box->sectionName(), view->height()});
        views.push_back(view);
    }
    const KesInspectorStack stack = KesInspectorStacking::stack(stacked);

    std::vector<KesSectionView *> after;
    for (const KesInspectorStackedSection &section : stack.sections) {
        KesSectionView *&view = byName[section.sectionName];
        if (!view) {
            view = new KesSectionView(surface);
            view->setSectionName(section.sectionName);
            view->setFrame(cg::Rect(0, 0, views[section.boxes.front()]->frame().size.width, 100));
        }
        after.push_back(view);
    }
    const bool animated = before == after;
    const double width = surface->frame().size.width;
    cg::Rect targetRect;
    bool hasTarget = false;

    const auto pass = [&] {
        if (!animated) {
            for (auto &[name, section] : byName)
                if (section && std::find(after.begin(), after.end(), section) == after.end()) section->hide();
            for (KesSectionView *section : after) section->raise();
        }
        for (std::size_t s = 0; s < stack.sections.size(); ++s) {
            const KesInspectorStackedSection &placed = stack.sections[s];
            KesSectionView *section = after[s];
            // Box views that left the section go; the section's own list stays.
            for (KesInspectorBoxView *child : directSubviewsOfClass<KesInspectorBoxView>(section))
                if (std::find(views.begin(), views.end(), child) == views.end()) child->hide();
            for (std::size_t i = 0; i < placed.boxes.size(); ++i) {
                KesInspectorBoxView *view = views[placed.boxes[i]];
                KES_ASSERT_TEXT(view->wantsLayer(), "boxView.wantsLayer");
                view->setAutoresizingMask(KesViewMinXMargin | KesViewMaxYMargin);
                const bool wasInSection = view->parentWidget() == section;
                if (!wasInSection) view->setParent(section);
                const cg::Rect newFrame(view->frame().origin.x, placed.boxYs[i], view->frame().size.width, view->frame().size.height);
                if (m_boxes[placed.boxes[i]] == target) {
                    targetRect = cg::Rect(0, placed.y + placed.boxYs[i], view->frame().size.width, view->frame().size.height);
                    hasTarget = true;
                }
                if (animated && wasInSection) {
                    if (newFrame != view->frame()) KesViewAnimator::setFrame(view, newFrame);
                } else {
                    // As for the sections: a running move of an earlier pass ends first.
                    KesViewAnimator::finishAnimations(view);
                    if (newFrame != view->frame()) view->setFrame(newFrame);
                }
                view->show();
            }
            section->setAutoresizingMask(KesViewMinXMargin | KesViewMaxYMargin);
            section->setHasSeparator(placed.hasSeparator);
            setFrameMaybeAnimated(section, cg::Rect(0, placed.y, section->frame().size.width, placed.height), animated && section->isVisible());
            section->show();
        }
        surface->setFrame(cg::Rect(surface->frame().origin.x, surface->frame().origin.y, width, stack.surfaceHeight));
    };

    if (animated) {
        KesAnimationContext::runAnimationGroup([&](KesAnimationContext &group) {
            group.duration = 0.2;
            group.timingFunction = ca::MediaTimingFunction::defaultFunction();
            pass();
            WDMNotificationCenter::postGlobalNotificationName(KesInspectorDidUpdateNotification,
                                                        ns::Dictionary::dictionaryWithPairs({{ns::str("isAnimated"), ns::num(true)}}));
        });
    } else {
        pass();
    }

    if (hasTarget && m_scrollView) {
        // The box's bottom edge on the screen against the bottom of what
        // shows of the inspector: the screen's available area, and the
        // scroll view's visible part (the popover lives in the window, so
        // below the window's edge it would be cut off).
        const QPoint bottom = surface->mapToGlobal(QPoint(0, int(std::lround(targetRect.origin.y + targetRect.size.height))));
        const QScreen *screen = surface->screen() ? surface->screen() : QGuiApplication::primaryScreen();
        int visibleBottom = screen ? screen->availableGeometry().bottom() + 1 : bottom.y();
        QWidget *viewport = m_scrollView->viewport();
        visibleBottom = std::min(visibleBottom, viewport->mapToGlobal(QPoint(0, viewport->height())).y());
        const int d = visibleBottom - bottom.y();
        if (d < 0) {
            QScrollBar *bar = m_scrollView->verticalScrollBar();
            // The move is animated over the pass's 0.2 s, as the boxes' moves are.
            const int to = std::min(bar->maximum(), bar->value() - d);
            KesAnimationContext::runAnimationGroup([&](KesAnimationContext &group) {
                group.duration = 0.2;
                group.timingFunction = ca::MediaTimingFunction::defaultFunction();
                KesViewAnimator::setAnimatableValue(surface, QStringLiteral("scrollOffset"), double(to));
            });
        }
    }
    if (!animated)
        WDMNotificationCenter::postGlobalNotificationName(KesInspectorDidUpdateNotification,
                                                    ns::Dictionary::dictionaryWithPairs({{ns::str("isAnimated"), ns::num(false)}}));
}
