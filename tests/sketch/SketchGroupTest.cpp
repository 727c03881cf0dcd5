// Groups (model groups or sized containers), slices, hotspots and flows, and
// the damaged records of every layer class of shapes, texts and groups.

#include "sketch/SketchFlow.h"
#include "sketch/SketchGroup.h"

#include "geometry/KesGeometryShapes.h"
#include "geometry/KesGeometryTransformable.h"
#include "model/KesAnimationGroup.h"

#include "KesLogCapture.h"
#include "KesTestSketchConversion.h"
#include "KesTestSupport.h"

namespace {

// Converts group, slice, hotspot and flow records to model layers and checks the kind, placement,
// warnings and errors that result. Small helpers build the records, and the children's resizing
// masks steer whether a group becomes a plain model group or a container with a size. That choice
// then decides how masks on children and on the group itself are treated. The closing tests feed
// in damaged records, which must fail as a whole, and extreme numbers, which must still convert.
SketchJSON box(const std::string &id, SketchJSON frame = sketchRect(10, 10, 20, 20), int mask = 63)
{
    SketchJSON child = sketchShape("rectangle", id, id, std::move(frame));
    child["resizingConstraint"] = mask;
    child["style"] = sketchStyleWith({sketchFill(0, 0, 1)});
    return child;
}

SketchJSON sliceLayer()
{
    SketchJSON slice = sketchLayer("slice", "S", "Export");
    // The colour is present although the flag beside it is false: the slice reader demands the key
    // either way, as the damaged slice further down shows.
    slice["backgroundColor"] = sketchColor();
    slice["hasBackgroundColor"] = false;
    return slice;
}

// A complete flow record. The destination is passed in, and no artboard with that ID needs to
// exist for the hotspot tests to succeed.
SketchJSON flowOf(const std::string &destination)
{
    return {{"_class", "MSImmutableFlowConnection"}, {"do_objectID", "F"}, {"animationType", 0}, {"destinationArtboardID", destination}};
}

// Two equal checks on name and children frame a branch on the kind, as the two results differ in
// geometry, fill and size but not in what they contain.
TEST(SketchGroupConversion, AModelGroupOrASizedContainerByTheChildrensResizing)
{
    KesLogCapture quiet;
    // Only the second child's mask varies; the first keeps 63. One child with another mask is
    // therefore enough to turn the whole group into a container. The last row keeps 63 on both
    // children but switches normalising off, and that alone gives a container as well.
    const struct {
        const char *name;
        int childMask;
        bool normalise;
        KesLayerKind kind;
    } cases[] = {
        {"63 in a file", 63, true, KesLayerKind_Group},
        {"pinned to the right", 60, true, KesLayerKind_Rectangle},
        {"63 of pasteboard data", 63, false, KesLayerKind_Rectangle},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SketchImporter importer;
        SketchJSON group = sketchGroupLayer("G", "Card", {box("A"), box("B", sketchRect(40, 10, 20, 20), c.childMask)}, sketchRect(5, 6, 200, 100));
        group["style"] = sketchStyle();
        // The offset (1, 2) is added to the group's own origin (5, 6), which gives the position
        // (6, 8) expected of both kinds.
        const SketchConversion converted = sketchConvert(group, importer, {1, 2}, {0, 0}, {}, c.normalise);
        ASSERT_EQ(converted.layers.size(), 1u);
        const KesLayerPtr &layer = converted.layers[0];
        EXPECT_EQ(layer->kind(), c.kind);
        EXPECT_EQ(layer->name(), "Card");
        ASSERT_EQ(layer->sublayers().size(), 2u);
        // Children are placed in the group, against its size.
        if (c.normalise) {
            // The child keeps its own origin of (10, 10): neither the group's origin nor the
            // offset is added a second time. The position is checked only for normalised records.
            EXPECT_EQ(sketchPositionOf(layer->sublayers()[0]->geometry()), cg::Point(10, 10));
        }
        if (c.kind == KesLayerKind_Group) {
            // A model group has a transform and no size of its own, and no fill at all. A
            // container is a rectangle that carries the size 200 by 100.
            EXPECT_TRUE(std::dynamic_pointer_cast<const KesGeometry3DTransform>(layer->geometry()));
            EXPECT_EQ(sketchValue(layer->opacity()), 1);
            EXPECT_TRUE(layer->isClipping());
            EXPECT_FALSE(layer->fill());
            EXPECT_EQ(layer->animationGroup()->buildKind(), KesBuildKind_None);
            EXPECT_EQ(sketchPositionOf(layer->geometry()), cg::Point(6, 8));
        } else {
            const auto rect = std::dynamic_pointer_cast<const KesGeometryRoundRect>(layer->geometry());
            ASSERT_TRUE(rect);
            EXPECT_EQ(sketchSizeOf(rect), cg::Size(200, 100));
            EXPECT_EQ(sketchPositionOf(rect), cg::Point(6, 8));
            // Unlike the group, the container does have a fill and a stroke, but both are
            // invisible, so the rectangle adds nothing to the picture.
            EXPECT_FALSE(layer->fill()->isVisible());
            EXPECT_FALSE(layer->stroke()->isVisible());
        }
    }
}

TEST(SketchGroupConversion, MasksStayMasksOnlyInContainers)
{
    KesLogCapture quiet;
    for (const bool container : {false, true}) {
        SCOPED_TRACE(container);
        SketchImporter importer;
        // The mask value 60 on this child makes the surrounding group a container, while 63 leaves
        // it a model group. The other child is the same in both passes.
        SketchJSON masked = box("M", sketchRect(0, 0, 50, 50), container ? 60 : 63);
        masked["hasClippingMask"] = true;
        masked["clippingMaskMode"] = 1;
        const KesLayerPtr layer = sketchOnlyLayer(sketchGroupLayer("G", "G", {masked, box("A")}), importer);
        ASSERT_TRUE(layer);
        // The masking child is kept in both cases. In a model group it loses its role as a mask
        // and becomes an ordinary layer, and the warning says so.
        EXPECT_EQ(layer->sublayers()[0]->isMask(), container);
        EXPECT_EQ(importer.warnings(), container ? QStringList() : QStringList{"Masks in groups are not supported."});
    }
}

TEST(SketchGroupConversion, RotatedGroupsPlaceChildrenAboutTheirCentre)
{
    SketchImporter importer;
    SketchJSON group = sketchGroupLayer("G", "G", {box("A", sketchRect(0, 0, 20, 20))}, sketchRect(10, 20, 200, 100));
    group["rotation"] = 90;
    const KesLayerPtr layer = sketchOnlyLayer(group, importer, {1, 1});
    // The position is the frame's centre plus the offset: 10 + 200 / 2 + 1 = 111 and 20 + 100 / 2
    // + 1 = 71. With the centre as origin, the turn needs no further shift.
    EXPECT_EQ(sketchPositionOf(layer->geometry()), cg::Point(111, 71));
    // The sign is reversed: a rotation of 90 in the record becomes -90 in the model.
    EXPECT_EQ(sketchRotationZOf(layer->geometry()), -90);
    // Children are measured from the group's centre, so an origin of (0, 0) moves by half the
    // size, to (-100, -50). Without that shift they would drift away from the turned group.
    EXPECT_EQ(sketchPositionOf(layer->sublayers()[0]->geometry()), cg::Point(-100, -50));
}

TEST(SketchGroupConversion, SlicesHotspotsAndSkippedChildrenLeaveNothing)
{
    KesLogCapture log;
    SketchImporter importer;
    // A slice gives no layer, and a group left without any converted child gives none either, so
    // no empty group remains in the scene.
    EXPECT_TRUE(sketchConvert(sketchGroupLayer("G", "G", {sliceLayer()}), importer).layers.empty());
    SketchJSON hotspot = sketchLayer("MSImmutableHotspotLayer", "H", "Link");
    hotspot["flow"] = flowOf("A1");
    const SketchConversion converted = sketchConvert(hotspot, importer);
    EXPECT_TRUE(converted.layers.empty());
    // Nothing converted and no error is the mark of a layer skipped on purpose. A caller must look
    // at the error, not at the empty list, to recognise a failure.
    EXPECT_EQ(converted.error, nullptr);
    EXPECT_TRUE(importer.warnings().isEmpty());
    EXPECT_TRUE(log.contains("Skipping SketchHotspot"));
    EXPECT_TRUE(log.contains("Skipping SketchSlice"));
    // A flow of an extra key: the warning, and the reading goes on.
    hotspot["flow"]["extra"] = true;
    EXPECT_EQ(sketchConvert(hotspot, importer).error, nullptr);
    // The importer had no warnings before this read, so the list holds just the one. It is
    // compared before the record is read again below, as that read meets the extra key once more.
    EXPECT_EQ(importer.warnings(), QStringList{"PARSE ERROR: Unprocessed keys in dictionary: (\n    extra\n) in: SketchFlow"});
    // Normalised like any record without children.
    const SketchConversion read = sketchConvert(hotspot, importer);
    EXPECT_EQ(read.record->resizingConstraint, 9u);
}

TEST(SketchGroupConversion, AFailingChildFailsTheGroup)
{
    KesLogCapture quiet;
    SketchImporter importer;
    // A symbol instance without its keys fails; any failure of a child does.
    const SketchConversion converted = sketchConvert(sketchGroupLayer("G", "G", {box("A"), sketchLayer("symbolInstance", "I", "I")}), importer);
    EXPECT_TRUE(converted.layers.empty());
    ASSERT_TRUE(converted.error);
    EXPECT_EQ(converted.error->info(), "Expecting string for key: symbolID, got: (null) in: SketchSymbolInstance");
}

TEST(SketchGroupConversion, WarnsOfWhatGroupsCannotShow)
{
    KesLogCapture quiet;
    SketchJSON shadowed = sketchStyle();
    shadowed["shadows"] = SketchJSON::array({sketchShadow()});
    // The operator reaches into the array made in the line before, so the list must be filled
    // first.
    shadowed["shadows"][0]["isEnabled"] = false; // counted whether enabled or not
    SketchJSON innerShadowed = sketchStyle();
    innerShadowed["innerShadows"] = SketchJSON::array({sketchShadow()});
    // The same shadow fixture serves both lists; the class name is what marks this entry as an
    // inner shadow.
    innerShadowed["innerShadows"][0]["_class"] = "innerShadow";
    // The mask column selects the kind under test: 60 gives a container and 63 a model group.
    // Containers warn of outline masks and of broken mask chains, and model groups of masks in
    // general and of shadows.
    const struct {
        const char *warning;
        int childMask;
        std::function<void(SketchJSON &)> change;
    } cases[] = {
        {"Group outline masks are not supported.", 60, [](SketchJSON &g) { g["hasClippingMask"] = true; g["clippingMaskMode"] = 0; }},
        {"Breaking mask chain for groups is not supported.", 60, [](SketchJSON &g) { g["shouldBreakMaskChain"] = true; }},
        {"Masks for groups are not supported.", 63, [](SketchJSON &g) { g["hasClippingMask"] = true; g["clippingMaskMode"] = 1; }},
        {"Group outer shadows are not supported.", 63, [&](SketchJSON &g) { g["style"] = shadowed; }},
        {"Group inner shadows are not supported.", 63, [&](SketchJSON &g) { g["style"] = innerShadowed; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.warning);
        SketchImporter importer;
        SketchJSON group = sketchGroupLayer("G", "G", {box("A", sketchRect(0, 0, 10, 10), c.childMask)});
        c.change(group);
        // Each of these is a loss of appearance and not a failure, so the layer must still come
        // out. The exact list after it shows that one cause does not set off a second warning.
        EXPECT_EQ(sketchConvert(group, importer).layers.size(), 1u);
        EXPECT_EQ(importer.warnings(), QStringList{c.warning});
    }
}

// Damaged records of every class: a clear Format error naming what was
// wrong, and nothing converted.
TEST(SketchDamagedRecords, FailWithAFormatErrorAndConvertNothing)
{
    KesLogCapture quiet;
    // Takes the record by value and returns the edited copy, so one prepared text layer can serve
    // several rows without passing on their damage.
    const auto changed = [](SketchJSON json, const std::function<void(SketchJSON &)> &change) {
        change(json);
        return json;
    };
    SketchJSON text = sketchTextLayer("T", "Hi");
    // The style and its text style are filled in here because one row damages a key deep inside
    // them; with the path missing, that row would fail for another reason.
    text["style"] = sketchStyle();
    text["style"]["textStyle"] = sketchTextStyle();
    // The expected text names the record in which the fault lies, not the layer around it: a curve
    // point without its point is reported by SketchPoint, and a child of a group by the child's
    // class. The counts of points are refused outside 0 to 10000, so a huge number fails at
    // reading and never reaches the building of a path.
    const struct {
        const char *name;
        SketchJSON json;
        const char *info;
    } cases[] = {
        {"points a string", changed(sketchShape("rectangle", "R", "R"), [](SketchJSON &j) { j["points"] = "{0, 0}"; }),
         "Expecting array for key: points, got: {0, 0} in: SketchRectangle"},
        {"layers a number", changed(sketchGroupLayer("G", "G", {}), [](SketchJSON &j) { j["layers"] = 3; }),
         "Expecting array for key: layers, got: 3 in: SketchGroup"},
        {"shape group layers a number", changed(sketchGroupLayer("G", "G", {}, sketchRect(0, 0, 1, 1), "shapeGroup"), [](SketchJSON &j) { j["layers"] = 3; }),
         "Expecting array for key: layers, got: 3 in: SketchShapeGroup"},
        {"frame an array", changed(sketchShape("oval", "O", "O"), [](SketchJSON &j) { j["frame"] = {1, 2}; }),
         "Expecting dictionary, got: (\n    1,\n    2\n) in SketchRect"},
        {"curve point without point", changed(sketchShape("shapePath", "P", "P"), [](SketchJSON &j) { j["points"][1].erase("point"); }),
         "Expecting string for key: point, got: (null) in: SketchPoint"},
        {"font attribute a number",
         changed(text, [](SketchJSON &j) { j["style"]["textStyle"]["encodedAttributes"]["MSAttributedStringFontAttribute"] = 12; }),
         "Expecting dictionary, got: 12 in SketchFontDescriptor"},
        {"run without attributes", changed(text, [](SketchJSON &j) { j["attributedString"]["attributes"][0].erase("attributes"); }),
         "Expecting key attributes in: SketchStringAttribute"},
        {"text behaviour a string", changed(text, [](SketchJSON &j) { j["textBehaviour"] = "auto"; }),
         "Expecting number for key: textBehaviour, got: auto in: SketchText"},
        {"star of a million points", changed(sketchShape("star", "S", "S"), [](SketchJSON &j) { j["numberOfPoints"] = 1000000; }),
         "Expecting from 0 to 10000 for key: numberOfPoints, got: 1000000 in: SketchStar"},
        {"polygon of minus three points", changed(sketchShape("polygon", "P", "P"), [](SketchJSON &j) { j["numberOfPoints"] = -3; }),
         "Expecting from 0 to 10000 for key: numberOfPoints, got: -3 in: SketchPolygon"},
        {"slice without colour", changed(sliceLayer(), [](SketchJSON &j) { j.erase("backgroundColor"); }),
         "Expecting key backgroundColor in: SketchSlice"},
        {"hotspot without flow", sketchLayer("MSImmutableHotspotLayer", "H", "H"), "Expecting key flow in: SketchHotspot"},
        {"flow of another class",
         changed(sketchLayer("MSImmutableHotspotLayer", "H", "H"), [](SketchJSON &j) { j["flow"] = {{"_class", "flow"}, {"animationType", 0}}; }),
         "Expecting dictionary class MSImmutableFlowConnection, got: flow in: SketchFlow"},
        {"a damaged child in a group", sketchGroupLayer("G", "G", {changed(sketchShape("triangle", "T", "T"), [](SketchJSON &j) { j.erase("isEquilateral"); })}),
         "Expecting bool for key: isEquilateral, got: (null) in: SketchTriangle"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SketchImporter importer;
        const SketchConversion converted = sketchConvert(c.json, importer);
        // No record, no layers and an error belong together. The row with the damaged child shows
        // that this holds for the group around it too.
        EXPECT_FALSE(converted.record);
        EXPECT_TRUE(converted.layers.empty());
        ASSERT_TRUE(converted.error);
        EXPECT_EQ(converted.error->kind(), SketchErrorKind_Format);
        EXPECT_EQ(converted.error->info(), QString::fromUtf8(c.info));
    }
}

// Absurd but well-formed numbers convert without stopping the program.
TEST(SketchDamagedRecords, AbsurdNumbersStillConvert)
{
    KesLogCapture quiet;
    SketchImporter importer;
    // A negative height and magnitudes near 1e300 leave little room below the limit of a double,
    // about 1.8e308, so products of such values overflow to infinity.
    SketchJSON huge = sketchShape("shapePath", "P", "P", sketchRect(-1e300, 1e300, 1e300, -5), {sketchCurvePoint(0, 0, -4), sketchCurvePoint(1e200, 1)});
    huge["rotation"] = 1e12;
    EXPECT_EQ(sketchConvert(huge, importer).layers.size(), 1u);
    SketchJSON text = sketchTextLayer("T", "Hi", sketchRect(0, 0, -10, 1e308));
    text["style"] = sketchStyle();
    text["style"]["textStyle"] = sketchTextStyle(sketchEncodedAttributes("Inter-Regular", 1e9));
    EXPECT_EQ(sketchConvert(text, importer).layers.size(), 1u);
    // After the enormous font size comes a negative one on the same layer, whose width is negative
    // too. Neither may be treated as a failure.
    text["style"]["textStyle"] = sketchTextStyle(sketchEncodedAttributes("Inter-Regular", -12));
    EXPECT_EQ(sketchConvert(text, importer).layers.size(), 1u);
    // The zero-sized frame is paired with the huge path from above, so scaling against the group's
    // size meets both zero and extreme values in one conversion.
    SketchJSON group = sketchGroupLayer("G", "G", {huge}, sketchRect(0, 0, 0, 0), "shapeGroup");
    EXPECT_EQ(sketchConvert(group, importer).layers.size(), 1u);
}

} // namespace
