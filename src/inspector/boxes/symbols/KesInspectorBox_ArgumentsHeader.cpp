/*
 * Builds the header row above the arguments and keeps its two buttons in step with the context.
 * The open or closed state is a bit in the context's settings: setContext copies it to the section
 * button, and a click sends a command to change it. Resetting leaves as a command too, so the row
 * itself changes no model.
 */
#include "inspector/boxes/symbols/KesInspectorBox_ArgumentsHeader.h"

#include "editor/KesContext.h"
#include "editor/KesSystemEvent.h"
#include "inspector/KesInspectorBoxView.h"
#include "inspector/core/KesInspectorArgumentValues.h"
#include "model/KesCommand.h"
#include "platform/core/NSScalars.h"

KesInspectorBox_ArgumentsHeader::KesInspectorBox_ArgumentsHeader()
{
    addAction(QStringLiteral("sectionButtonClicked:"), [this](QObject *) { sectionButtonClicked(); });
    addAction(QStringLiteral("resetButtonClicked:"), [this](QObject *) { resetButtonClicked(); });
}

bool KesInspectorBox_ArgumentsHeader::isEqualToBox(const KesInspectorBoxDescription &other) const
{
    return KesInspectorBox::isEqualToBox(other) && other.sectionName() == sectionName();
}

std::vector<KesAttributePtr> KesInspectorBox_ArgumentsHeader::arguments() const
{
    // Without a context a null model is passed on, so the lookup also runs before the first
    // context arrives.
    return KesInspectorArgumentValues::headerArguments(context() ? context()->model() : nullptr);
}

void KesInspectorBox_ArgumentsHeader::setContext(const KesContextPtr &context)
{
    KesInspectorBox::setContext(context);
    // Both buttons are created together in buildView, so this one test also covers the reset
    // button used below.
    if (!m_sectionButton || !context) return;
    const std::uint64_t bit = disclosedSectionType();
    m_sectionButton->setState((context->settings()->disclosedSections() & bit) == bit ? 1 : 0);
    // With every argument at its default there is nothing to reset.
    m_resetArgumentsButton->setHidden(KesInspectorArgumentValues::allDefaults(selectedLayers()));
    m_sectionButton->setShowDisclosureArrow(!arguments().empty());
}

void KesInspectorBox_ArgumentsHeader::setLabel(const QString &label)
{
    // m_sectionButton is set only in buildView, so the view is asked for first; this allows a
    // label to be set before the header is shown.
    view();
    m_sectionButton->setTitle(label);
}

void KesInspectorBox_ArgumentsHeader::sectionButtonClicked()
{
    // Takes the button's state as the one the click has just produced: 1 asks to open the section,
    // 0 asks to close it. A missing button counts as closed.
    const long command = m_sectionButton && m_sectionButton->state() == 1 ? KesCommand_DiscloseSection : KesCommand_CloseSection;
    processEventStream(KesSystemEvent::eventWithCommand(command, ns::Number::numberWithUnsignedInteger(disclosedSectionType()))->stream());
}

void KesInspectorBox_ArgumentsHeader::resetButtonClicked()
{
    processEventStream(KesSystemEvent::eventWithCommand(KesCommand_ResetSymbol)->stream());
}

KesInspectorBoxView *KesInspectorBox_ArgumentsHeader::buildView()
{
    auto *view = new KesInspectorBoxView;
    view->setFrame(cg::Rect(0, 0, 180, 28));
    m_sectionButton = new KesSectionButton(view);
    m_sectionButton->setFrame(cg::Rect(0, 0, 150, 28));
    m_sectionButton->setTitle(QStringLiteral("Arguments"));
    // The action names here and below must equal those registered in the constructor.
    m_sectionButton->setAction(QStringLiteral("sectionButtonClicked:"));
    m_sectionButton->setTarget(actionTarget());
    m_sectionButton->awakeFromNib();
    m_resetArgumentsButton = new KesResetArgumentsButton(view);
    m_resetArgumentsButton->setFrame(cg::Rect(152, 4, 20, 20));
    m_resetArgumentsButton->setAction(QStringLiteral("resetButtonClicked:"));
    m_resetArgumentsButton->setTarget(actionTarget());
    m_resetArgumentsButton->awakeFromNib();
    m_resetArgumentsButton->setToolTip(QStringLiteral("Reset Arguments"));
    return view;
}
