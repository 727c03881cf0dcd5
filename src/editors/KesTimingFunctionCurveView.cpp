/*
 * Shows one timing function as a curve and lets a spring or a custom curve be reshaped with the
 * mouse. The function sits in a multivalue that is never null, and the spring and custom queries
 * are casts of its value, so they decide what can be hit, dragged and drawn. A press, each drag
 * step and the release go through updateTimingFunctionForMouseLocation, which converts the point
 * with a geometry made from the current bounds, stores a replacement function and then tells the
 * delegate. The setters store without telling the delegate, so an owner may hand the function back
 * during a report without starting a loop.
 */
#include "editors/KesTimingFunctionCurveView.h"

#include "animation/KesTimingFunction_Custom.h"
#include "animation/KesTimingFunction_Spring.h"
#include "artwork/KesInspectorArtSheet.h"
#include "foundation/KesMath.h"
#include "platform/core/KesAssert.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/CGPathStroking.h"
#include "platform/ui/NSCursor+KestorAdditions.h"
#include "platform/ui/NSEvent+KestorAdditions.h"

namespace {

// Tells this view's own tracking area apart, both when it is replaced and when the mouse handlers
// receive an event.
constexpr int kesCurveTrackingTag = 133;

void kesSetFill(cg::Context &context, const KesArtColorPtr &color)
{
    const cg::RGBA c = color->rgba();
    context.setRGBFillColor(c.r, c.g, c.b, c.a);
}

void kesSetStroke(cg::Context &context, const KesArtColorPtr &color)
{
    const cg::RGBA c = color->rgba();
    context.setRGBStrokeColor(c.r, c.g, c.b, c.a);
}

// Strokes with whatever colour and width the context holds. beginPath drops any path left over, so
// only this segment is drawn.
void kesStrokeLine(cg::Context &context, cg::Point from, cg::Point to)
{
    context.beginPath();
    cg::MutablePath line;
    line.moveTo(from);
    line.lineTo(to);
    context.addPath(*std::move(line).copy());
    context.strokePath();
}

} // namespace

KesTimingFunctionCurveViewDelegate::~KesTimingFunctionCurveViewDelegate() = default;

KesTimingFunctionCurveView::KesTimingFunctionCurveView(QWidget *parent)
    : KesPlatformControl(parent), m_multiTimingFunction(multivalueOfFunction(nullptr, KesMultivalueKind_None))
{
    setFocusPolicy(Qt::ClickFocus);
}

KesTimingFunctionCurveView::~KesTimingFunctionCurveView() = default;

// A null function always gives the kind None, whatever kind was asked for, so a Single or mixed
// kind implies that there is a value.
KesMultivaluePtr KesTimingFunctionCurveView::multivalueOfFunction(const KesTimingFunctionPtr &function, KesMultivalueKind kind)
{
    return KesMultivalue::multivalue(function, function ? kind : KesMultivalueKind_None,
                                     [](const KesObjectPtr &a, const KesObjectPtr &b) { return KesIsEqual(a.get(), b.get()); });
}

// Null is replaced by an empty multivalue because the other methods call value() and kind()
// without a check. The hover area and cursor rectangles depend on the type and shape of the
// function, so both are renewed here. The repaint is left to what follows: setDuration in the
// editor, or the drag step itself.
void KesTimingFunctionCurveView::setMultiTimingFunction(const KesMultivaluePtr &multivalue)
{
    m_multiTimingFunction = multivalue ? multivalue : multivalueOfFunction(nullptr, KesMultivalueKind_None);
    updateTrackingAreas();
    invalidateCursorRects();
}

KesTimingFunctionPtr KesTimingFunctionCurveView::timingFunction() const
{
    return std::dynamic_pointer_cast<const KesTimingFunction>(m_multiTimingFunction->value());
}

void KesTimingFunctionCurveView::setTimingFunction(const KesTimingFunctionPtr &function)
{
    setMultiTimingFunction(multivalueOfFunction(function, KesMultivalueKind_Single));
}

// The kind None counts as multi too, so test timingFunction() for null before treating the answer
// as a mixed selection.
bool KesTimingFunctionCurveView::isMultiFunction() const { return m_multiTimingFunction->kind() != KesMultivalueKind_Single; }

void KesTimingFunctionCurveView::setDuration(double duration)
{
    KES_ASSERT_TEXT(KesIsReal(duration), "KesIsReal(duration)");
    KES_ASSERT_TEXT(duration > 0, "duration > 0");
    m_duration = duration;
    if (const KesTimingFunction_Spring *spring = springFunction()) {
        // With a spring of period 1.2 and a new duration of 0.8, the clamp gives 0.8 and the curve
        // is drawn with that. A period that already fits leaves the stored multivalue untouched.
        const double fitting = KesTimingFunctionCurveGeometry::clampToValidSpringPeriod(spring->period(), duration);
        // Shown, not reported: the document keeps its period until the designer edits it.
        if (fitting != spring->period())
            m_multiTimingFunction = multivalueOfFunction(spring->replacingPeriod(fitting), m_multiTimingFunction->kind());
    }
    // The period line's place depends on the duration as well as on the period, so its cursor
    // rectangle moves even when the spring is unchanged.
    invalidateCursorRects();
    setNeedsDisplay();
}

// The pointer is borrowed from the stored multivalue. It must not be used after
// m_multiTimingFunction is replaced, which may free the function.
const KesTimingFunction_Spring *KesTimingFunctionCurveView::springFunction() const
{
    return dynamic_cast<const KesTimingFunction_Spring *>(m_multiTimingFunction->value().get());
}

const KesTimingFunction_Custom *KesTimingFunctionCurveView::customCurveFunction() const
{
    return dynamic_cast<const KesTimingFunction_Custom *>(m_multiTimingFunction->value().get());
}

void KesTimingFunctionCurveView::setMouseOverLine(bool on)
{
    m_mouseOverLine = on;
    setNeedsDisplay();
}

void KesTimingFunctionCurveView::setMouseOverHandle1(bool on)
{
    m_mouseOverHandle1 = on;
    setNeedsDisplay();
}

void KesTimingFunctionCurveView::setMouseOverHandle2(bool on)
{
    m_mouseOverHandle2 = on;
    setNeedsDisplay();
}

cg::Point KesTimingFunctionCurveView::handle1() const
{
    const KesTimingFunction_Custom *custom = customCurveFunction();
    return custom ? cg::Point(custom->controlPoint1().x, custom->controlPoint1().y) : cg::Point(0, 0);
}

cg::Point KesTimingFunctionCurveView::handle2() const
{
    const KesTimingFunction_Custom *custom = customCurveFunction();
    return custom ? cg::Point(custom->controlPoint2().x, custom->controlPoint2().y) : cg::Point(1, 1);
}

cg::Rect KesTimingFunctionCurveView::periodLineRect() const
{
    const KesTimingFunction_Spring *spring = springFunction();
    return spring ? geometry().periodLineRect(spring->period(), m_duration) : cg::Rect::zero();
}

cg::Rect KesTimingFunctionCurveView::hitPeriodLineRect() const
{
    const KesTimingFunction_Spring *spring = springFunction();
    return spring ? geometry().hitPeriodLineRect(spring->period(), m_duration) : cg::Rect(-2, 0, 4, 0);
}

// The type is tested first because hitPeriodLineRect returns a placeholder rectangle when there is
// no spring.
bool KesTimingFunctionCurveView::hitLineAtLocation(cg::Point point) const { return isSpringTimingFunction() && hitPeriodLineRect().contains(point); }

double KesTimingFunctionCurveView::distanceToHandle1AtLocation(cg::Point point) const { return geometry().distanceToHandle(handle1(), point); }

double KesTimingFunctionCurveView::distanceToHandle2AtLocation(cg::Point point) const { return geometry().distanceToHandle(handle2(), point); }

// The limit itself does not count as a hit. When the handles lie close together both can be hit
// and light up, while a press still drags only one.
bool KesTimingFunctionCurveView::hitHandle1AtLocation(cg::Point point) const
{
    return isCustomCurveTimingFunction() && distanceToHandle1AtLocation(point) < KesTimingFunctionCurveGeometry::handleHitDistance;
}

bool KesTimingFunctionCurveView::hitHandle2AtLocation(cg::Point point) const
{
    return isCustomCurveTimingFunction() && distanceToHandle2AtLocation(point) < KesTimingFunctionCurveGeometry::handleHitDistance;
}

void KesTimingFunctionCurveView::updateTrackingAreas()
{
    // Springs hover their line; custom curves get an area too, so their handles light up.
    if (!isSpringTimingFunction() && !isCustomCurveTimingFunction()) return;
    // This runs at every drag step through setMultiTimingFunction, so the old area is taken away
    // first; otherwise areas with the same tag would pile up.
    removeTrackingAreasWithTag(kesCurveTrackingTag);
    addTrackingArea({bounds(), KesTrackingMouseEnteredAndExited | KesTrackingMouseMoved | KesTrackingActiveAlways | KesTrackingAssumeInside,
                     kesCurveTrackingTag});
    m_hasTrackingArea = true;
    sendMouseEnteredOrExitedByPointer(kesCurveTrackingTag);
}

// One path serves springs and custom curves: each hit test is false for the wrong type, which also
// switches off a highlight left from the function shown before.
void KesTimingFunctionCurveView::updateHover(cg::Point point)
{
    setMouseOverLine(hitLineAtLocation(point));
    setMouseOverHandle1(hitHandle1AtLocation(point));
    setMouseOverHandle2(hitHandle2AtLocation(point));
}

void KesTimingFunctionCurveView::mouseEntered(const KesPlatformEvent &, int trackingTag)
{
    if (trackingTag == kesCurveTrackingTag) updateHover(mouseLocation());
}

void KesTimingFunctionCurveView::mouseMovedInArea(const KesPlatformEvent &event, int trackingTag)
{
    if (trackingTag == kesCurveTrackingTag) updateHover(KesEventMouseLocationInView(event, this));
}

void KesTimingFunctionCurveView::mouseExited(const KesPlatformEvent &, int trackingTag)
{
    if (trackingTag != kesCurveTrackingTag) return;
    setMouseOverLine(false);
    setMouseOverHandle1(false);
    setMouseOverHandle2(false);
}

void KesTimingFunctionCurveView::resetCursorRects()
{
    if (isSpringTimingFunction()) {
        addCursorRect(hitPeriodLineRect(), KesCursorAdditions::cursorValueChangeHorizontalDrag());
    } else if (isCustomCurveTimingFunction()) {
        addCursorRect(rectForControlHandle(handle1()), KesCursor::pointingHandCursor());
        addCursorRect(rectForControlHandle(handle2()), KesCursor::pointingHandCursor());
    }
}

// Builds a new function from the current one instead of changing it, stores it as a Single value
// and reports it. A drag on a mixed selection therefore makes it one shared function. Shift is
// read afresh at each call, which lets mouseDown re-apply an unmoved pointer when the key changes.
void KesTimingFunctionCurveView::updateTimingFunctionForMouseLocation(cg::Point point)
{
    const bool snaps = KesEventIsShiftPressed();
    if (const KesTimingFunction_Spring *spring = springFunction()) {
        setTimingFunction(spring->replacingPeriod(geometry().periodForLocation(point, m_duration, snaps)));
    } else if (const KesTimingFunction_Custom *custom = customCurveFunction()) {
        const cg::Point unit = geometry().controlPointForLocation(point, snaps);
        const KesPoint2D control = {unit.x, unit.y};
        KesTimingFunction_CustomPtr changed = m_isDraggingHandle1 ? custom->replacingControlPoint1(control) : custom->replacingControlPoint2(control);
        // Must be worked out before setTimingFunction, because custom points into the multivalue
        // which that call replaces.
        const bool moved = !KesIsEqual(changed.get(), custom);
        // A saved curve dragged to new points is no longer the saved one.
        if (moved) changed = changed->replacingLabel(std::nullopt);
        // If the points are equal the stored function itself is passed on, so a press that moves
        // nothing keeps the curve's label.
        setTimingFunction(moved ? KesTimingFunctionPtr(changed) : timingFunction());
    } else {
        return;
    }
    // The view's state is complete before the delegate is called, since the delegate reads the
    // function back from the view.
    setNeedsDisplay();
    if (const auto receiver = delegate()) receiver->timingFunctionCurveViewDidUpdate(*this);
}

void KesTimingFunctionCurveView::mouseDown(const KesPlatformEvent &event)
{
    if (!isSpringTimingFunction() && !isCustomCurveTimingFunction()) return;
    m_isTracking = true;
    // Ends any text editing first, so a typed value is committed before the drag.
    if (!isFirstResponder())
        if (QWidget *focused = window() ? window()->focusWidget() : nullptr) focused->clearFocus();
    // Taken after the focus is cleared: a value committed by that may change the function, and the
    // handles compared below must be the new ones.
    cg::Point location = KesEventMouseLocationInView(event, this);
    // Decided once at the press, so the drag keeps its handle even when the pointer comes nearer
    // to the other one.
    if (isCustomCurveTimingFunction()) m_isDraggingHandle1 = geometry().dragsFirstHandle(handle1(), handle2(), location);
    updateTimingFunctionForMouseLocation(location);
    KesPlatformEvent last = event;
    KesEventTrackMouseDragging([&](const KesPlatformEvent &tracked) {
        // A change of the modifiers re-applies where the pointer was.
        if (tracked.type != KesPlatformEventType_FlagsChanged) location = KesEventMouseLocationInView(tracked, this);
        last = tracked;
        updateTimingFunctionForMouseLocation(location);
        return true;
    });
    // Cleared before the last update, so a delegate that asks isTracking during that report gets
    // false and can tell the final value from the steps before it.
    m_isTracking = false;
    updateTimingFunctionForMouseLocation(location);
    if (bounds().contains(location)) setFocus(Qt::MouseFocusReason);
    invalidateCursorRects();
}

void KesTimingFunctionCurveView::drawRect(cg::Context &context, const cg::Rect &)
{
    const KesTimingFunctionCurveGeometry g = geometry();
    const cg::Rect graph = g.graphRect();
    context.saveGState();

    context.setRGBFillColor(0, 0, 0, 0.2);
    context.fillRect(graph);
    context.setLineWidth(1);
    context.setRGBStrokeColor(0.5, 0.5, 0.5, 1);
    context.strokeRect(graph);

    context.setRGBStrokeColor(0.5, 0.5, 0.5, 0.75);
    kesStrokeLine(context, g.pointForUnitPoint({0.5, 0}), g.pointForUnitPoint({0.5, 1}));
    kesStrokeLine(context, g.pointForUnitPoint({0, 0.5}), g.pointForUnitPoint({1, 0.5}));
    context.setRGBStrokeColor(0.5, 0.5, 0.5, 0.5);
    for (double u : {0.25, 0.75}) {
        kesStrokeLine(context, g.pointForUnitPoint({u, 0}), g.pointForUnitPoint({u, 1}));
        kesStrokeLine(context, g.pointForUnitPoint({0, u}), g.pointForUnitPoint({1, u}));
    }

    const KesArtColorPtr &accent = KesInspectorArtSheet::accentColor();
    if (isCustomCurveTimingFunction()) {
        context.setLineWidth(2);
        context.setRGBStrokeColor(1, 1, 1, 0.7);
        kesStrokeLine(context, g.pointForUnitPoint({0, 0}), g.pointForUnitPoint(handle1()));
        kesStrokeLine(context, g.pointForUnitPoint({1, 1}), g.pointForUnitPoint(handle2()));
        const std::pair<cg::Point, bool> handles[] = {{handle1(), m_mouseOverHandle1}, {handle2(), m_mouseOverHandle2}};
        for (const auto &[unit, hovered] : handles) {
            if (hovered) kesSetFill(context, accent);
            else context.setRGBFillColor(1, 1, 1, 1);
            context.beginPath();
            context.addPath(*cg::Path::makeEllipseInRect(g.rectForControlHandle(unit)));
            context.fillPath();
        }
    }

    if (const KesTimingFunctionPtr function = timingFunction()) {
        kesSetStroke(context, isMultiFunction() ? KesInspectorArtSheet::multipleColor() : accent);
        // A curve may overshoot the unit range, so it can run past the graph's frame but is cut
        // 2.5 points inside the bounds.
        context.clipToRect(bounds().insetBy(2.5, 2.5));
        if (const cg::PathRef path = function->bezierPathWithDuration(m_duration, 0, 0)) {
            context.saveGState();
            // The path has seconds across and unit values up. The scale nearest the path applies
            // first: with a duration of 2 and a graph 100 wide starting at x 3, the time 1 becomes
            // 0.5, then 50, then 53.
            context.translateCTM(graph.minX(), graph.minY());
            context.scaleCTM(graph.width(), graph.height());
            context.scaleCTM(1 / m_duration, 1);
            context.beginPath();
            context.addPath(*path);
            // Undoes only the transform. The current path is not part of the graphics state, so
            // the points already added stay where they were mapped.
            context.restoreGState();
            // Stroked in the view's units, so the 2-point width is not scaled.
            context.setLineWidth(2);
            context.setLineCap(cg::LineCap::Square);
            context.strokePath();
        }
    }
    context.restoreGState();

    // Drawn after the outer restore, so the clip set for the curve does not cut the period line.
    if (isSpringTimingFunction()) {
        if (m_mouseOverLine) kesSetFill(context, accent);
        else context.setRGBFillColor(1, 1, 1, 1);
        context.fillRect(periodLineRect());
    }
}
