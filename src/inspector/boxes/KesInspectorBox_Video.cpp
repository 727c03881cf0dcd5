/*
 * Shows and edits one choice, the playback kind, for the fill or the stroke side, fixed for the
 * life of the box by m_isFill. The selected layers' kinds are folded into the pop-up at each
 * context, and a pick comes back by action name and leaves as a command carrying replacement
 * styles. The menu's tags are the kind numbers themselves, so the menu, the reading and the
 * sending must agree on them.
 */
#include "inspector/boxes/KesInspectorBox_Video.h"

#include "controls/buttons/KesAttributePopUpButton.h"
#include "editor/KesSingleEventStream.h"
#include "editor/KesSystemEvent.h"
#include "inspector/KesInspectorBoxLayout.h"
#include "inspector/KesInspectorBoxView.h"
#include "inspector/core/KesInspectorVideos.h"
#include "model/KesCommand.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"

bool KesInspectorBox_Video::isCompatibleWithObject(const KesObjectPtr &object, const KesContext *) const
{
    return KesInspectorVideos::showsKind(object, m_isFill);
}

void KesInspectorBox_Video::setContext(const KesContextPtr &context)
{
    KesInspectorBox::setContext(context);
    // The pointer is null until buildView has run and again once the widget is destroyed; the base
    // has already taken the context by then.
    if (!m_kindButton) return;
    const KesMultivaluePtr kinds = KesInspectorVideos::kinds(selectedLayers(), m_isFill);
    if (kinds->kind() == KesMultivalueKind_Mixed) {
        // With kinds 0 and 1 both selected no single item is right, so the selection is cleared
        // and the title is set by hand.
        m_kindButton->selectItem(nullptr);
        m_kindButton->setTitle(QStringLiteral("Multiple"));
        m_kindButton->setIsMultiple(true);
        return;
    }
    const auto number = kes_cast<ns::Number>(kinds->value());
    // Without a number the tag falls back to 0, the Automatic item; a number 1 selects Manual.
    m_kindButton->selectItemWithTag(number ? long(number->integerValue()) : 0);
    m_kindButton->setTitle(m_kindButton->titleOfSelectedItem());
    m_kindButton->setIsMultiple(false);
}

void KesInspectorBox_Video::kindChanged(long tag)
{
    // The side decides both the styles built here and the command below, so the two must use the
    // same flag.
    const std::vector<KesObjectPtr> styles = KesInspectorVideos::stylesSwitchedToKind(selectedLayers(), m_isFill, tag);
    processEventStream(
        KesSystemEvent::eventWithCommand(m_isFill ? KesCommand_ApplyFill : KesCommand_ApplyStroke, ns::Array::arrayWithObjects(styles))->stream());
}

void KesInspectorBox_Video::performMenuAction(const QString &action, QAction &item)
{
    if (action == QLatin1String("kindChanged:")) kindChanged(KesMenuItemTag(item));
}

KesInspectorBoxView *KesInspectorBox_Video::buildView()
{
    using namespace KesInspectorBoxLayout;
    KesInspectorBoxView *view = boxView(50);
    m_kindButton = popUp(view, cg::Rect(5, 5, boxWidth - 10, 40), QStringLiteral("Playback"),
                         {{QStringLiteral("Automatic"), 0}, {QStringLiteral("Manual"), 1}}, QStringLiteral("kindChanged:"),
                         std::dynamic_pointer_cast<KesMenuActionTarget>(actionTarget()));
    return view;
}
