// The section headers' bits, show rules, clicks and behaviour titles.

#include "KesTestDocument.h"
#include "KesTestProcessing.h"
#include "KesTestSupport.h"
#include "inspector/core/KesInspectorSectionHeaders.h"
#include "model/KesCommand.h"
#include "model/KesModel.h"

#include <gtest/gtest.h>

using namespace kes_test_document;

// Covers what a section header decides: whether its section starts open, which objects it shows
// for, which command a click sends and what the behaviour header is titled. Open or closed is read
// from one bit mask in the model settings, with a bit for each section. Whether a header shows
// depends on a rule, the object and the context, because path editing and the UI mode can hide a
// header from a layer that would otherwise fit.
TEST(KesInspectorSectionHeadersTest, ANewDocumentOpensItsSectionsByTheBitsTable)
{
    const KesModelSettingsPtr fresh = KesModelSettings::modelSettings();
    // The mask has eleven bits set, as many as the rows below marked open. A change to the default
    // has to be made in both places.
    EXPECT_EQ(fresh->disclosedSections(), 0x1a7ecu);
    struct Case {
        KesDisclosedSection bit;
        const char *name;
        bool open;
    };
    const Case cases[] = {
        {KesDisclosedSection_Perspective, "projection", false},
        {KesDisclosedSection_Transform, "transform", false},
        {KesDisclosedSection_PositionDimensions, "position and dimensions", true},
        {KesDisclosedSection_Text, "text", true},
        {KesDisclosedSection_Event, "event", false},
        {KesDisclosedSection_Oval, "oval", true},
        {KesDisclosedSection_PathPoint, "path point", true},
        {KesDisclosedSection_Star, "star", true},
        {KesDisclosedSection_Polygon, "polygon", true},
        {KesDisclosedSection_SceneEvents, "scene events", true},
        {KesDisclosedSection_LayerEvents, "layer events", true},
        {KesDisclosedSection_Rectangle, "corner", true},
        {KesDisclosedSection_ResizingConstraints, "resizing constraints", false},
        {KesDisclosedSection_Symbol, "symbol", true},
        {KesDisclosedSection_ParametersArguments, "parameters and arguments", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KesInspectorSectionHeaders::isOpen(c.bit, *fresh), c.open);
    }
    // Each disclosure header of the table stands for its own bit and section.
    const auto *transform = KesInspectorSectionHeaders::entryForClass(QStringLiteral("KesInspectorBox_TransformHeader"));
    // Stops the test here if the class is not found, since the next lines read through the
    // pointer.
    ASSERT_TRUE(transform);
    EXPECT_EQ(transform->bit, KesDisclosedSection_Transform);
    EXPECT_STREQ(transform->sectionName, "transform");
    // The rows above name fifteen bits but the table holds eleven headers, so a section can have a
    // bit without having an entry here. The behaviour header has no entry either, and looking it
    // up gives null.
    EXPECT_EQ(KesInspectorSectionHeaders::disclosureHeaders().size(), 11u);
    EXPECT_FALSE(KesInspectorSectionHeaders::entryForClass(QStringLiteral("KesInspectorBox_BehaviorHeader")));
}

TEST(KesInspectorSectionHeadersTest, EachHeaderShowsForItsKindOfObject)
{
    // One layer for each kind the rules tell apart. Inner is the only one inside a group, which is
    // what separates the resizing constraints rule from the transform rule.
    const KesModelPtr document = model({scene("Home", {rect("Card"), layer(KesLayerKind_Oval, "Dot"), layer(KesLayerKind_Star, "Badge"),
                                                       layer(KesLayerKind_Polygon, "Hexagon"), layer(KesLayerKind_Bezier, "Curve"),
                                                       group("Stack", {rect("Inner")}), layer(KesLayerKind_Text, "Label"),
                                                       layer(KesLayerKind_Symbol, "Instance")})});
    const KesContextPtr context = KesTestContext(document);
    const KesScenePtr home = document->scenes().front();
    // Inner sits inside Stack, so this relies on the lookup by name reaching into groups.
    const auto named = [&](const char *name) -> KesObjectPtr { return home->layerWithName(QString::fromLatin1(name)); };
    using R = KesInspectorHeaderRule;
    struct Case {
        const char *name;
        R rule;
        std::vector<const char *> accepted, refused; // "scene" stands for the scene
    };
    // Card and Inner are both rectangles that nobody is path editing, so transform accepts both.
    // Resizing constraints takes Card and refuses Inner for its group alone, while the group Stack
    // itself is accepted.
    const Case cases[] = {
        {"projection", R::Scene, {"scene"}, {"Card"}},
        {"transform and position", R::LayerNotPathEdited, {"Card", "Curve", "Inner"}, {"scene"}},
        {"oval", R::OvalLayer, {"Dot"}, {"Card", "scene"}},
        {"star", R::StarLayer, {"Badge"}, {"Dot"}},
        {"polygon", R::PolygonNotPathEdited, {"Hexagon"}, {"Badge"}},
        {"corner", R::RectangleLayer, {"Card", "Inner"}, {"Dot", "Stack"}},
        // A bezier whose points are not being edited shows no path point header.
        {"path point", R::PathEditedBezierWithSelectedPoint, {}, {"Curve", "Card"}},
        {"resizing constraints", R::LayerOutsideGroupNotPathEdited, {"Card", "Stack"}, {"Inner", "scene"}},
        {"text", R::TextLayer, {"Label"}, {"Card", "Instance", "scene"}},
        {"symbol instance", R::SymbolLayer, {"Instance"}, {"Label", "Card", "scene"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The word "scene" is taken for the scene itself, so a layer of that name could not be
        // tested through this table.
        const auto objectFor = [&](const char *name) { return QLatin1String(name) == QLatin1String("scene") ? KesObjectPtr(home) : named(name); };
        // The trace names only the rule, so the object's name is added to each failure.
        for (const char *name : c.accepted) EXPECT_TRUE(KesInspectorSectionHeaders::accepts(c.rule, objectFor(name), *context)) << name;
        for (const char *name : c.refused) EXPECT_FALSE(KesInspectorSectionHeaders::accepts(c.rule, objectFor(name), *context)) << name;
    }
    // The behaviour header: layers, not in the transition editor.
    EXPECT_TRUE(KesInspectorSectionHeaders::behaviorHeaderAccepts(named("Card"), *context));
    EXPECT_FALSE(KesInspectorSectionHeaders::behaviorHeaderAccepts(home, *context));
    // The document is the same and only the UI mode differs, so the refusal of Card below can come
    // from the mode alone.
    const KesContextPtr transitions = KesTestContext(document, KesModelSettings::modelSettings()->replacingUIMode(KesUIMode_Transition));
    EXPECT_FALSE(KesInspectorSectionHeaders::behaviorHeaderAccepts(named("Card"), *transitions));
}

TEST(KesInspectorSectionHeadersTest, AClickOpensOrClosesAndTheBehaviourHasItsTitles)
{
    // The argument is the state the click asks for: true discloses the section, false closes it.
    EXPECT_EQ(KesInspectorSectionHeaders::commandForClick(true), KesCommand_DiscloseSection);
    EXPECT_EQ(KesInspectorSectionHeaders::commandForClick(false), KesCommand_CloseSection);
    struct Case {
        long behavior;
        bool multiple;
        const char *title;
    };
    // An unknown value such as 7 gets the title "No Behavior" without failing. The multiple flag
    // wins over the value: 3 alone is "Draggable X and Y", but 3 with the flag is "Multiple
    // Behavior".
    const Case cases[] = {{0, false, "No Behavior"},       {1, false, "Draggable X"}, {2, false, "Draggable Y"},
                          {3, false, "Draggable X and Y"}, {4, false, "Rotatable"},   {7, false, "No Behavior"},
                          {3, true, "Multiple Behavior"}};
    for (const Case &c : cases) EXPECT_EQ(KesInspectorSectionHeaders::behaviorTitle(c.behavior, c.multiple), QString::fromLatin1(c.title));
    // Unlike the title, the tag is strict: 4, the highest behaviour titled above, comes back
    // unchanged, and 5 raises an assertion.
    EXPECT_EQ(KesInspectorSectionHeaders::checkedBehaviorTag(4), 4);
    EXPECT_KES_ASSERTION(KesInspectorSectionHeaders::checkedBehaviorTag(5), "behavior: Unexpected enum KesLayerBehavior value of 5.");
}
