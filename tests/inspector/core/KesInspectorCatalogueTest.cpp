// The catalogue's order and the show rule, over small boxes of the test's
// own that accept what a table tells them.

#include "KesTestSupport.h"
#include "inspector/core/KesInspectorCatalogue.h"
#include "platform/core/NSScalars.h"

#include <gtest/gtest.h>

namespace {

// Accepts the objects whose descriptions it lists (nothing when the list is empty).
class TestBox : public KesInspectorBoxDescription {
public:
    // By default a box takes several objects and has popover 0, which means that it opens none.
    TestBox(QString nib, QString section, QStringList accepts, bool multiselection = true, long popover = 0)
        : m_nib(std::move(nib)), m_section(std::move(section)), m_accepts(std::move(accepts)), m_multi(multiselection), m_popover(popover)
    {
    }
    QString nibName() const override { return m_nib; }
    QString sectionName() const override { return m_section; }
    bool isCompatibleWithMultiselection() const override { return m_multi; }
    // The context is ignored, which is why the tests can pass null for it.
    bool isCompatibleWithObject(const KesObjectPtr &object, const KesContext *) const override
    {
        // Counted before the answer is worked out, so a refusal counts as well. A count of zero
        // proves that the catalogue did not ask at all.
        ++asked;
        return m_accepts.contains(object->description());
    }
    long popoverAbility() const override { return m_popover; }
    bool hasBinder() const override { return m_hasBinder; }
    void setHasBinder(bool hasBinder) override { m_hasBinder = hasBinder; }

    // Mutable because the counter grows inside a const method.
    mutable int asked = 0;

private:
    QString m_nib, m_section;
    QStringList m_accepts;
    bool m_multi;
    long m_popover;
    // Starts as true, so a false seen later shows that the catalogue took the binder away.
    bool m_hasBinder = true;
};

// An argument box: equal when it shows the same parameter.
class TestArgumentBox final : public TestBox {
public:
    // The list of accepted objects is empty, and the box is still shown in the tests below:
    // argument boxes are placed without being asked about the selection.
    TestArgumentBox(QString parameter) : TestBox(QStringLiteral("KesInspectorBox_ArgumentText"), QStringLiteral("arguments"), {}), m_parameter(std::move(parameter)) {}
    bool isEqualToBox(const KesInspectorBoxDescription &other) const override
    {
        // The cast gives null for a box of another class, so such a box is unequal. Two argument
        // boxes share nib and section, and only the parameter tells them apart.
        const auto *argument = dynamic_cast<const TestArgumentBox *>(&other);
        return TestBox::isEqualToBox(other) && argument && argument->m_parameter == m_parameter;
    }

private:
    QString m_parameter;
};

std::shared_ptr<TestBox> box(const char *nib, const char *section, QStringList accepts = {}, bool multi = true, long popover = 0)
{
    return std::make_shared<TestBox>(QString::fromLatin1(nib), QString::fromLatin1(section), std::move(accepts), multi, popover);
}

// A string serves as the inspected object, because its description is its own text and can be
// matched against a box's list.
KesObjectPtr object(const char *name) { return ns::str(name); }

// Every static place empty but the boxes given, by catalogue class.
KesInspectorBoxDescriptionArray staticBoxes(std::initializer_list<KesInspectorBoxDescriptionPtr> boxes)
{
    // The places run parallel to the static entries: the box at an index belongs to the entry at
    // that index, and null marks a place without a box.
    const auto &entries = KesInspectorCatalogue::staticEntries();
    KesInspectorBoxDescriptionArray places(entries.size());
    for (const KesInspectorBoxDescriptionPtr &b : boxes) {
        // Class and section must both match, since "KesInspectorBox_Video" stands once under fill
        // and once under stroke. Skipping filled places lets a second box of the same kind go to
        // the next matching entry, and a box that matches no entry is left out.
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (!places[i] && QString::fromLatin1(entries[i].className) == b->nibName()
                && QString::fromLatin1(entries[i].sectionName) == b->sectionName()) {
                places[i] = b;
                break;
            }
    }
    return places;
}

QStringList nibsOf(const KesInspectorBoxDescriptionArray &boxes)
{
    QStringList nibs;
    // Each box is dereferenced, so the list must hold no empty places. The prefix is removed from
    // the returned copy of the name, and the box keeps its own.
    for (const auto &b : boxes) nibs << b->nibName().remove(QStringLiteral("KesInspectorBox_"));
    return nibs;
}

} // namespace

TEST(KesInspectorCatalogueTest, TheStaticEntriesStandInTheirOrderAndSections)
{
    const auto &entries = KesInspectorCatalogue::staticEntries();
    ASSERT_EQ(entries.size(), 49u);
    QStringList line;
    // Each entry becomes class, colon and section, with "+fill" or "+stroke" added only where the
    // optional flag is set. An unset flag adds nothing and so differs from false.
    for (const KesInspectorCatalogueEntry &e : entries)
        line << QString::fromLatin1(e.className).remove(QStringLiteral("KesInspectorBox_")) + QStringLiteral(":") + QString::fromLatin1(e.sectionName)
                    + (e.isFill ? (*e.isFill ? QStringLiteral("+fill") : QStringLiteral("+stroke")) : QString());
    // One joined string checks order, sections and flags together, and a failure shows the whole
    // list at once.
    EXPECT_EQ(line.join(QLatin1Char(' ')),
              QStringLiteral(
                  "LayerName:name SceneName:scene Transition:name Opacity:opacity PolygonHeader:polygon Polygon:polygon StarHeader:star "
                  "Star:star OvalHeader:oval Oval:oval TextHeader:text Text:text SymbolLayerHeader:symbol SymbolLayer:symbol "
                  "CornerHeader:corner Corner:corner PathPointHeader:point_corner PathPoint:point_corner ScrollHeader:scroll ScrollX:scroll "
                  "ScrollY:scroll ScrollXWithPaging:scroll ScrollYWithPaging:scroll SceneDimensions:scene_dimensions "
                  "Timeline:scene_timeline SymbolScene:symbol ResizingConstraintsHeader:resizing_constraints "
                  "ResizingConstraints:resizing_constraints PositionDimensionsHeader:position_dimensions "
                  "PositionDimensions:position_dimensions TransformHeader:transform Transform:transform Anchor:transform "
                  "ProjectionHeader:perspective ProjectionSelector:perspective Perspective:perspective Fill:fill Video:fill+fill "
                  "VideoManual:fill+fill VideoAutomatic:fill+fill StrokeHeader:stroke Stroke:stroke Video:stroke+stroke "
                  "VideoManual:stroke+stroke VideoAutomatic:stroke+stroke Shadow:shadow BlurHeader:blur Blur:blur BehaviorHeader:behavior"));
    // Counted from zero, this is the place of "SymbolScene:symbol" in the list above, right after
    // the timeline. An entry inserted before it moves the number.
    EXPECT_EQ(KesInspectorCatalogue::symbolScenePlace(), 25u);
    ASSERT_EQ(KesInspectorCatalogue::headerEntries().size(), 4u);
}

TEST(KesInspectorCatalogueTest, NothingInspectedShowsNothingAndAsksNoBox)
{
    const auto name = box("KesInspectorBox_LayerName", "name", {"A"});
    bool askedForMore = false;
    // After the objects, the context and the static places come three functions for the parameter,
    // argument and event boxes. They are functions so that their boxes are built only when asked
    // for, and each one here records such a call.
    KesInspectorCatalogue::Selection selection{{}, nullptr, staticBoxes({name}), [&] { askedForMore = true; return KesInspectorBoxDescriptionArray{}; },
                                               [&] { askedForMore = true; return KesInspectorBoxDescriptionArray{}; },
                                               [&] { askedForMore = true; return KesInspectorBoxDescriptionArray{}; }};
    // A box shows when no object refuses it, which holds trivially for an empty selection, so this
    // case has to be settled before the boxes are looked at.
    EXPECT_TRUE(KesInspectorCatalogue::boxesForSelection(selection).empty());
    EXPECT_EQ(name->asked, 0);
    EXPECT_FALSE(askedForMore);
}

TEST(KesInspectorCatalogueTest, AStaticBoxShowsWhenItAcceptsEveryObject)
{
    const auto layerName = box("KesInspectorBox_LayerName", "name", {"A", "B"});
    const auto opacity = box("KesInspectorBox_Opacity", "opacity", {"A"});
    // It accepts both objects but not a selection of several, so only that second rule can hide
    // it.
    const auto timeline = box("KesInspectorBox_Timeline", "scene_timeline", {"A", "B"}, false);
    const auto fill = box("KesInspectorBox_Fill", "fill", {"A", "B"});
    const KesInspectorBoxDescriptionArray places = staticBoxes({layerName, opacity, timeline, fill});
    struct Case {
        const char *name;
        std::vector<KesObjectPtr> objects;
        QStringList shown;
    };
    // With A and B selected, the opacity box drops out because it refuses B, and the timeline
    // because it takes one object at a time. C is in no list, so nothing shows.
    const Case cases[] = {
        {"one object", {object("A")}, {"LayerName", "Opacity", "Timeline", "Fill"}},
        {"two objects", {object("A"), object("B")}, {"LayerName", "Fill"}},
        {"an object nobody accepts", {object("C")}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The boxes are shared by all the cases and the one with a single object does ask the
        // timeline, so the count is cleared each time.
        timeline->asked = 0;
        // The three functions are left empty, and the catalogue must then add nothing beyond the
        // static boxes.
        EXPECT_EQ(nibsOf(KesInspectorCatalogue::boxesForSelection({c.objects, nullptr, places, {}, {}, {}})), c.shown);
        // A box that refuses several objects is not even asked about them.
        if (c.objects.size() >= 2) {
            EXPECT_EQ(timeline->asked, 0);
        }
    }
}

TEST(KesInspectorCatalogueTest, ParameterArgumentAndEventBoxesTakeTheirPlaces)
{
    const auto sceneName = box("KesInspectorBox_SceneName", "scene", {"Scene"});
    const auto symbolLayer = box("KesInspectorBox_SymbolLayer", "symbol", {"Symbol"});
    const auto symbolScene = box("KesInspectorBox_SymbolScene", "symbol", {"Symbol scene"});
    const auto sceneDimensions = box("KesInspectorBox_SceneDimensions", "scene_dimensions", {"Scene", "Symbol scene"});
    const auto resizing = box("KesInspectorBox_ResizingConstraints", "resizing_constraints", {"Scene", "Symbol", "Symbol scene"});
    const auto behavior = box("KesInspectorBox_BehaviorHeader", "behavior", {"Symbol"});
    // The order given here does not matter. The symbol-scene box is listed before the dimensions
    // box, yet it shows after it, as the catalogue's entries stand.
    const KesInspectorBoxDescriptionArray places = staticBoxes({sceneName, symbolLayer, symbolScene, sceneDimensions, resizing, behavior});
    // Only a scene has parameters, as the inspector answers them.
    QString inspected;
    const auto parameters = [&inspected] {
        // The missing first letter lets the test match both "Scene" and "Symbol scene", while
        // "Symbol" gets no parameters.
        if (!inspected.contains(QStringLiteral("cene"))) return KesInspectorBoxDescriptionArray{};
        return KesInspectorBoxDescriptionArray{box("KesInspectorBox_ParametersHeader", "parameters"), box("KesInspectorBox_Parameter", "parameters")};
    };
    const auto header = [] { return box("KesInspectorBox_ArgumentsHeader", "arguments"); };
    struct Case {
        const char *name;
        const char *object;
        // Builds the argument boxes for the case. The rows with an empty function have no
        // arguments.
        std::function<KesInspectorBoxDescriptionArray()> arguments;
        QStringList shown;
    };
    // For "Symbol" the last symbol box shown is the layer's, so the arguments go between it and
    // the resizing box. For "Scene" no symbol box shows, so they go behind the static boxes. A
    // header with no argument after it is dropped, and the events close the list in each row.
    const Case cases[] = {
        // The parameters follow the symbol-scene place though its box is hidden.
        {"a scene", "Scene", {}, {"SceneName", "SceneDimensions", "ParametersHeader", "Parameter", "ResizingConstraints", "EventsHeader"}},
        {"a symbol scene", "Symbol scene",
         {},
         {"SceneDimensions", "SymbolScene", "ParametersHeader", "Parameter", "ResizingConstraints", "EventsHeader"}},
        {"arguments after the last symbol box", "Symbol", [&] { return KesInspectorBoxDescriptionArray{header(), std::make_shared<TestArgumentBox>("title")}; },
         {"SymbolLayer", "ArgumentsHeader", "ArgumentText", "ResizingConstraints", "BehaviorHeader", "EventsHeader"}},
        {"a header alone is left out", "Symbol", [&] { return KesInspectorBoxDescriptionArray{header()}; },
         {"SymbolLayer", "ResizingConstraints", "BehaviorHeader", "EventsHeader"}},
        {"arguments at the end without a symbol box", "Scene", [&] { return KesInspectorBoxDescriptionArray{header(), std::make_shared<TestArgumentBox>("title")}; },
         {"SceneName", "SceneDimensions", "ParametersHeader", "Parameter", "ResizingConstraints", "ArgumentsHeader", "ArgumentText", "EventsHeader"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The parameter function reads this variable by reference, so it must be set before the
        // catalogue is asked.
        inspected = QString::fromLatin1(c.object);
        const KesInspectorBoxDescriptionArray shown = KesInspectorCatalogue::boxesForSelection(
            {{object(c.object)}, nullptr, places, parameters, c.arguments,
             [] { return KesInspectorBoxDescriptionArray{box("KesInspectorBox_EventsHeader", "layerEvents")}; }});
        EXPECT_EQ(nibsOf(shown), c.shown);
    }
}

TEST(KesInspectorCatalogueTest, EarlierInstancesAreKeptAndDroppedBoxesLoseTheirBinder)
{
    const auto fillVideo = box("KesInspectorBox_Video", "fill", {"fill video"});
    const auto strokeVideo = box("KesInspectorBox_Video", "stroke", {"stroke video"});
    const KesInspectorBoxDescriptionArray places = staticBoxes({fillVideo, strokeVideo});
    const auto title = std::make_shared<TestArgumentBox>("title");
    const auto subtitle = std::make_shared<TestArgumentBox>("subtitle");
    // The earlier list has the stroke video but not the fill one, so the new list below asks for a
    // box whose only equal among the earlier ones is another static box.
    const KesInspectorBoxDescriptionArray previous{strokeVideo, title, subtitle};

    // A new instance with the same parameter as an earlier box, to see which of the two survives.
    // The caption box below has no earlier equal.
    const auto freshTitle = std::make_shared<TestArgumentBox>("title");
    const auto freshCaption = std::make_shared<TestArgumentBox>("caption");
    // The static places are passed along so that the catalogue can tell its fixed boxes from those
    // built anew for each selection.
    const KesInspectorBoxDescriptionArray kept = KesInspectorCatalogue::keepingInstances({fillVideo, freshTitle, freshCaption}, previous, places);
    // The indexes below need three boxes, so the size is asserted first.
    ASSERT_EQ(kept.size(), 3u);
    // The fill instance stays itself after the stroke one showed (static boxes are never replaced).
    EXPECT_EQ(kept[0], fillVideo);
    EXPECT_EQ(kept[0]->sectionName(), QStringLiteral("fill"));
    EXPECT_EQ(kept[1], title) << "the equal earlier box takes the new one's place";
    EXPECT_EQ(kept[2], freshCaption);
    EXPECT_TRUE(title->hasBinder());
    EXPECT_FALSE(subtitle->hasBinder()) << "equal to no box of the new list";
    EXPECT_TRUE(strokeVideo->hasBinder()) << "equal to the fill instance by class and nib";

    // Each earlier box serves once.
    const KesInspectorBoxDescriptionArray twice =
        KesInspectorCatalogue::keepingInstances({std::make_shared<TestArgumentBox>("title"), std::make_shared<TestArgumentBox>("title")}, {title}, places);
    // The earlier box is used up by the first of the two equal boxes, so the second stays a new
    // instance. Otherwise one box would stand in the list twice.
    EXPECT_EQ(twice[0], title);
    EXPECT_NE(twice[1], title);
}

TEST(KesInspectorCatalogueTest, APopoverChangeScrollsToTheLastBoxThatOpensIt)
{
    // Two boxes open popover 1, so the test can tell the last match from the first. They look
    // alike, and only their identity separates them.
    const auto firstFill = box("KesInspectorBox_Fill", "fill", {}, true, 1);
    const auto secondFill = box("KesInspectorBox_Fill", "fill", {}, true, 1);
    const auto shadow = box("KesInspectorBox_Shadow", "shadow", {}, true, 3);
    const KesInspectorBoxDescriptionArray boxes{firstFill, secondFill, shadow};
    struct Case {
        const char *name;
        bool changed;
        long popover;
        KesInspectorBoxDescriptionPtr target;
    };
    // Popover 4 belongs to none of the three boxes and 0 means that none is open, so neither has a
    // target. In the last row popover 1 would match, but without a change nothing scrolls.
    const Case cases[] = {
        {"the fill popover", true, 1, secondFill},
        {"the shadow popover", true, 3, shadow},
        {"the argument popover", true, 4, nullptr},
        {"no popover", true, 0, nullptr},
        {"unchanged", false, 1, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KesInspectorCatalogue::scrollTarget(boxes, c.changed, c.popover), c.target);
    }
}
