/*
 * Shows the size of the selected scenes in two bound fields and a preset pop-up, and applies a
 * chosen preset as one edit. setContext lets the base class take the context, then reads width and
 * height from the binder and searches the preset menu for an item of that size to title the
 * pop-up. A choice runs the other way, from performMenuAction through presetChanged into an event
 * stream. The menu search relies on setupPresetMenu having filled m_presetMenu during buildView.
 */
#include "inspector/boxes/KesInspectorBox_SceneDimensions.h"

#include "controls/buttons/KesAttributePopUpButton.h"
#include "controls/text/KesAttributeTextField.h"
#include "editor/KesContext.h"
#include "editor/KesSingleEventStream.h"
#include "editor/KesSystemEvent.h"
#include "inspector/KesInspectorBoxLayout.h"
#include "inspector/KesInspectorBoxView.h"
#include "model/KesScene.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "values/KesNumber.h"
#include "window/menus/KesMenuSceneSizes.h"

namespace {

// Gives no value both for a missing multivalue and for one whose value is not a number.
std::optional<double> doubleOf(const KesMultivaluePtr &multivalue)
{
    const auto number = multivalue ? kes_cast<ns::Number>(multivalue->value()) : nullptr;
    if (!number) return std::nullopt;
    return number->doubleValue();
}

} // namespace

KesInspectorBox_SceneDimensions::KesInspectorBox_SceneDimensions() = default;

bool KesInspectorBox_SceneDimensions::isCompatibleWithObject(const KesObjectPtr &object, const KesContext *) const
{
    return kes_isKind<KesScene>(object.get());
}

// Without a context the box counts as editable.
bool KesInspectorBox_SceneDimensions::isEditable() const { return !context() || context()->settings()->uiMode() != KesUIMode_Transition; }

void KesInspectorBox_SceneDimensions::setContext(const KesContextPtr &context)
{
    // Announced before the base class takes the new context, because isEditable is computed from
    // the context; observers can still read the old value here.
    willChangeValueForKey(QStringLiteral("isEditable"));
    KesInspectorBox::setContext(context);
    const KesBinderPtr binder = this->binder();
    if (m_presetPopUp && binder) {
        const KesMultivaluePtr width = binder->multivalueForKey(QStringLiteral("width"));
        const KesMultivaluePtr height = binder->multivalueForKey(QStringLiteral("height"));
        // One differing dimension is enough: scenes of 300 × 500 and 300 × 600 share a width but
        // still read "Multiple Sizes".
        const bool mixed = (width && width->kind() == KesMultivalueKind_Mixed) || (height && height->kind() == KesMultivalueKind_Mixed);
        if (mixed) {
            m_presetPopUp->setTitle(QStringLiteral("Multiple Sizes"));
            m_presetPopUp->setIsMultiple(true);
        } else {
            // A missing dimension is looked up as 0. An empty selection of 0 × 0 does not match
            // the device headings, since itemInMenu skips entries without an action.
            KesMenuItemSceneSize *item = itemMatchingWidth(doubleOf(width).value_or(0), doubleOf(height).value_or(0));
            m_presetPopUp->selectItem(item);
            m_presetPopUp->setTitle(item ? item->deviceName() : QStringLiteral("Custom Size"));
            m_presetPopUp->setIsMultiple(false);
        }
    }
    const bool editable = isEditable();
    // The pointers are null until the view is built, hence the test on each.
    for (QWidget *control : {static_cast<QWidget *>(m_presetPopUp.data()), static_cast<QWidget *>(m_widthField.data()),
                             static_cast<QWidget *>(m_heightField.data())})
        if (control) control->setEnabled(editable);
    didChangeValueForKey(QStringLiteral("isEditable"));
}

void KesInspectorBox_SceneDimensions::presetChanged(const KesMenuItemSceneSize &item)
{
    // Both attributes travel in one dictionary, so width and height change in a single event.
    const auto attributes = ns::Dictionary::dictionaryWithPairs({{ns::str("width"), KesNumber::numberWithValue(item.sceneWidth())},
                                                                 {ns::str("height"), KesNumber::numberWithValue(item.sceneHeight())}});
    const QString deviceName = item.deviceName();
    processEventStream(KesSingleEventStream::eventStreamWithEvent(KesSystemEvent::eventWithAttributes(attributes, QStringLiteral("Change Scene Size"))));
    // Shows the device actually chosen. The next context derives the title from the size again, so
    // where two presets share a size the first in the menu gives the name.
    if (m_presetPopUp) m_presetPopUp->setTitle(deviceName);
}

void KesInspectorBox_SceneDimensions::performMenuAction(const QString &action, QAction &item)
{
    if (action != QLatin1String("presetChanged:")) return;
    // An item of another type is ignored.
    if (const auto *size = dynamic_cast<const KesMenuItemSceneSize *>(&item)) presetChanged(*size);
}

KesMenuItemSceneSize *KesInspectorBox_SceneDimensions::itemMatchingWidth(double width, double height) const
{
    return m_presetMenu ? itemInMenu(*m_presetMenu, width, height) : nullptr;
}

KesMenuItemSceneSize *KesInspectorBox_SceneDimensions::itemInMenu(const QMenu &menu, double width, double height)
{
    // Searches depth first in menu order, a submenu before the entry that opens it, and returns
    // the first match. Sizes compare exactly: 300.5 does not match a preset of 300.
    for (QAction *item : menu.actions()) {
        if (QMenu *submenu = item->menu())
            if (KesMenuItemSceneSize *found = itemInMenu(*submenu, width, height)) return found;
        auto *size = dynamic_cast<KesMenuItemSceneSize *>(item);
        // Device headings are 0 × 0 entries without an action.
        if (size && !size->actionName().isEmpty() && size->sceneWidth() == width && size->sceneHeight() == height) return size;
    }
    return nullptr;
}

QMenu *KesInspectorBox_SceneDimensions::presetMenu() const { return m_presetMenu; }

void KesInspectorBox_SceneDimensions::setupPresetMenu()
{
    // The action name must stay the same as the one performMenuAction tests, or choices are
    // dropped.
    std::unique_ptr<KesMenuSceneSizes> menu =
        KesMenuSceneSizes::menuWithSceneSizesForTarget(std::dynamic_pointer_cast<KesMenuActionTarget>(actionTarget()), QStringLiteral("presetChanged:"));
    for (QAction *item : menu->actions())
        if (KesMenuItemTag(*item) == KesMenuSceneSizes::defaultItemTag) item->setShortcut(QKeySequence());
    // The pointer is taken before release(), after which the unique_ptr is empty. m_presetMenu
    // only observes the menu and turns null when it is destroyed.
    m_presetMenu = menu.get();
    m_presetPopUp->setMenu(menu.release());
}

KesInspectorBoxView *KesInspectorBox_SceneDimensions::buildView()
{
    using namespace KesInspectorBoxLayout;
    KesInspectorBoxView *view = boxView(50);
    m_widthField = field(view, cg::Rect(5, 5, 42, 40), QStringLiteral("Width"), *this, QStringLiteral("width"), pointFormatter(true));
    m_heightField = field(view, cg::Rect(49, 5, 42, 40), QStringLiteral("Height"), *this, QStringLiteral("height"), pointFormatter(true));
    m_presetPopUp = new KesAttributePopUpButton(view);
    m_presetPopUp->setFrame(cg::Rect(93, 5, 82, 40));
    m_presetPopUp->setLabel(QStringLiteral("Preset"));
    m_presetPopUp->awakeFromNib();
    // Must follow the creation of the pop-up, which setupPresetMenu uses without a test.
    setupPresetMenu();
    return view;
}
