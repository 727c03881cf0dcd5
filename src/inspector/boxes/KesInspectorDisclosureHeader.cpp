/*
 * Turns one bit of the document's open sections into a button state, and a click on that button
 * into a command about the same bit. The bit and the rule for showing the header are looked up by
 * class name in a shared table, so a subclass adds little more than its title. The button is
 * refreshed from the settings at each context.
 */
#include "inspector/boxes/KesInspectorDisclosureHeader.h"

#include "controls/buttons/KesSectionButton.h"
#include "editor/KesSingleEventStream.h"
#include "editor/KesSystemEvent.h"
#include "inspector/KesInspectorBoxView.h"
#include "platform/core/NSScalars.h"

KesInspectorDisclosureHeader::KesInspectorDisclosureHeader()
{
    // The name registered here is the one buildView gives the button as its action; if the two
    // differ, clicks do not reach the handler.
    addAction(QStringLiteral("sectionButtonClicked:"),
              [this](QObject *sender) { sectionButtonClicked(dynamic_cast<KesSectionButton *>(sender)); });
}

const KesInspectorSectionHeaderEntry &KesInspectorDisclosureHeader::entry() const
{
    // className() is that of the concrete subclass, so each subclass needs its own row in the
    // table; without one the assertion below fails.
    const KesInspectorSectionHeaderEntry *found = KesInspectorSectionHeaders::entryForClass(className());
    KES_ASSERT(found != nullptr);
    return *found;
}

KesSectionButton *KesInspectorDisclosureHeader::sectionButton() const { return m_sectionButton; }

KesDisclosedSection KesInspectorDisclosureHeader::bit() const { return entry().bit; }

bool KesInspectorDisclosureHeader::isCompatibleWithObject(const KesObjectPtr &object, const KesContext *context) const
{
    // The rule is judged against a context, so without one the header fits no object.
    return context && KesInspectorSectionHeaders::accepts(entry().rule, object, *context);
}

void KesInspectorDisclosureHeader::setContext(const KesContextPtr &context)
{
    KesInspectorBox::setContext(context);
    if (m_sectionButton && context) m_sectionButton->setState(KesInspectorSectionHeaders::isOpen(bit(), *context->settings()) ? 1 : 0);
}

void KesInspectorDisclosureHeader::sectionButtonClicked(KesSectionButton *sender)
{
    // A null sender, which is also what the cast in the constructor yields for another type of
    // object, falls back to the header's own button.
    KesSectionButton *button = sender ? sender : m_sectionButton.data();
    if (!button) return;
    // The state is read as it stands after the click: 1 means the user has just opened the
    // section, so the command is the disclosing one. The open sections themselves are not changed
    // here.
    const long command = KesInspectorSectionHeaders::commandForClick(button->state() == 1);
    const KesMutableSystemEventPtr event = KesSystemEvent::eventWithCommand(command, ns::Number::numberWithUnsignedInteger(bit()));
    processEventStream(KesSingleEventStream::eventStreamWithEvent(event));
}

KesInspectorBoxView *KesInspectorDisclosureHeader::buildView()
{
    auto *view = new KesInspectorBoxView;
    view->setFrame(cg::Rect(0, 0, 180, 28));
    m_sectionButton = new KesSectionButton(view);
    m_sectionButton->setFrame(cg::Rect(0, 0, 180, 28));
    m_sectionButton->setTitle(title());
    m_sectionButton->setAction(QStringLiteral("sectionButtonClicked:"));
    m_sectionButton->setTarget(actionTarget());
    m_sectionButton->awakeFromNib();
    return view;
}
