#pragma once
// Small operations over a menu's items, and the selection helpers over a
// menu's tree that the pop-up buttons and the inspector boxes use: turn on exactly the items that match (one item by
// identity, or every item whose represented object is equal to an object)
// and turn every other item off, in submenus to any depth. A submenu is
// handled before the item that heads it.

#include "platform/core/KesObject.h"

class QAction;
class QMenu;

class KesMenuAdditions {
public:
    // Appends a separator unless the menu is empty or already ends with one.
    static void addSeparatorItemIfNeeded(QMenu &menu);
    // The first top-level item whose state is on; nullptr for none.
    static QAction *selectedItem(const QMenu &menu);
    // The first top-level item whose represented object is equal to the object; nullptr for none.
    static QAction *itemWithRepresentedObject(const QMenu &menu, const KesObjectPtr &object);
    // An outline for diagnostics: a line per item of `indentation` blanks
    // and "-" for a separator or the item's title; a submenu's outline
    // follows its item, four blanks further in.
    static QString descriptionWithIndentation(const QMenu &menu, unsigned long indentation);

    // The item alone is on in the receiver's tree (nullptr turns all off).
    static void selectOnlyItem(QMenu &receiver, const QAction *item);
    // The same over the given menu; a state is written only when it changes.
    static void selectOnlyItemInMenu(QMenu *menu, const QAction *item);
    // Every item whose represented object is equal to the object is on, all
    // others off; several may end up on. No item matches a nil object.
    static void selectOnlyItemsWithRepresentedObject(QMenu &receiver, const KesObjectPtr &object);
    // The same over the given menu; every state is written.
    static void selectOnlyItemsInMenu(QMenu *menu, const KesObjectPtr &object);
};
