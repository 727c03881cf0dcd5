/*
 * Shows the selection's folded name and turns a finished edit into a rename. The order matters in
 * controlTextDidEndEditing: the typed text is saved first, the renamer then runs and the field may
 * be refreshed under it, and only afterwards is the shown name compared with the saved one to
 * decide on a help tag.
 */
#include "inspector/boxes/KesInspectorNameBox.h"

#include "commands/KesRenamer.h"
#include "controls/core/KesValueTransformers.h"
#include "inspector/KesInspectorBoxLayout.h"
#include "inspector/KesInspectorBoxView.h"
#include "inspector/core/KesInspectorNames.h"
#include "navigators/KesLayerNavigator.h"
#include "platform/core/NSScalars.h"

namespace {

// Return ends the edit, as leaving the field does: the name goes at once.
class KesInspectorNameField final : public KesNameTextField {
public:
    using KesNameTextField::KesNameTextField;
    // Only the newline command is taken over; the rest keep the base behaviour. Returning true
    // reports the command as handled.
    bool controlTextViewDoCommandBySelector(const char *selector) override
    {
        if (qstrcmp(selector, "insertNewline:") != 0) return KesNameTextField::controlTextViewDoCommandBySelector(selector);
        commitEditing();
        endEditing();
        return true;
    }
};

} // namespace

void KesInspectorNameBox::setContext(const KesContextPtr &context)
{
    KesInspectorBox::setContext(context);
    if (!m_textField) return;
    const KesMultivaluePtr names = multiName();
    const bool mixed = names->kind() == KesMultivalueKind_Mixed;
    m_textField->setFont(KesMultipleToFontValueTransformer::fontForMultiple(ns::num(mixed)));
    m_textField->setTextColor(KesMultipleToColorValueTransformer::colorForMultiple(ns::num(mixed))->rgba());
    m_textField->setStringValue(shownName(KesInspectorNames::text(names)));
    m_textField->setDelegate(std::dynamic_pointer_cast<KesControlTextEditingDelegate>(actionTarget()));
    // The transition editor only blocks typing, while differing names disable the field altogether
    // further down.
    m_textField->setEditable(!isInTransitionEditor());
    // Not editable in the transition editor, the name can still be selected and copied.
    m_textField->setSelectable(true);
    m_textField->setEnabled(!mixed);
}

void KesInspectorNameBox::controlTextDidEndEditing(KesNameTextField *field)
{
    // Ignores a null field and the end of an edit in some other field.
    if (!field || field != m_textField) return;
    const KesNavigatorPtr navigator = renamedNavigator();
    const QString typed = field->stringValue();
    const KesMultivaluePtr names = multiName();
    // Leaving the field with its name unchanged must not send a rename. Only a single value
    // counts: with mixed names the text is just the first of them, so equality proves nothing.
    if (names->kind() == KesMultivalueKind_Single && KesInspectorNames::text(names) == typed) return;
    const auto layer = std::dynamic_pointer_cast<const KesLayerNavigator>(navigator);
    // Settled before the rename, since a pending question means the field may still show the old
    // name afterwards, which must not be taken for a refused name.
    const bool asks = layer && layer->hasRebuildTransition();
    const std::shared_ptr<KesContextBridge> self = std::dynamic_pointer_cast<KesContextBridge>(actionTarget());
    // The callback may run after the box is gone; a weak pointer neither keeps the box alive nor
    // leaves a dangling one.
    const std::weak_ptr<KesActionTarget> weak = actionTarget();
    KesRenamer::renameNavigator(navigator, typed, self, view()->window(), [weak](bool sent) {
        // A question closed without an answer: the field shows the name again.
        if (sent) return;
        // Setting the box's present context again rewrites the field from the model. The qualified
        // call gets the inspector box's context, not the bridge's override of the same name.
        if (const auto box = std::dynamic_pointer_cast<KesInspectorNameBox>(weak.lock())) box->setContext(box->KesInspectorBox::context());
    });
    // The rename may have replaced the text or destroyed the field. If Logo was typed and the
    // field now shows Logo 2, the tag speaks of Logo, the name that was refused.
    if (asks || !m_textField || m_textField->stringValue() == typed) return;
    m_shownToolTip = KesInspectorNames::notAvailableMessage(typed);
    m_textField->showToolTip(m_shownToolTip);
}

KesInspectorBoxView *KesInspectorNameBox::buildView()
{
    KesInspectorBoxView *view = KesInspectorBoxLayout::boxView(34);
    m_textField = new KesInspectorNameField(view);
    m_textField->setCell(std::make_unique<KesNameTextFieldCell>());
    m_textField->setFrame(cg::Rect(5, 4, KesInspectorBoxLayout::boxWidth - 10, 26));
    m_textField->awakeFromNib();
    return view;
}
