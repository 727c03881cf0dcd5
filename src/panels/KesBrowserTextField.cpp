#include "panels/KesBrowserTextField.h"

#include "panels/KesBrowserTableCellView.h"

#include "artwork/KesArtColor.h"
#include "artwork/KesArtContext.h"
#include "artwork/KesInspectorArtSheet.h"
#include "panels/core/KesBrowserController.h"
#include "platform/core/KesFormat.h"
#include "platform/core/KesInstalled.h"
#include "platform/text/CTAttributedString.h"
#include "platform/ui/KesBeepSink.h"

#include <algorithm>

class KesBrowserTextField::Ending final : public KesControlTextEditingDelegate {
public:
    explicit Ending(KesBrowserTextField &field) : m_field(field) {}
    void controlTextDidEndEditing(KesNameTextField *) override { m_field.renamingEnded(); }

private:
    KesBrowserTextField &m_field;
};

// The editor keeps the text where the shown name stands: 2 points left of
// the field and 1 up (its own margins take that back), over the part of the
// field in view, 2 points short of its end.
class KesBrowserTextField::EditorCell final : public KesNameTextFieldCell {
public:
    cg::Rect editorFrame() const override
    {
        const auto *field = static_cast<const KesBrowserTextField *>(controlView());
        if (!field) return {};
        const double width = field->m_visibleWidth > 0 ? std::min(field->bounds().width(), field->m_visibleWidth) : field->bounds().width();
        return cg::Rect(-2, -1, width, 25);
    }
};

KesBrowserTextField::KesBrowserTextField(QWidget *parent) : KesNameTextField(parent), m_ending(std::make_shared<Ending>(*this))
{
    setCell(std::make_unique<EditorCell>());
    awakeFromNib();
    setDelegate(m_ending);
    // Showing only: the row takes the pointer until a rename begins.
    setEditable(false);
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
}

QString KesBrowserTextField::notAvailableMessage(const QString &typed)
{
    return KesFormat("The name \"%@\" is not available. Renamed to next available name", typed);
}

void KesBrowserTextField::setItem(KesBrowserItem *item)
{
    // A rename under way stays with the item it began on, even if the row is handed on meanwhile.
    if (!m_isRenaming) m_item = item;
}

void KesBrowserTextField::setBrowserDelegate(KesBrowserController *controller)
{
    if (!m_isRenaming) m_controller = controller;
}

void KesBrowserTextField::setVisibleWidth(double width)
{
    if (width == m_visibleWidth) return;
    m_visibleWidth = width;
    setNeedsDisplay();
}

void KesBrowserTextField::beginEditing()
{
    if (m_isRenaming) return;
    if (!m_item || !m_controller || !m_controller->isNameEditableForItem(m_item)) {
        if (const auto beeps = KesInstalled<KesBeepSink>::current()) beeps->beep();
        return;
    }
    m_isRenaming = true;
    m_renamedItem = m_item->shared_from_this();
    m_shownToolTip.clear();
    m_lastStringValue = stringValue();
    m_lastWidth = width();
    // Over the eye, to the cell's end.
    if (const QWidget *superview = parentWidget()) resize(std::max(0, superview->width() - x() - 1), height());
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    // Row views let the pointer through to their outline; the open editor takes it (the caret, a selection).
    if (m_rowView) m_rowView->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    raise();
    setEditable(true);
    KesNameTextField::beginEditing();
}

bool KesBrowserTextField::controlTextViewDoCommandBySelector(const char *selector)
{
    if (qstrcmp(selector, "insertNewline:") == 0) {
        commitEditing();
        endEditing();
        return true;
    }
    if (qstrcmp(selector, "cancelOperation:") == 0) {
        abortEditing();
        return true;
    }
    return false;
}

void KesBrowserTextField::abortEditing()
{
    m_isAborting = true;
    endEditing();
    m_isAborting = false;
}

void KesBrowserTextField::renamingEnded()
{
    if (!m_isRenaming) return;
    // Back to showing: not editable, as wide as before, under the eye again.
    m_isRenaming = false;
    const std::shared_ptr<KesBrowserItem> renamed = std::move(m_renamedItem);
    setEditable(false);
    resize(int(m_lastWidth), height());
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    if (m_rowView) m_rowView->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    lower();
    if (m_isAborting) {
        setStringValue(m_lastStringValue);
        if (m_didEnd) m_didEnd();
        return;
    }
    const QString typed = stringValue();
    if (typed != m_lastStringValue && m_controller && renamed) {
        KesBrowserItem *const item = renamed.get();
        m_controller->nameForItemHasChangedTo(item, typed);
        // The rename ran at once: the row now shows the name the document took.
        if (item->name() != typed && item->name() != m_lastStringValue) {
            m_shownToolTip = notAvailableMessage(typed);
            showToolTip(m_shownToolTip);
        }
    }
    if (m_didEnd) m_didEnd();
}

void KesBrowserTextField::drawRect(cg::Context &context, const cg::Rect &)
{
    const cg::Rect bounds = this->bounds();
    // What is in view: the whole field while renaming, the part before the eye otherwise.
    const double inView = m_visibleWidth > 0 ? std::min(bounds.width(), m_visibleWidth) : bounds.width();
    context.saveGState();
    context.setAlpha(isEnabled() ? 1.0 : 0.5);
    KesArtContext art(context, isFlipped());
    if (isEditing()) {
        // The editor draws the text above the focus colour.
        art.setFill(KesInspectorArtSheet::textFieldFocus());
        art.fill(*KesArtRoundedRect(cg::Rect(0, 0, std::max(0.0, inView - 1), bounds.height()), 3));
    } else {
        cg::Rect name(0, 0, bounds.width(), bounds.height());
        if (m_visibleWidth > 0) name.size.width = std::min(name.size.width, m_visibleWidth - KesBrowserTableCellView::eyeWidth - 1);
        if (name.size.width > 0) {
            const ct::AttributedString text(stringValue(), ct::SystemFontOfSize(11), KesArtColor::white()->rgba());
            const double textHeight = ct::AttributedStringBoundingSize(text, name.size.width).height;
            const cg::Rect textRect(name.origin.x + 2, name.origin.y + (name.size.height - textHeight) / 2 - 1, name.size.width - 4, textHeight);
            art.save();
            art.clipToRect(name);
            art.drawText(text, textRect, name);
            art.restore();
        }
    }
    context.restoreGState();
}
