/*
 * Shows a labelled number and lets the user change it by dragging, by arrow commands or by typing.
 * These user changes meet in updateDoubleValue, which clamps and stores the value and then sends
 * it through the value binding, or as the control's action when nothing is bound. A value arriving
 * from the binding goes through setDoubleValue instead, so it is neither clamped nor sent back.
 * The drawn text, the choice of font and the editor's text all derive from the stored value
 * through the formatter. The axis icon lives in a layer tree that awakeFromNib creates, so the
 * icon name and the layout must be set before that call.
 */
#include "controls/text/KesAttributeTextField.h"

#include "controls/text/KesAttributeTextFieldCell.h"
#include "controls/text/KesInspectorAttributeLabelText.h"
#include "controls/text/KesTextField.h"
#include "controls/transport/KesViewLayerHost.h"
#include "controls/core/KesValueTransformers.h"
#include "values/KesNumber.h"

#include "artwork/KesArtContext.h"
#include "artwork/KesArtSheet.h"
#include "artwork/KesInspectorArtSheet.h"
#include "artwork/KesInspectorArtSheetDrawings.h"
#include "foundation/KesMath.h"
#include "foundation/NSKeyValueBinding+Kestor.h"
#include "platform/core/NSScalars.h"
#include "platform/layers/CALayer+KestorAdditions.h"
#include "platform/ui/KesCursor.h"
#include "platform/ui/NSCursor+KestorAdditions.h"
#include "platform/ui/NSEvent+KestorAdditions.h"
#include "platform/ui/NSWindow+WDMAdditions.h"

#include <QtCore/QEvent>
#include <QtGui/QPalette>
#include <QtWidgets/QApplication>
#include <cstring>
#include <limits>

namespace {
// Marks the field's own hover area, so that it can be replaced on a resize and events of other
// areas are ignored.
constexpr int kesAttributeFieldTrackingTag = 0x7e1e;
// Wider than this in the inspector font, a value takes the 11-point font.
constexpr double kesAttributeValueWidthLimit = 41;
} // namespace

KesAttributeTextField::KesAttributeTextField(QWidget *parent) : KesPlatformControl(parent)
{
    // Clicks and Tab do not hand the field Qt's focus; mouseDown decides itself when a click opens
    // the editor.
    setFocusPolicy(Qt::NoFocus);
    m_formatter = KesNumberFormatter::numberFormatterWithFractions(2);
    m_font = KesArtSheet::inspectorFont();
    auto cell = std::make_shared<KesAttributeTextFieldCell>(this);
    cell->setFont(m_font);
    cell->setTextColor(KesInspectorArtSheet::accentColor()->rgba());
    m_cell = std::move(cell);
}

// Defined here, where KesViewLayerHost is a complete type, because the unique_ptr member has to
// delete it.
KesAttributeTextField::~KesAttributeTextField() = default;

void KesAttributeTextField::awakeFromNib()
{
    // The lines below use attributeCell() without a null test, so a cell of another class has to
    // be caught first.
    KES_ASSERT_TEXT(dynamic_cast<KesAttributeTextFieldCell *>(m_cell.get()) != nullptr,
                    "[self.cell isKindOfClass: [KesAttributeTextFieldCell class]]", "Object must be of class %@ (is class %@). %@",
                    QStringLiteral("KesAttributeTextFieldCell"), m_cell ? m_cell->className() : QStringLiteral("nil"), QString());
    // The host must exist before setupIcons, which attaches the icon's layer to it. A repeated
    // call keeps the first host.
    if (!m_host) m_host = std::make_unique<KesViewLayerHost>(*this);
    m_mouseOver = false;
    attributeCell()->setTextColor(KesInspectorArtSheet::accentColor()->rgba());
    setFont(KesArtSheet::inspectorFont());
    setupIcons();
    updateTrackingArea();
    setNeedsDisplay();
}

void KesAttributeTextField::setCell(std::shared_ptr<KesObject> cell)
{
    m_cell = std::move(cell);
    // A cell of another class is stored as it is but gets no control view, and attributeCell()
    // returns null for it.
    if (KesAttributeTextFieldCell *own = attributeCell()) own->setControlView(this);
}

KesAttributeTextFieldCell *KesAttributeTextField::attributeCell() const { return dynamic_cast<KesAttributeTextFieldCell *>(m_cell.get()); }

// The inspector sets the label, formatter and value of every field at each
// update: only what changes what the field shows paints it again.
void KesAttributeTextField::setLabel(std::optional<QString> label)
{
    if (label == m_label) return;
    m_label = std::move(label);
    setNeedsDisplay();
}

// ---- value

void KesAttributeTextField::setDoubleValue(double value)
{
    // Repainting depends on the text, not the number: with a formatter showing two decimals, going
    // from 1.001 to 1.002 stores the new value but repaints nothing. The old text has to be read
    // before the value is overwritten, and the value stored before setFont, which measures the new
    // text.
    const QString shown = stringValue();
    m_value = value;
    // The correction only shrinks: a shorter value keeps the smaller font.
    setFont(m_font);
    if (stringValue() != shown) setNeedsDisplay();
}

void KesAttributeTextField::setFormatter(std::shared_ptr<KesObject> formatter)
{
    // Compared by identity, so changing the settings of the same formatter object does not count
    // as a new formatter and repaints nothing here.
    if (formatter == m_formatter) return;
    m_formatter = std::move(formatter);
    setNeedsDisplay();
}

KesNumberFormatter *KesAttributeTextField::numberFormatter() const { return dynamic_cast<KesNumberFormatter *>(m_formatter.get()); }

QString KesAttributeTextField::stringValue() const
{
    // Without a number formatter, null included, the text is the number object's own description.
    if (const KesNumberFormatter *formatter = numberFormatter())
        return formatter->stringForObjectValue(ns::Number::numberWithDouble(m_value));
    return ns::Number::numberWithDouble(m_value)->description();
}

double KesAttributeTextField::increment() { return KesTextFieldEffectiveIncrement(m_increment, m_shiftIncrement); }

double KesAttributeTextField::formatterMultiplier() const { return KesTextFieldFormatterMultiplier(m_formatter.get()); }

double KesAttributeTextField::clampToValidValue(double value) const { return KesTextFieldClampToValidValue(m_formatter.get(), value); }

// Converts an increment in displayed units into one for the stored value. With a multiplier of
// 100, an effective increment of 1 gives 0.01, and a shift increment of 10 with Shift held gives
// 0.1. A shift increment of zero or less falls back to the effective increment.
double KesAttributeTextField::step()
{
    const double effective = increment();
    // With Shift the shift increment is the step itself, in displayed units.
    if (KesEventIsShiftPressed() && m_shiftIncrement > 0) return m_shiftIncrement / formatterMultiplier();
    return effective / formatterMultiplier();
}

// Sends even when the clamped value equals the old one, so a caller that wants no repeats compares
// first, as the drag loop does.
void KesAttributeTextField::updateDoubleValue(double value)
{
    setDoubleValue(clampToValidValue(value));
    propagateObjectValue();
}

void KesAttributeTextField::propagateObjectValue()
{
    if (!kes::kestor_hasBinding(*this, NSValueBinding)) {
        notifyTarget();
        return;
    }
    kes::kestor_propagateValue(*this, ns::Number::numberWithDouble(m_value), NSValueBinding);
    // Whatever the propagation set off may have changed the value, so the text is measured once
    // more.
    setFont(m_font);
}

void KesAttributeTextField::bindingValueDidChange(const QString &binding, const KesObjectPtr &value)
{
    if (binding == NSValueBinding) {
        std::optional<double> read;
        // Plain numbers and KesNumber objects are both accepted. Anything else, null included,
        // leaves read empty and the field untouched.
        if (const auto number = kes_cast<ns::Number>(value)) read = number->doubleValue();
        else if (const auto animatable = kes_cast<KesNumber>(value)) read = animatable->doubleValue();
        if (!read) return;
        // Has to be worked out before setDoubleValue overwrites m_value.
        const bool changed = *read != m_value;
        setDoubleValue(*read);
        // An open editor shows a value changed elsewhere (an undo); typing
        // that has not changed the value stays.
        if (changed && isEditing()) fieldEditor()->setString(stringValue());
    } else if (binding == QLatin1String("textColor")) {
        if (const auto color = kes_cast<KesArtColorValue>(value); color && color->color && color->color->rgba() != attributeCell()->textColor()) {
            attributeCell()->setTextColor(color->color->rgba());
            update();
        }
    } else if (binding == QLatin1String("font")) {
        // Goes through setFont, so a bound font is still reduced to 11 points when the value is
        // too wide.
        if (const auto font = kes_cast<KesFontValue>(value); font && font->font) setFont(font->font);
    }
}

void KesAttributeTextField::notifyTarget() { sendActionTo(action(), target()); }

// ---- font

void KesAttributeTextField::setFont(const ct::FontRef &font)
{
    // The argument can be a reference to m_font itself, as in setDoubleValue, so it must not be
    // read after the assignment below. The old font is copied first for the comparison.
    const ct::FontRef shown = m_font;
    m_font = correctFontSizeFor(font);
    if (KesAttributeTextFieldCell *own = attributeCell()) own->setFont(m_font);
    // The same face at the same size draws alike, though a new font object.
    const bool same = shown == m_font || (shown && m_font && &shown->member() == &m_font->member() && shown->size() == m_font->size());
    if (!same) setNeedsDisplay();
}

// Measures in the inspector font whatever font is installed, so a font already reduced to 11
// points does not make the value look narrow enough. A width of exactly 41 still fits.
bool KesAttributeTextField::shouldUseSmallerFontSize() const
{
    const ct::AttributedString measured(stringValue(), KesArtSheet::inspectorFont());
    const cg::Rect b = bounds();
    return ct::AttributedStringBoundingSize(measured, b.width(), b.height()).width > kesAttributeValueWidthLimit;
}

ct::FontRef KesAttributeTextField::correctFontSizeFor(const ct::FontRef &font) const
{
    // When the text fits, the font comes back unchanged, so an 11-point font passed in stays at 11
    // points. The larger size returns when a caller passes the larger font again.
    if (!font || !shouldUseSmallerFontSize()) return font;
    return font->copyWithSize(11);
}

bool KesAttributeTextField::isSmallFont() const { return m_font && KesEqual(m_font->size(), 11); }

// ---- geometry

cg::Rect KesAttributeTextField::editorFrame() const
{
    const cg::Rect b = bounds();
    if (m_isHorizontal) return cg::Rect(b.width() - 55, 2, 45, 26);
    return cg::Rect(1, b.height() - 22, std::min(b.width(), 60.0), 21);
}

// The horizontal layout leaves the left 30 points free when there is a label and does not look at
// the icon. In the vertical layout an icon name makes the label area take the icon's frame, which
// stays zero until setupIcons has set it.
cg::Rect KesAttributeTextField::labelFrame() const
{
    const bool hasLabel = m_label && !m_label->isEmpty();
    if (m_isHorizontal) return hasLabel ? cg::Rect(30, 0, 75, 30) : cg::Rect(0, 0, 30, 30);
    if (m_iconName && !m_iconName->isEmpty()) return cg::Rect(0, m_iconFrame.minY(), m_iconFrame.width(), m_iconFrame.height());
    return cg::Rect(0, -1, bounds().width(), 14);
}

// The label's look depends on the hover state, which is one reason why setMouseOver repaints.
ct::AttributedString KesAttributeTextField::attributedLabel() const
{
    return KesAttributedLabelForLabel(m_label, m_mouseOver, m_isHorizontal, m_kerning);
}

// The top left corner of the value text. A vertical field 40 high gives (5, 18), and a horizontal
// one of 120 by 30 gives (69, 5); the 11-point font moves either one point down, to 19 and 6.
cg::Point KesAttributeTextField::valueOrigin() const
{
    const cg::Rect b = bounds();
    cg::Point origin = m_isHorizontal ? cg::Point(b.width() - 51, b.height() - 25) : cg::Point(5, b.height() - 22);
    if (isSmallFont()) origin.y += 1;
    return origin;
}

// Insets the frame for drawing: a plain vertical label at (0, -1) is drawn from (6, 0), and a
// horizontal one at (30, 0) from (30, 5).
cg::Rect KesAttributeTextField::labelRect() const
{
    const cg::Rect frame = labelFrame();
    return m_isHorizontal ? cg::Rect(frame.minX(), frame.minY() + 5, frame.width(), frame.height())
                          : cg::Rect(frame.minX() + 6, frame.minY() + 1, frame.width(), frame.height());
}

// ---- icon and hover

void KesAttributeTextField::setupIcons()
{
    static const std::pair<const char *, const char *> axes[] = {{"transformX", "x"}, {"transformY", "y"}, {"transformZ", "z"}};
    for (const auto &[name, axis] : axes) {
        if (m_iconName != QString::fromLatin1(name)) continue;
        m_transformIconLayer = KesTransformIconLayer::layer();
        m_transformIconLayer->setAxis(QString::fromLatin1(axis));
    }
    // An icon name other than the three above creates no layer, and a field without one keeps its
    // zero icon frame.
    if (!m_transformIconLayer) return;
    m_iconFrame = cg::Rect(2, m_isHorizontal ? 6 : 0, 23, 20);
    placeIcon();
    m_transformIconLayer->setContentsScale(backingScaleFactor());
    m_transformIconLayer->setNeedsDisplay();
    // Before awakeFromNib there is no host, so the layer would be prepared but not attached.
    if (m_host && !m_transformIconLayer->superlayer()) m_host->layer()->addSublayer(m_transformIconLayer);
}

void KesAttributeTextField::placeIcon()
{
    if (!m_transformIconLayer) return;
    // The layer tree is y up; the field's frame for the icon is y down.
    const double h = bounds().height();
    // In a field 40 high the vertical icon frame spans y 0 to 20, so the layer starts at 40 - 20 =
    // 20, the top of the field in y-up terms. The result depends on the height, so a resize has to
    // place the icon again.
    m_transformIconLayer->setFrame(cg::Rect(m_iconFrame.minX(), h - m_iconFrame.maxY(), m_iconFrame.width(), m_iconFrame.height()));
}

void KesAttributeTextField::setMouseOver(bool over)
{
    m_mouseOver = over;
    // The icon's layer and the artwork painted in drawRect each have their own hover look, so both
    // are updated.
    if (m_transformIconLayer) m_transformIconLayer->setMouseOver(over);
    setNeedsDisplay();
}

// ---- backdrop

void KesAttributeTextField::setBackdropColor(std::optional<cg::RGBA> color)
{
    if (color == m_backdropColor) return;
    m_backdropColor = color;
    // Qt fills an opaque background before the paint and then paints
    // nothing under the field.
    setAutoFillBackground(color.has_value());
    // Clearing the colour only turns the fill off; the palette keeps the last colour.
    if (color) {
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, QColor::fromRgbF(float(color->r), float(color->g), float(color->b), float(color->a)));
        setPalette(palette);
    }
    setNeedsDisplay();
}

// ---- editing

KesTextFieldEditor *KesAttributeTextField::fieldEditor() const
{
    const KesAttributeTextFieldCell *own = attributeCell();
    return own ? own->cachedFieldEditor() : nullptr;
}

bool KesAttributeTextField::isEditing() const
{
    const KesTextFieldEditor *editor = fieldEditor();
    // isHidden tests the editor's own state, so an open editor still counts as editing while a
    // parent widget is not visible.
    return editor && !editor->isHidden();
}

bool KesAttributeTextField::becomeFirstResponder()
{
    // Stays set afterwards, so from now on a click that ends on the value area opens the editor
    // too.
    m_wantsSelectAll = true;
    KesAttributeTextFieldCell *own = attributeCell();
    if (!own) return false;
    own->selectWithFrame(*own->fieldEditorForView(this), stringValue());
    // The cursor depends on whether the field is editing, so the rectangles must be rebuilt here
    // and in endEditing.
    invalidateCursorRects();
    setNeedsDisplay();
    return true;
}

void KesAttributeTextField::commitEditing()
{
    KesTextFieldEditor *editor = fieldEditor();
    if (!editor) return;
    updateDoubleValue(KesTextFieldTypedValue(numberFormatter(), editor->string(), m_value));
    // Rewrites the text from the stored value, so that clamping and formatting show: 150 typed
    // against a maximum of 100 leaves the text for 100. The editor stays open.
    editor->setString(stringValue());
}

// Does not read the typed text itself; a caller that wants it kept calls commitEditing first, as
// mouseDown does. The test also guarantees that the cell and the editor used below are not null.
void KesAttributeTextField::endEditing()
{
    if (!isEditing()) return;
    attributeCell()->endEditing(*fieldEditor());
    invalidateCursorRects();
    setNeedsDisplay();
}

// Maps the movement commands to one step up or down and returns false for any other command or a
// disabled field. From 5 with a step of 1, "moveUp:" gives 6 and "moveDown:" gives 4.
bool KesAttributeTextField::controlTextViewDoCommandBySelector(const char *selector)
{
    if (!isEnabled()) return false;
    static const char *const up[] = {"moveUp:", "moveUpAndModifySelection:", "moveBackward:", "moveParagraphBackwardAndModifySelection:"};
    static const char *const down[] = {"moveDown:", "moveDownAndModifySelection:", "moveForward:", "moveParagraphForwardAndModifySelection:"};
    double direction = 0;
    for (const char *name : up)
        if (std::strcmp(selector, name) == 0) direction = 1;
    for (const char *name : down)
        if (std::strcmp(selector, name) == 0) direction = -1;
    if (direction == 0) return false;
    updateDoubleValue(m_value + direction * step());
    // setDoubleValue does not touch an open editor, so its text is refreshed here and selected
    // again, ready to be typed over.
    if (KesTextFieldEditor *editor = fieldEditor(); editor && isEditing()) {
        editor->setString(stringValue());
        editor->selectAll();
    }
    return true;
}

// ---- scrubbing

void KesAttributeTextField::mouseDown(const KesPlatformEvent &event)
{
    if (!isEnabled()) {
        KesPlatformControl::mouseDown(event);
        return;
    }
    const cg::Point p0 = KesEventMouseLocationInView(event, this);
    m_isTracking = true;
    KesBindingDelegate *delegate = kes::kestor_delegateForBinding(*this, NSValueBinding);
    if (delegate) delegate->controlDidBeginTracking(this);
    const double start = m_value;
    // Unless the field itself has the focus, the press clears the window's
    // focus, which ends any editing there: another field's open edit is
    // committed before the drag, and this field's own (its editor has the
    // focus then) too.
    if (QApplication::focusWidget() != this) {
        setNeedsDisplay();
        if (QWidget *top = window()) KesWindowMakeFirstResponder(top, nullptr);
        // The editor of a window that does not have the keyboard holds no focus to lose.
        if (isEditing()) {
            commitEditing();
            endEditing();
        }
    }

    // A reversed field flips the direction, so dragging up lowers the value.
    const double sign = m_reversedDrag ? -1 : 1;
    const KesPlatformEvent last = KesEventTrackMouseDragging([&](const KesPlatformEvent &tracked) {
        // Each value is computed from the press point and the starting value, not from the
        // previous event, so rounding does not add up. With a start of 10 and a step of 1, moving
        // from y 50 to y 43 gives 17. Because the step is read anew, it applies to the whole
        // distance: pressing Shift at that point, with a shift increment of 10 and a multiplier of
        // 1, gives 80.
        const cg::Point p = KesEventMouseLocationInView(tracked, this);
        // y down: moving up raises the value; the step reads the modifiers of this event.
        const double value = start + KesRound(p0.y - p.y) * sign * step();
        // Exactly: a step finer than any tolerance (Alt on a percent field)
        // still moves the value at every point.
        if (value != m_value) updateDoubleValue(value);
        return true;
    });

    if (delegate) delegate->controlDidEndTracking(this);
    m_isTracking = false;
    // Tracking is already over here, so the final value is sent once more outside the drag. A
    // value equal to the starting one is not sent again.
    if (m_value != start) updateDoubleValue(m_value);
    // The place of the release decides, not that of the press.
    if (m_wantsSelectAll && editorFrame().contains(KesEventMouseLocationInView(last, this))) becomeFirstResponder();
    invalidateCursorRects();
    setMouseOver(!bounds().contains(p0));
}

// ---- hover and cursors

void KesAttributeTextField::updateTrackingArea()
{
    if (!isEnabled()) return;
    // Without the removal each resize would add another hover area beside the old one.
    removeTrackingAreasWithTag(kesAttributeFieldTrackingTag);
    addTrackingArea({bounds(), KesTrackingMouseEnteredAndExited | KesTrackingActiveInActiveApp | KesTrackingAssumeInside,
                     kesAttributeFieldTrackingTag});
}

void KesAttributeTextField::mouseEntered(const KesPlatformEvent &, int trackingTag)
{
    if (trackingTag == kesAttributeFieldTrackingTag) setMouseOver(true);
}

void KesAttributeTextField::mouseExited(const KesPlatformEvent &, int trackingTag)
{
    if (trackingTag == kesAttributeFieldTrackingTag) setMouseOver(false);
}

void KesAttributeTextField::resetCursorRects()
{
    if (!isEnabled()) {
        // A disabled field keeps the rectangles it had.
        for (const auto &[rect, cursor] : m_enabledCursorRects) addCursorRect(rect, cursor);
        return;
    }
    m_enabledCursorRects.clear();
    // One rectangle applies at a time: the text cursor over the editor if the pointer is there
    // now, else the drag cursor over the field inset by one point. The list is kept for the
    // disabled case above.
    if (isEditing() && editorFrame().contains(mouseLocation()))
        m_enabledCursorRects.emplace_back(editorFrame(), KesCursorAdditions::kestorCursorIBeamWhite());
    else
        m_enabledCursorRects.emplace_back(bounds().insetBy(1, 1), KesCursorAdditions::cursorValueChangeVerticalDrag());
    for (const auto &[rect, cursor] : m_enabledCursorRects) addCursorRect(rect, cursor);
}

void KesAttributeTextField::resizeEvent(QResizeEvent *event)
{
    KesPlatformControl::resizeEvent(event);
    // The icon and the hover area both depend on the new bounds, so they follow the base class and
    // the layer host.
    if (m_host) m_host->layOut();
    placeIcon();
    updateTrackingArea();
}

void KesAttributeTextField::changeEvent(QEvent *event)
{
    KesPlatformControl::changeEvent(event);
    // drawRect dims a disabled field, so switching the state needs a repaint.
    if (event->type() == QEvent::EnabledChange) setNeedsDisplay();
}

void KesAttributeTextField::viewDidChangeBackingProperties()
{
    if (m_host) {
        const double scale = backingScaleFactor();
        m_host->layer()->setContentsScale(scale);
        m_host->layer()->setNeedsDisplay();
        ca::TraverseAllSublayers(*m_host->layer(), [scale](ca::Layer &sublayer, bool *) {
            // Transform layers have no content of their own to redraw; their sublayers do, and are
            // still visited.
            if (sublayer.isTransformLayer()) return;
            sublayer.setContentsScale(scale);
            sublayer.setNeedsDisplay();
        });
    }
    setNeedsDisplay();
}

// ---- drawing

void KesAttributeTextField::paintEvent(QPaintEvent *event)
{
    KesPlatformControl::paintEvent(event);
    // Painted after the base class, so the icon's layers land on top of what it painted.
    if (m_host) m_host->paint();
}

void KesAttributeTextField::drawRect(cg::Context &context, const cg::Rect &)
{
    const cg::Rect b = bounds();
    const bool editing = isEditing();
    const bool selected = m_mouseOver || editing;
    context.saveGState();
    // The dimming covers the background and the label. The graphics state is restored before the
    // value is drawn, so a disabled field's number keeps full strength.
    context.setAlpha(isEnabled() ? 1.0 : 0.5);
    {
        KesArtContext art(context, isFlipped());
        if (m_isHorizontal) {
            KesInspectorArtSheetDrawings::drawInlineAttribute(art, b, QString(), QString(), selected, m_mouseOver);
        } else {
            // The artwork reaches 5 points past the field but is at most 60 wide: a width of 50
            // gives 55, and a width of 80 gives 60.
            const cg::Rect background(b.minX(), b.minY(), std::min(b.width() + 5, 60.0), b.height());
            KesInspectorArtSheetDrawings::drawAttribute(art, background, QString(), QString(), selected, m_mouseOver);
        }
    }
    if (m_label) ct::AttributedStringDrawInRect(context, attributedLabel(), labelRect(), isFlipped());
    context.restoreGState();
    // The open editor shows the value itself, so drawing it here too would put a second text
    // underneath.
    if (editing) return;
    const KesAttributeTextFieldCell *own = attributeCell();
    const cg::RGBA color = own ? own->textColor() : KesInspectorArtSheet::accentColor()->rgba();
    const ct::AttributedString text(stringValue(), m_font, color);
    const cg::Point origin = valueOrigin();
    // Measuring without limits gives the text's full size, so the rectangle does not narrow to the
    // field's width.
    const double unbounded = std::numeric_limits<double>::max();
    const cg::Size size = ct::AttributedStringBoundingSize(text, unbounded, unbounded);
    ct::AttributedStringDrawInRect(context, text, cg::Rect(origin.x, origin.y, size.width + 1, size.height), isFlipped());
}
