/*
 * Exercises VVPDFContent, from operand popping and path building to clip groups, form contents,
 * resource merging and inline images. Many tests install handlers, write a one-page document from
 * content text, scan it and then inspect the layer tree, the captured log or the page's issues.
 * Others call the content directly, without a scan, to set up a state that a stream would reach
 * less plainly. The handler table is shared, so a VVPDFTestHandlers has to stay in scope for as
 * long as its handlers are needed.
 */
#include "PDF/Content/VVPDFContent.h"

#include "KesLogCapture.h"
#include "KesTestSupport.h"
#include "PDF/Bridge/VVPDFStream.h"
#include "PDF/VVPDFBezierLayer.h"
#include "VVPDFContentFixtures.h"
#include "VVPDFLayerFixtures.h"
#include "platform/core/NSScalars.h"

#include <gtest/gtest.h>

namespace {

// Gives null when the sublayer is not a group, so a test can assert the kind of layer and use the
// result in one go.
VVPDFGroupLayerPtr groupAt(const VVPDFGroupLayerPtr &group, std::size_t index)
{
    return std::dynamic_pointer_cast<VVPDFGroupLayer>(group->sublayers()->at(index));
}

VVPDFBezierLayerPtr bezierAt(const VVPDFGroupLayerPtr &group, std::size_t index)
{
    return std::dynamic_pointer_cast<VVPDFBezierLayer>(group->sublayers()->at(index));
}

// A null layer, one that cannot clip and one without a path all give the null rectangle, so a
// comparison with a real rectangle fails instead of crashing.
cg::Rect pathBounds(const VVPDFLayerPtr &layer)
{
    const auto *clipping = dynamic_cast<const VVPDFClipping *>(layer.get());
    return clipping && clipping->path() ? clipping->path()->bounds() : cg::Rect::null();
}

bool hasParseFailure(const VVPDFPagePtr &page)
{
    for (const VVPDFIssuePtr &issue : page->internalIssues())
        if (issue->type() == VVPDFIssueTypeParseFailure) return true;
    return false;
}

// A form XObject drawn on a page whose resources hold it as /Fm1 and a font /F1.
struct FormFixture {
    // Kept beside the form because it holds the document alive.
    VVPDFTestPage page;
    VVPDFStreamPtr form;
};

// The extra objects are numbered from 1 in list order, which is why the resources name the form as
// 1 0 R and the font as 2 0 R. The entries text is added to the form's dictionary. If the page or
// the XObject entry cannot be read, form stays null, and the caller has to check it.
FormFixture formFixture(const QByteArray &entries, const QByteArray &content)
{
    FormFixture fixture;
    fixture.page = vvTestPage("", "<< /XObject << /Fm1 1 0 R >> /Font << /F1 2 0 R >> /ProcSet [/PDF] >>",
                              {kesTestPDFStream("/Type /XObject /Subtype /Form " + entries, content),
                               "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"});
    // Without a page there are no resources to look the form up in.
    if (!fixture.page.page) return fixture;
    const auto xobjects = kes_cast<ns::Dictionary>(fixture.page.page->resources()->objectForKey(QStringLiteral("XObject")));
    fixture.form = xobjects ? kes_cast<VVPDFStream>(xobjects->objectForKey(QStringLiteral("Fm1"))) : nullptr;
    return fixture;
}

} // namespace

TEST(VVPDFContentTest, aFilledRectangleLiesInTheRootGroupClippedToTheCropBox)
{
    VVPDFTestHandlers handlers;
    vvInstallPathTestHandlers(handlers);
    // The crop box starts away from the origin and differs from the default page size, so a clip
    // taken from the wrong box would show.
    const VVPDFTestPage page = vvTestPage("10 20 30 40 re f", "", {}, QRectF(5, 5, 500, 600));
    ASSERT_NE(page.page, nullptr);
    const VVPDFContentPtr content = vvScannedContent(page);
    const VVPDFGroupLayerPtr &root = content->rootGroupLayer();
    ASSERT_NE(root->clip(), nullptr);
    EXPECT_EQ(pathBounds(root->clip()), cg::Rect(5, 5, 500, 600));
    EXPECT_EQ(root->clip()->bounds(), cg::Rect(5, 5, 500, 600));
    ASSERT_EQ(root->sublayers()->size(), 1u);
    ASSERT_NE(bezierAt(root, 0), nullptr);
    EXPECT_EQ(bezierAt(root, 0)->path()->bounds(), cg::Rect(10, 20, 30, 40));
    EXPECT_TRUE(page.page->internalIssues().empty());
}

TEST(VVPDFContentTest, aRestoreEndsTheClipGroupSetAfterTheSave)
{
    VVPDFTestHandlers handlers;
    vvInstallPathTestHandlers(handlers);
    // The n is needed: W leaves the 50 by 50 path in place, and the next re would otherwise be
    // added to it. The last rectangle comes after Q and so belongs to the root again.
    const VVPDFTestPage page = vvTestPage("q 0 0 50 50 re W n 0 0 10 10 re f Q 20 20 5 5 re f");
    ASSERT_NE(page.page, nullptr);
    const VVPDFContentPtr content = vvScannedContent(page);
    const VVPDFGroupLayerPtr &root = content->rootGroupLayer();
    // The root already has the crop box as its clip, so W opens a group of its own. That group and
    // the rectangle painted after Q are the two sublayers.
    ASSERT_EQ(root->sublayers()->size(), 2u);
    const VVPDFGroupLayerPtr clipped = groupAt(root, 0);
    ASSERT_NE(clipped, nullptr);
    EXPECT_EQ(pathBounds(clipped->clip()), cg::Rect(0, 0, 50, 50));
    ASSERT_EQ(clipped->sublayers()->size(), 1u);
    EXPECT_EQ(bezierAt(clipped, 0)->path()->bounds(), cg::Rect(0, 0, 10, 10));
    ASSERT_NE(bezierAt(root, 1), nullptr);
    EXPECT_EQ(bezierAt(root, 1)->path()->bounds(), cg::Rect(20, 20, 5, 5));
    // Only the root is still open; Q closed the group that W began.
    EXPECT_EQ(content->nestedGroups().size(), 1u);
}

TEST(VVPDFContentTest, clipsGoOnAnEmptyGroupAndBlendModesWrapEveryLayer)
{
    const VVPDFTestPage page = vvTestPage("");
    ASSERT_NE(page.page, nullptr);
    // The content is not scanned, so the root has not yet been given the crop box clip.
    const VVPDFContentPtr content = VVPDFContent::contentWithPage(page.page);
    const VVPDFGroupLayerPtr root = content->rootGroupLayer();
    // The root is still empty and has no clip: it takes the clip itself, and the clip's outline no width.
    const VVPDFBezierLayerPtr clip = kesPDFRectangleLayer(cg::Rect(0, 0, 100, 100), false);
    // A width other than zero, so that the reset to 0 checked below is a real change.
    clip->path()->setLineWidth(3);
    content->beginGroupWithClip(clip);
    EXPECT_EQ(root->clip(), clip);
    EXPECT_EQ(content->graphicsState()->clip(), clip);
    EXPECT_EQ(clip->path()->lineWidth(), 0);
    EXPECT_EQ(content->nestedGroups().size(), 1u);

    content->graphicsState()->setBlendMode(1);
    // Half opacity makes the return to 1 after the next group begins visible.
    content->graphicsState()->fill()->setOpacity(0.5);
    const VVPDFBezierLayerPtr first = kesPDFRectangleLayer(cg::Rect(0, 0, 1, 1));
    content->addLayer(first);
    const VVPDFBezierLayerPtr second = kesPDFRectangleLayer(cg::Rect(0, 0, 2, 2));
    content->addLayer(second);
    ASSERT_EQ(root->sublayers()->size(), 2u);
    // The layers do not share one wrapper: each lies alone in a group that carries the blend mode.
    for (std::size_t i = 0; i < 2; ++i) {
        ASSERT_NE(groupAt(root, i), nullptr);
        EXPECT_EQ(groupAt(root, i)->blendMode(), 1);
        EXPECT_EQ(groupAt(root, i)->sublayers()->size(), 1u);
    }
    EXPECT_EQ(groupAt(root, 0)->sublayers()->at(0), first);
    EXPECT_EQ(content->lastLayer(), second); // the layer itself, not its wrapper

    // The root has a clip now: the next clip begins a group, which gets the wrapper, and the state is reset.
    content->beginGroupWithClip(kesPDFRectangleLayer(cg::Rect(0, 0, 10, 10), false));
    ASSERT_EQ(root->sublayers()->size(), 3u);
    const VVPDFGroupLayerPtr wrapper = groupAt(root, 2);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(wrapper->blendMode(), 1);
    ASSERT_EQ(wrapper->sublayers()->size(), 1u);
    // The stack's top is the new clip group inside the wrapper, so later layers go into the group
    // and the blend mode applies once to all of it.
    EXPECT_EQ(wrapper->sublayers()->at(0), content->topGroupLayer());
    EXPECT_EQ(content->graphicsState()->groupLayer(), content->topGroupLayer());
    EXPECT_EQ(content->graphicsState()->blendMode(), 0);
    EXPECT_EQ(content->graphicsState()->fill()->opacity(), 1);
    EXPECT_EQ(content->graphicsState()->stroke()->opacity(), 1);

    // A mask that already is the top group's begins no group; another one does.
    const VVPDFGroupLayerPtr mask = VVPDFGroupLayer::layer();
    const std::size_t depth = content->nestedGroups().size();
    // The top group has no mask yet, so a null mask is already its own.
    content->beginGroupWithMask(nullptr);
    EXPECT_EQ(content->nestedGroups().size(), depth);
    content->beginGroupWithMask(mask);
    EXPECT_EQ(content->nestedGroups().size(), depth + 1);
    EXPECT_EQ(content->topGroupLayer()->mask(), mask);
    content->beginGroupWithMask(mask);
    EXPECT_EQ(content->nestedGroups().size(), depth + 1);
}

TEST(VVPDFContentTest, childContentsTakeTheFormsMatrixBoxAndMergedResources)
{
    VVPDFTestHandlers handlers;
    vvInstallPathTestHandlers(handlers);
    const FormFixture fixture = formFixture("/BBox [100 100 200 300] /Matrix [1 0 0 1 10 0] /Resources << /Font << /F2 2 0 R >> >>",
                                            "0 0 5 5 re f");
    ASSERT_NE(fixture.form, nullptr);
    const VVPDFContentPtr parent = VVPDFContent::contentWithPage(fixture.page.page);
    // Set before the child is made, so the child's layers come out in the parent's scaled space.
    parent->graphicsState()->transform() = cg::AffineTransform::makeScale(2, 2);
    const VVPDFContentPtr child = VVPDFContent::contentWithPage(fixture.page.page, fixture.form, parent, false);
    // The box is given as two corners, so [100 100 200 300] is 100 wide and 200 high, before any
    // matrix.
    EXPECT_EQ(child->rect(), cg::Rect(100, 100, 100, 200));
    // The parent's root lies at the bottom of the child's stack, with the child's own root above
    // it.
    EXPECT_EQ(child->nestedGroups().size(), 2u);
    EXPECT_EQ(child->nestedGroups()[0], parent->rootGroupLayer());
    EXPECT_EQ(child->graphicsState()->parent(), parent->graphicsState());
    // The form has a font of its own and finds the page's beside it; the page's other entries stay.
    EXPECT_NE(child->fontDictionaryForName(QStringLiteral("F1")), nullptr);
    EXPECT_NE(child->fontDictionaryForName(QStringLiteral("F2")), nullptr);
    EXPECT_NE(child->resources()->objectForKey(QStringLiteral("ProcSet")), nullptr);
    child->scan();
    const VVPDFGroupLayerPtr &root = child->rootGroupLayer();
    ASSERT_EQ(root->sublayers()->size(), 1u);
    // The form's matrix applies first and the parent's scale second: x is (0 + 10) × 2 = 20, and
    // the side of 5 becomes 10.
    EXPECT_EQ(bezierAt(root, 0)->path()->bounds(), cg::Rect(20, 0, 10, 10));
    // The box goes the same way: x is (100 + 10) × 2 = 220, y is 100 × 2 = 200, and the size
    // doubles to 200 by 400.
    EXPECT_EQ(root->clip()->bounds(), cg::Rect(220, 200, 200, 400));
    // A restore with no save of the form's own never reaches the page's groups.
    KesLogCapture log;
    child->popGraphicsState();
    EXPECT_EQ(child->nestedGroups().size(), 2u);
    EXPECT_TRUE(log.contains("PDF Import Error: Unbalanced restore of graphics state."));

    // A pattern cell starts from the parent's original state.
    const VVPDFContentPtr cell = VVPDFContent::contentWithPage(fixture.page.page, fixture.form, parent, true);
    EXPECT_EQ(cell->graphicsState()->parent(), parent->originalGraphicsState());
}

TEST(VVPDFContentTest, mergesResourcesAndReadsRectanglesAndTransforms)
{
    using ns::num;
    auto str = [](const char *s) { return ns::String::string(QString::fromUtf8(s)); };
    // Font is a dictionary on both sides and shares the key F2, while ProcSet is a plain number on
    // both, so the two ways of merging can be told apart.
    const ns::DictionaryPtr parent = ns::Dictionary::dictionaryWithPairs(
        {{str("Font"), ns::Dictionary::dictionaryWithPairs({{str("F1"), num(1)}, {str("F2"), num(2)}})}, {str("ProcSet"), num(0)}});
    const ns::DictionaryPtr form = ns::Dictionary::dictionaryWithPairs(
        {{str("Font"), ns::Dictionary::dictionaryWithPairs({{str("F2"), num(20)}})},
         {str("XObject"), ns::Dictionary::dictionaryWithPairs({{str("X"), num(3)}})},
         {str("ProcSet"), num(9)}});
    const ns::DictionaryPtr merged = VVPDFContent::mergedResources(form, parent);
    const auto fonts = kes_cast<ns::Dictionary>(merged->objectForKey(QStringLiteral("Font")));
    ASSERT_NE(fonts, nullptr);
    EXPECT_TRUE(KesIsEqual(fonts->objectForKey(QStringLiteral("F1")), num(1)));
    // Inside a category that both sides have, the form's entry wins and the parent's other entries
    // remain.
    EXPECT_TRUE(KesIsEqual(fonts->objectForKey(QStringLiteral("F2")), num(20)));
    EXPECT_NE(merged->objectForKey(QStringLiteral("XObject")), nullptr);
    // A value that is no dictionary cannot be merged, and here the parent's 0 stays rather than
    // the form's 9.
    EXPECT_TRUE(KesIsEqual(merged->objectForKey(QStringLiteral("ProcSet")), num(0)));
    // Two null inputs give an empty dictionary, not null, so the result can be used without a
    // check.
    EXPECT_EQ(VVPDFContent::mergedResources(nullptr, nullptr)->count(), 0u);

    // The corners come in reversed order and are sorted: the origin is the smaller of each pair,
    // (100, 100), and the size is the difference.
    EXPECT_EQ(VVPDFContent::rectFromArray(ns::Array::arrayWithObjects({num(200), num(300), num(100), num(100)})),
              cg::Rect(100, 100, 100, 200));
    // The string and the two absent items read as 0, which leaves the corners (10, 0) and (0, 0),
    // so the width is 10 and the height 0.
    EXPECT_EQ(VVPDFContent::rectFromArray(ns::Array::arrayWithObjects({num(10), str("x")})), cg::Rect(0, 0, 10, 0));
    EXPECT_EQ(VVPDFContent::rectFromArray(nullptr), cg::Rect(0, 0, 0, 0));
    EXPECT_EQ(VVPDFContent::transformFromArray(nullptr), cg::AffineTransform::identity());
    // The sixth number is absent and reads as 0, while the five that are there are kept.
    EXPECT_EQ(VVPDFContent::transformFromArray(ns::Array::arrayWithObjects({num(2), num(0), num(0), num(3), num(4)})),
              cg::AffineTransform(2, 0, 0, 3, 4, 0));
}

TEST(VVPDFContentTest, operandsPopLastFirstAndAMissingOneReadsZeroLoggedOnce)
{
    VVPDFTestHandlers handlers;
    cg::AffineTransform popped;
    QStringList order;
    // Stores the matrix instead of applying it, so that the operand order can be compared
    // directly.
    handlers.set(QStringLiteral("cm"), [&](VVPDFContent &c, QString &) { popped = c.popTransform(); });
    // Pushed operands a re-dispatched operator leaves are served before the scanner's own.
    handlers.set(QStringLiteral("J"), [&](VVPDFContent &c, QString &) { order << QString::number(c.popNumber()); });
    handlers.set(QStringLiteral("w"), [&](VVPDFContent &c, QString &) {
        // J runs within this call and pops the 2. The 1 it leaves comes off next, and then the 7
        // from the stream.
        c.pushOperands({ns::num(1), ns::num(2)}, QStringLiteral("J"));
        order << QString::number(c.popNumber()) << QString::number(c.popNumber());
    });
    handlers.set(QStringLiteral("ri"), [&](VVPDFContent &c, QString &) {
        order << c.popName().value_or(QStringLiteral("none"));
        order << QString::fromLatin1(c.popString().value_or("none"));
        const cg::Rect r = c.popRect();
        order << QStringLiteral("%1 %2 %3 %4").arg(r.origin.x).arg(r.origin.y).arg(r.size.width).arg(r.size.height);
    });
    // The cm has five operands for six places. The first ri finds a name, a string and four
    // numbers in the order its handler pops them; the second finds nothing.
    const VVPDFTestPage page = vvTestPage("1 0 0 1 5 cm 7 w 1 2 3 4 (s) /N ri 1e9 ri");
    ASSERT_NE(page.page, nullptr);
    KesLogCapture log;
    vvScannedContent(page);
    // Popping starts at the last place, so 5 1 0 0 1 fill f back to b and the missing one falls on
    // a, which reads 0.
    EXPECT_EQ(popped, cg::AffineTransform(0, 1, 0, 0, 1, 5));
    EXPECT_EQ(order, QStringList({"2", "1", "7", "N", "s", "1 2 3 4", "none", "none", "0 0 0 0"}));
    // One missing operand for cm; "1e9" is no number but an unknown operator, so the last ri misses all six.
    EXPECT_EQ(log.lines.count(QStringLiteral("PDF Import Error: Failed to pop object from stack.")), 7);

    // Numbers come as doubles within the limit.
    VVPDFTestHandlers more;
    KesObjectPtr big;
    more.set(QStringLiteral("w"), [&](VVPDFContent &c, QString &) { big = c.popObject(); });
    vvScannedContent(vvTestPage("123456789012 w"));
    const auto number = kes_cast<ns::Number>(big);
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->kind(), ns::Number::Kind::Double);
    // 123456789012 is beyond the limit and is cut to 100000000.
    EXPECT_EQ(number->doubleValue(), 1e8);
}

TEST(VVPDFContentTest, finalisingThePathGivesLayerSpaceWithTwoDashLengths)
{
    const VVPDFTestPage page = vvTestPage("");
    const VVPDFContentPtr content = VVPDFContent::contentWithPage(page.page);
    EXPECT_EQ(content->finalizeCurrentPathAndDiscard(true), nullptr); // no path defined
    // Merely asking for the current path creates one.
    content->currentPath();
    EXPECT_TRUE(content->isCurrentPathDefined());
    // An empty path gives null as an undefined one does, but the discard still takes place.
    EXPECT_EQ(content->finalizeCurrentPathAndDiscard(true), nullptr); // an empty one
    EXPECT_FALSE(content->isCurrentPathDefined());

    struct Case {
        std::vector<double> dash;
        std::vector<double> expected;
    };
    // No lengths stay none, a single length is repeated, and of three lengths the first two are
    // kept.
    const Case cases[] = {{{}, {}}, {{3}, {3, 3}}, {{4, 2, 1}, {4, 2}}};
    for (const Case &c : cases) {
        VVPDFGraphicsState &state = *content->graphicsState();
        // With a scale of 2, values in layer space differ from those in the state: the line from
        // (1, 1) to (5, 1) becomes (2, 2) to (10, 2), width 1.5 becomes 3 and miter limit 4
        // becomes 8. Dash lengths and phase are not scaled.
        state.transform() = cg::AffineTransform::makeScale(2, 2);
        state.setLineWidth(1.5);
        state.setLineCap(1);
        state.setLineJoin(2);
        state.setMiterLimit(4);
        state.setDashPattern(c.dash);
        state.setDashPhase(1);
        content->currentPath()->moveToPoint(cg::Point(1, 1));
        content->currentPath()->lineToPoint(cg::Point(5, 1));
        const ns::BezierPathPtr path = content->finalizeCurrentPathAndDiscard(false);
        ASSERT_NE(path, nullptr);
        // Passing false leaves the path in place, as W needs.
        EXPECT_TRUE(content->isCurrentPathDefined());
        EXPECT_EQ(path->bounds(), cg::Rect(2, 2, 8, 0));
        EXPECT_EQ(path->lineWidth(), 3);
        EXPECT_EQ(path->lineCapStyle(), cg::LineCap::Round);
        EXPECT_EQ(path->lineJoinStyle(), cg::LineJoin::Bevel);
        EXPECT_EQ(path->miterLimit(), 8);
        std::vector<double> dash;
        double phase = 0;
        path->getLineDash(&dash, &phase);
        EXPECT_EQ(dash, c.expected);
        if (!c.expected.empty()) {
            EXPECT_EQ(phase, 1);
        }
        // Clears the kept path; otherwise the next case would add its line to this one.
        content->setCurrentPath(nullptr);
    }
}

TEST(VVPDFContentTest, pendingOperationsRunUntilTheQueueIsEmpty)
{
    // No page is needed for the queue itself.
    const VVPDFContentPtr content = VVPDFContent::contentWithPage(nullptr);
    QStringList runs;
    content->addOperation([&](VVPDFContent &c) {
        runs << "first";
        // Queued while the queue is being run, this goes behind second but still belongs to the
        // same pass.
        c.addOperation([&](VVPDFContent &) { runs << "queued by first"; });
    });
    content->addOperation([&](VVPDFContent &) { runs << "second"; });
    content->executePendingOperations();
    EXPECT_EQ(runs, QStringList({"first", "second", "queued by first"}));
    EXPECT_TRUE(content->pendingOperations().empty());

    // Operators a handler runs itself leave the pass to the outermost one.
    VVPDFTestHandlers handlers;
    int passes = 0;
    handlers.set(QStringLiteral("h"), [&](VVPDFContent &c, QString &) { c.addOperation([&](VVPDFContent &) { ++passes; }); });
    // The operation queued by h must still be waiting here. If h had run the queue on its own, the
    // count would be 0.
    handlers.set(QStringLiteral("S"), [&](VVPDFContent &c, QString &) { EXPECT_EQ(c.pendingOperations().size(), 1u); });
    handlers.set(QStringLiteral("s"), [](VVPDFContent &c, QString &description) {
        description = c.invokeOperators({QStringLiteral("h"), QStringLiteral("S")});
    });
    const VVPDFTestPage page = vvTestPage("s");
    vvScannedContent(page);
    EXPECT_EQ(passes, 1);
    // The operator's own title comes first, then the descriptions returned for h and S. The count
    // of passes is checked before this call, because h runs again here and queues another
    // operation.
    EXPECT_EQ(VVPDFOperator::operatorForSymbol(QStringLiteral("s"))->invokeInContext(*content),
              QStringLiteral("Close and Stroke: Close, Stroke"));
}

TEST(VVPDFContentTest, anUnmatchedRestoreAndPaintingWithoutAPathDoNotFail)
{
    VVPDFTestHandlers handlers;
    vvInstallPathTestHandlers(handlers);
    // The first Q and the last Q have no save to match, and f, S and n meet no path. Only the
    // rectangle in between may produce a layer.
    const VVPDFTestPage page = vvTestPage("Q f S n 0 0 1 1 re f Q");
    ASSERT_NE(page.page, nullptr);
    KesLogCapture log;
    const VVPDFContentPtr content = vvScannedContent(page);
    EXPECT_EQ(content->rootGroupLayer()->sublayers()->size(), 1u);
    EXPECT_EQ(log.lines.count(QStringLiteral("PDF Import Error: Unbalanced restore of graphics state.")), 2);
    // An unbalanced restore is logged but is not recorded as an issue of the page.
    EXPECT_TRUE(page.page->internalIssues().empty());
}

TEST(VVPDFContentTest, damagedContentKeepsWhatWasBuiltAndRecordsAParseFailure)
{
    VVPDFTestHandlers handlers;
    vvInstallPathTestHandlers(handlers);
    QByteArray saves, clips;
    // These saves are never restored, so the stack of states is still 10000 deep when the scan
    // ends.
    for (int i = 0; i < 10000; ++i) saves += "q ";
    // Each line saves and clips without a restore, so every new group lies inside the one before.
    for (int i = 0; i < 20000; ++i) clips += "q 0 0 1 1 re W n 0 0 1 1 re f\n";
    struct Case {
        const char *name;
        QByteArray tail;
        bool fails;
    };
    const Case cases[] = {
        {"random bytes", kesTestPDFRandomBytes(4000, 7), true},
        {"unterminated string", "(abc", true},
        {"unterminated dictionary", "/P << /A 1 BDC", true},
        {"unterminated array", "[1 2 3", true},
        {"unexpected closing bracket", "] 1 w", true},
        {"truncated inline image", "BI /W 10 /H 10 /BPC 8 /CS /G ID abc", true},
        {"inline image without end", "BI /W 2 /H 2 /F /AHx ID 00ff00ff>", true},
        {"arrays nested too deeply", QByteArray(2000, '['), true},
        {"ten thousand saves", saves + "1 1 1 1 re f", false},
        {"twenty thousand nested clip groups", clips, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The intact rectangle comes before the damage, so it shows whether earlier work survives.
        // A fresh page for each case keeps one case's issues out of the next.
        const VVPDFTestPage page = vvTestPage("0 0 10 10 re f\n" + c.tail);
        ASSERT_NE(page.page, nullptr);
        KesLogCapture log;
        const VVPDFContentPtr content = vvScannedContent(page);
        EXPECT_GE(content->rootGroupLayer()->sublayers()->size(), 1u);
        EXPECT_EQ(bezierAt(content->rootGroupLayer(), 0)->path()->bounds(), cg::Rect(0, 0, 10, 10));
        EXPECT_EQ(hasParseFailure(page.page), c.fails);
        if (c.fails) {
            // The page number in the message counts from 1.
            EXPECT_EQ(page.page->internalIssues().back()->message(), QStringLiteral("Failed to parse page 1."));
        }
    }
}

TEST(VVPDFContentTest, inlineImagesReachTheirEndOperatorAsOneStream)
{
    VVPDFTestHandlers handlers;
    std::vector<VVPDFStreamPtr> images;
    int begins = 0;
    handlers.set(QStringLiteral("BI"), [&](VVPDFContent &, QString &) { ++begins; });
    // The handler pops a single object. One that is not a stream is stored as null and caught by
    // the check after the scan.
    handlers.set(QStringLiteral("EI"), [&](VVPDFContent &c, QString &) { images.push_back(kes_cast<VVPDFStream>(c.popObject())); });
    // Raw samples that hold "EI" are read as long as the dictionary declares; filtered data ends at its EI.
    const QByteArray content = "BI /W 4 /H 1 /BPC 8 /CS /G ID EI E\nEI\n"
                               "BI /W 2 /H 1 /BPC 8 /CS /RGB /F /AHx ID 0a0b0c0d0e0f> EI\n"
                               "BI /W 1 /H 1 /BPC 8 /CS /G /L 3 /F /AHx ID 7f>\nEI";
    const VVPDFTestPage page = vvTestPage(content);
    ASSERT_NE(page.page, nullptr);
    vvScannedContent(page);
    EXPECT_EQ(begins, 3);
    ASSERT_EQ(images.size(), 3u);
    for (const VVPDFStreamPtr &image : images) ASSERT_NE(image, nullptr);
    // 4 samples in 1 row at 8 bits make 4 bytes, so the EI at the start of the data is taken as
    // samples.
    EXPECT_EQ(images[0]->data(), QByteArray("EI E"));
    // Keys and values keep their short inline forms, so a reader of the stream has to look for CS
    // and not ColorSpace.
    EXPECT_TRUE(KesIsEqual(images[0]->dictionary()->objectForKey(QStringLiteral("CS")), ns::String::string(QStringLiteral("G"))));
    // The data is already decoded: 2 samples of 3 components make 6 bytes. The literal must hold
    // no zero byte, as QByteArray would end there.
    EXPECT_EQ(images[1]->data(), QByteArray("\x0a\x0b\x0c\x0d\x0e\x0f"));
    EXPECT_TRUE(KesIsEqual(images[1]->dictionary()->objectForKey(QStringLiteral("F")), ns::String::string(QStringLiteral("AHx"))));
    // The declared length of 3 counts the encoded characters 7f>, which decode to one byte.
    EXPECT_EQ(images[2]->data(), QByteArray("\x7f"));
    EXPECT_TRUE(page.page->internalIssues().empty());
}
