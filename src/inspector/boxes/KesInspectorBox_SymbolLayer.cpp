/*
 * Fills two pop-ups from the selected symbol layers, one for the scene and one for the content
 * mode, and turns choices into attribute events. setContext() refreshes both after the base has
 * taken the context. Menu picks return through performMenuAction(), which handles the content mode
 * itself and leaves the other actions to the symbol menu delegate.
 */
#include "inspector/boxes/KesInspectorBox_SymbolLayer.h"

#include "controls/buttons/KesAttributePopUpButton.h"
#include "editor/KesContext.h"
#include "editor/KesSingleEventStream.h"
#include "editor/KesSystemEvent.h"
#include "inspector/KesInspectorBoxLayout.h"
#include "inspector/KesInspectorBoxView.h"
#include "inspector/KesInspectorController.h"
#include "inspector/core/KesInspectorSymbols.h"
#include "model/KesSymbol.h"
#include "navigators/KesModelNavigator.h"
#include "navigators/KesSceneNavigator.h"
#include "platform/core/NSScalars.h"
#include "window/menus/KesSymbolPopUpButton.h"
#include "window/menus/KesSymbolsMenu.h"

KesInspectorBox_SymbolLayer::KesInspectorBox_SymbolLayer() = default;
// Defined here because the header only forward-declares KesSymbolsMenu, and the unique_ptr needs
// the complete type to delete it.
KesInspectorBox_SymbolLayer::~KesInspectorBox_SymbolLayer() = default;

bool KesInspectorBox_SymbolLayer::isCompatibleWithObject(const KesObjectPtr &object, const KesContext *context) const
{
    const auto layer = kes_cast<KesLayer>(object);
    // The context is tested before its settings are read, and the layer before its kind. The
    // section's bit must be set in the disclosed mask, so a closed section hides the box.
    return context && (context->settings()->disclosedSections() & KesDisclosedSection_Symbol) != 0 && layer && layer->kind() == KesLayerKind_Symbol;
}

void KesInspectorBox_SymbolLayer::setContext(const KesContextPtr &context)
{
    KesInspectorBox::setContext(context);
    updateContentModePopUp();
    updateSymbolPopUp();
}

void KesInspectorBox_SymbolLayer::updateContentModePopUp()
{
    if (!m_contentModePopUp) return;
    const std::vector<std::int64_t> modes = KesInspectorSymbols::contentModes(selectedLayers());
    // More than one mode marks the pop-up as multiple, yet the first is still selected. If the
    // modes come back as Center and Resize, Center is selected and gives the title. No modes at
    // all also select Center.
    m_contentModePopUp->setIsMultiple(modes.size() > 1);
    m_contentModePopUp->selectItemWithTag(modes.empty() ? long(KesSymbolContentMode_Center) : long(modes.front()));
    m_contentModePopUp->setTitle(m_contentModePopUp->titleOfSelectedItem());
}

QStringList KesInspectorBox_SymbolLayer::sceneNamesOfSelectedSymbols() const { return KesInspectorSymbols::sceneNamesOfSelectedSymbols(selectedLayers()); }

std::optional<QString> KesInspectorBox_SymbolLayer::displayedSceneName(const QStringList &names) const
{
    // Without a model there is nothing to check the names against, so the first name is used as it
    // is, or none for an empty list.
    if (!context() || !context()->model()) return names.isEmpty() ? std::nullopt : std::optional<QString>(names.front());
    return KesInspectorSymbols::displayedSceneName(names, *context()->model());
}

void KesInspectorBox_SymbolLayer::updateSymbolPopUp()
{
    // Building the menu needs a model, so without one the pop-up keeps its earlier scene name and
    // menu.
    if (!m_symbolPopUp || !context() || !context()->model()) return;
    const QStringList names = sceneNamesOfSelectedSymbols();
    const std::optional<QString> shown = displayedSceneName(names);
    const KesSceneNavigatorPtr edited = KesModelNavigator::navigatorWithModel(context()->model())->navigatorToEditedScene();
    if (KesInspectorController *inspector = inspectorController()) m_symbolPopUp->setThumbnailProvider(inspector->thumbnailProvider());
    // An absent name is shown as an empty string. Two or more names mark the pop-up as multiple,
    // even though one name is passed as the title.
    m_symbolPopUp->setSceneName(shown.value_or(QString()), names.size() > 1, context());
    // Stays null when there is no name to show; the edited scene below may be null too, when no
    // navigator to it exists.
    const KesScenePtr defaultScene = shown ? context()->model()->sceneWithName(*shown) : nullptr;
    std::unique_ptr<KesSymbolsMenu> menu(KesSymbolMenus::menuOfSymbolsWithDefaultScene(
        defaultScene, edited ? edited->scene() : nullptr, true, std::dynamic_pointer_cast<KesSymbolMenuItemDelegate>(actionTarget()),
        m_thumbnailProvider, context()));
    // The pop-up gets the new menu before the old one is destroyed by the move below. In the
    // reverse order it would for a moment hold a deleted menu.
    m_symbolPopUp->setMenu(menu.get());
    // The box owns the menu, so it must stay in this member for as long as the pop-up uses it.
    m_symbolMenu = std::move(menu);
}

void KesInspectorBox_SymbolLayer::pickSymbolFromItem(QAction &item)
{
    const KesScenePtr scene = KesSymbolMenuSceneOfItem(item);
    // An item that stands for no scene sends no event.
    if (!scene) return;
    // The scene is referred to by name, the same key that sceneWithName() looks up when the box
    // refreshes.
    processEventStream(KesSingleEventStream::eventStreamWithEvent(KesSystemEvent::eventWithAttributeName(QStringLiteral("symbolSceneName"), ns::str(scene->name()))));
}

void KesInspectorBox_SymbolLayer::performMenuAction(const QString &action, QAction &item)
{
    // The name must match the one given to the content mode pop-up in buildView(); otherwise the
    // choice would go to the symbol menu delegate.
    if (action == QLatin1String("didSelectContentModeFromItem:")) didSelectContentModeFromItem(item);
    else KesSymbolMenuItemDelegate::performMenuAction(action, item);
}

void KesInspectorBox_SymbolLayer::didSelectContentModeFromItem(const QAction &item)
{
    // The tag is the mode itself, as set in buildView(), so it goes out as a number without a
    // lookup.
    processEventStream(KesSingleEventStream::eventStreamWithEvent(
        KesSystemEvent::eventWithAttributeName(QStringLiteral("symbolContentMode"), ns::num(KesMenuItemTag(item)))));
}

KesInspectorBoxView *KesInspectorBox_SymbolLayer::buildView()
{
    using namespace KesInspectorBoxLayout;
    KesInspectorBoxView *view = boxView(95);
    // The two rows fill the 95 point box: content mode from 5 to 45 and the symbol from 50 to 90,
    // with 5 points around and between them.
    m_symbolPopUp = new KesSymbolPopUpButton(cg::Rect(5, 50, boxWidth - 10, 40), view);
    m_contentModePopUp = popUp(view, cg::Rect(5, 5, boxWidth - 10, 40), QStringLiteral("Content Mode"),
                               {{QStringLiteral("Center"), KesSymbolContentMode_Center},
                                {QStringLiteral("Aspect Fit"), KesSymbolContentMode_AspectFit},
                                {QStringLiteral("Aspect Fill"), KesSymbolContentMode_AspectFill},
                                {QStringLiteral("Resize"), KesSymbolContentMode_Resize}},
                               QStringLiteral("didSelectContentModeFromItem:"), std::dynamic_pointer_cast<KesMenuActionTarget>(actionTarget()));
    return view;
}
