#include "platform/ui/KesKeyBindings.h"

#include <vector>

namespace {

enum class KesKeyBindingScope {
    // Another key of the menu entry that sends the action.
    Entry,
    // A letter of the canvas while it holds the focus.
    Canvas,
};

struct KesKeyBindingRow {
    KesKeyBindingScope scope;
    QKeyCombination keys;
    const char *action;
    qint64 tag;
};

// The tools' numbers as the tool entries' tags carry them.
constexpr qint64 kesKeyToolRectangle = 1, kesKeyToolOval = 2, kesKeyToolBezier = 3, kesKeyToolText = 4, kesKeyToolScroll = 7;

const std::vector<KesKeyBindingRow> &kesKeyBindingTable()
{
    using S = KesKeyBindingScope;
    static const std::vector<KesKeyBindingRow> table{
        // "+" shares its key with "=" on most layouts: typed with Shift it
        // arrives as Ctrl+Shift++, which Qt matches as Ctrl++.
        {S::Entry, QKeyCombination(Qt::ControlModifier, Qt::Key_Plus), "zoomIn:", 0},
        {S::Entry, QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Plus), "zoomIn:", 0},
        {S::Canvas, QKeyCombination(Qt::NoModifier, Qt::Key_R), "changeToolWithMenu:", kesKeyToolRectangle},
        {S::Canvas, QKeyCombination(Qt::NoModifier, Qt::Key_O), "changeToolWithMenu:", kesKeyToolOval},
        {S::Canvas, QKeyCombination(Qt::NoModifier, Qt::Key_T), "changeToolWithMenu:", kesKeyToolText},
        {S::Canvas, QKeyCombination(Qt::NoModifier, Qt::Key_B), "changeToolWithMenu:", kesKeyToolBezier},
        {S::Canvas, QKeyCombination(Qt::NoModifier, Qt::Key_L), "changeToolWithMenu:", kesKeyToolScroll},
    };
    return table;
}

} // namespace

QList<QKeySequence> KesKeyBindings::keysForAction(const QString &action, const QKeySequence &shown)
{
    QList<QKeySequence> keys;
    if (!shown.isEmpty()) keys.push_back(shown);
    for (const KesKeyBindingRow &row : kesKeyBindingTable())
        if (row.scope == KesKeyBindingScope::Entry && action == QLatin1String(row.action) && !keys.contains(QKeySequence(row.keys)))
            keys.push_back(QKeySequence(row.keys));
    return keys;
}

std::optional<KesKeyBindings::Binding> KesKeyBindings::canvasBindingForKey(int key, Qt::KeyboardModifiers modifiers)
{
    for (const KesKeyBindingRow &row : kesKeyBindingTable())
        if (row.scope == KesKeyBindingScope::Canvas && row.keys.key() == key && row.keys.keyboardModifiers() == modifiers)
            return Binding{QString::fromLatin1(row.action), row.tag};
    return std::nullopt;
}
