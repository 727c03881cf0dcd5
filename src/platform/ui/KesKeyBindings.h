#pragma once
// The window's keys beside the ones its menu entries show, in one table:
// the other keys that send an entry's action (Ctrl++, as typed with Shift,
// and Ctrl with the keypad's + zoom in as Ctrl+= does), and the single
// letters the canvas answers while it holds the focus, which choose the
// tools the shapes menu lists under those letters.
//
// A canvas letter counts only without modifiers, so that Ctrl+R, a held
// Shift or a keypad key never choose a tool. The canvas answers z itself
// (the zoom tool while the key is held), so z is not in the table.

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtGui/QKeySequence>

#include <optional>

namespace KesKeyBindings {

// What a key sends: an action of the road, and the tag its sender carries
// (the tool of a tool entry; 0 for none).
struct Binding {
    QString action;
    qint64 tag = 0;
};

// The keys that send the action: the shown key first (when it has one),
// then the table's other keys for the action.
QList<QKeySequence> keysForAction(const QString &action, const QKeySequence &shown);

// What a key typed on the canvas sends (the key and its modifiers as Qt
// reports them); nullopt for a key that is not a canvas letter.
std::optional<Binding> canvasBindingForKey(int key, Qt::KeyboardModifiers modifiers);

} // namespace KesKeyBindings
