/*
 * Implements a name field that draws its own text and lends the editing to an editor cached in its
 * cell. An edit starts with a press, which fills, shows and focuses the editor; commitEditing then
 * sends a changed text to the binding or the action, and endEditing hides the editor without
 * reading it, so a commit has to come first. m_editorShown and m_editorTypes carry the state
 * between these steps. Hit testing, the cursor, hover tracking and the widget's mask share one
 * inset rectangle, visualBounds.
 */
#include "controls/text/KesNameTextField.h"

#include "artwork/KesArtContext.h"
#include "artwork/KesArtSheet.h"
#include "artwork/KesInspectorArtSheet.h"
#include "artwork/KesInspectorArtSheetDrawings.h"
#include "foundation/NSKeyValueBinding+Kestor.h"
#include "platform/core/KesAssert.h"
#include "platform/core/NSScalars.h"
#include "platform/graphics/CGContext.h"
#include "platform/ui/NSCursor+KestorAdditions.h"

#include <QtGui/QRegion>

namespace {
// Marks this field's own tracking area, so that it can be replaced, and its events told apart,
// without touching others.
constexpr int kesNameFieldTrackingTag = 0x7e2a;

QColor kesNameFieldQColor(cg::RGBA c) { return QColor::fromRgbF(float(c.r), float(c.g), float(c.b), float(c.a)); }
} // namespace

KesControlTextEditingDelegate::~KesControlTextEditingDelegate() = default;
// Empty defaults let a delegate override only the call it needs.
void KesControlTextEditingDelegate::controlTextDidBeginEditing(KesNameTextField *) {}
void KesControlTextEditingDelegate::controlTextDidEndEditing(KesNameTextField *) {}

// ---- the cell

cg::Rect KesNameTextFieldCell::editorFrame() const
{
    // A field 200 wide gives {3, 4, 192, 25}, which leaves 3 points on the left and 5 on the
    // right.
    const double width = m_controlView ? m_controlView->bounds().width() : 0;
    return cg::Rect(3, 4, width - 8, 25);
}

// The editor is made once per cell and reused for later edits; the view passed in matters only for
// the first call.
KesTextFieldEditor *KesNameTextFieldCell::fieldEditorForView(KesNameTextField *view)
{
    if (!m_cachedFieldEditor) {
        m_cachedFieldEditor = new KesTextFieldEditor(view, view);
        const cg::Rect frame = editorFrame();
        m_cachedFieldEditor->setGeometry(QRect(int(frame.minX()), int(frame.minY()), int(frame.width()), int(frame.height())));
    }
    return m_cachedFieldEditor;
}

void KesNameTextFieldCell::setUpFieldEditorAttributes(KesTextFieldEditor &editor)
{
    // The field's own font and colour, a white caret, no background, selected
    // text black on the accent colour, the line fixed at y 3, 16 high.
    if (m_controlView) editor.setEditorFont(m_controlView->font(), m_controlView->textColor());
    editor.setFixedLine(lineTop, lineHeight);
    editor.setInsertionPointColor(Qt::white);
    editor.setSelectedTextColors(Qt::black, kesNameFieldQColor(KesInspectorArtSheet::accentColor()->rgba()));
    // The frame is worked out again at each set-up, as the cached editor may date from when the
    // field had another width.
    const cg::Rect frame = editorFrame();
    editor.setGeometry(QRect(int(frame.minX()), int(frame.minY()), int(frame.width()), int(frame.height())));
}

// ---- the field

KesNameTextField::KesNameTextField(QWidget *parent) : KesPlatformControl(parent)
{
    // The field itself takes no focus; its editor does, and isEditing relies on that difference.
    setFocusPolicy(Qt::NoFocus);
    setCell(std::make_unique<KesNameTextFieldCell>());
    m_font = KesArtSheet::inspectorFont();
    m_textColor = KesInspectorArtSheet::accentColor()->rgba();
}

KesNameTextField::~KesNameTextField() = default;

void KesNameTextField::awakeFromNib()
{
    KES_ASSERT_TEXT(nameCell() != nullptr, "[self.cell isKindOfClass: [KesNameTextFieldCell class]]",
                    "Object must be of class %@ (is class %@). %@", QStringLiteral("KesNameTextFieldCell"),
                    m_cell ? m_cell->className() : QStringLiteral("nil"), QString());
    setFont(KesArtSheet::inspectorFont());
    setTextColor(KesInspectorArtSheet::accentColor()->rgba());
}

// Null when the cell is of another class or missing; editing then does not start, and there is no
// field editor.
KesNameTextFieldCell *KesNameTextField::nameCell() const { return dynamic_cast<KesNameTextFieldCell *>(m_cell.get()); }

void KesNameTextField::setCell(std::unique_ptr<KesPlainTextFieldCell> cell)
{
    m_cell = std::move(cell);
    // The cell reads the field's width, font and colour through this pointer, so a name cell must
    // be attached before it is used.
    if (KesNameTextFieldCell *name = nameCell()) name->setControlView(this);
}

// The inspector sets the name, its style and the field's flags at each
// update: only a change paints the field again.
void KesNameTextField::setStringValue(const QString &value)
{
    // Compared before the assignment, which would otherwise hide the difference.
    const bool changed = value != m_stringValue;
    m_stringValue = value;
    // A running edit shows the new value at once, in place of what was typed and not yet
    // committed.
    if (isEditing()) fieldEditor()->setString(value);
    if (changed) setNeedsDisplay();
}

void KesNameTextField::setFont(ct::FontRef font)
{
    // Two font objects count as the same when they share the member and the size, so an equal font
    // made anew causes no repaint.
    if (font == m_font || (font && m_font && &font->member() == &m_font->member() && font->size() == m_font->size())) return;
    m_font = std::move(font);
    setNeedsDisplay();
}

void KesNameTextField::setTextColor(cg::RGBA color)
{
    if (color == m_textColor) return;
    m_textColor = color;
    setNeedsDisplay();
}

void KesNameTextField::setPlaceholderString(const QString &placeholder)
{
    m_placeholder = placeholder;
    cg::RGBA color = KesInspectorArtSheet::primaryColor()->rgba();
    // The placeholder is fainter than the primary colour: an alpha of 1 becomes 0.8, and 0.5
    // becomes 0.4.
    color.a *= 0.8;
    // The font and colour are fixed into the text here; a later setFont does not change a
    // placeholder already set.
    m_placeholderText = ct::AttributedString(placeholder, m_font, color);
    setNeedsDisplay();
}

void KesNameTextField::setEditable(bool editable)
{
    if (editable == m_editable) return;
    m_editable = editable;
    // The I-beam's rectangle depends on whether the text can be selected, so it has to be worked
    // out again.
    invalidateCursorRects();
    setNeedsDisplay();
}

void KesNameTextField::setSelectable(bool selectable)
{
    if (selectable == m_selectable) return;
    m_selectable = selectable;
    invalidateCursorRects();
    setNeedsDisplay();
}

// Bounds of 200 by 30 give {2, 5, 196, 20}.
cg::Rect KesNameTextField::visualBounds() const { return bounds().insetBy(2, 5); }

cg::Rect KesNameTextField::titleRect() const
{
    const cg::Rect b = bounds();
    // For bounds of 200 by 30 the text gets {5, 4, 190, 25}.
    return cg::Rect(5, 4, b.width() - 10, b.height() - 5);
}

KesNameTextField *KesNameTextField::hitTest(cg::Point pointInSuperview)
{
    const cg::Point local = convertPointFromView(pointInSuperview, parentWidget());
    // A point in the margin around the visual bounds gives nullptr, although it lies inside the
    // field.
    return visualBounds().contains(local) ? this : nullptr;
}

void KesNameTextField::setIsHovered(bool hovered)
{
    m_isHovered = hovered;
    setNeedsDisplay();
}

bool KesNameTextField::isEditing() const
{
    const KesTextFieldEditor *editor = fieldEditor();
    // A shown editor is not enough: it must also be its window's focus widget, so the field draws
    // its own text again once the focus has moved on.
    return m_editorShown && editor && window()->focusWidget() == editor;
}

KesTextFieldEditor *KesNameTextField::fieldEditor() const
{
    const KesNameTextFieldCell *name = nameCell();
    return name ? name->cachedFieldEditor() : nullptr;
}

void KesNameTextField::beginEditing()
{
    KesNameTextFieldCell *name = nameCell();
    // Does nothing while an editor is up, so a second press does not reset the text being typed.
    if (!name || m_editorShown || !isSelectable()) return;
    KesTextFieldEditor *editor = name->fieldEditorForView(this);
    name->setUpFieldEditorAttributes(*editor);
    editor->setString(m_stringValue);
    // A field that is selectable only lets its text be selected and copied.
    m_editorTypes = m_editable;
    // m_editorTypes keeps the choice made at the start, so a change of the editable flag during
    // the edit does not alter how this one commits or ends.
    editor->setReadOnly(!m_editorTypes);
    editor->setTextInteractionFlags(m_editorTypes ? Qt::TextEditorInteraction : Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Set before the editor is shown and focused, since isEditing reads it and may be asked while
    // those calls run.
    m_editorShown = true;
    editor->show();
    editor->setFocus(Qt::MouseFocusReason);
    editor->selectAll();
    // An edit that only selects is not announced to the delegate; endEditing leaves out its call
    // in the same case.
    if (!m_editorTypes) return setNeedsDisplay();
    if (const auto told = delegate()) told->controlTextDidBeginEditing(this);
    setNeedsDisplay();
}

void KesNameTextField::commitEditing()
{
    const KesTextFieldEditor *editor = fieldEditor();
    if (!editor || !m_editorShown || !m_editorTypes) return;
    const QString typed = editor->string();
    // Pressing Return and then leaving sends one change, not two.
    if (typed == m_stringValue) return;
    // Stored before anything is sent, so that a receiver that sets the same value back finds no
    // change.
    m_stringValue = typed;
    // A binding on the value takes the change alone; the action is sent only without one.
    if (kes::kestor_hasBinding(*this, NSValueBinding))
        kes::kestor_propagateValue(*this, ns::String::string(typed), NSValueBinding);
    else
        sendActionTo(action(), target());
}

void KesNameTextField::endEditing()
{
    KesTextFieldEditor *editor = fieldEditor();
    if (!editor || !m_editorShown) return;
    // Cleared before hiding, because hiding takes the focus away, and a call that comes back here
    // then returns at once.
    m_editorShown = false;
    editor->hide();
    // Told only for an edit that could type, to match the call made at the beginning.
    if (const auto told = m_editorTypes ? delegate() : nullptr) told->controlTextDidEndEditing(this);
    invalidateCursorRects();
    setNeedsDisplay();
}

bool KesNameTextField::controlTextViewDoCommandBySelector(const char *) { return false; }

void KesNameTextField::mouseDown(const KesPlatformEvent &event)
{
    // A disabled but editable field gets past this test, yet cellMouseDown also asks for an
    // enabled one, so no edit starts.
    if (isEnabled() || m_editable) cellMouseDown(event);
}

void KesNameTextField::cellMouseDown(const KesPlatformEvent &)
{
    if (isEnabled() && isSelectable()) beginEditing();
}

void KesNameTextField::resetCursorRects()
{
    // A field whose text cannot be edited or selected keeps the rectangles it has.
    if (!isSelectable() || !isEnabled()) return;
    // The old rectangles go first, so that repeated calls do not pile them up.
    discardCursorRects();
    addCursorRect(visualBounds(), KesCursorAdditions::kestorCursorIBeamWhite());
}

void KesNameTextField::updateTrackingAreas()
{
    removeTrackingAreasWithTag(kesNameFieldTrackingTag);
    addTrackingArea({visualBounds(), KesTrackingMouseEnteredAndExited | KesTrackingActiveInActiveApp | KesTrackingAssumeInside,
                     kesNameFieldTrackingTag});
    // The hover state is taken from the pointer's real position, because a resize can move the
    // area under or away from a pointer that stays still.
    setIsHovered(visualBounds().contains(mouseLocation()));
}

void KesNameTextField::resizeEvent(QResizeEvent *event)
{
    KesPlatformControl::resizeEvent(event);
    // The margins outside the visual bounds take no pointer: Qt gives their presses to the views beneath.
    const cg::Rect visual = visualBounds();
    // A field 4 wide or 10 high has no visual area left after the insets; the mask is then removed
    // instead of being set to an empty region.
    if (visual.width() > 0 && visual.height() > 0)
        setMask(QRegion(int(visual.minX()), int(visual.minY()), int(visual.width()), int(visual.height())));
    else
        clearMask();
    // The tracking area comes from the bounds, so each new size needs a new one.
    updateTrackingAreas();
}

void KesNameTextField::mouseEntered(const KesPlatformEvent &, int trackingTag)
{
    if (trackingTag == kesNameFieldTrackingTag) setIsHovered(true);
}

void KesNameTextField::mouseExited(const KesPlatformEvent &, int trackingTag)
{
    if (trackingTag == kesNameFieldTrackingTag) setIsHovered(false);
}

void KesNameTextField::drawRect(cg::Context &context, const cg::Rect &)
{
    const bool editing = isEditing();
    context.saveGState();
    // Half strength covers the frame and the text alike; the saved state keeps it from reaching
    // later drawing.
    context.setAlpha(isEnabled() && m_editable ? 1.0 : 0.5);
    KesArtContext art(context, isFlipped());
    if (editing) {
        // The editor shows the text.
        KesInspectorArtSheetDrawings::drawName(art, bounds(), QString(), true);
    } else {
        // The drawing gets an empty name in both branches, as the text is drawn separately below.
        // Its last argument lights the frame, by hover here and always while editing.
        KesInspectorArtSheetDrawings::drawName(art, bounds(), QString(), m_isHovered);
        ct::AttributedString text = m_stringValue.isEmpty() ? m_placeholderText : ct::AttributedString(m_stringValue, m_font, m_textColor);
        // Starting from the text's own paragraph style changes only the line breaking and keeps
        // the rest.
        ct::ParagraphStyle paragraph = text.paragraphStyle();
        paragraph.lineBreakMode = ct::LineBreakMode::TruncatingTail;
        text.addParagraphStyle(paragraph);
        ct::AttributedStringDrawInRect(context, text, titleRect(), isFlipped());
    }
    context.restoreGState();
}
