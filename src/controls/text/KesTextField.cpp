/*
 * Turns typing, drags across the field and arrow keys into one double. Edits meet in
 * updateDoubleValue, which clamps against the formatter, stores the result and sends it out, while
 * setDoubleValue only stores and repaints. Steps come from increment(), divided by the formatter's
 * multiplier so that they count in stored units, not displayed ones. The press handler stays in
 * its own tracking loop until the drag ends, then may open the cell's editor. m_canRespond ties
 * these paths together: it lets the field accept focus while a button is down, and has to be
 * lowered again afterwards.
 */
#include "controls/text/KesTextField.h"

#include "controls/text/KesTextFieldCell.h"
#include "controls/core/KesValueTransformers.h"

#include "artwork/KesArtContext.h"
#include "artwork/KesArtSheet.h"
#include "artwork/KesInspectorArtSheet.h"
#include "foundation/KesMath.h"
#include "foundation/NSKeyValueBinding+Kestor.h"
#include "platform/core/NSScalars.h"
#include "platform/text/CTAttributedString.h"
#include "platform/ui/KesCursor.h"
#include "platform/ui/NSCursor+KestorAdditions.h"
#include "platform/ui/NSEvent+KestorAdditions.h"

#include <QtGui/QFocusEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <cmath>
#include <cstring>
#include <limits>

namespace {
// Marks the field's own tracking area, so that updateTrackingArea can replace it and the enter and
// exit handlers can ignore areas with other tags.
constexpr int kesTextFieldTrackingTag = 0x7e1d;
} // namespace

KesTextField::KesTextField(QWidget *parent) : KesPlatformControl(parent)
{
    // Reached by Tab in the key-view loop; a click edits through mouseDown.
    setFocusPolicy(Qt::TabFocus);
    m_formatter = KesNumberFormatter::numberFormatterWithFractions(2);
    m_font = KesArtSheet::inspectorFont();
    auto cell = std::make_shared<KesTextFieldCell>(this);
    cell->setFont(m_font);
    cell->setTextColor(KesInspectorArtSheet::accentColor()->rgba());
    m_cell = std::move(cell);
}

KesTextField::~KesTextField() = default;

void KesTextField::awakeFromNib()
{
    // Checked before anything else because setCell takes any object, and the lines below use
    // textFieldCell() without a null test.
    KES_ASSERT_TEXT(dynamic_cast<KesTextFieldCell *>(m_cell.get()) != nullptr, "[self.cell isKindOfClass: [KesTextFieldCell class]]",
                    "Object must be of class %@ (is class %@). %@", QStringLiteral("KesTextFieldCell"),
                    m_cell ? m_cell->className() : QStringLiteral("nil"), QString());
    m_canRespond = false;
    m_font = KesArtSheet::inspectorFont();
    textFieldCell()->setFont(m_font);
    textFieldCell()->setTextColor(KesInspectorArtSheet::accentColor()->rgba());
    // Reading the step once stores the defaults where they are 0.
    if (increment() == 0) m_increment = 1;
    setNeedsDisplay();
}

// A cell of another class is kept, but textFieldCell() is then null: the field still draws its
// value in the accent colour, yet has no editor and beginEditing does nothing.
void KesTextField::setCell(std::shared_ptr<KesObject> cell)
{
    m_cell = std::move(cell);
    if (KesTextFieldCell *own = textFieldCell()) own->setControlView(this);
}

KesTextFieldCell *KesTextField::textFieldCell() const { return dynamic_cast<KesTextFieldCell *>(m_cell.get()); }

// Only looks up what the cell has cached and never asks for a new editor; beginEditing does that.
// Callers must expect null.
KesTextFieldEditor *KesTextField::fieldEditor() const
{
    const KesTextFieldCell *own = textFieldCell();
    return own ? own->cachedFieldEditor() : nullptr;
}

const KesMultipleToFontValueTransformer &KesTextField::multipleFontValueTransformer()
{
    static const KesMultipleToFontValueTransformer shared;
    return shared;
}

const KesMultipleToColorValueTransformer &KesTextField::multipleColorValueTransformer()
{
    static const KesMultipleToColorValueTransformer shared;
    return shared;
}

const KesCursorPtr &KesTextField::cursorResizeHorizontal()
{
    static const KesCursorPtr shared = KesCursor::artworkCursor(QStringLiteral("cursorResizeWithAngle"), 90);
    return shared;
}

const KesCursorPtr &KesTextField::cursorResizeVertical()
{
    static const KesCursorPtr shared = KesCursor::artworkCursor(QStringLiteral("cursorWhiteResizeWithAngle"), 0);
    return shared;
}

// Leaves an open editor's text alone, which is why commitEditing and the arrow handling write
// stringValue() back into the editor themselves.
void KesTextField::setDoubleValue(double value)
{
    m_value = value;
    setNeedsDisplay();
}

// The stored value is not clamped to the new formatter's range here; that happens at the next
// updateDoubleValue.
void KesTextField::setFormatter(std::shared_ptr<KesObject> formatter)
{
    m_formatter = std::move(formatter);
    setNeedsDisplay();
}

KesNumberFormatter *KesTextField::numberFormatter() const { return dynamic_cast<KesNumberFormatter *>(m_formatter.get()); }

QString KesTextField::stringValue() const
{
    if (const KesNumberFormatter *formatter = numberFormatter())
        return formatter->stringForObjectValue(ns::Number::numberWithDouble(m_value));
    return ns::Number::numberWithDouble(m_value)->description();
}

double KesTextField::valueForTypedString(const QString &text) const { return KesTextFieldTypedValue(numberFormatter(), text, m_value); }

// The back link is made only when the next view is itself a KesTextField. Both links are
// QPointers, so a destroyed view reads as null.
void KesTextField::setNextKeyView(QWidget *next)
{
    m_nextKeyView = next;
    if (auto *field = dynamic_cast<KesTextField *>(next)) field->m_previousKeyView = this;
}

void KesTextField::updateSettingsForAttributeKind(KesAttributeKind kind)
{
    KES_ASSERT(kind >= KesAttributeKind_Other && kind <= KesAttributeKind_Time, "Unexpected attribute kind %ld", long(kind));
    // Set before the formatter test, so a field without a number formatter still gets the kind's
    // step.
    m_increment = KesAttributeDefaultStep(kind);
    KesNumberFormatter *formatter = numberFormatter();
    if (!formatter) return;
    // The limits are in stored units: clamping compares them with the value itself, before any
    // multiplier.
    formatter->setMinimum(KesAttributeKindMinimum(kind));
    formatter->setMaximum(KesAttributeKindMaximum(kind));
    formatter->setSuffix(KesUnitStringFromAttributeKind(kind));
    switch (kind) {
    case KesAttributeKind_NormalizedPosition:
    case KesAttributeKind_NormalizedDimension:
    case KesAttributeKind_Scale:
    case KesAttributeKind_Ratio:
        formatter->setMaximumFractionDigits(0);
        // These kinds are stored as fractions and shown times 100, so 0.25 reads as 25. step()
        // divides by the same 100, making an increment of 1 a change of 0.01.
        formatter->setMultiplier(100.0);
        break;
    case KesAttributeKind_Angle: formatter->setMaximumFractionDigits(1); break;
    case KesAttributeKind_Time: formatter->setMaximumFractionDigits(2); break;
    default: break;
    }
    setNeedsDisplay();
}

// Reads the modifier keys at the moment of the call. With increment 2 and shift increment 10,
// Shift gives 20, Option 1 and both together 10. The pair is tested first, since either single
// test would also match it.
double KesTextFieldEffectiveIncrement(double &increment, double &shiftIncrement)
{
    if (KesEqual(increment, 0)) increment = 1;
    if (KesEqual(shiftIncrement, 0)) shiftIncrement = 10;
    const bool option = KesEventIsOptionPressed(), shift = KesEventIsShiftPressed();
    if (option && shift) return shiftIncrement * 0.5 * increment;
    // An increment of exactly 0.1 drops to 0.01 instead of 0.05, keeping Option steps on a decimal
    // digit.
    if (option) return increment == 0.1 ? 0.01 : increment * 0.5;
    if (shift) return shiftIncrement * increment;
    return increment;
}

double KesTextFieldFormatterMultiplier(const KesObject *formatter)
{
    const auto *numbers = dynamic_cast<const KesNumberFormatter *>(formatter);
    if (!numbers) return 1;
    const double m = numbers->multiplier().value_or(0);
    // The result is a divisor in step(), so 0 must not get through.
    return m == 0 ? 1 : m;
}

double KesTextFieldClampToValidValue(const KesObject *formatter, double value)
{
    const auto *numbers = dynamic_cast<const KesNumberFormatter *>(formatter);
    if (!numbers) return value;
    const double inf = std::numeric_limits<double>::infinity();
    // A missing limit becomes infinity, so a formatter with only a minimum clamps on that side
    // alone.
    return KesClampTo(value, numbers->minimum().value_or(-inf), numbers->maximum().value_or(inf));
}

double KesTextField::increment() { return KesTextFieldEffectiveIncrement(m_increment, m_shiftIncrement); }

double KesTextFieldTypedValue(const KesNumberFormatter *formatter, const QString &text, double current)
{
    KesObjectPtr value;
    if (formatter) {
        formatter->getObjectValue(value, text);
    } else {
        bool ok = false;
        const double typed = text.trimmed().toDouble(&ok);
        value = ns::Number::numberWithDouble(ok ? typed : current);
    }
    return std::static_pointer_cast<const ns::Number>(value)->doubleValue();
}

double KesTextField::formatterMultiplier() const { return KesTextFieldFormatterMultiplier(m_formatter.get()); }

double KesTextField::step() { return increment() / formatterMultiplier(); }

double KesTextField::clampToValidValue(double value) const { return KesTextFieldClampToValidValue(m_formatter.get(), value); }

// Stores before sending, so that a target reading the field back in its action finds the new
// value. What goes out is the clamped m_value, not the argument, and it goes out even when nothing
// changed.
void KesTextField::updateDoubleValue(double value)
{
    setDoubleValue(clampToValidValue(value));
    if (kes::kestor_hasBinding(*this, NSValueBinding))
        kes::kestor_propagateValue(*this, ns::Number::numberWithDouble(m_value), NSValueBinding);
    else
        notifyTarget();
}

void KesTextField::notifyTarget() { sendActionTo(action(), target()); }

// Runs the same path for both states, so clearing the flag also restores the look. The font is
// kept twice: drawRect uses m_font, the cell has its own.
void KesTextField::setIsMultiple(bool isMultiple)
{
    m_isMultiple = isMultiple;
    const KesObjectPtr flag = ns::Number::numberWithBool(isMultiple);
    const auto color = std::static_pointer_cast<const KesArtColorValue>(multipleColorValueTransformer().transformedValue(flag));
    const auto font = std::static_pointer_cast<const KesFontValue>(multipleFontValueTransformer().transformedValue(flag));
    m_font = font->font;
    if (KesTextFieldCell *own = textFieldCell()) {
        own->setFont(m_font);
        own->setTextColor(color->color->rgba());
    }
    setNeedsDisplay();
}

void KesTextField::setMouseOver(bool over)
{
    m_mouseOver = over;
    setNeedsDisplay();
}

// Shared by the highlight, the cursor rectangle and the tracking area. Bounds of 100 by 20 at the
// origin give {2, 1, 98, 16}: inset on the left, flush with the right edge.
cg::Rect KesTextField::tightTrackingRect() const
{
    const cg::Rect b = bounds();
    return cg::Rect(b.minX() + 2, b.minY() + 1, b.width() - 2, b.height() - 4);
}

KesCursorPtr KesTextField::resizeCursor() const { return m_dragHorizontal ? cursorResizeHorizontal() : cursorResizeVertical(); }

void KesTextField::mouseDown(const KesPlatformEvent &event)
{
    const cg::Point p0 = KesEventMouseLocationInView(event, this);
    m_isTracking = true;
    KesBindingDelegate *delegate = kes::kestor_delegateForBinding(*this, NSValueBinding);
    if (delegate) delegate->controlDidBeginTracking(this);
    const bool wasEditing = isEditing();
    if (!wasEditing) endEditing();
    // Start value and step are fixed at the press. Each move is measured from there, so returning
    // the pointer restores the start value, and modifier keys changed during the drag have no
    // effect.
    const double start = m_value;
    const double fixedStep = step();
    // A cursor pushed here is the one popped at the end: another view's stays.
    const bool pushed = m_canChangeValueWithMouse;
    if (pushed) KesCursor::push(resizeCursor());

    const double sign = m_invertVerticalDrag ? -1 : 1;
    const KesPlatformEvent last = KesEventTrackMouseDragging([&](const KesPlatformEvent &tracked) {
        const cg::Point p = KesEventMouseLocationInView(tracked, this);
        // Whole points count as steps: from 5 with step 0.5, a horizontal drag 6 points to the
        // right gives 8.
        const double offset = m_dragHorizontal ? -KesRound(p0.x - p.x) : KesRound(p0.y - p.y);
        // Not clamped here, so overshoot must be retraced: from 8 with step 1 and maximum 10, 5
        // points reach 13 and store 10, and coming back 2 still stores 10.
        const double value = start + offset * fixedStep * sign;
        // A mixed field shows one of several values: only a real change is
        // pushed, so a click that starts typing overwrites none of them.
        if (!m_isMultiple || !KesEqual(clampToValidValue(value), m_value)) updateDoubleValue(value);
        return true;
    });

    // Raised before becomeFirstResponder below, which would otherwise refuse if the button still
    // counts as down.
    m_canRespond = true;
    m_isTracking = false;
    if (delegate) delegate->controlDidEndTracking(this);
    // A changed value is sent once more after the delegate has heard the end of tracking, so the
    // final value also arrives outside the drag.
    if (!KesEqual(m_value, start)) updateDoubleValue(m_value);
    const cg::Point end = KesEventMouseLocationInView(last, this);
    // Decided by where the press ended: released outside the bounds, the field opens no editor.
    if (bounds().contains(end) && !wasEditing) becomeFirstResponder();
    m_mouseOver = !bounds().contains(p0);
    if (pushed) KesCursor::pop();
    invalidateCursorRects();
    m_canRespond = false;
    setNeedsDisplay();
}

// Returning false tells the editor that the field did not handle the command. The longer selector
// names are what the arrows send with Shift or Option held; step() reads those keys again for the
// size.
bool KesTextField::controlTextViewDoCommandBySelector(const char *selector)
{
    if (!m_canChangeValueWithMouse || !isEnabled()) return false;
    static const char *const up[] = {"moveUp:", "moveUpAndModifySelection:", "moveBackward:", "moveParagraphBackwardAndModifySelection:"};
    static const char *const down[] = {"moveDown:", "moveDownAndModifySelection:", "moveForward:", "moveParagraphForwardAndModifySelection:"};
    double direction = 0;
    for (const char *name : up)
        if (std::strcmp(selector, name) == 0) direction = 1;
    for (const char *name : down)
        if (std::strcmp(selector, name) == 0) direction = -1;
    if (direction == 0) return false;
    // Steps from the stored value, not from the editor's text, so typing not yet committed is
    // replaced below.
    updateDoubleValue(m_value + direction * step());
    if (KesTextFieldEditor *editor = fieldEditor(); editor && isEditing()) {
        editor->setString(stringValue());
        editor->selectAll();
    }
    return true;
}

// Losing the focus ends the edit and hides the editor, so a shown editor is an edit under way.
bool KesTextField::isEditing() const
{
    const KesTextFieldEditor *editor = fieldEditor();
    // isHidden() rather than isVisible(): an editor inside a window that is not on screen still
    // counts as an edit under way.
    return editor && !editor->isHidden();
}

bool KesTextField::isMouseButtonDown() const { return QGuiApplication::mouseButtons() != Qt::NoButton; }

bool KesTextField::acceptsFirstResponder() const { return !isMouseButtonDown() || m_canRespond; }

bool KesTextField::becomeFirstResponder()
{
    // Set before the acceptance test, so it stays raised even when the focus is refused.
    m_wantsSelectAll = true;
    if (!acceptsFirstResponder()) return false;
    // An edit already under way only gets the focus back; beginning again would hand the editor
    // stringValue() in place of the text typed so far.
    if (!isEditing()) beginEditing();
    else fieldEditor()->setFocus(Qt::OtherFocusReason);
    if (isEnabled()) m_canRespond = m_canChangeValueWithMouse;
    return true;
}

void KesTextField::beginEditing()
{
    KesTextFieldCell *own = textFieldCell();
    if (!own) return;
    own->selectWithFrame(*own->fieldEditorForView(this), stringValue());
    // The repaint matters because drawRect leaves out the text while the editor shows it.
    setNeedsDisplay();
}

// Writes the stored value back as text, so the editor shows what was accepted: text read as 250
// under a maximum of 100 is stored and sent as 100.
void KesTextField::commitEditing()
{
    KesTextFieldEditor *editor = fieldEditor();
    if (!editor) return;
    updateDoubleValue(valueForTypedString(editor->string()));
    editor->setString(stringValue());
}

void KesTextField::endEditing()
{
    // Passing this test also guarantees that the cell and its editor exist, so the next line needs
    // no null checks.
    if (!isEditing()) return;
    textFieldCell()->endEditing(*fieldEditor());
    m_canRespond = false;
    invalidateCursorRects();
    setNeedsDisplay();
}

void KesTextField::focusInEvent(QFocusEvent *event)
{
    KesPlatformControl::focusInEvent(event);
    // The key-view loop brought the focus here: the editor takes it over.
    becomeFirstResponder();
}

void KesTextField::keyPressEvent(QKeyEvent *event)
{
    // Raised before the base class handles the key, so that a focus change it causes is accepted;
    // keyReleaseEvent lowers it.
    if (m_canChangeValueWithMouse && isEnabled()) m_canRespond = true;
    KesPlatformControl::keyPressEvent(event);
}

void KesTextField::keyReleaseEvent(QKeyEvent *event)
{
    KesPlatformControl::keyReleaseEvent(event);
    m_canRespond = false;
}

void KesTextField::viewDidChangeBackingProperties()
{
    // The field draws itself at the window's device pixel ratio and has no layers of its own.
    setNeedsDisplay();
}

void KesTextField::resetCursorRects()
{
    addCursorRect(tightTrackingRect(), m_canRespond || isEditing() ? KesCursorAdditions::kestorCursorIBeamWhite() : resizeCursor());
}

void KesTextField::updateTrackingArea()
{
    // The area holds a fixed rectangle, so each resize must remove the old one first or areas
    // would pile up.
    removeTrackingAreasWithTag(kesTextFieldTrackingTag);
    addTrackingArea({tightTrackingRect(), KesTrackingMouseEnteredAndExited | KesTrackingActiveInActiveApp | KesTrackingAssumeInside,
                     kesTextFieldTrackingTag});
}

void KesTextField::resizeEvent(QResizeEvent *event)
{
    KesPlatformControl::resizeEvent(event);
    updateTrackingArea();
}

void KesTextField::mouseEntered(const KesPlatformEvent &, int trackingTag)
{
    if (trackingTag != kesTextFieldTrackingTag) return;
    setMouseOver(true);
    if (isEnabled() && !isEditing()) invalidateCursorRects();
}

void KesTextField::mouseExited(const KesPlatformEvent &, int trackingTag)
{
    if (trackingTag != kesTextFieldTrackingTag) return;
    setMouseOver(false);
}

void KesTextField::drawRect(cg::Context &context, const cg::Rect &)
{
    // Saved and restored so that the half alpha of a disabled field does not leak into later
    // drawing.
    context.saveGState();
    context.setAlpha(isEnabled() ? 1.0 : 0.5);
    KesArtContext art(context, isFlipped());
    const bool editing = isEditing();
    if (editing || m_mouseOver) {
        art.setFill(KesInspectorArtSheet::textFieldFocus());
        art.fill(*KesArtRoundedRect(tightTrackingRect(), 3));
    }
    if (!editing) {
        const cg::Rect b = bounds();
        const KesTextFieldCell *own = textFieldCell();
        const cg::RGBA color = own ? own->textColor() : KesInspectorArtSheet::accentColor()->rgba();
        const ct::AttributedString text(stringValue(), m_font, color);
        ct::AttributedStringDrawInRect(context, text, cg::Rect(b.minX() + 4, b.minY() - 1, b.width() - 4, b.height()), isFlipped());
    }
    context.restoreGState();
}
