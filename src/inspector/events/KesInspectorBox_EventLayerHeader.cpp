/*
 * Heads a layer's events with the layer's name and an add button. buildView makes both buttons,
 * and only then can setLayerNavigator supply the layer. A click on the add button reaches
 * addButtonClicked through the action registered in the constructor, which passes the navigator on
 * to the events header's menu code. The navigator also counts in box equality, so headers with
 * unequal navigators are different boxes.
 */
#include "inspector/events/KesInspectorBox_EventLayerHeader.h"

#include "editor/KesContext.h"
#include "inspector/KesInspectorBoxView.h"
#include "inspector/events/KesInspectorBox_EventsHeader.h"
#include "model/KesModelSettings.h"
#include "model/KesScene.h"

KesInspectorBox_EventLayerHeader::KesInspectorBox_EventLayerHeader()
{
    // buildView gives the add button this same action string; change both together.
    addAction(QStringLiteral("addButtonClicked:"), [this](QObject *) { addButtonClicked(); });
}

bool KesInspectorBox_EventLayerHeader::isCompatibleWithObject(const KesObjectPtr &object, const KesContext *context) const
{
    // Transition mode rules the card out even when the layer events section is open.
    if (!context || !context->settings() || context->settings()->uiMode() == KesUIMode_Transition) return false;
    const std::uint64_t bit = KesDisclosedSection_LayerEvents;
    return (context->settings()->disclosedSections() & bit) == bit && dynamic_cast<const KesScene *>(object.get());
}

bool KesInspectorBox_EventLayerHeader::isEqualToBox(const KesInspectorBoxDescription &other) const
{
    const auto *header = dynamic_cast<const KesInspectorBox_EventLayerHeader *>(&other);
    if (!KesInspectorBox::isEqualToBox(other) || !header) return false;
    // When either navigator is null, comparing the pointers gives true only if both are, and
    // isEqual is never called through a null pointer.
    if (!m_layerNavigator || !header->m_layerNavigator) return m_layerNavigator == header->m_layerNavigator;
    return m_layerNavigator->isEqual(header->m_layerNavigator.get());
}

void KesInspectorBox_EventLayerHeader::setLayerNavigator(const KesLayerNavigatorPtr &navigator)
{
    KES_ASSERT_TEXT(m_sectionButton != nullptr, "self.sectionButton != nil", "Configuring before outlets are connected");
    m_layerNavigator = navigator;
    // A null navigator, or one without a layer, clears the title instead of leaving the previous
    // layer's name.
    m_sectionButton->setTitle(navigator && navigator->layer() ? navigator->layer()->name() : QString());
}

void KesInspectorBox_EventLayerHeader::addButtonClicked()
{
    KES_ASSERT_TEXT(m_layerNavigator != nullptr, "self.layerNavigator != nil", "This box has to have an assigned layer navigator.");
    KesInspectorBox_EventsHeader::sendAddEventMenu(*this, m_layerNavigator);
}

KesInspectorBoxView *KesInspectorBox_EventLayerHeader::buildView()
{
    auto *view = new KesInspectorBoxView;
    view->setFrame(cg::Rect(0, 0, 180, 28));
    // The button carries the layer's name only: it opens and closes nothing.
    m_sectionButton = new KesSectionButton(view);
    m_sectionButton->setFrame(cg::Rect(0, 0, 150, 28));
    m_sectionButton->awakeFromNib();
    m_addButton = new KesAddButton(view);
    m_addButton->setFrame(cg::Rect(152, 4, 20, 20));
    m_addButton->setAction(QStringLiteral("addButtonClicked:"));
    m_addButton->setTarget(actionTarget());
    m_addButton->awakeFromNib();
    return view;
}
