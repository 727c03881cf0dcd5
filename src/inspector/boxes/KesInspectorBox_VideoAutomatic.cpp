/*
 * Drives the playback settings of automatic videos on one side, fill or stroke, chosen at
 * construction. Looping goes by hand in both directions: setContext folds the layers' values into
 * the pop-up, and a pick returns through performMenuAction as an attribute event. The five text
 * fields take no part in that path, because buildView binds them to attribute names and setContext
 * never touches them.
 */
#include "inspector/boxes/KesInspectorBox_VideoAutomatic.h"

#include "controls/buttons/KesAttributePopUpButton.h"
#include "controls/text/KesAttributeTextField.h"
#include "editor/KesSingleEventStream.h"
#include "editor/KesSystemEvent.h"
#include "inspector/KesInspectorBoxLayout.h"
#include "inspector/KesInspectorBoxView.h"
#include "inspector/core/KesInspectorVideos.h"
#include "platform/core/NSScalars.h"
#include "styles/KesPaintVideo.h"

bool KesInspectorBox_VideoAutomatic::isCompatibleWithObject(const KesObjectPtr &object, const KesContext *) const
{
    return KesInspectorVideos::showsVideoOfKind(object, m_isFill, KesVideoKind_Automatic);
}

void KesInspectorBox_VideoAutomatic::setContext(const KesContextPtr &context)
{
    KesInspectorBox::setContext(context);
    // Before the view is built, or after it is destroyed, there is no pop-up to fill.
    if (!m_isLoopingButton) return;
    const KesMultivaluePtr looping = KesInspectorVideos::looping(selectedLayers(), m_isFill);
    if (looping->kind() == KesMultivalueKind_Mixed) {
        // No item stands for a mix, so none stays selected and the title is written directly; the
        // flag must be cleared again below once the layers agree.
        m_isLoopingButton->selectItem(nullptr);
        m_isLoopingButton->setTitle(QStringLiteral("Multiple"));
        m_isLoopingButton->setIsMultiple(true);
        return;
    }
    const auto number = kes_cast<ns::Number>(looping->value());
    // A missing number counts as false and selects tag 0, Plays Once; a true value selects tag 1,
    // Loops.
    m_isLoopingButton->selectItemWithTag(number && number->boolValue() ? 1 : 0);
    m_isLoopingButton->setTitle(m_isLoopingButton->titleOfSelectedItem());
    m_isLoopingButton->setIsMultiple(false);
}

void KesInspectorBox_VideoAutomatic::isLoopingChanged(long tag)
{
    // The tag becomes a boolean, 0 for false and anything else for true, and the attribute's name
    // carries the side, so the same code serves fill and stroke.
    processEventStream(KesSingleEventStream::eventStreamWithEvent(KesSystemEvent::eventWithAttributeName(
        KesInspectorVideos::attributeName(m_isFill, QStringLiteral("videoIsLooping")), ns::Number::numberWithBool(tag != 0))));
}

void KesInspectorBox_VideoAutomatic::performMenuAction(const QString &action, QAction &item)
{
    // The name must match the one given to the pop-up in buildView; other actions are ignored.
    if (action == QLatin1String("isLoopingChanged:")) isLoopingChanged(KesMenuItemTag(item));
}

// Joins the side to the word and binds the field to the result: videoSpeed on the fill side
// becomes fill_videoSpeed. A misspelt word would still compile, as it is only a string.
void KesInspectorBox_VideoAutomatic::setupTextField(KesAttributeTextField *field, const QString &word)
{
    KesInspectorBoxLayout::bindField(field, *this, KesInspectorVideos::attributeName(m_isFill, word));
}

KesInspectorBoxView *KesInspectorBox_VideoAutomatic::buildView()
{
    using namespace KesInspectorBoxLayout;
    // Three rows, each 40 high, start at 5, 50 and 95 with gaps of 5, which gives the height: 95 +
    // 40 + 5 = 140.
    KesInspectorBoxView *view = boxView(140);
    m_isLoopingButton = popUp(view, cg::Rect(5, 95, boxWidth - 10, 40), QStringLiteral("Looping"),
                              {{QStringLiteral("Plays Once"), 0}, {QStringLiteral("Loops"), 1}}, QStringLiteral("isLoopingChanged:"),
                              std::dynamic_pointer_cast<KesMenuActionTarget>(actionTarget()));
    // The fields are made with an empty attribute name and get their binding from setupTextField
    // further down, so a new field needs both steps.
    m_speedTextField = field(view, cg::Rect(5, 50, 55, 40), QStringLiteral("Speed"), *this, QString(), percentFormatter(true));
    m_delayTextField = field(view, cg::Rect(62, 50, 55, 40), QStringLiteral("Delay"), *this, QString(), pointFormatter(true));
    m_volumeTextField = field(view, cg::Rect(120, 50, 55, 40), QStringLiteral("Volume"), *this, QString(), percentFormatter(true));
    m_trimStartTextField = field(view, cg::Rect(5, 5, 80, 40), QStringLiteral("Trim Start"), *this, QString(), pointFormatter(true));
    m_trimEndTextField = field(view, cg::Rect(95, 5, 80, 40), QStringLiteral("Trim End"), *this, QString(), pointFormatter(true));
    setupTextField(m_speedTextField, QStringLiteral("videoSpeed"));
    setupTextField(m_delayTextField, QStringLiteral("videoDelay"));
    setupTextField(m_trimStartTextField, QStringLiteral("videoTrimStart"));
    setupTextField(m_trimEndTextField, QStringLiteral("videoTrimEnd"));
    setupTextField(m_volumeTextField, QStringLiteral("videoVolume"));
    return view;
}
