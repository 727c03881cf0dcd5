/*
 * Turns the model's transition groups into menus of scene entries. menuOfSymbolsWithDefaultScene
 * filters the groups, gives each accepted scene a split name and a link to its group, and passes
 * them to a recursive builder that makes one folder level per call. Levels come back as plain
 * lists of actions, so they can be sorted, and the top one rearranged behind the default scene's
 * section, before kesSymbolFill puts them into a menu. The lookup maps are keyed by raw scene
 * pointers, so the scenes must stay alive throughout a build. A pick returns through
 * performMenuAction, and KesSymbolMenuSceneOfItem reads the scene back from the entry.
 */
#include "window/menus/KesSymbolMenus.h"

#include "editor/KesContext.h"
#include "foundation/KesMath.h"
#include "model/KesModel.h"
#include "platform/graphics/NSImage.h"
#include "window/menus/KesSymbolsMenu.h"

#include <QtGui/QAction>

#include <QtCore/QHash>

#include <algorithm>
#include <optional>
#include <unordered_set>

const QString KesSymbolMenuItemDelegate::pickSymbolAction = QStringLiteral("pickSymbolFromItem:");

void KesSymbolMenuItemDelegate::performMenuAction(const QString &action, QAction &item)
{
    if (action == pickSymbolAction) pickSymbolFromItem(item);
}

KesScenePtr KesSymbolMenuSceneOfItem(const QAction &item)
{
    // Entries made elsewhere may carry the scene under its own type.
    const QVariant represented = item.data();
    // The variant's type has to match exactly. Anything else is tried as a represented object,
    // where the cast gives null for an object that is not a scene.
    if (represented.metaType() == QMetaType::fromType<KesScenePtr>()) return represented.value<KesScenePtr>();
    return std::dynamic_pointer_cast<const KesScene>(KesMenuItemRepresentedObject(item));
}

namespace {

// The blanks a path part is trimmed of: spaces of every width and tabs,
// not line breaks.
bool kesSymbolPathIsBlank(QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; }

QString kesSymbolPathTrimmed(QStringView part)
{
    // The part kept is the half-open range from start to end. For " a " start stops at 1 and end
    // at 2, giving "a"; for a part of blanks alone start runs up to end, the second loop does not
    // move, and the result is empty.
    qsizetype start = 0;
    qsizetype end = part.size();
    while (start < end && kesSymbolPathIsBlank(part[start])) ++start;
    while (end > start && kesSymbolPathIsBlank(part[end - 1])) --end;
    return part.sliced(start, end - start).toString();
}

// Stable, so entries of equal titles keep the order they were met in.
void kesSymbolSortByTitle(QList<QAction *> &entries)
{
    // The comparison is strictly "less than", as the sort requires, so titles that differ only in
    // case count as equal and keep their order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const QAction *a, const QAction *b) { return QString::compare(a->text(), b->text(), Qt::CaseInsensitive) < 0; });
}

QAction *kesSymbolSeparator(QObject *parent)
{
    auto *separator = new QAction(parent);
    separator->setSeparator(true);
    return separator;
}

// An entry that only heads a submenu or tells something: it sends nothing.
QAction *kesSymbolPlainEntry(const QString &title, QObject *parent)
{
    auto *entry = new QAction(title, parent);
    KesMenuItemSetTag(*entry, 0);
    return entry;
}

// Folder levels ask for the state column; the flat lists of group members and of scenes of equal
// size do without it.
KesSymbolsMenu *kesSymbolSubmenu(const KesSymbolMenus::Provider &provider, const KesContextPtr &context, bool showsStateColumn, QWidget *parent)
{
    KesSymbolsMenu *menu = KesSymbolsMenu::symbolsMenuWithSceneThumbnailProvider(provider, context, parent);
    menu->setShowsStateColumn(showsStateColumn);
    return menu;
}

void kesSymbolFill(QMenu &menu, const QList<QAction *> &entries)
{
    for (QAction *entry : entries) {
        // QMenu::addAction does not take ownership, so it is the parent set here that deletes the
        // entry together with its menu.
        entry->setParent(&menu);
        menu.addAction(entry);
    }
}

bool kesSymbolSameSize(const cg::Size &a, const cg::Size &b) { return KesEqual(a.width, b.width) && KesEqual(a.height, b.height); }

} // namespace

QStringList KesSymbolMenus::symbolPathForSceneName(const QString &name)
{
    QStringList path;
    qsizetype start = 0;
    // The index runs one past the last character so that the end of the name closes the final part
    // just as a separator does. "a/b.c" gives a, b, c; "a//b" keeps an empty middle part; an empty
    // name gives one empty part, so the path is never empty.
    for (qsizetype i = 0; i <= name.size(); ++i) {
        if (i < name.size() && name[i] != u'/' && name[i] != u'.') continue;
        path.append(kesSymbolPathTrimmed(QStringView(name).sliced(start, i - start)));
        start = i + 1;
    }
    return path;
}

QAction *KesSymbolMenus::symbolMenuItemWithScene(const KesScenePtr &scene, const QString &title, const Target &target, QObject *parent)
{
    // The leading space becomes part of the action's text, so entries are better recognised by
    // their scene than by comparing titles.
    auto *entry = new QAction(QStringLiteral(" ") + title, parent);
    KesMenuItemSetTarget(*entry, target, KesSymbolMenuItemDelegate::pickSymbolAction);
    KesMenuItemSetRepresentedObject(*entry, scene);
    // An empty picture holds the thumbnail's place until the menu asks for it.
    KesMenuItemSetImage(*entry, ns::Image::imageWithBitmaps(cg::Size(placeholderImageSide, placeholderImageSide), {}));
    return entry;
}

QList<QAction *> KesSymbolMenus::menuItemsWithSymbolsWithPartIndex(long partIndex, const KesSceneArray &scenes, const PathForScene &symbolPathForScene,
                                                                   const GroupForScene &transitionGroupForScene, const Target &target,
                                                                   const Provider &provider, const KesContextPtr &context, QWidget *parent)
{
    // Returns a pointer into the caller's map, which stays unchanged during the build, or null for
    // a scene that has no path there.
    const auto pathOf = [&symbolPathForScene](const KesScene *scene) -> const QStringList * {
        const auto found = symbolPathForScene.find(scene);
        return found == symbolPathForScene.end() ? nullptr : &found->second;
    };

    // The parts of this level in the order first met, each with its scenes in order.
    std::vector<std::pair<QString, KesSceneArray>> parts;
    // Maps a part to its position in the vector. A position stays right when the vector grows,
    // where a pointer to an element would not. The lookup respects case, so "Icons" and "icons"
    // become two folders.
    QHash<QString, size_t> partIndexOf;
    for (const KesScenePtr &scene : scenes) {
        const QStringList *path = pathOf(scene.get());
        // Skips scenes without a path and those whose path ended on a higher level; the size test
        // also keeps at(partIndex) within range.
        if (!path || path->size() <= partIndex) continue;
        const QString &part = path->at(partIndex);
        auto found = partIndexOf.constFind(part);
        if (found == partIndexOf.constEnd()) {
            // The size is read before the new element is appended, so it is exactly the position
            // that element will get.
            found = partIndexOf.insert(part, parts.size());
            parts.emplace_back(part, KesSceneArray());
        }
        parts[*found].second.push_back(scene);
    }

    QList<QAction *> folders;
    QList<QAction *> choosableFolders;
    QList<QAction *> sceneEntries;
    // One part can yield both kinds of entry: at level 0, "Buttons" ends here and becomes a scene
    // entry, while "Buttons/Primary" goes on into a folder "Buttons".
    for (const auto &[part, partScenes] : parts) {
        KesSceneArray deeper;
        for (const KesScenePtr &scene : partScenes) {
            const QStringList &path = *pathOf(scene.get());
            if (path.size() == partIndex + 1) sceneEntries.append(symbolMenuItemWithScene(scene, path.last(), target, parent));
            else deeper.push_back(scene);
        }
        // Scenes that end on this level need no folder, so a part without deeper scenes is
        // finished here.
        if (deeper.empty()) continue;

        QAction *folder = kesSymbolPlainEntry(part, parent);
        // The folder itself stands for the first scene of its first scene's
        // group when that scene is named one level down, and only when the
        // menu took that scene: one it left out cannot be a symbol here.
        KesScenePtr groupHead;
        if (const auto group = transitionGroupForScene.find(partScenes.front().get()); group != transitionGroupForScene.end() && group->second &&
                                                                                         !group->second->empty())
            groupHead = group->second->front();
        const QStringList *headPath = groupHead ? pathOf(groupHead.get()) : nullptr;
        // At level 0 a group head "Buttons.Normal" has two parts, 2 == 0 + 2, so the folder can be
        // chosen. A head "Buttons/Big/Normal" has three, so the folder made at level 0 only opens
        // its submenu.
        const bool choosable = headPath && headPath->size() == partIndex + 2;
        if (choosable) {
            KesMenuItemSetTarget(*folder, target, KesSymbolMenuItemDelegate::pickSymbolAction);
            KesMenuItemSetRepresentedObject(*folder, groupHead);
        }
        KesSymbolsMenu *submenu = kesSymbolSubmenu(provider, context, true, parent);
        // Only scenes with a longer path are passed down, so the recursion ends at the longest
        // path. The submenu is given as parent, which makes it the owner of the entries built for
        // it.
        kesSymbolFill(*submenu, menuItemsWithSymbolsWithPartIndex(partIndex + 1, deeper, symbolPathForScene, transitionGroupForScene, target, provider,
                                                                  context, submenu));
        KesMenuItemSetSubmenu(*folder, submenu);
        (choosable ? choosableFolders : folders).append(folder);
    }

    // The three kinds are sorted apart. Within each list either all titles have the leading space
    // of scene entries or none has, so the space does not affect the order.
    kesSymbolSortByTitle(folders);
    kesSymbolSortByTitle(choosableFolders);
    kesSymbolSortByTitle(sceneEntries);
    QList<QAction *> entries = folders;
    // The separator needs something on both sides: plain folders above, and choosable folders or
    // scenes below. A level of folders alone gets none.
    if (!folders.isEmpty() && !(choosableFolders.isEmpty() && sceneEntries.isEmpty())) entries.append(kesSymbolSeparator(parent));
    entries.append(choosableFolders);
    entries.append(sceneEntries);
    return entries;
}

QList<QAction *> KesSymbolMenus::menuItemsWithComponentsOfSymbolsForScenes(const KesSceneArray &scenes, const GroupForScene &transitionGroupForScene,
                                                                           const Target &target, const Provider &provider,
                                                                           const KesContextPtr &context, QWidget *parent)
{
    QList<QAction *> entries;
    for (const KesScenePtr &scene : scenes) {
        const auto found = transitionGroupForScene.find(scene.get());
        if (found == transitionGroupForScene.end() || !found->second) continue;
        const KesSceneArray &group = *found->second;
        // Only the head of a group makes an entry, so a group of three gives one entry with two in
        // its submenu, not three entries. A group whose head is not among the given scenes gives
        // none.
        if (group.size() < 2 || group.front() != scene) continue;
        QAction *entry = symbolMenuItemWithScene(scene, scene->name(), target, parent);
        KesSymbolsMenu *submenu = kesSymbolSubmenu(provider, context, false, parent);
        for (const KesScenePtr &other : group)
            if (other != scene) submenu->addAction(symbolMenuItemWithScene(other, other->name(), target, submenu));
        KesMenuItemSetSubmenu(*entry, submenu);
        entries.append(entry);
    }
    kesSymbolSortByTitle(entries);
    return entries;
}

KesSymbolsMenu *KesSymbolMenus::menuOfSymbolsWithDefaultScene(const KesScenePtr &defaultScene, const KesScenePtr &toBeUsedInScene, bool,
                                                              const Target &target, const Provider &provider, const KesContextPtr &context)
{
    KesSymbolsMenu *menu = KesSymbolsMenu::symbolsMenuWithSceneThumbnailProvider(provider, context);
    menu->setShowsStateColumn(true);
    const KesModelPtr model = context ? context->model() : nullptr;

    // Without a value there is no restriction; with an empty set no scene is eligible. The two
    // must not be confused, which is why this is an optional and not just a set.
    std::optional<std::unordered_set<const KesScene *>> eligible;
    if (toBeUsedInScene && context) {
        eligible.emplace();
        // These pointers are only compared with others and never followed, so the set need not
        // keep the scenes alive.
        for (const KesScenePtr &scene : context->scenesEligibleForSymbolicationFromScene(toBeUsedInScene.get())) eligible->insert(scene.get());
    }

    KesSceneArray taken;
    PathForScene paths;
    GroupForScene groups;
    std::shared_ptr<const KesSceneArray> defaultGroup;
    if (model) {
        for (KesSceneArray &ordered : model->orderedSceneTransitionGroups()) {
            auto group = std::make_shared<const KesSceneArray>(std::move(ordered));
            for (const KesScenePtr &scene : *group) {
                // Noted before the filter below, so the default scene's group is found even if
                // that scene itself is not accepted.
                if (scene == defaultScene) defaultGroup = group;
                // A scene rejected here stays in its group's array but gets no path, which is how
                // the level builder can tell that a group head was left out.
                if (!scene->canBeUsedAsSymbol() || (eligible && !eligible->count(scene.get()))) continue;
                taken.push_back(scene);
                paths.emplace(scene.get(), symbolPathForSceneName(scene->name()));
                groups.emplace(scene.get(), group);
            }
        }
    }
    QList<QAction *> top = menuItemsWithSymbolsWithPartIndex(0, taken, paths, groups, target, provider, context, menu);

    QList<QAction *> entries;
    if (defaultScene) {
        // A default scene that belongs to none of the model's groups, or has no model at all, is
        // treated as a group of one.
        const KesSceneArray group = defaultGroup ? *defaultGroup : KesSceneArray{defaultScene};
        const std::unordered_set<const KesScene *> ofGroup = [&group] {
            std::unordered_set<const KesScene *> set;
            for (const KesScenePtr &scene : group) set.insert(scene.get());
            return set;
        }();

        // Looks for a top-level entry of the default scene that can be moved to the head. A scene
        // named "Buttons/Primary" sits inside a folder and is not found, so it gets a new entry
        // with its full name.
        const auto own = std::find_if(top.begin(), top.end(), [&defaultScene](const QAction *entry) {
            return !entry->menu() && KesSymbolMenuSceneOfItem(*entry) == defaultScene;
        });
        if (own != top.end()) entries.append(*own);
        else entries.append(symbolMenuItemWithScene(defaultScene, defaultScene->name(), target, menu));
        for (const KesScenePtr &scene : group)
            if (scene != defaultScene) entries.append(symbolMenuItemWithScene(scene, scene->name(), target, menu));
        entries.append(kesSymbolSeparator(menu));

        const cg::Size size = defaultScene->sizeWithoutContext();
        KesSceneArray sameSize;
        if (model)
            for (const KesScenePtr &scene : model->scenes())
                if (scene != defaultScene && kesSymbolSameSize(scene->sizeWithoutContext(), size)) sameSize.push_back(scene);
        if (!sameSize.empty()) {
            // The casts drop fractions from the title only: a size of 100.6 by 50 reads "100 ×
            // 50", while the comparison above used the full values.
            QAction *header = kesSymbolPlainEntry(
                QStringLiteral("Scenes Also Sized (%1 × %2)").arg(qlonglong(long(size.width))).arg(qlonglong(long(size.height))), menu);
            KesSymbolsMenu *submenu = kesSymbolSubmenu(provider, context, false, menu);
            for (const KesScenePtr &scene : sameSize) submenu->addAction(symbolMenuItemWithScene(scene, scene->name(), target, submenu));
            KesMenuItemSetSubmenu(*header, submenu);
            entries.append(header);
            entries.append(kesSymbolSeparator(menu));
        }

        // The default scene and its group are already at the head.
        for (QAction *entry : top) {
            // The moved entry is already in the new list. Its scene is in the group, so without
            // this test it would be deleted below and leave a dangling pointer at the head of the
            // menu.
            if (entry == (own != top.end() ? *own : nullptr)) continue;
            const KesScenePtr scene = KesSymbolMenuSceneOfItem(*entry);
            const bool chooses = !KesMenuItemAction(*entry).isEmpty();
            if (scene && chooses && ofGroup.count(scene.get())) {
                delete entry;
                continue;
            }
            entries.append(entry);
        }
    } else {
        entries = top;
    }

    kesSymbolFill(*menu, entries);
    // Reached only without a default scene, since that one always adds an entry. A null context or
    // a model without usable scenes ends here.
    if (menu->actions().isEmpty()) {
        QAction *none = kesSymbolPlainEntry(QStringLiteral("No Available Symbols"), menu);
        none->setEnabled(false);
        menu->addAction(none);
    }
    return menu;
}
