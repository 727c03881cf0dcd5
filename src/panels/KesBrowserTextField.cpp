#include "panels/KesBrowserTextField.h"

#include "artwork/KesArtContext.h"
#include "artwork/KesInspectorArtSheet.h"
#include "panels/core/KesBrowserController.h"
#include "platform/core/KesFormat.h"
#include "platform/core/KesInstalled.h"
#include "platform/ui/KesBeepSink.h"

class KesBrowserTextField::Ending final : public KesControlTextEditingDelegate {
public:
    explicit Ending(KesBrowserTextField &field) : m_field(field) {}
    void controlTextDidEndEditing(KesNameTextField *) override { m_field.renamingEnded(); }

private:
    KesBrowserTextField &m_field;
};

KesBrowserTextField::KesBrowserTextField(QWidget *parent) : KesNameTextField(parent), m_ending(std::make_shared<Ending>(*this))
{
    setCell(std::make_unique<KesNameTextFieldCell>());
    awakeFromNib();
    setDelegate(m_ending);
    hide();
}

QString KesBrowserTextField::notAvailableMessage(const QString &typed)
{
    return KesFormat("The name \"%@\" is not available. Renamed to next available name", typed);
}

void KesBrowserTextField::beginRenaming(KesBrowserItem *item, KesBrowserController *controller, const cg::Rect &frame)
{
    if (!item || !controller || !controller->isNameEditableForItem(item)) {
        if (const auto beeps = KesInstalled<KesBeepSink>::current()) beeps->beep();
        return;
    }
    m_item = item;
    m_controller = controller;
    m_isRenaming = true;
    m_shownToolTip.clear();
    m_lastStringValue = item->name();
    setStringValue(m_lastStringValue);
    setFrame(frame);
    show();
    raise();
    beginEditing();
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
    m_isRenaming = false;
    if (m_isAborting) {
        setStringValue(m_lastStringValue);
        m_item = nullptr;
        hide();
        if (m_didEnd) m_didEnd();
        return;
    }
    const QString typed = stringValue();
    KesBrowserItem *const item = m_item;
    m_item = nullptr;
    if (typed != m_lastStringValue && m_controller && item) {
        m_controller->nameForItemHasChangedTo(item, typed);
        // The rename ran at once: the row now shows the name the document took.
        if (item->name() != typed && item->name() != m_lastStringValue) {
            m_shownToolTip = notAvailableMessage(typed);
            showToolTip(m_shownToolTip);
        }
    }
    hide();
    if (m_didEnd) m_didEnd();
}

void KesBrowserTextField::drawRect(cg::Context &context, const cg::Rect &dirtyRect)
{
    if (isEditing()) {
        KesArtContext art(context, isFlipped());
        art.setFill(KesInspectorArtSheet::textFieldFocus());
        art.fill(*KesArtRoundedRect(visualBounds(), 3));
        return;
    }
    KesNameTextField::drawRect(context, dirtyRect);
}
