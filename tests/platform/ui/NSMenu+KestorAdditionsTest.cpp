// The selection helpers over a menu's tree: one item by identity, or every
// item whose represented object is equal, with every other item off at
// every level.
#include "platform/ui/NSMenu+KestorAdditions.h"

#include "platform/core/NSScalars.h"
#include "platform/ui/KesMenuItems.h"

#include "KesUiTestSupport.h"

#include <QtWidgets/QMenu>

namespace {

// A, B (C, D (E)), F; the represented objects are the strings "x", "y", "x", none, "y", "x".
struct KesSelectionMenu {
    // Items are added in the order A to F whatever menu they go into, and the strings the tests
    // compare depend on that order. The submenus are attached once they are filled.
    KesSelectionMenu()
    {
        const auto add = [&](QMenu &into, const char *title, const char *object) {
            QAction *item = KesMenuAddItem(into, QString::fromLatin1(title));
            if (object) KesMenuItemSetRepresentedObject(*item, ns::String::string(QString::fromLatin1(object)));
            items.push_back(item);
            return item;
        };
        // Each submenu has the menu above it as its Qt parent, so destroying the top menu destroys
        // them as well.
        auto *second = new QMenu(&menu);
        auto *third = new QMenu(second);
        add(menu, "A", "x");
        QAction *b = add(menu, "B", "y");
        add(*second, "C", "x");
        QAction *d = add(*second, "D", nullptr);
        add(*third, "E", "y");
        add(menu, "F", "x");
        KesMenuItemSetSubmenu(*d, third);
        KesMenuItemSetSubmenu(*b, second);
    }
    // Joins the titles of the ticked items in creation order, not tree order by level, so one
    // short string such as "ACF" describes the whole tree.
    QString on() const
    {
        QString titles;
        for (const QAction *item : items)
            if (KesMenuItemState(*item) == 1) titles += item->text();
        return titles;
    }
    // Titles are single letters, so a substring search serves as set membership. Each item is set
    // on or off, which wipes what an earlier row left.
    void turnOn(const QString &titles)
    {
        for (QAction *item : items) KesMenuItemSetState(*item, titles.contains(item->text()) ? 1 : 0);
    }
    // Answers null for an unknown title. The tests dereference the result directly, so they must
    // ask for titles from A to F.
    QAction *item(const char *title) const
    {
        for (QAction *each : items)
            if (each->text() == QLatin1String(title)) return each;
        return nullptr;
    }
    // Members are constructed in order of declaration, and a QMenu needs the application to exist.
    // Moving this below the menu would break that.
    struct Application {
        Application() { kesTestApplication(); }
    } application; // before the menu
    QMenu menu;
    std::vector<QAction *> items;
};

} // namespace

TEST(NSMenuKestorAdditions, SelectingOneItemTicksItAtAnyDepthAndClearsEveryOther)
{
    KesSelectionMenu tree;
    struct Row {
        const char *name, *before, *chosen, *after;
    };
    // The state before a row may or may not include the chosen item. In the heading row C and E
    // are on, D is chosen, and both its neighbour C and E in its own submenu go off.
    for (const Row &row : std::vector<Row>{{"inside a submenu", "ABF", "C", "C"},
                                           {"two levels down", "ACDF", "E", "E"},
                                           {"a heading item", "CE", "D", "D"},
                                           {"already alone", "A", "A", "A"},
                                           {"none", "ABCDEF", nullptr, ""}}) {
        tree.turnOn(QString::fromLatin1(row.before));
        KesMenuAdditions::selectOnlyItem(tree.menu, row.chosen ? tree.item(row.chosen) : nullptr);
        EXPECT_EQ(tree.on(), QString::fromLatin1(row.after)) << row.name;
    }
    // The menu form works on the menu it is given only.
    tree.turnOn(QStringLiteral("AE"));
    // The submenu of B reaches C, D and E. C is ticked and E cleared, while A lies outside and
    // stays on, hence "AC".
    KesMenuAdditions::selectOnlyItemInMenu(KesSubmenuOfMenuEntry(*tree.item("B")), tree.item("C"));
    EXPECT_EQ(tree.on(), QStringLiteral("AC"));
    KesMenuAdditions::selectOnlyItemInMenu(nullptr, tree.item("C"));
}

TEST(NSMenuKestorAdditions, SelectingByRepresentedObjectTicksEveryEqualOne)
{
    KesSelectionMenu tree;
    struct Row {
        const char *name, *before;
        KesObjectPtr object;
        const char *after;
    };
    // These strings are created apart from those in the menu, so a match has to come from equality
    // and not from being the same object.
    for (const Row &row : std::vector<Row>{{"equal strings at every level", "BD", ns::String::string(QStringLiteral("x")), "ACF"},
                                           {"inside two submenus", "A", ns::String::string(QStringLiteral("y")), "BE"},
                                           {"nothing equal", "ABC", ns::String::string(QStringLiteral("z")), ""},
                                           {"a nil object matches no item, not even one without", "D", nullptr, ""}}) {
        tree.turnOn(QString::fromLatin1(row.before));
        KesMenuAdditions::selectOnlyItemsWithRepresentedObject(tree.menu, row.object);
        EXPECT_EQ(tree.on(), QString::fromLatin1(row.after)) << row.name;
    }
    tree.turnOn(QStringLiteral("A"));
    // B holds "y" as well, but it is the item that leads to the submenu and not part of it, so
    // only E is ticked. A is out of reach and keeps its tick.
    KesMenuAdditions::selectOnlyItemsInMenu(KesSubmenuOfMenuEntry(*tree.item("B")), ns::String::string(QStringLiteral("y")));
    EXPECT_EQ(tree.on(), QStringLiteral("AE"));
}
