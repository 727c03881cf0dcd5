// The canvas's contextual menu and the ready-made floating menu through the
// real processor: the menus are compared as whole item trees (titles,
// commands with their data, submenus, disabled labels and icons).

#include "../KesCommandsTestSupport.h"
#include "KesPathNavigatorFixtures.h"
#include "KesTestInteractionEvents.h"

#include "artwork/KesArtImage.h"
#include "artwork/KesArtSheetEditor.h"
#include "artwork/KesArtSheetIcons.h"
#include "commands/menus/KesAction_ShowContextualMenuForSceneEditorSelection.h"
#include "commands/menus/KesAction_ShowMenu.h"
#include "foundation/KesValueBoxing.h"
#include "handles/KesGizmo_BezierControlPoint.h"
#include "handles/KesGizmo_BezierSegment.h"
#include "handles/KesGizmo_Gradient.h"
#include "handles/KesGizmo_GradientGuide.h"
#include "handles/KesGizmo_GradientPoint.h"
#include "handles/KesGizmo_SceneTitleArea.h"
#include "model/KesParameter.h"
#include "model/KesSymbol.h"
#include "navigators/KesSceneNavigator.h"
#include "platform/imageio/CGImage.h"
#include "styles/KesText.h"
#include "values/KesNumber.h"
#include "values/KesString.h"

#include <QtGui/QImage>

#include <cmath>
#include <limits>

using namespace kes_commands_test;
using kes_path_navigators::bezier;
using kes_path_navigators::contour;
using kes_path_navigators::pathOf;
using kes_path_navigators::pathOfLayer;
using kes_path_navigators::pt;
using kes_path_navigators::selectionsOf;

namespace {

using ContextualMenuCommand = KesAction_ShowContextualMenuForSceneEditorSelection;

// Builds small documents, sends a secondary press or a command through the menu actions, and
// checks the floating menu that comes out by flattening it into text lines. The free helpers make
// the layers and turn menu items, with their command data, into lines; the fixture starts a run,
// sends the event and reads the menu back from the final interfaces. Table tests call SetUp and
// TearDown by hand for each row, because GoogleTest runs them once per test. Expected lines carry
// raw command numbers, so renumbering a command breaks them.
KesLayerPtr menuTextLayer(const char *name, double left, double top, double fontSize = 17)
{
    // The geometry and font size go in as plain numbers; the text and font name follow in a second
    // step as boxed strings, and the layer that step returns is the one to use.
    const KesLayerPtr plain =
        kes_test_document::layer(KesLayerKind_Text, name, {{"left", left}, {"top", top}, {"width", 80}, {"height", 30}, {"fontSize", fontSize}});
    return plain->changingAttributes(kes_test_document::changes({{"string", KesString::stringWithValue(QStringLiteral("Hello"))},
                                                                 {"fontName", KesString::stringWithValue(QStringLiteral("Inter-Regular"))}}));
}

// The scene name is stored without any check here, so a test can ask for no scene at all (nullopt)
// or for a name that no scene in the document has.
KesLayerPtr menuSymbolLayer(const char *name, const std::optional<QString> &sceneName, double left = 10, double top = 10)
{
    const KesLayerPtr plain = kes_test_document::layer(KesLayerKind_Symbol, name, {{"left", left}, {"top", top}, {"width", 60}, {"height", 60}});
    // The new symbol is derived from the layer's own symbol, so only the scene name differs from
    // what the layer was created with.
    return plain->replacingSymbol(plain->symbol()->replacingSceneName(sceneName));
}

// The command data as the trees show it: numbers, strings, layers and
// navigators by name, points by coordinates, collections in their order.
QString menuDataText(const KesObjectPtr &data)
{
    // Missing data gives an empty text. Inside a collection it would still take a place, as in "[,
    // 1]".
    if (!data) return QString();
    // The "n" prefix tells a KesNumber from a plain ns::Number in the expected lines: a height
    // reads "height: n21", while the winding rule reads "windingRule: 0". A command that boxes its
    // value in the other class therefore fails the comparison.
    if (const auto number = kes_cast<KesNumber>(data)) return QStringLiteral("n") + QString::number(number->doubleValue());
    if (const auto number = kes_cast<ns::Number>(data)) return number->description();
    // The quotes keep a string apart from a layer, which is printed by its bare name: "Face" in
    // quotes is the text, Face without them would be a layer.
    if (const auto string = kes_cast<ns::String>(data)) return QLatin1Char('"') + string->text() + QLatin1Char('"');
    // The "@" marks a navigator to a layer as opposed to the layer itself. The lock items carry
    // navigators (@T), the select items carry a set of layers ({T}).
    if (const auto navigator = kes_cast<KesLayerNavigator>(data)) return QLatin1Char('@') + navigator->layer()->name();
    if (const auto layer = kes_cast<KesLayer>(data)) return layer->name();
    if (const auto scene = kes_cast<KesScene>(data)) return QStringLiteral("scene ") + scene->name();
    // A value that gets this far is read as a 3D point, so a value boxing something else needs its
    // own branch above this one. A click at 30, 40 reads "(30, 40, 0)".
    if (const auto value = kes_cast<ns::Value>(data)) {
        const KesPoint3D p = kes::KesPoint3DValue(*value);
        return QStringLiteral("(%1, %2, %3)").arg(p.x).arg(p.y).arg(p.z);
    }
    QStringList parts;
    if (const auto array = kes_cast<ns::Array>(data)) {
        for (const KesObjectPtr &object : array->objects()) parts << menuDataText(object);
        return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    if (const auto set = kes_cast<ns::Set>(data)) {
        // The elements keep the order in which the set hands them out. The sets in the expected
        // lines hold one layer each, so no test depends on that order; a set of several would.
        set->forEach([&](const KesObjectPtr &object) { parts << menuDataText(object); });
        return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
    }
    if (const auto dictionary = kes_cast<ns::Dictionary>(data)) {
        // Keys have to be ns::String, since the result of the cast is used at once.
        dictionary->forEach([&](const KesObjectPtr &key, const KesObjectPtr &value) {
            parts << kes_cast<ns::String>(key)->text() + QStringLiteral(": ") + menuDataText(value);
        });
        // Sorting the finished "key: value" texts makes the line independent of the dictionary's
        // own order. That is why "height: n480" stands before "width: n320" and "actionName"
        // before "attributes" in the expected lines, however the command filled them.
        std::sort(parts.begin(), parts.end());
        return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
    }
    // An unhandled type prints its class name, so it shows up in a failed comparison instead of
    // vanishing from the line.
    return data->className();
}

// One line per item, two spaces deeper per submenu: "—" for a separator,
// "title #command data" for a command, "(disabled)" for a label, " [icon]"
// when the item has an image. The parameter submenu is one line: its items
// come from the parameter menus, checked on their own.
void appendMenuTree(QStringList &lines, const std::vector<KesMenuItemPtr> &items, int depth)
{
    // Depth 0 has no indent. Tests rely on this to tell a top-level separator "—" from one inside
    // a submenu, which reads "  —".
    const QString indent(2 * depth, QLatin1Char(' '));
    for (const KesMenuItemPtr &item : items) {
        // Separators are settled first and skip the rest, otherwise they would be printed as
        // untitled, disabled labels.
        if (item->isSeparator()) {
            lines << indent + QStringLiteral("—");
            continue;
        }
        QString line = indent + item->title().value_or(QStringLiteral("<no title>"));
        const auto submenu = kes_cast<KesMenuItemSubmenu>(item);
        // The event is looked at before the submenu, so an item that had both would show its
        // command instead of " >", though its subitems would still be listed below it.
        if (item->event()) {
            line += QStringLiteral(" #") + QString::number(item->event()->command);
            // The space is added only along with data, so a command without any reads "#41" with
            // nothing trailing.
            if (item->event()->data) line += QLatin1Char(' ') + menuDataText(item->event()->data);
        } else if (submenu) {
            line += submenu->title() == QStringLiteral("Add Parameter") ? QStringLiteral(" > …") : QStringLiteral(" >");
        } else {
            line += QStringLiteral(" (disabled)");
        }
        if (item->image()) line += QStringLiteral(" [icon]");
        lines << line;
        // The recursion leaves out the same submenu that was shortened to "…" above. The two title
        // checks have to stay in step, or its items would appear under a line that claims to hide
        // them.
        if (submenu && submenu->title() != QStringLiteral("Add Parameter")) appendMenuTree(lines, submenu->subitems(), depth + 1);
    }
}

QStringList menuTreeOf(const std::vector<KesMenuItemPtr> &items)
{
    QStringList lines;
    appendMenuTree(lines, items, 0);
    return lines;
}

// The lines of the alignment submenu for one layer or several.
QStringList alignmentLines(std::size_t selected)
{
    // A count other than 1 takes the wording for several layers, which aligns them to each other
    // and not to the scene.
    const bool one = selected == 1;
    // The two centre items of a submenu share a title and differ only in their data: 6 stands in
    // the group with top and bottom, 5 in the group with left and right. Swapping them would go
    // unnoticed without the data in the line.
    QStringList lines{one ? "Align to Scene >" : "Align >",
                      one ? "  Align To Scene Top #17 3 [icon]" : "  Align To Top #17 3 [icon]",
                      one ? "  Align To Scene Center #17 6 [icon]" : "  Align To Center #17 6 [icon]",
                      one ? "  Align To Scene Bottom #17 4 [icon]" : "  Align To Bottom #17 4 [icon]",
                      "  —",
                      one ? "  Align To Scene Left #17 1 [icon]" : "  Align To Left #17 1 [icon]",
                      one ? "  Align To Scene Center #17 5 [icon]" : "  Align To Center #17 5 [icon]",
                      one ? "  Align To Scene Right #17 2 [icon]" : "  Align To Right #17 2 [icon]"};
    // Distribution starts at three layers. The submenu then has 11 lines: its title, three items,
    // a separator, three items, a separator and the two distribute items. For one or two layers it
    // ends after eight.
    if (selected >= 3)
        lines << "  —"
              << "  Distribute Vertically #18 2 [icon]"
              << "  Distribute Horizontally #18 1 [icon]";
    return lines;
}

// The embedding block that follows a selection's own actions.
const QStringList kEmbedLines{"Embed in Rectangle #3 0", "Embed in Scroll #3 7", "Embed in Group #3 6"};

// The fitted height the text of the layer asks for at its width, as the designer's layout gives it.
double menuFittedHeight(const KesModelPtr &model, const char *layerName)
{
    // Measuring needs a context made for a model that contains the layer, so the layer is looked
    // up by name in that same model.
    const KesContextPtr context = contextFor(model);
    const KesLayerPtr layer = layerNamed(model, layerName);
    const double width = layer->sizeInContext(context.get()).width;
    // The width is the layer's resolved one and the height is unbounded, so the text wraps as it
    // does in the layer but is never cut off by the layer's present height.
    return layer->text()->fittingSizeForSize(cg::Size(width, std::numeric_limits<double>::infinity()), context.get()).height;
}

// A text layer whose fitted height is the value given: the line spacing
// scales the height of every line, so it is set from the unspaced height.
KesLayerPtr menuTextLayerFitting(const char *name, double left, double top, double fitted)
{
    const KesLayerPtr plain = menuTextLayer(name, left, top);
    // A throwaway document with this one layer gives the height before any line spacing is set.
    const double unspaced = menuFittedHeight(model({scene("Home", {plain})}), name);
    // The height grows by the factor 1 + lineSpacing, so the spacing is the wanted ratio minus 1.
    // Were the unspaced height 20, a fitted height of 20.3 would need 20.3 / 20 - 1 = 0.015. A
    // wanted height below the unspaced one gives a negative spacing.
    return plain->changingAttributes(kes_test_document::changes({{"lineSpacing", KesNumber::numberWithValue(fitted / unspaced - 1)}}));
}

class KesContextualMenuTest : public KesCommandTest {
protected:
    // The two menu commands alone, so the handle set on an event stays as set.
    void startMenus(const KesModelPtr &model, KesModelSettingsPtr settings = nullptr)
    {
        startOn(model, std::move(settings),
                {&KesActionClassOf<KesAction_ShowMenu>(), &KesActionClassOf<KesAction_ShowContextualMenuForSceneEditorSelection>()});
    }
    KesMutableSystemEventPtr secondaryClick(double x, double y, KesPointerTargetPtr gizmo = nullptr) const
    {
        // This makes a single press at canvas coordinates. With the default null gizmo it stands
        // for a press that hits no handle, and the menu is then built from the layers under the
        // point.
        auto event = eventAt(KesSystemEventType_SecondaryPointerDown, x, y);
        event->setPointerPressCount(1);
        event->setGizmo(std::move(gizmo));
        return event;
    }
    // Starts a new run on the given model before sending the press, so settings from an earlier
    // start do not carry over: the menu actions run with the default ones.
    void click(const KesModelPtr &model, double x, double y, KesPointerTargetPtr gizmo = nullptr)
    {
        startMenus(model);
        process(streamOf(secondaryClick(x, y, std::move(gizmo))));
    }
    void command140(const KesModelPtr &model)
    {
        startMenus(model);
        // The event is built from the command alone and is given no position here, which is why
        // the menu has to take its layers from the selection and not from a pointer.
        process(KesSingleEventStream::eventStreamWithEvent(KesSystemEvent::eventWithCommand(KesCommand_ShowContextualMenuForSceneEditorSelection)));
    }
    // The items of the floating menu the last run appended; none without one.
    std::vector<KesMenuItemPtr> shownItems() const
    {
        std::vector<KesMenuItemPtr> items;
        // A missing array leaves the list empty. Each floating menu found replaces the items of
        // the one before, so the last in the array wins.
        if (const KesInterfaceArrayPtr interfaces = finalInterfaces())
            for (const KesInterfacePtr &i : *interfaces)
                if (const auto menu = kes_cast<KesInterface_FloatingMenu>(i)) items = menu->items();
        return items;
    }
    QStringList shownTree() const { return menuTreeOf(shownItems()); }
    // The index of the first line after the separator that closes the lock
    // items (the second top-level separator); the list's size without one.
    qsizetype afterLockItems() const
    {
        // The search matches whole lines, so the indented separators of the alignment submenu are
        // not counted. For "—", "Lock T …", "—", "Fit Height …" the separators are at 0 and 2 and
        // the result is 3.
        const QStringList tree = shownTree();
        const qsizetype first = tree.indexOf(QStringLiteral("—"));
        const qsizetype second = first < 0 ? -1 : tree.indexOf(QStringLiteral("—"), first + 1);
        // Returning the size when there is no second separator makes tree.mid() of it an empty
        // list, so a comparison with real items fails and does not read out of range.
        return second < 0 ? tree.size() : second + 1;
    }
};

// Home: the rectangle Back (0, 0, 200, 200) under the text T (10, 10, 80, 30)
// whose text fits a height of 20.3, T selected.
KesModelPtr oneTextDocument()
{
    // T lies wholly inside Back, so a press on T has both layers under it while only T is
    // selected. The height 20.3 is not a whole number, so the fit item has to round.
    return selecting(model({scene("Home", {rect("Back", 0, 0, 200, 200), menuTextLayerFitting("T", 10, 10, 20.3)})}), "Home", {"T"});
}

} // namespace

TEST_F(KesContextualMenuTest, OneSelectedTextOverAnotherLayerGetsEverySectionInOrder)
{
    const KesModelPtr doc = oneTextDocument();
    // The point is inside T, which spans 10 to 90 across and 10 to 40 down, and inside Back, so
    // both layers are under the pointer.
    click(doc, 20, 20);
    // Layers are listed front to back, the reverse of their order in the scene, where Back comes
    // first.
    QStringList expected{"Select Layer >",
                         "  T #7 {parentNavigator: @Scene Background, selectedLayers: {T}}",
                         "  Back #7 {parentNavigator: @Scene Background, selectedLayers: {Back}}",
                         "—",
                         "Lock Layer >",
                         "  T #110 {isLocked: YES, navigator: @T}",
                         "  Back #110 {isLocked: YES, navigator: @Back}",
                         "—",
                         "Fit Height to Text (21 pt) #105 {attributes: {height: n21}}",
                         "—"};
    // The fit item appears because T is a text layer. The single selection also brings the "Align
    // to Scene" wording and the parameter submenu, after which the menu ends in a separator.
    expected << kEmbedLines << "—"
             << "Convert To Bezier #41"
             << "Create Symbol #221"
             << "—" << alignmentLines(1) << "—"
             << "Add Parameter > …"
             << "—";
    EXPECT_EQ(shownTree(), expected);
    // The equality also proves that no other action reported itself, which holds because the
    // fixture started the two menu commands alone.
    EXPECT_EQ(usageEvents.names, QStringList{"show_contextual_menu_for_scene_editor_selection"});
    // Showing a menu changes nothing.
    EXPECT_EQ(finalModel(), doc);
    EXPECT_TRUE(bridge->versions.empty());
    ASSERT_EQ(returned.size(), 2u);
    EXPECT_EQ(returned.back(), nullptr);
}

TEST_F(KesContextualMenuTest, TheFittedHeightIsRoundedUpToAWholePoint)
{
    struct Case {
        double fitted;
        const char *item;
    };
    // The rows enclose the tolerance: 0.00005 above 20 still counts as 20, 0.0002 above it already
    // gives 21. A changed tolerance outside that gap makes one of the two rows fail. The exact 33
    // checks that a whole height is not raised by one.
    const Case cases[] = {
        {20.3, "Fit Height to Text (21 pt) #105 {attributes: {height: n21}}"},
        {20.00005, "Fit Height to Text (20 pt) #105 {attributes: {height: n20}}"},
        {20.0002, "Fit Height to Text (21 pt) #105 {attributes: {height: n21}}"},
        {33, "Fit Height to Text (33 pt) #105 {attributes: {height: n33}}"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fitted);
        SetUp();
        // A hair above a whole number counts as that number.
        const KesModelPtr doc = selecting(model({scene("Home", {menuTextLayerFitting("T", 10, 10, c.fitted)})}), "Home", {"T"});
        // This checks the set-up, not the menu: the line spacing must have produced the wanted
        // height far more closely than the 0.00005 the rows are about, or the result would mean
        // nothing.
        ASSERT_NEAR(menuFittedHeight(doc, "T"), c.fitted, 1e-9);
        command140(doc);
        // Only the fit item matters here, so the rest of the tree is not compared; it is printed
        // on failure to show which height was offered instead.
        EXPECT_TRUE(shownTree().contains(QString::fromUtf8(c.item))) << shownTree().join('\n').toStdString();
        TearDown();
    }
}

TEST_F(KesContextualMenuTest, TheSelectionDecidesTheAlignmentUnembedConversionAndBooleanItems)
{
    const KesLayerPtr star = kes_test_document::layer(KesLayerKind_Star, "S", {{"left", 100}, {"top", 100}, {"width", 40}, {"height", 40}});
    const KesLayerPtr evenOdd = bezier("P", pathOf({contour({pt(0, 0), pt(100, 0), pt(50, 80)}, true)}), 200, 200);
    // The rule is set to 1, and the menu is then expected to offer the switch back to 0. Without
    // this change the path would keep the rule it was created with.
    const KesLayerPtr withEvenOdd = evenOdd->changingAttributes(kes_test_document::changes({{"windingRule", ns::num(1)}}));
    const KesLayerPtr group = kes_test_document::group("G", {rect("g1", 0, 300, 20, 20)});
    // H is an ordinary rectangle that is given a sublayer, so it can be unembed like a group, but
    // under another title.
    const KesLayerPtr holder = rect("H", 100, 300, 50, 50)->replacingSublayers({rect("h1", 100, 300, 10, 10)});
    const KesModelPtr doc = model({scene("Home", {rect("A", 0, 0, 50, 50), rect("B", 60, 0, 50, 50), star, withEvenOdd, group, holder})});
    struct Case {
        const char *name;
        std::initializer_list<const char *> selected;
        QStringList actions; // everything after the lock items' separator
    };
    // These lines follow the embedding block when the selection can be converted. They close with
    // the separator that stands before the alignment submenu.
    const QStringList afterEmbed{"—", "Convert To Bezier #41", "Create Symbol #221", "—"};
    // The list starts with its own separator. Where no boolean items are expected, as for G and H,
    // the row adds a lone "—", since the menu keeps that separator even with nothing behind it.
    const QStringList booleans{"—", "Intersection #31 [icon]", "Union #32 [icon]", "Difference #33 [icon]"};
    // Each row is written as the menu's sections in order: unembed or edit items, conversion,
    // alignment, then booleans or parameters. The parameter submenu is expected only for the
    // single layer P; the rows with several layers have none.
    const Case cases[] = {
        {"two rectangles align among themselves and combine", {"A", "B"}, kEmbedLines + afterEmbed + alignmentLines(2) + booleans},
        {"three add the distribution", {"A", "B", "S"}, kEmbedLines + afterEmbed + alignmentLines(3) + booleans},
        {"an even-odd path offers only the other rule (its default stroke shows)",
         {"P"},
         QStringList{"Edit Bezier #21", "—"} + kEmbedLines +
             QStringList{"—", "Convert Stroke To Bezier #42", "Use Non-Zero Winding Rule #105 {attributes: {windingRule: 0}}", "Create Symbol #221",
                         "—"} +
             alignmentLines(1) + QStringList{"—", "Add Parameter > …", "—"}},
        {"a group and a rectangle with sublayers give one unembed item, the first in the selection's order",
         {"G", "H"},
         kEmbedLines + QStringList{"Ungroup #4", "—", "Convert To Bezier #41", "Create Symbol #221", "—"} + alignmentLines(2) + QStringList{"—"}},
        {"the same the other way round",
         {"H", "G"},
         kEmbedLines + QStringList{"Unembed #4", "—", "Convert To Bezier #41", "Create Symbol #221", "—"} + alignmentLines(2) + QStringList{"—"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        KesLayerArray layers;
        // The array keeps the row's order, and the last two rows depend on it: G before H gives
        // "Ungroup", H before G gives "Unembed", both as command 4.
        for (const char *name : c.selected) layers.push_back(layerNamed(doc, name));
        command140(modelOf(rootOf(doc, "Home")->editAllParentsAndSelectSublayers(layers)));
        // The lock items differ with each selection and have their own test, so the comparison
        // begins behind them.
        EXPECT_EQ(shownTree().mid(afterLockItems()), c.actions);
        TearDown();
    }
}

TEST_F(KesContextualMenuTest, TheLayersUnderThePointerGiveTheSelectAndLockItems)
{
    // Both locked layers cover the point 20, 20, so they can be used alone or together for the
    // same click.
    const KesLayerPtr lockedBack = rect("Back", 0, 0, 200, 200)->replacingIsLocked(true);
    const KesLayerPtr lockedFront = rect("Front", 10, 10, 50, 50)->replacingIsLocked(true);
    struct Case {
        const char *name;
        KesLayerArray layers;
        QStringList head; // up to the second separator
    };
    // The select submenu needs at least two layers to choose from. Locked and unlocked layers are
    // handled apart, unlocking first: a single layer of a kind gets an item with its name, several
    // share a submenu. The layer at 250, 250 is out of reach of the click, which leaves just the
    // two separators.
    const Case cases[] = {
        {"one layer: no choice to make, its lock item alone",
         {rect("Back", 0, 0, 200, 200)},
         {"—", "Lock Back #110 {isLocked: YES, navigator: @Back}", "—"}},
        {"one locked layer is unlocked by name", {lockedBack}, {"—", "Unlock Back #110 {isLocked: NO, navigator: @Back}", "—"}},
        {"two locked layers",
         {lockedBack, lockedFront},
         {"Select Layer >", "  Front #7 {parentNavigator: @Scene Background, selectedLayers: {Front}}",
          "  Back #7 {parentNavigator: @Scene Background, selectedLayers: {Back}}", "—", "Unlock Layer >",
          "  Front #110 {isLocked: NO, navigator: @Front}", "  Back #110 {isLocked: NO, navigator: @Back}", "—"}},
        {"one of each",
         {lockedBack, rect("Front", 10, 10, 50, 50)},
         {"Select Layer >", "  Front #7 {parentNavigator: @Scene Background, selectedLayers: {Front}}",
          "  Back #7 {parentNavigator: @Scene Background, selectedLayers: {Back}}", "—", "Unlock Back #110 {isLocked: NO, navigator: @Back}",
          "Lock Front #110 {isLocked: YES, navigator: @Front}", "—"}},
        {"nothing under the pointer", {rect("Elsewhere", 250, 250, 20, 20)}, {"—", "—"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // Nothing selected: the scene's root offers its parameters after the separators.
        click(selecting(model({scene("Home", c.layers)}), "Home", {}), 20, 20);
        // The tail is the same for every row because nothing is selected, so the rows need to
        // state only what the layers under the pointer change.
        QStringList expected = c.head;
        expected << "Add Parameter > …"
                 << "—";
        EXPECT_EQ(shownTree(), expected);
        TearDown();
    }
}

TEST_F(KesContextualMenuTest, CommandFortyAsksForTheSelectionAndTheRootOffersItsParameters)
{
    // No selection: no layer items, the root layer's parameters between the separators.
    const KesModelPtr empty = selecting(model({scene("Home", {rect("Back", 0, 0, 200, 200)})}), "Home", {});
    command140(empty);
    // Back covers the whole area, yet it gets no lock item: without a pointer and without a
    // selection there is no layer to list.
    EXPECT_EQ(shownTree(), (QStringList{"—", "—", "Add Parameter > …", "—"}));
    const std::vector<KesMenuItemPtr> items = shownItems();
    // The test stops here if the count is wrong, because the next step takes the third item by its
    // index.
    ASSERT_EQ(items.size(), 4u);
    const auto parameters = kes_cast<KesMenuItemSubmenu>(items[2]);
    ASSERT_NE(parameters, nullptr);
    const KesLayerPtr root = rootOf(empty, "Home")->layer();
    // The expected items come from the same function the menus are described by, given the root
    // layer and no used names. This checks that the command asks for the right layer, not what the
    // list contains.
    EXPECT_EQ(menuTreeOf(parameters->subitems()), menuTreeOf(KesParameter::menuItemsForAvailableParametersForLayer(*root, nullptr, nullptr)));
    // The root layer must not offer its fill colour as a parameter.
    for (const QString &line : menuTreeOf(parameters->subitems())) EXPECT_FALSE(line.contains(QStringLiteral("fill_color"))) << line.toStdString();
    // Two empty lists would compare equal and the loop would check nothing, so the submenu has to
    // hold something for the checks above to count.
    EXPECT_FALSE(parameters->subitems().empty());

    // With a selection the selected layers stand for the layers under the pointer.
    SetUp();
    const KesModelPtr doc = oneTextDocument();
    command140(doc);
    // Back lies under T but is not selected, so it is missing here: one layer, one lock item and
    // no select submenu. The click in the first test lists both.
    EXPECT_EQ(shownTree().mid(0, 3), (QStringList{"—", "Lock T #110 {isLocked: YES, navigator: @T}", "—"}));
}

TEST_F(KesContextualMenuTest, TheParameterItemsLeaveOutWhatTheSceneAlreadyExposes)
{
    // The scene already exposes the opacity of Back under the title "Fade", so that property must
    // no longer be offered for this layer.
    const KesScenePtr home =
        scene("Home", {rect("Back", 0, 0, 200, 200)})
            ->replacingParameters({KesParameter::parameterWithLayerName(QStringLiteral("Back"), QStringLiteral("opacity"), QStringLiteral("Fade"))});
    const KesModelPtr doc = selecting(model({home}), "Home", {"Back"});
    command140(doc);
    std::vector<KesMenuItemPtr> parameterItems;
    // The submenu is found by its title and not by position, as the number of items before it
    // depends on the selection. If it were missing, the list would stay empty and the comparison
    // below would fail.
    for (const KesMenuItemPtr &item : shownItems())
        if (item->title() == QStringLiteral("Add Parameter")) parameterItems = kes_cast<KesMenuItemSubmenu>(item)->subitems();
    // The set holds the property's name, not the title "Fade" given to the parameter.
    const std::unordered_set<QString> used{QStringLiteral("opacity")};
    const KesLayerPtr back = layerNamed(doc, "Back");
    EXPECT_EQ(menuTreeOf(parameterItems), menuTreeOf(KesParameter::menuItemsForAvailableParametersForLayer(*back, &used, nullptr)));
    // This proves that the exclusion has an effect: if leaving out the opacity changed nothing,
    // the comparison above would pass for a command that ignores the used names.
    EXPECT_NE(menuTreeOf(parameterItems), menuTreeOf(KesParameter::menuItemsForAvailableParametersForLayer(*back, nullptr, nullptr)));
    // Items without an event, such as separators, carry no command and are passed over.
    for (const KesMenuItemPtr &item : parameterItems)
        if (item->event()) {
            EXPECT_EQ(item->event()->command, KesCommand_AddParameter);
        }
}

TEST_F(KesContextualMenuTest, ASymbolShowsItsErrorsAsLabelsAndStillOffersTheJumpAndTheNativeSize)
{
    // The size of Face, 120 by 90, is what the item for the native size has to show and write to
    // the layer; the button itself is 60 by 60.
    const KesScenePtr face = scene("Face", {rect("Skin", 0, 0, 40, 40)}, cg::Rect(400, 0, 120, 90));
    // This scene exists under its name but may not be used as a symbol, and the menu is expected
    // to treat it exactly like a name that is not there.
    const KesScenePtr hidden = scene("Hidden", {}, cg::Rect(600, 0, 50, 50))->replacingCanBeUsedAsSymbol(false);
    struct Case {
        const char *name;
        std::optional<QString> sceneName;
        QStringList head; // before the embedding items
    };
    // An error does not always end the list. A recursive symbol still has a scene, so the jump and
    // the size items follow its label; without a usable scene there is nothing to jump to or
    // measure, and only the label remains.
    const Case cases[] = {
        {"no scene", std::nullopt, {"Error: No scene (disabled)", "—"}},
        {"a name no scene answers", QStringLiteral("Nowhere"), {"Error: “Nowhere” is missing (disabled)", "—"}},
        {"a scene that cannot be a symbol is missing too", QStringLiteral("Hidden"), {"Error: “Hidden” is missing (disabled)", "—"}},
        {"the scene it stands in",
         QStringLiteral("Home"),
         {"Error: Recursive Symbol (disabled)", "Jump to “Home” #223 \"Home\"",
          "Fit to Native Size (320×480) #105 {actionName: \"Size Symbol To Fit\", attributes: {height: n480, width: n320}}", "—"}},
        {"a working symbol",
         QStringLiteral("Face"),
         {"Jump to “Face” #223 \"Face\"",
          "Fit to Native Size (120×90) #105 {actionName: \"Size Symbol To Fit\", attributes: {height: n90, width: n120}}", "—"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        command140(selecting(model({scene("Home", {menuSymbolLayer("Button", c.sceneName)}), face, hidden}), "Home", {"Button"}));
        const QStringList tree = shownTree();
        const qsizetype begin = afterLockItems();
        // The part under test runs from the lock items up to the first embedding line. With no
        // scene the tree begins "—", "Lock Button …", "—", the error, "—", "Embed in Rectangle …",
        // so begin is 3, end is 5 and two lines are compared.
        const qsizetype end = tree.indexOf(kEmbedLines.front());
        EXPECT_EQ(tree.mid(begin, end - begin), c.head);
        // Detaching is offered in every row, even when the symbol has no scene.
        EXPECT_TRUE(tree.contains(QStringLiteral("Detach From Symbol #222")));
        TearDown();
    }
}

TEST_F(KesContextualMenuTest, GradientHandlesOfferTheirOwnItemsOnly)
{
    const KesModelPtr doc = oneTextDocument();
    // The handles belong to Back while T is the selected layer, so the menu must follow the handle
    // under the pointer and not the selection.
    const KesLayerNavigatorPtr back = navigatorTo(doc, "Home", "Back");
    struct Case {
        const char *name;
        KesPointerTargetPtr gizmo;
        QStringList tree;
    };
    // Adding a colour needs a place on the gradient, so the guide and the point pass on the
    // position of the click as data. The axis offers only the reversal, which needs none.
    const Case cases[] = {
        {"the axis", KesGizmo_Gradient::gizmoWithLayerNavigator(back, "fill_"), {"Reverse Gradient #104"}},
        {"the guide", KesGizmo_GradientGuide::gizmoWithLayerNavigator(back, "fill_"), {"Add Color #103 (30, 40, 0)", "Reverse Gradient #104"}},
        {"a point",
         KesGizmo_GradientPoint::gizmoWithLayerNavigator(back, KesGradientPointType_End, "fill_"),
         {"Add Color #103 (30, 40, 0)", "Reverse Gradient #104"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh start per row is needed for the usage check below: names left over from an
        // earlier row would make the list longer than one.
        SetUp();
        // The click would also hit Back as a layer, but none of the layer sections may appear once
        // a gradient handle is under the pointer.
        click(doc, 30, 40, c.gizmo);
        EXPECT_EQ(shownTree(), c.tree);
        EXPECT_EQ(usageEvents.names, QStringList{"show_contextual_menu_for_scene_editor_selection"});
        TearDown();
    }
}

TEST_F(KesContextualMenuTest, ASceneTitleOffersPlacingAsSymbolAndTheHomeSceneOfItsTransitionGroup)
{
    const KesScenePtr a = scene("A", {}, cg::Rect(0, 0, 100, 100)), b = scene("B", {}, cg::Rect(200, 0, 100, 100));
    // A jump from A to B puts both scenes into one transition group. Only then is there a home
    // scene to choose.
    const KesModelEventSourceArray linked{kes_test::jumpEvent(QStringLiteral("A"), QStringLiteral("B"))};
    struct Case {
        const char *name;
        KesModelPtr model;
        QStringList tree;
    };
    // The two items depend on separate conditions, usability as a symbol and the link, so the rows
    // cover all four combinations.
    const Case cases[] = {
        {"a lone scene", model({a, b}), {"Place as Symbol #99 \"A\""}},
        {"linked to another", model({a, b}, linked), {"Place as Symbol #99 \"A\"", "Make Home Scene #88 scene A"}},
        {"not usable as a symbol", model({a->replacingCanBeUsedAsSymbol(false), b}, linked), {"Make Home Scene #88 scene A"}},
        {"neither: no menu", model({a->replacingCanBeUsedAsSymbol(false), b}), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // The navigator is taken from the row's own model, because the rows differ in whether A
        // may be a symbol and whether it is linked.
        const KesSceneNavigatorPtr sceneA = KesModelNavigator::navigatorWithModel(c.model)->navigatorToSceneWithName(QStringLiteral("A"));
        // The point lies 10 above the top edge of A, where the title is and no layer can be hit.
        click(c.model, 50, -10, KesGizmo_SceneTitleArea::gizmoWithSceneNavigator(sceneA, false));
        EXPECT_EQ(shownTree(), c.tree);
        // A run without items must not report itself as a shown menu, so an empty tree goes with
        // no usage name and any other with exactly one.
        EXPECT_EQ(usageEvents.names.size(), c.tree.isEmpty() ? 0 : 1);
        TearDown();
    }
}

TEST_F(KesContextualMenuTest, PathPointsInEditingGetThePointItems)
{
    // A closed square P; the handle is on point 0 of contour 0.
    const auto square = [](std::uint64_t s0, std::uint64_t s1, std::uint64_t s2) {
        // The third argument of pt is the point's selection state, so a row picks the selected
        // points by passing ones: square(1, 1, 0) selects the first two. The fourth point is left
        // at the default.
        return contour({pt(0, 0, s0), pt(100, 0, s1), pt(100, 100, s2), pt(0, 100)}, true);
    };
    struct Case {
        const char *name;
        KesPathContourArray contours;
        QStringList pointItems; // after the separator
        bool multipleContours;
    };
    const QStringList headTwo{"Stop Editing Path #22 [icon]", "Select All Points #9 [icon]", "—"};
    // The number of selected points decides the titles and the items: one point can be removed or
    // duplicated to open the path, two can be merged. A second contour changes only the head of
    // the menu.
    const Case cases[] = {
        {"one selected point",
         {square(1, 0, 0)},
         {"Make Point Round #23 [icon]", "Remove and Open Path #27 [icon]", "Duplicate and Open Path #28 [icon]"},
         false},
        {"two selected points", {square(1, 1, 0)}, {"Make Points Round #23 [icon]", "Merge Selected Points #26 [icon]"}, false},
        {"two contours",
         {square(1, 0, 0), contour({pt(300, 300), pt(400, 300)})},
         {"Make Point Round #23 [icon]", "Remove and Open Path #27 [icon]", "Duplicate and Open Path #28 [icon]"},
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const KesModelPtr plain = model({scene("Home", {bezier("P", pathOf(c.contours))})});
        // The point items belong to path editing, so the path is put into that state first; edit()
        // gives the model in which P is being edited.
        const KesModelPtr doc = modelOf(navigatorTo(plain, "Home", "P")->navigatorToPath()->edit());
        // The navigator is fetched again from the edited document, as the one used above leads
        // into the model before editing.
        const KesPathNavigatorPtr path = navigatorTo(doc, "Home", "P")->navigatorToPath();
        click(doc, 0, 0, KesGizmo_BezierControlPoint::gizmoWithPathNavigator(path, 0, 0, KesPathPointType_Center));
        QStringList expected{"Stop Editing Path #22 [icon]"};
        // The data 0 is the index of the contour the handle is on. With a single contour this item
        // would do the same as selecting all points, and it is left out.
        if (c.multipleContours) expected << "Select All Points In Contour #34 0 [icon]";
        expected << "Select All Points #9 [icon]"
                 << "—" << c.pointItems;
        EXPECT_EQ(shownTree(), expected);
        // The point was selected already: no step.
        EXPECT_TRUE(undoTitles().isEmpty());
        TearDown();
    }

    // Every selected point already round: no round item.
    SetUp();
    // The first point has handles on both sides, at 20 above and below, and is the only selected
    // one; the two sharp points are not selected and must not bring the round item back.
    const KesPathContourPtr round = contour({kes_path_navigators::hp(0, 0, {0, -20}, {0, 20}, 1), pt(100, 0), pt(50, 80)}, true);
    const KesModelPtr plain = model({scene("Home", {bezier("P", pathOf({round}))})});
    const KesModelPtr doc = modelOf(navigatorTo(plain, "Home", "P")->navigatorToPath()->edit());
    click(doc, 0, 0,
          KesGizmo_BezierControlPoint::gizmoWithPathNavigator(navigatorTo(doc, "Home", "P")->navigatorToPath(), 0, 0, KesPathPointType_Center));
    const QStringList tree = shownTree();
    EXPECT_FALSE(tree.contains(QStringLiteral("Make Point Round #23 [icon]"))) << tree.join('\n').toStdString();
    // The opposite item has to be there, which shows that the point section was built and the
    // round item is not missing merely because the whole section is.
    EXPECT_TRUE(tree.contains(QStringLiteral("Make Point Sharp #24 [icon]"))) << tree.join('\n').toStdString();
}

TEST_F(KesContextualMenuTest, AClickOnAnUnselectedPointSelectsItFirstAndTheItemsFollowTheNewSelection)
{
    // Points 0 and 1 selected and round; the click lands on the sharp point 2.
    const auto roundAt = [](double x, double y) { return kes_path_navigators::hp(x, y, {-20, 0}, {20, 0}, 1); };
    // Two selected round points would give plural titles and the merge item, and no item to make
    // them round. The menu for the sharp point 2 differs in all of this, so a menu built from the
    // old selection is caught.
    const KesPathContourPtr before = contour({roundAt(0, 0), roundAt(100, 0), pt(100, 100), pt(0, 100)}, true);
    const KesModelPtr plain = model({scene("Home", {bezier("P", pathOf({before}))})});
    const KesModelPtr doc = modelOf(navigatorTo(plain, "Home", "P")->navigatorToPath()->edit());
    click(doc, 100, 100,
          KesGizmo_BezierControlPoint::gizmoWithPathNavigator(navigatorTo(doc, "Home", "P")->navigatorToPath(), 0, 2, KesPathPointType_Center));
    // The click replaces the selection: points 0 and 1 are dropped and only point 2 is left.
    EXPECT_EQ(selectionsOf(pathOfLayer(layerNamed(finalModel(), "P"))), (std::vector<std::uint64_t>{0, 0, 1, 0}));
    // Selecting the point is an undoable step of its own, and it is the only one the click leaves
    // behind.
    EXPECT_EQ(undoTitles(), QStringList{"Select Point"});
    // One sharp point is selected now: singular titles, and it can be made round.
    EXPECT_EQ(shownTree(), (QStringList{"Stop Editing Path #22 [icon]", "Select All Points #9 [icon]", "—", "Make Point Round #23 [icon]",
                                        "Remove and Open Path #27 [icon]", "Duplicate and Open Path #28 [icon]"}));
    EXPECT_EQ(usageEvents.names, QStringList{"show_contextual_menu_for_scene_editor_selection"});
}

TEST_F(KesContextualMenuTest, ASegmentOffersItsRemovalAndOtherHandlesNothing)
{
    const KesModelPtr plain = model({scene("Home", {bezier("P", pathOf({contour({pt(0, 0), pt(100, 0, 1), pt(100, 100)}, true)}))})});
    const KesModelPtr doc = modelOf(navigatorTo(plain, "Home", "P")->navigatorToPath()->edit());
    const KesPathNavigatorPtr path = navigatorTo(doc, "Home", "P")->navigatorToPath();
    // Segment 1 of the closed triangle runs from point 1 at 100, 0 to point 2 at 100, 100, so the
    // click at 100, 50 is at its middle.
    const KesCurve curve = path->path()->contours()[0]->segmentAtIndex(1);
    click(doc, 100, 50, KesGizmo_BezierSegment::gizmoWithPathNavigator(path, curve, 0, 1));
    // The data is the contour index followed by the segment index. Point 1 is selected, yet no
    // point items are added: the handle under the pointer decides.
    EXPECT_EQ(shownTree(), QStringList{"Remove Segment #35 [0, 1] [icon]"});

    // No handle in point editing: no items, no menu, nothing sent.
    SetUp();
    // The point lies away from the path and no handle is passed, which in point editing leaves the
    // menu without any section.
    click(doc, 300, 300);
    EXPECT_TRUE(shownItems().empty());
    EXPECT_TRUE(usageEvents.names.isEmpty());
}

TEST_F(KesContextualMenuTest, OnlyASecondaryPressWithTheSelectToolOrCommandFortyOpensTheMenu)
{
    const KesModelPtr doc = oneTextDocument();
    // The rows below only ask whether the action would take an event. The run is started for the
    // processor that question needs, and as nothing is processed the rows can share it.
    startMenus(doc);
    struct Case {
        const char *name;
        std::uint64_t type;
        KesSystemEventOriginKind origin;
        KesTool tool;
        bool takes;
    };
    // The first two rows show the two origins that are accepted; each later row changes just one
    // thing, the tool, the event type or the origin, so a failure points at the condition that
    // broke.
    const Case cases[] = {
        {"a secondary press on the canvas", KesSystemEventType_SecondaryPointerDown, KesSystemEventOriginKind_SceneEditor, KesTool_Select, true},
        {"in the transition's scene editor", KesSystemEventType_SecondaryPointerDown, KesSystemEventOriginKind_SceneTransitionEditor, KesTool_Select,
         true},
        {"with the Rectangle tool", KesSystemEventType_SecondaryPointerDown, KesSystemEventOriginKind_SceneEditor, KesTool_Rectangle, false},
        {"with the Zoom tool", KesSystemEventType_SecondaryPointerDown, KesSystemEventOriginKind_SceneEditor, KesTool_Zoom, false},
        {"a primary press", KesSystemEventType_PointerDown, KesSystemEventOriginKind_SceneEditor, KesTool_Select, false},
        {"in the animation editor", KesSystemEventType_SecondaryPointerDown, KesSystemEventOriginKind_AnimationEditor, KesTool_Select, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The tool reaches the action through the settings in the context, so each row needs a
        // context of its own.
        const KesContextPtr context = contextFor(doc, KesModelSettings::modelSettings()->replacingTool(c.tool));
        auto event = KesSystemEvent::eventWithType(c.type, std::make_shared<KesTestOrigin>(c.origin), transformer);
        event->setPointerPosition({20, 20, 0});
        EXPECT_EQ(KesActionClassOf<ContextualMenuCommand>().canExecuteEventStream(streamOf(event), context.get(), processor()), c.takes);
    }
    // Command 140 with any tool.
    const KesContextPtr zooming = contextFor(doc, KesModelSettings::modelSettings()->replacingTool(KesTool_Zoom));
    // The same Zoom tool blocks a secondary press in the table above; the command bypasses that
    // check.
    EXPECT_TRUE(KesActionClassOf<ContextualMenuCommand>().canExecuteEventStream(
        KesSingleEventStream::eventStreamWithEvent(KesSystemEvent::eventWithCommand(KesCommand_ShowContextualMenuForSceneEditorSelection)),
        zooming.get(), processor()));

    // Through the whole registry a secondary press with another tool shows no menu.
    startOn(doc, KesModelSettings::modelSettings()->replacingTool(KesTool_Rectangle));
    process(streamOf(secondaryClick(20, 20)));
    EXPECT_TRUE(shownItems().empty());
    // With the whole registry running, other actions may take the press and report themselves, so
    // only the absence of this one name is checked.
    EXPECT_FALSE(usageEvents.names.contains(QStringLiteral("show_contextual_menu_for_scene_editor_selection")));
}

TEST_F(KesContextualMenuTest, ThroughTheWholeRegistryTheMenuFollowsTheSelectionTheClickMade)
{
    // T is selected; the secondary press on Back alone selects Back first.
    const KesModelPtr doc = selecting(model({scene("Home", {rect("Back", 0, 0, 200, 200), menuTextLayer("T", 10, 10)})}), "Home", {"T"});
    // Without a list of actions the whole registry is started, so the action that selects on a
    // press runs together with the menu.
    startOn(doc);
    // T ends at 90 across and 40 down, so only Back is under this point.
    process(streamOf(secondaryClick(150, 150)));
    EXPECT_EQ(selectionNamesOf(finalModel(), "Home"), QStringList{"Back"});
    // Back is alone under the pointer, so there is no select submenu, and as a rectangle it has no
    // text to fit. The fit item would appear here if the menu were built from the old selection of
    // T.
    QStringList expected{"—", "Lock Back #110 {isLocked: YES, navigator: @Back}", "—"};
    expected << kEmbedLines << "—"
             << "Convert To Bezier #41"
             << "Create Symbol #221"
             << "—" << alignmentLines(1) << "—"
             << "Add Parameter > …"
             << "—";
    EXPECT_EQ(shownTree(), expected);
    EXPECT_TRUE(usageEvents.names.contains(QStringLiteral("show_contextual_menu_for_scene_editor_selection")));
}

TEST_F(KesContextualMenuTest, CommandFortyOneShowsTheItemsItCarries)
{
    const KesModelPtr doc = oneTextDocument();
    // This item carries a command without data, so its line ends after the number.
    const auto chosen = KesMenuItem::itemWithTitle(QStringLiteral("On Tap"), std::nullopt, nullptr, KesMenuCommandEvent{KesCommand_AddParameter});
    // The three items cover the kinds a plain menu can hold: a command, a separator and a title
    // without an event, which is shown as a disabled label.
    const auto items = ns::Array::arrayWithObjects(
        {chosen, KesMenuItem::itemSeparator(), KesMenuItem::itemWithTitle(QStringLiteral("Label"), std::nullopt, std::nullopt)});
    startMenus(doc);
    process(KesSingleEventStream::eventStreamWithEvent(KesSystemEvent::eventWithCommand(KesCommand_ShowMenu, items)));
    EXPECT_EQ(shownTree(), (QStringList{"On Tap #230", "—", "Label (disabled)"}));
    // The menu has to hold the very item object that was sent, not a copy with the same title.
    EXPECT_EQ(shownItems().front().get(), chosen.get());
    EXPECT_EQ(usageEvents.names, QStringList{"show_menu"});
    EXPECT_EQ(finalModel(), doc);
    ASSERT_EQ(returned.size(), 2u);
    EXPECT_EQ(returned.back(), nullptr);
    // Its number is enough, whatever the event's type.
    auto other = KesSystemEvent::eventWithType(KesSystemEventType_PointerMoved, origin, transformer);
    // A pointer move is an event that would not open a menu by its type, so an acceptance can only
    // come from the command number.
    other->setCommand(KesCommand_ShowMenu);
    EXPECT_TRUE(KesActionClassOf<KesAction_ShowMenu>().canExecuteEventStream(streamOf(other), contextFor(doc).get(), processor()));
}

TEST_F(KesContextualMenuTest, ItemIconsAreTheArtworkAsDrawn)
{
    // The pictures of the menu's icons against the artwork's own pictures,
    // upright (a channel may differ by 2 from drawing the picture once more).
    const auto pixels = [](const ns::ImagePtr &image) {
        // A missing image or picture becomes a null QImage, which the checks below catch, so a
        // missing icon fails the test and does not crash it.
        const cg::ImagePtr picture = image ? image->CGImageForScale(2) : nullptr;
        return picture ? picture->qImage().convertToFormat(QImage::Format_RGBA8888_Premultiplied) : QImage();
    };
    const auto uprightArt = [](const KesArtImagePtr &art) {
        const cg::ImagePtr picture = art->bitmapForScale(2);
        return picture->qImage().convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    };
    // Counts the pixels that are not fully transparent. The count guards against two blank
    // pictures passing as equal.
    const auto opaquePixels = [](const QImage &image) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) count += image.pixelColor(x, y).alpha() > 0 ? 1 : 0;
        return count;
    };
    // Over the premultiplied bytes, where a faint edge cannot magnify a rounding.
    const auto largestDifference = [](const QImage &a, const QImage &b) {
        // A byte can differ by 255 at most, so 256 fails every "at most 2" check when the sizes or
        // formats do not match, and the loops below never read past a shorter row.
        if (a.size() != b.size() || a.format() != b.format()) return 256;
        int largest = 0;
        // Both pictures were converted to four bytes per pixel, hence 4 * width bytes per row.
        // Rows are fetched one by one because they may be padded at the end.
        for (int y = 0; y < a.height(); ++y)
            for (int k = 0; k < 4 * a.width(); ++k) largest = std::max(largest, std::abs(int(a.constScanLine(y)[k]) - int(b.constScanLine(y)[k])));
        return largest;
    };
    const KesArtColorPtr halfBlack = KesArtColor::colorWithRGBA(0, 0, 0, 0.5);

    // Three selected rectangles: the alignment and boolean icons.
    const KesModelPtr doc = model({scene("Home", {rect("A", 0, 0, 50, 50), rect("B", 60, 0, 50, 50), rect("C", 120, 0, 50, 50)})});
    // Three layers are needed for the distribution icons; two would be enough for the booleans.
    command140(selecting(doc, "Home", {"A", "B", "C"}));
    // Items of the top level and of the submenus share one map, and a later item replaces an
    // earlier one with the same title. "Align To Center" occurs twice, so only its second icon
    // could be found here; the titles checked below are unique.
    std::map<QString, KesMenuItemPtr> byTitle;
    for (const KesMenuItemPtr &item : shownItems()) {
        if (item->title()) byTitle[*item->title()] = item;
        if (const auto submenu = kes_cast<KesMenuItemSubmenu>(item))
            for (const KesMenuItemPtr &subitem : submenu->subitems())
                if (subitem->title()) byTitle[*subitem->title()] = subitem;
    }
    const KesArtColorPtr &top = KesArtSheetIcons::toolColorTop(), &bottom = KesArtSheetIcons::toolColorBottom();
    const struct {
        const char *title;
        KesArtImagePtr art;
    } expected[] = {
        {"Align To Top", KesArtSheetIcons::imageOfIconAlignVerticalTop(top, bottom, halfBlack)},
        {"Distribute Horizontally", KesArtSheetIcons::imageOfIconAlignHorizontalDistribute(top, bottom, halfBlack)},
        {"Union", KesArtSheetIcons::imageOfIconUnion(top, bottom, halfBlack)},
        {"Difference", KesArtSheetIcons::imageOfIconDifference(top, bottom, KesArtSheetIcons::iconNeutralTopColor(),
                                                               KesArtSheetIcons::iconNeutralBottomColor(), halfBlack)},
    };
    for (const auto &e : expected) {
        SCOPED_TRACE(e.title);
        // Stopping here matters because the bracket access below would otherwise insert a null
        // item for a missing title and then use it.
        ASSERT_TRUE(byTitle.count(QString::fromUtf8(e.title)));
        const QImage shown = pixels(byTitle[QString::fromUtf8(e.title)]->image());
        const QImage art = uprightArt(e.art);
        ASSERT_FALSE(shown.isNull());
        EXPECT_EQ(shown.size(), art.size());
        // More than a twentieth of the area must be visible: for a picture of 40 by 40 that is
        // over 80 of its 1600 pixels.
        EXPECT_GT(opaquePixels(shown), shown.width() * shown.height() / 20);
        EXPECT_LE(largestDifference(shown, art), 2);
        // Not symmetric top to bottom, so the comparison would see a flip.
        if (QString::fromUtf8(e.title) == QStringLiteral("Align To Top")) {
            // The artwork is turned upside down and must then differ clearly. This shows that the
            // small difference above also proves the icon is upright, which a symmetric picture
            // could not.
            EXPECT_GT(largestDifference(shown, art.mirrored(false, true)), 100);
        }
    }

    // The path items draw their point icons in the selection colour.
    SetUp();
    const KesModelPtr plain = model({scene("Home", {bezier("P", pathOf({contour({pt(0, 0, 1), pt(100, 0), pt(100, 100), pt(0, 100)}, true)}))})});
    const KesModelPtr editing = modelOf(navigatorTo(plain, "Home", "P")->navigatorToPath()->edit());
    click(editing, 0, 0,
          KesGizmo_BezierControlPoint::gizmoWithPathNavigator(navigatorTo(editing, "Home", "P")->navigatorToPath(), 0, 0, KesPathPointType_Center));
    const std::vector<KesMenuItemPtr> pathItems = shownItems();
    // Item 2 is the separator, so the first point item, the one that makes the point round, is at
    // index 3; the list has to reach that far.
    ASSERT_GE(pathItems.size(), 4u);
    EXPECT_LE(largestDifference(pixels(pathItems[0]->image()), uprightArt(KesArtSheetIcons::imageOfBezierIconBlank())), 2);
    // One selected sharp point makes this item appear, and its icon is drawn with a colour passed
    // in, unlike the blank icon of the first item.
    const QImage roundIcon = pixels(pathItems[3]->image());
    EXPECT_GT(opaquePixels(roundIcon), 0);
    EXPECT_LE(largestDifference(roundIcon, uprightArt(KesArtSheetIcons::imageOfBezierIconRoundPoint(KesArtSheetEditor::selectionColor()))), 2);
    // The same icon in the tool colour must not match. Otherwise the comparison above would pass
    // whichever colour the menu used.
    EXPECT_GT(largestDifference(roundIcon, uprightArt(KesArtSheetIcons::imageOfBezierIconRoundPoint(KesArtSheetIcons::toolColorTop()))), 2);
}
