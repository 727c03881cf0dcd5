// The geometry boxes (position and dimensions, transform, anchor,
// projection, perspective) and the resizing constraints box with its three
// buttons, over the real commands.

#include "KesInspectorBoxesFixture.h"

#include "controls/buttons/KesAttributePopUpButton.h"
#include "controls/core/KesValueTransformers.h"
#include "controls/text/KesAttributeTextField.h"
#include "controls/text/KesAttributeTextFieldCell.h"
#include "foundation/NSKeyValueBinding+Kestor.h"
#include "inspector/KesConstraintBackgroundButton.h"
#include "inspector/KesConstraintButton.h"
#include "inspector/KesConstraintDimensionButton.h"
#include "inspector/KesInspectorBoxLayout.h"
#include "inspector/KesInspectorBoxView.h"
#include "inspector/boxes/KesInspectorBox_PositionDimensions.h"
#include "inspector/boxes/KesInspectorBox_ProjectionSelector.h"
#include "inspector/boxes/KesInspectorBox_ResizingConstraints.h"
#include "geometry/KesGeometryTransformable.h"
#include "model/KesCommand.h"
#include "paths/KesPath.h"

using namespace kes_inspector_test;
using namespace kes_test_document;

namespace {

using KesInspectorGeometryBoxesTest = KesInspectorBoxesTest;

// A Bezier layer drawn as a straight line.
KesLayerPtr line(const char *name, KesPoint2D from, KesPoint2D to)
{
    // The cast result is dereferenced unchecked, so a layer of the Bezier kind must carry a
    // KesGeometryBezier. Both replacing calls hand back a new value, which is why the returned
    // layer is the one to use; the starting layer's own path plays no further part.
    const KesLayerPtr bezier = layer(KesLayerKind_Bezier, name);
    const auto geometry = kes_cast<KesGeometryBezier>(bezier->geometry());
    return bezier->replacingGeometry(geometry->replacingPath(KesPath::pathWithLineFromPoint(from, to)));
}

// Adds the given sections to the ones a fresh settings object already discloses. The bits are
// combined with OR, so a default-open section stays open and a test needs to name just the section
// it depends on.
KesModelSettingsPtr openSections(std::uint64_t bits)
{
    const KesModelSettingsPtr fresh = KesModelSettings::modelSettings();
    return fresh->replacingDisclosedSections(fresh->disclosedSections() | bits);
}

} // namespace

// Walks one document through three stages: a single selection read through the bound fields, a
// toggle of the right edge that changes A's layout, and a double selection whose layouts then
// disagree. The later stages rely on the model that the click leaves behind.
TEST_F(KesInspectorGeometryBoxesTest, PositionFieldsFollowTheLayersLayouts)
{
    // A gets an explicit 120 by 40 so that the width and height fields have known numbers to read.
    // The resizing section has to be open here, because the resizing box is expected to show
    // further down.
    show(selectingLayers(model({scene("Home", {layer(KesLayerKind_Rectangle, "A", {{"width", 120}, {"height", 40}}), rect("B")})}), {0}),
         openSections(KesDisclosedSection_ResizingConstraints));
    const auto position = box<KesInspectorBox_PositionDimensions>("KesInspectorBox_PositionDimensions");
    ASSERT_TRUE(inspectorShows("KesInspectorBox_PositionDimensions"));
    EXPECT_EQ(position->textFieldX1()->label(), QStringLiteral("LEFT"));
    EXPECT_EQ(position->textFieldX2()->label(), QStringLiteral("WIDTH"));
    EXPECT_EQ(position->textFieldY2()->label(), QStringLiteral("HEIGHT"));
    // The comparison is between formatter objects, so the box has to return the same formatter for
    // the same pair of flags; an equivalent one built anew on each call would not match.
    EXPECT_EQ(position->textFieldX2()->formatter(), position->numberFormatter(false, true)) << "a dimension cannot go negative";
    EXPECT_DOUBLE_EQ(position->textFieldX2()->doubleValue(), 120) << "the bound field reads its value";
    EXPECT_DOUBLE_EQ(position->textFieldY2()->doubleValue(), 40);
    // The count is taken after the first display, and selecting the same layer again must not
    // raise it. An update that tore the binding down and rebuilt it would show up as a higher
    // count.
    const int rebinds = position->rebindCount();
    select({0});
    EXPECT_EQ(position->rebindCount(), rebinds) << "a field bound to its attribute keeps its binding across updates";

    // Pin A's right edge too: its horizontal layout becomes fixed margins.
    const auto resizing = box<KesInspectorBox_ResizingConstraints>("KesInspectorBox_ResizingConstraints");
    ASSERT_TRUE(inspectorShows("KesInspectorBox_ResizingConstraints"));
    KesConstraintButton *right = resizing->constraintRightButton();
    // Remembering the state keeps the test independent of which way a new rectangle is pinned: 0
    // must become 1, and anything else must become 0.
    const int before = right->state();
    right->performClick();
    EXPECT_EQ(harness.ran.last(), QStringLiteral("KesAction_ToggleResizing"));
    EXPECT_EQ(harness.undoTitles().last(), QStringLiteral("Toggle Resizing"));
    EXPECT_EQ(resizing->constraintRightButton()->state(), before == 0 ? 1 : 0) << "the next context shows the toggled edge";
    // A with margins and B pinned left with a width: the horizontal attributes differ.
    select({0, 1});
    // A's right edge was toggled and B's was not, so the two layers disagree and the button
    // reports -1, its third state besides 0 and 1.
    EXPECT_EQ(resizing->constraintRightButton()->state(), -1) << "mixed";
    const bool x1Differs = position->textFieldX1()->isHidden();
    const bool x2Differs = position->textFieldX2()->isHidden();
    // Either horizontal field may be the one that hides, so the check accepts both outcomes. The
    // vertical layouts were never touched, so those two fields must stay visible.
    EXPECT_TRUE(x1Differs || x2Differs) << "a field whose attribute differs is hidden";
    EXPECT_FALSE(position->textFieldY1()->isHidden()) << "the vertical fields agree";
    EXPECT_FALSE(position->textFieldY2()->isHidden());
    // Clicking the mixed button lands on on: both become flexible (122).
    resizing->constraintRightButton()->performClick();
    // From -1 a click goes to 1 and not to 0, so a mixed selection becomes uniform after one
    // click.
    EXPECT_EQ(resizing->constraintRightButton()->state(), 1);
}

// A path with no extent along an axis has no size there to edit. The line from (10, 0) to (10, 40)
// has width 0 and height 40, so the second horizontal field is disabled while the second vertical
// one stays enabled; the point loses both.
TEST_F(KesInspectorGeometryBoxesTest, ALineDisablesTheSecondFieldOfItsAxis)
{
    struct Case {
        const char *name;
        KesLayerPtr layer;
        bool x2Enabled;
        bool y2Enabled;
    };
    const Case cases[] = {
        {"a rectangle", layer(KesLayerKind_Rectangle, "R", {{"width", 50}, {"height", 20}}), true, true},
        {"a vertical line", line("V", KesPoint2D{10, 0}, KesPoint2D{10, 40}), false, true},
        {"a horizontal line", line("H", KesPoint2D{0, 10}, KesPoint2D{40, 10}), true, false},
        {"a point", line("P", KesPoint2D{10, 10}, KesPoint2D{10, 10}), false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        show(selectingLayers(model({scene("Home", {c.layer})}), {0}));
        const auto position = box<KesInspectorBox_PositionDimensions>("KesInspectorBox_PositionDimensions");
        EXPECT_EQ(position->textFieldX2()->isEnabled(), c.x2Enabled);
        EXPECT_EQ(position->textFieldY2()->isEnabled(), c.y2Enabled);
        // The first horizontal field stays enabled in all four cases, since even a point can still
        // be moved.
        EXPECT_TRUE(position->textFieldX1()->isEnabled());
    }
}

TEST_F(KesInspectorGeometryBoxesTest, MixedValuesShowInTheMultipleLook)
{
    // The widths 10 and 30 differ, while neither layer is given a height, so both keep the same
    // one. One selection thus covers the mixed and the uniform look.
    show(selectingLayers(model({scene("Home", {layer(KesLayerKind_Rectangle, "A", {{"width", 10}}), layer(KesLayerKind_Rectangle, "B", {{"width", 30}})})}), {0, 1}));
    const auto position = box<KesInspectorBox_PositionDimensions>("KesInspectorBox_PositionDimensions");
    const auto *cell = position->textFieldX2()->attributeCell();
    // The expected colour comes from the transformer itself and not from a literal, so the test
    // keeps passing when the palette changes as long as the cell uses the transformer's colour.
    EXPECT_EQ(cell->textColor(), KesMultipleToColorValueTransformer::colorForMultiple(ns::num(true))->rgba());
    EXPECT_EQ(position->textFieldY2()->attributeCell()->textColor(), KesMultipleToColorValueTransformer::colorForMultiple(ns::num(false))->rgba());
}

// Compares what a field displays with what its key path yields when asked again through the
// binder. No field is named, so a bound field added to one of the shown boxes is covered without a
// change here.
TEST_F(KesInspectorGeometryBoxesTest, EveryBoundFieldRereadsItsKeyPath)
{
    // All sections open, one layer of each kind with distinct values.
    const KesModelSettingsPtr all = KesModelSettings::modelSettings()->replacingDisclosedSections(~0ull);
    const std::vector<KesLayerPtr> layers = {
        layer(KesLayerKind_Rectangle, "R", {{"width", 121}, {"height", 43}, {"opacity", 0.25}, {"cornerRadius", 7}}),
        layer(KesLayerKind_Star, "S", {{"numberOfSides", 7}}),
        layer(KesLayerKind_Oval, "O", {{"startAngle", 30}}),
        layer(KesLayerKind_Polygon, "P", {{"numberOfSides", 9}}),
    };
    int checked = 0;
    for (std::size_t i = 0; i < layers.size(); ++i) {
        // The document holds the same four layers in each round and just the selected index moves,
        // so the kind of the selected layer decides which boxes and fields are examined.
        show(selectingLayers(model({scene("Home", layers)}), {int(i)}), all);
        for (const KesInspectorBoxDescriptionPtr &shown : inspector->boxes()) {
            const auto b = std::static_pointer_cast<KesInspectorBox>(shown);
            for (QWidget *child : b->view()->findChildren<QWidget *>()) {
                auto *field = dynamic_cast<KesAttributeTextField *>(child);
                // Skips widgets of other classes, fields without a value binding, and hidden
                // fields, which need not carry a meaningful number.
                if (!field || !kes::kestor_hasBinding(*field, NSValueBinding) || field->isHidden()) continue;
                // The first seven characters of the bound key path are a prefix that must be
                // dropped, because the lookup on the next line starts at the binder itself. A
                // binding with a prefix of another length would break this lookup.
                const QString key = kes::kestor_keyPathForBinding(*field, NSValueBinding).mid(7);
                const KesObjectPtr value = inspector->binder()->valueForKey(key);
                double expected = 0;
                // A value can arrive as either of two number classes. Anything else, including a
                // null value, is passed over and not counted as a failure.
                if (const auto n = kes_cast<ns::Number>(value)) expected = n->doubleValue();
                else if (const auto k = kes_cast<KesNumber>(value)) expected = k->doubleValue();
                else continue;
                SCOPED_TRACE((b->className() + QLatin1Char(' ') + key).toStdString());
                EXPECT_DOUBLE_EQ(field->doubleValue(), expected);
                ++checked;
            }
        }
    }
    // Without this the test would also pass if the filters above let no field through.
    EXPECT_GT(checked, 0);
}

TEST_F(KesInspectorGeometryBoxesTest, TheProjectionOfScenesWithAndWithoutPerspective)
{
    const KesModelSettingsPtr open = openSections(KesDisclosedSection_Perspective);
    const KesScenePtr made = scene("Flat", {rect("A")});
    // The perspective is removed explicitly, so the scene is flat whatever the scene helper sets
    // up. The second scene is left as the helper makes it, and the mixed state below depends on it
    // having a perspective.
    const KesScenePtr flat = made->replacingRootLayer(made->rootLayer()->replacingPerspective(nullptr));
    const KesModelPtr two = model({flat, scene("Deep", {rect("B")})});
    // Selects the flat scene and no layers, so the projection box has a scene's root layer to
    // describe.
    show(two->replacingSelectedScenes({two->scenes()[0]}, nullptr, {}, nullptr), open);
    const auto projection = box<KesInspectorBox_ProjectionSelector>("KesInspectorBox_ProjectionSelector");
    ASSERT_TRUE(inspectorShows("KesInspectorBox_ProjectionSelector"));
    EXPECT_FALSE(inspectorShows("KesInspectorBox_Perspective")) << "no perspective box for a flat scene";
    EXPECT_EQ(projection->projectionButton()->selectedTag(), 0);
    // Both scenes: one with perspective and one without.
    const KesModelPtr now = current().model();
    publish(now->replacingSelectedScenes(now->scenes(), nullptr, {}, nullptr), settings());
    EXPECT_EQ(projection->projectionButton()->title(), QStringLiteral("Multiple Projections"));
    // While the scenes disagree no menu item may be selected; the title alone tells the user that
    // the values are mixed.
    EXPECT_EQ(projection->projectionButton()->selectedItem(), nullptr);
    EXPECT_TRUE(projection->projectionButton()->isMultiple());
    EXPECT_FALSE(inspectorShows("KesInspectorBox_Perspective"));
    // Calls the handler directly with tag 1, the choice with perspective. The command applies to
    // both selected scenes, so the disagreement ends: the pop-up settles on tag 1 and the
    // perspective box appears.
    projection->projectionSelected(1);
    EXPECT_EQ(harness.ran.last(), QStringLiteral("KesAction_TogglePerspectiveWithCommand"));
    EXPECT_EQ(harness.undoTitles().last(), QStringLiteral("Toggle Perspective"));
    EXPECT_EQ(projection->projectionButton()->selectedTag(), 1);
    EXPECT_TRUE(inspectorShows("KesInspectorBox_Perspective")) << "the perspective box follows the root layers' perspective";
    // The transition editor disables the pop-up; a closed section hides both boxes.
    publish(current().model(), settings()->replacingUIMode(KesUIMode_Transition));
    EXPECT_FALSE(projection->projectionButton()->isEnabled());
    // Fresh settings do two things at once: they drop the transition mode and return the disclosed
    // sections to their defaults, in which this section is closed.
    publish(current().model(), KesModelSettings::modelSettings());
    EXPECT_FALSE(inspectorShows("KesInspectorBox_ProjectionSelector"));
    EXPECT_FALSE(inspectorShows("KesInspectorBox_Perspective"));
}

// Checks the six buttons in three settings: unlocked, locked by the transition mode, and with
// nothing selected. In between, a recording bridge replaces the real one to see which commands a
// click sends.
TEST_F(KesInspectorGeometryBoxesTest, TheResizingButtonsShowTheConfigurationAndTheTransitionEditorLocksThem)
{
    show(selectingLayers(model({scene("Home", {rect("A"), group("G", {rect("Inner")})})}), {0}), openSections(KesDisclosedSection_ResizingConstraints));
    const auto resizing = box<KesInspectorBox_ResizingConstraints>("KesInspectorBox_ResizingConstraints");
    const std::vector<KesConstraintButton *> buttons = {resizing->constraintTopButton(), resizing->constraintBottomButton(),
                                                        resizing->constraintLeftButton(), resizing->constraintRightButton(),
                                                        resizing->constraintWidthButton(), resizing->constraintHeightButton()};
    // Sets the baseline for the locked state below: full opacity and an empty tool tip here, half
    // opacity and an explanation there.
    for (KesConstraintButton *button : buttons) {
        EXPECT_TRUE(button->isEnabled());
        EXPECT_TRUE(button->toolTip().isEmpty());
        EXPECT_DOUBLE_EQ(button->drawingAlpha(), 1.0);
    }
    EXPECT_EQ(KesInspectorBox_ResizingConstraints::tagOfButton(resizing->constraintHeightButton()), 6);
    publish(current().model(), settings()->replacingUIMode(KesUIMode_Transition));
    for (KesConstraintButton *button : buttons) {
        EXPECT_FALSE(button->isEnabled());
        EXPECT_EQ(button->toolTip(), QStringLiteral("Resizing Constraints cannot be changed while editing a transition."));
        EXPECT_DOUBLE_EQ(button->drawingAlpha(), 0.5) << "disabled buttons draw at half opacity";
    }
    // The command of a click: 122 into on or mixed, 123 into off, with the toggle.
    auto bridge = std::make_shared<KesTestRecordingBridge>(KesTestContext(current().model(), KesModelSettings::modelSettings()->replacingDisclosedSections(~0ull)));
    inspector->setContextBridge(bridge);
    inspector->update();
    KesConstraintButton *left = resizing->constraintLeftButton();
    // The handler reads the state the button already holds, as it would after a click. Setting it
    // by hand therefore picks the branch: -1 gives the first recorded command and 0 the second.
    left->setState(-1);
    resizing->toggleConstraintButton(left);
    left->setState(0);
    resizing->toggleConstraintButton(left);
    // The extra parentheses are needed because the preprocessor does not treat braces as grouping
    // and would split the macro arguments at the comma.
    ASSERT_EQ(bridge->commands(), (std::vector<long>{KesCommand_MakeElastic, KesCommand_MakeRigid}));
    EXPECT_EQ(kes_cast<ns::Number>(bridge->sent[0].data)->integerValue(), 1);
    // The harness bridge has to be back in place before the next publish, or the inspector would
    // go on reading from the recording one.
    inspector->setContextBridge(harness.bridge);
    // Nothing selected: all six off.
    publish(selectingLayers(current().model(), {}), KesModelSettings::modelSettings()->replacingDisclosedSections(~0ull));
    // Hands the context to the box directly, so the check holds whether or not the inspector still
    // updates this box when nothing is selected.
    resizing->setContext(std::dynamic_pointer_cast<const KesContext>(harness.bridge->context()));
    for (KesConstraintButton *button : buttons) EXPECT_EQ(button->state(), 0);
}

TEST_F(KesInspectorGeometryBoxesTest, TheBackgroundForwardsBorderClicksToTheEdgeButtons)
{
    show(selectingLayers(model({scene("Home", {rect("A")})}), {0}), openSections(KesDisclosedSection_ResizingConstraints));
    const auto resizing = box<KesInspectorBox_ResizingConstraints>("KesInspectorBox_ResizingConstraints");
    KesConstraintBackgroundButton *background = resizing->backgroundButton();
    const cg::Rect bounds = background->bounds();
    // The y axis points up: a point 5 below the full height belongs to the top edge and a point at
    // y 5 to the bottom edge.
    EXPECT_EQ(background->targetForPoint(cg::Point(bounds.midX(), bounds.size.height - 5)), resizing->constraintTopButton());
    EXPECT_EQ(background->targetForPoint(cg::Point(bounds.midX(), 5)), resizing->constraintBottomButton());
    EXPECT_EQ(background->targetForPoint(cg::Point(4, bounds.midY() + 2)), resizing->constraintLeftButton());
    EXPECT_EQ(background->targetForPoint(cg::Point(bounds.size.width - 4, bounds.midY())), resizing->constraintRightButton());
    EXPECT_EQ(background->targetForPoint(cg::Point(bounds.midX() + 10, bounds.midY() + 10)), nullptr) << "the inner area toggles nothing";

    const int topBefore = resizing->constraintTopButton()->state();
    const std::size_t ran = harness.ran.size();
    // A press in the border and a release outside: nothing.
    const cg::Point border(bounds.midX(), bounds.size.height - 5);
    // The release is set up before the press here and below, and the order matters: the command
    // count is read as soon as pressAt returns, so the whole click has to be finished by then.
    // This release lies 40 beyond the top edge.
    releaseAt(*background, cg::Point(bounds.midX(), bounds.size.height + 40));
    pressAt(*background, border);
    EXPECT_EQ(harness.ran.size(), ran);
    // Released inside: the top button toggles.
    releaseAt(*background, border);
    pressAt(*background, border);
    // Stops the test if the click ran nothing, since the checks after it would otherwise look at
    // an older command.
    ASSERT_EQ(harness.ran.size(), ran + 1);
    EXPECT_EQ(harness.ran.last(), QStringLiteral("KesAction_ToggleResizing"));
    EXPECT_EQ(resizing->constraintTopButton()->state(), topBefore == 0 ? 1 : 0);
    // In the inner area: nothing.
    const cg::Point inner(bounds.midX() + 10, bounds.midY() + 10);
    releaseAt(*background, inner);
    pressAt(*background, inner);
    EXPECT_EQ(harness.ran.size(), ran + 1);
}

// The numbers a designer types, scrubs or steps into the geometry, scale,
// shape and stroke fields stay within what every stage draws and hits
// quickly: beyond the bound the field clamps, within it the value is stored
// as typed. A document's larger number shows as it is until it is edited.
TEST_F(KesInspectorGeometryBoxesTest, EditedNumbersStayWithinTheFieldsBounds)
{
    struct Case {
        const char *name;
        const char *box;
        const char *attribute;
        // Typed text, or (without one) a value set as a scrub or a step sets it.
        const char *typed;
        // Read only when there is no typed text; the typed cases put 0 here as filler.
        double stepped;
        // The number expected in the model, in the model's unit and not the field's: a scale typed
        // as 250 percent is stored as 2.5.
        double stored;
    };
    const double points = KesInspectorBoxLayout::largestPoints;
    // The bound works in both directions, so a left edge or depth far below zero ends at minus the
    // limit. The width of 99999.5 lies within it and must come through unrounded.
    const Case cases[] = {
        {"a width typed far too large", "KesInspectorBox_PositionDimensions", "width", "1000000000", 0, points},
        {"a width scrubbed far too large", "KesInspectorBox_PositionDimensions", "width", nullptr, 3.4e38, points},
        {"a width just within", "KesInspectorBox_PositionDimensions", "width", "99999.5", 0, 99999.5},
        {"a left edge far to the left", "KesInspectorBox_PositionDimensions", "left", "-1000000000", 0, -points},
        {"a top edge stepped far down", "KesInspectorBox_PositionDimensions", "top", nullptr, 1e9, points},
        {"a depth", "KesInspectorBox_Transform", "z", "-1000000000", 0, -points},
        {"a scale of a billion percent", "KesInspectorBox_Transform", "scale", "1000000000", 0, KesInspectorBoxLayout::largestFraction},
        {"a scale scrubbed past the bound", "KesInspectorBox_Transform", "scale", nullptr, 1e9, KesInspectorBoxLayout::largestFraction},
        {"a scale of 250 percent", "KesInspectorBox_Transform", "scale", "250", 0, 2.5},
        {"a corner radius", "KesInspectorBox_Corner", "cornerRadius", "1000000000", 0, points},
        {"a stroke width", "KesInspectorBox_Stroke", "stroke_width", "1000000000", 0, points},
        {"a stroke width scrubbed", "KesInspectorBox_Stroke", "stroke_width", nullptr, 3.4e38, points},
    };
    const auto boundField = [&](const char *boxName, const char *attribute) -> KesAttributeTextField * {
        const auto shown = inspector->staticBoxWithClassName(QString::fromLatin1(boxName));
        // A box that is missing or whose view has not been loaded counts as having no such field.
        // The caller's assertion then reports the attribute by name.
        if (!shown || !shown->isViewLoaded()) return nullptr;
        for (QWidget *child : shown->view()->findChildren<QWidget *>())
            if (auto *field = dynamic_cast<KesAttributeTextField *>(child);
                field && KesInspectorBoxLayout::isFieldBoundTo(field, QString::fromLatin1(attribute)))
                return field;
        return nullptr;
    };
    const KesModelSettingsPtr open = openSections(~0ull);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a new document, so a value clamped in one case cannot leak into
        // the next. The card needs its stroke, both for the stroke box and for reading the width
        // back below.
        show(selectingLayers(model({scene("Home", {visibleStroke(rect("Card"))})}), {0}), open);
        KesAttributeTextField *field = boundField(c.box, c.attribute);
        ASSERT_TRUE(field) << "no field bound to " << c.attribute;
        if (c.typed) {
            // Editing has to begin before the field editor is used, hence the assertion. The typed
            // text then passes through the formatter on commit, unlike the numeric path in the
            // other branch.
            ASSERT_TRUE(field->becomeFirstResponder());
            field->fieldEditor()->setString(QString::fromLatin1(c.typed));
            field->commitEditing();
            field->endEditing();
        } else {
            field->updateDoubleValue(c.stepped);
        }
        const KesLayerPtr edited = firstLayer();
        // The layer is fetched again after the edit because an edit yields a new layer. A stroke
        // width is read from the stroke, not from the layer's attributes. The names are wrapped
        // since comparing two plain char pointers would compare addresses.
        const double stored = QLatin1String(c.attribute) == QLatin1String("stroke_width") ? numberOf(edited->stroke()->width())
                                                                                            : numberOf(edited, c.attribute);
        EXPECT_DOUBLE_EQ(stored, c.stored);
    }

    // A stored width past the bound shows as it is; a step from it is clamped.
    show(selectingLayers(model({scene("Home", {layer(KesLayerKind_Rectangle, "Huge", {{"width", 1e9}, {"height", 40}})})}), {0}), open);
    KesAttributeTextField *width = boundField("KesInspectorBox_PositionDimensions", "width");
    ASSERT_TRUE(width);
    EXPECT_DOUBLE_EQ(width->doubleValue(), 1e9) << "the document's number is shown, not changed";
    EXPECT_DOUBLE_EQ(numberOf(firstLayer(), "width"), 1e9);
    // The step asks for 1e9 + 1, which is past the limit, so the edit stores the limit itself.
    // Showing the document alone left the 1e9 untouched, as the check before this one confirms.
    width->updateDoubleValue(width->doubleValue() + 1);
    EXPECT_DOUBLE_EQ(numberOf(firstLayer(), "width"), points);
}
