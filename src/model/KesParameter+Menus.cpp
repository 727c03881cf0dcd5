// The menus from which the designer picks a layer attribute to expose as a
// new parameter, or to point an existing parameter at instead.

#include "model/KesLayer.h"
#include "model/KesMenuItem.h"
#include "model/KesParameter.h"
#include "model/KesParameterNavigators.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"

namespace {

KesObjectPtr string(const QString &text) { return ns::String::string(text); }
// An absent text becomes nullptr, not an empty string, so that dictionary() below can leave its
// key out.
KesObjectPtr string(const std::optional<QString> &text) { return text ? ns::String::string(*text) : nullptr; }

// Pairs with a null value are dropped, so a key missing from an event's payload means that its
// value was absent. Replacing a parameter that has no name, for example, sends old, layerName and
// attributeName but no parameterName.
ns::DictionaryPtr dictionary(std::initializer_list<std::pair<const char *, KesObjectPtr>> pairs)
{
    auto d = ns::MutableDictionary::dictionary();
    for (const auto &[key, value] : pairs)
        if (value) d->setObject(value, QString::fromUtf8(key));
    return d;
}

// Whether the parameter points at that attribute of that layer.
bool isTargetOf(const KesParameter &parameter, const QString &layerName, const QString &attributeName)
{
    // An absent optional never equals a string, so a parameter lacking either name matches
    // nothing, not even empty names.
    return parameter.layerName() == layerName && parameter.attributeName() == attributeName;
}

} // namespace

// Groups the exposed attributes by layer name, for one lookup per layer when the menus are built.
// Parameters on layer "Card" for "opacity" and "radius" give a single entry, "Card" with both
// names. A parameter lacking either name is skipped, which also keeps the dereferences valid.
KesParameter::AttributeNamesByLayerName KesParameter::usedAttributesByLayerNameInScene(const KesParameterSceneNavigator &navigator)
{
    AttributeNamesByLayerName used;
    for (const KesParameterPtr &parameter : navigator.parameterScene().parameters())
        if (parameter->layerName() && parameter->attributeName()) used[*parameter->layerName()].insert(*parameter->attributeName());
    return used;
}

// Builds the items themselves; the two navigator overloads below work out excludedNames for it.
// Candidates are filtered first, then ordered with their group titles, and only then checked
// against excludedNames, so a group can lose all its items after its title was met.
std::vector<KesMenuItemPtr> KesParameter::menuItemsForAvailableParametersForLayer(const KesLayer &layer, const std::unordered_set<QString> *excludedNames,
                                                                                 const KesParameterPtr &replacedParameter)
{
    std::vector<KesAttributePtr> candidates;
    for (KesAttributePtr &attribute : layer.attributes()) {
        if (!attribute->isAnimated()) continue;
        // A scene's background is no parameter.
        if (layer.kind() == KesLayerKind_Root && attribute->name() == QLatin1String("fill_color")) continue;
        // The move leaves the loop's element empty, so any further test on attribute belongs above
        // this line.
        candidates.push_back(std::move(attribute));
    }
    const QString layerName = layer.name();
    std::vector<KesMenuItemPtr> items;
    for (const KesObjectPtr &entry : KesAttribute::orderedAttributesWithTitles(candidates)) {
        // The ordered list mixes attributes with title objects; a failed cast is how a title is
        // told apart.
        const auto attribute = kes_cast<KesAttribute>(entry);
        if (!attribute) {
            // A group's title: a separator between groups, never first and never twice.
            if (!items.empty() && !items.back()->isSeparator()) items.push_back(KesMenuItem::itemSeparator());
            continue;
        }
        const QString &name = attribute->name();
        if (excludedNames && excludedNames->count(name)) {
            // What the re-pointed parameter exposes itself stays on offer.
            if (!replacedParameter || !isTargetOf(*replacedParameter, layerName, name)) continue;
        }
        KesMenuCommandEvent event;
        bool checked = false;
        if (!replacedParameter) {
            event = {KesParameterCommand_AddParameter, dictionary({{"layerName", string(layerName)}, {"attributeName", string(name)}})};
        } else {
            // The parameter itself travels under "old", next to the newly chosen layer and
            // attribute and the name it has now.
            event = {KesParameterCommand_ReplaceParameter, dictionary({{"old", replacedParameter},
                                                                       {"layerName", string(layerName)},
                                                                       {"attributeName", string(name)},
                                                                       {"parameterName", string(replacedParameter->name())}})};
            // Marks what the parameter exposes now, the one excluded name let through above.
            checked = isTargetOf(*replacedParameter, layerName, name);
        }
        items.push_back(KesMenuItem::itemWithTitle(attribute->displayName(), std::nullopt, event, 0, checked));
    }
    return items;
}

std::vector<KesMenuItemPtr> KesParameter::menuItemsForAvailableParametersForLayer(const KesParameterLayerNavigator &navigator,
                                                                                 const KesParameterPtr &replacedParameter)
{
    const KesLayerPtr layer = navigator.layer();
    AttributeNamesByLayerName used;
    // Without a parent scene the map stays empty and nothing is excluded.
    if (const KesParameterSceneNavigatorPtr scene = navigator.navigatorToParentScene()) used = usedAttributesByLayerNameInScene(*scene);
    const auto it = used.find(layer->name());
    // The callee gets a pointer into used, which therefore has to live until the call returns.
    return menuItemsForAvailableParametersForLayer(*layer, it == used.end() ? nullptr : &it->second, replacedParameter);
}

// Makes one submenu per layer, the sublayers first and the root last. The used names are gathered
// once, before the loop, because they cover the whole scene. A layer with nothing left to expose
// still gets its submenu, with no items in it.
std::vector<KesMenuItemPtr> KesParameter::menuItemsForAvailableParametersForSceneNavigator(const KesParameterSceneNavigator &navigator,
                                                                                          const KesParameterPtr &replacedParameter)
{
    const AttributeNamesByLayerName used = usedAttributesByLayerNameInScene(navigator);
    const KesParameterLayerNavigatorPtr root = navigator.navigatorToRootLayer();
    std::vector<KesParameterLayerNavigatorPtr> layers = root->navigatorsToAllTransitiveSublayers();
    layers.push_back(root);
    std::vector<KesMenuItemPtr> items;
    for (const KesParameterLayerNavigatorPtr &layerNavigator : layers) {
        const KesLayerPtr layer = layerNavigator->layer();
        const auto it = used.find(layer->name());
        std::vector<KesMenuItemPtr> subitems = menuItemsForAvailableParametersForLayer(*layer, it == used.end() ? nullptr : &it->second, replacedParameter);
        // While the submenu is open the canvas highlights its layer.
        const KesMenuCommandEvent open{KesParameterCommand_Hover, dictionary({{"navigator", layerNavigator->navigatorObject()}})};
        // The same command with no payload, and so with no layer to highlight.
        const KesMenuCommandEvent close{KesParameterCommand_Hover, nullptr};
        items.push_back(KesMenuItemSubmenu::itemWithSubitems(std::move(subitems), layerNavigator->layerDisplayName(), std::nullopt, std::nullopt, 0,
                                                             KesMenuItemDecoration_Plain, open, close));
    }
    return items;
}
