/*
 * Checks the point model: how one handle follows when the other is moved, what the replacing calls
 * keep, the selection bits, the attribute values and the stored form. A point is not changed in
 * place; moving and replacing answer a point, and it is the receiver itself when the change is too
 * small to count. Handles are offsets from the position, so tests on coordinates add the two. Rows
 * of cases carry a name or text that is printed when one fails.
 */
#include "KesPathsTestSupport.h"

#include "KesTestSupport.h"

TEST(KesPathPoint, MovingAHandleFollowsTheSymmetryIntent)
{
    // One move and both handles expected after it. In "opposite, keep" the exiting handle becomes
    // (10, 0) + (-10, 10) = (0, 10); the entering one turns to stay opposite but keeps its length
    // 5, giving (0, -5). Under Symmetric it also takes the new length, giving (0, -10), and under
    // Break it stays at (-5, 0).
    struct Case {
        const char *name;
        KesVector2D entering, exiting;
        // Picks the handle that receives the offset; the intent then decides what happens to the
        // other one.
        bool moveEntering;
        KesVector2D offset;
        // Keep preserves the relation the handles had before the move, so symmetric ones stay
        // symmetric and unrelated ones stay independent. A value outside the enum, as in the last
        // row, leaves the other handle alone.
        KesSymmetryIntent intent;
        KesVector2D expectedEntering, expectedExiting;
    } cases[] = {
        // Symmetric handles.
        {"symmetric, keep", {-10, 0}, {10, 0}, false, {0, 5}, KesSymmetryIntent_Keep, {-10, -5}, {10, 5}},
        {"symmetric, break", {-10, 0}, {10, 0}, false, {0, 5}, KesSymmetryIntent_Break, {-10, 0}, {10, 5}},
        {"symmetric, entering moved, keep", {-10, 0}, {10, 0}, true, {0, 5}, KesSymmetryIntent_Keep, {-10, 5}, {10, -5}},
        // Opposite handles of different lengths.
        {"opposite, keep", {-5, 0}, {10, 0}, false, {-10, 10}, KesSymmetryIntent_Keep, {0, -5}, {0, 10}},
        {"opposite, symmetric", {-5, 0}, {10, 0}, false, {-10, 10}, KesSymmetryIntent_Symmetric, {0, -10}, {0, 10}},
        {"opposite, smooth", {-5, 0}, {10, 0}, false, {-10, 10}, KesSymmetryIntent_Smooth, {0, -5}, {0, 10}},
        {"opposite, break", {-5, 0}, {10, 0}, false, {-10, 10}, KesSymmetryIntent_Break, {-5, 0}, {0, 10}},
        // Unrelated handles: keep leaves the other alone, smooth and symmetric do not.
        {"unrelated, keep", {0, 5}, {10, 0}, false, {0, 10}, KesSymmetryIntent_Keep, {0, 5}, {10, 10}},
        {"unrelated, smooth", {0, -4}, {3, 0}, false, {-3, 4}, KesSymmetryIntent_Smooth, {0, -4}, {0, 4}},
        // A zero handle never grows, and a handle moved to zero leaves the other alone.
        {"other zero, symmetric", {0, 0}, {10, 0}, false, {0, 5}, KesSymmetryIntent_Symmetric, {0, 0}, {10, 5}},
        {"other zero, keep", {0, 0}, {10, 0}, false, {0, 5}, KesSymmetryIntent_Keep, {0, 0}, {10, 5}},
        {"moved to zero, symmetric", {-10, 0}, {10, 0}, false, {-10, 0}, KesSymmetryIntent_Symmetric, {-10, 0}, {0, 0}},
        {"unknown intent", {-10, 0}, {10, 0}, false, {0, 5}, KesSymmetryIntent(9), {-10, 0}, {10, 5}},
    };
    for (const Case &c : cases) {
        // Position, radius and selection differ from the defaults, so a move that dropped one of
        // them would fail the last three checks.
        const auto point = KesPathPoint::pointWithPosition({1, 2}, c.entering, c.exiting, 4.0, KesPathPointSelection_Exiting);
        const auto moved = point->movingHandleBy(c.offset, c.moveEntering, c.intent);
        EXPECT_TRUE(kesNear(moved->enteringHandle(), c.expectedEntering, 1e-6)) << c.name;
        EXPECT_TRUE(kesNear(moved->exitingHandle(), c.expectedExiting, 1e-6)) << c.name;
        EXPECT_TRUE(kesNear(moved->position(), {1, 2}, 1e-6)) << c.name;
        EXPECT_EQ(moved->radius(), 4.0) << c.name;
        EXPECT_EQ(moved->selection(), KesPathPointSelection_Exiting) << c.name;
    }
    // A move below the tolerance answers the receiver.
    const auto point = handled(0, 0, {-10, 0}, {10, 0});
    EXPECT_EQ(point->movingHandleBy({0.00005, 0}, false, KesSymmetryIntent_Keep).get(), point.get());
}

TEST(KesPathPoint, ReplacingAnswersTheReceiverOnlyWhenNothingChanged)
{
    const auto point = KesPathPoint::pointWithPosition({10, 20}, {-1, 0}, {1, 0}, 3.0, 1);
    // Positions and handles are compared with a tolerance: 0.00005 in both coordinates counts as
    // no change, while 0.001 further down makes a new point.
    EXPECT_EQ(point->replacingPosition({10.00005, 20.00005}).get(), point.get());
    EXPECT_EQ(point->replacingEnteringHandle({-1.00005, 0}).get(), point.get());
    EXPECT_EQ(point->replacingExitingHandle({1, 0.00005}).get(), point.get());
    EXPECT_EQ(point->replacingPosition({10, 20}, {-1, 0}, {1, 0}).get(), point.get());
    EXPECT_EQ(point->replacingRadius(3.0).get(), point.get());
    EXPECT_EQ(point->replacingSelection(1).get(), point.get());
    EXPECT_EQ(point->copy().get(), point.get());

    const auto moved = point->replacingPosition({10.001, 20});
    ASSERT_NE(moved.get(), point.get());
    // An exact comparison: the new coordinate is stored as given, not rounded to the tolerance.
    EXPECT_EQ(moved->position().x, 10.001);
    EXPECT_EQ(moved->radius(), 3.0);
    EXPECT_EQ(moved->selection(), 1u);
    // The radius has no such tolerance; a difference of 0.00001 already gives a new point.
    EXPECT_NE(point->replacingRadius(3.00001).get(), point.get());
    const auto nanRadius = point->replacingRadius(NAN);
    // NaN is unequal to itself, so replacing a NaN radius by NaN never counts as unchanged and
    // answers a new point.
    EXPECT_NE(nanRadius->replacingRadius(NAN).get(), nanRadius.get());
    EXPECT_EQ(point->replacingSelection(0)->selection(), 0u);

    const auto clone = point->clone();
    const auto duplicate = kes_cast<KesPathPoint>(point->duplicate());
    for (const auto &p : {clone, duplicate}) {
        // Guards the dereferences below, since the cast of the duplicate gives null if the object
        // is of another class.
        ASSERT_TRUE(p);
        EXPECT_NE(p.get(), point.get());
        EXPECT_FALSE(p->isEqual(point.get())); // points have no value equality
        EXPECT_TRUE(kesNear(p->enteringHandle(), {-1, 0}, 1e-6));
        EXPECT_EQ(p->radius(), 3.0);
        EXPECT_EQ(p->selection(), 1u);
    }
}

TEST(KesPathPoint, SelectionQueriesAndHandleRelations)
{
    struct Case {
        std::uint64_t selection;
        const char *description;
    } cases[] = {{0, "none"}, {1, "center"}, {5, "center, exiting"}, {6, "entering, exiting"}, {7, "center, entering, exiting"}};
    // The bits are center 1, entering 2 and exiting 4, and the text names the parts in that order:
    // 5 = 1 + 4 reads "center, exiting".
    for (const Case &c : cases) EXPECT_EQ(sharp(0, 0, 0, c.selection)->selectionDescription(), QString::fromLatin1(c.description));
    // 3 = 1 + 2, so center and entering are selected and exiting is not.
    const auto three = sharp(0, 0, 0, 3);
    EXPECT_TRUE(three->isSelectedType(KesPathPointType_Center));
    EXPECT_TRUE(three->isSelectedType(KesPathPointType_Entering));
    EXPECT_FALSE(three->isSelectedType(KesPathPointType_Exiting));

    EXPECT_TRUE(handled(0, 0, {-10, 0}, {10, 0})->areHandlesSymmetric());
    EXPECT_TRUE(handled(0, 0, {-10, 0}, {10, 0})->areHandlesOpposite());
    // Symmetric asks for equal lengths besides opposite directions; 5 against 10 is only opposite.
    EXPECT_FALSE(handled(0, 0, {-5, 0}, {10, 0})->areHandlesSymmetric());
    EXPECT_TRUE(handled(0, 0, {-5, 0}, {10, 0})->areHandlesOpposite());
    // Two zero handles would pass a plain test for one being the negative of the other, yet they
    // are not symmetric. A zero handle has no direction, so it is not opposite to anything either.
    EXPECT_FALSE(handled(0, 0, {0, 0}, {0, 0})->areHandlesSymmetric());
    EXPECT_FALSE(handled(0, 0, {0, 0}, {10, 0})->areHandlesOpposite());
    EXPECT_FALSE(handled(0, 0, {0, 5}, {10, 0})->areHandlesOpposite());
}

TEST(KesPathPoint, AttributeValuesCoverTheSelectedParts)
{
    // The three parts of this point have the x coordinates 10 for the center, 10 - 3 = 7 for the
    // entering and 10 + 5 = 15 for the exiting handle. The value covers the selected ones: none
    // selected gives None, and 10 with 15 gives Mixed.
    const auto x = [](std::uint64_t selection) { return handled(10, 20, {-3, 1}, {5, 0}, selection)->valueOfAttributeX(); };
    EXPECT_EQ(x(0)->kind(), KesMultivalueKind_None);
    EXPECT_EQ(singleValue(x(KesPathPointSelection_Center)), 10);
    EXPECT_EQ(x(KesPathPointSelection_Center | KesPathPointSelection_Exiting)->kind(), KesMultivalueKind_Mixed);
    EXPECT_EQ(singleValue(x(KesPathPointSelection_Entering)), 7);
    EXPECT_EQ(singleValue(x(KesPathPointSelection_Exiting)), 15);
    // Parts sharing one coordinate give a single value.
    EXPECT_EQ(singleValue(handled(10, 20, {-3, 1}, {5, 1}, KesPathPointSelection_Entering | KesPathPointSelection_Exiting)->valueOfAttributeY()), 21);
    // Both handles have other y values here, 21 for the entering one, but only selected parts
    // count. The exiting handle shares 20 in any case.
    EXPECT_EQ(singleValue(handled(10, 20, {-3, 1}, {5, 0}, KesPathPointSelection_Center)->valueOfAttributeY()), 20);
}

TEST(KesPathPoint, StoredFormsKeepDefaultsOutAndReadBackUnchanged)
{
    // The entering handle is not exactly zero but lies within the tolerance, so it is left out
    // like the radius of 0.
    const auto point = KesPathPoint::pointWithPosition({1.5, -2}, {0.00005, 0}, {3, 4}, 0.0, 5);
    const auto texts = storedTexts(point);
    // Position and handles are written inside the point's own text; they are not objects of their
    // own.
    ASSERT_EQ(texts.size(), 1u);
    const QString text = QString::fromUtf8(texts[0]);
    EXPECT_TRUE(text.contains(QStringLiteral("\"position\""))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\"exitingHandle\""))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\"selection\""))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("\"enteringHandle\""))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("\"radius\""))) << text.toStdString();

    KesError error;
    const auto read = readBack<KesPathPoint>(texts, &error);
    ASSERT_TRUE(read) << error.message.toStdString();
    EXPECT_TRUE(kesNear(read->position(), {1.5, -2}, 1e-6));
    EXPECT_TRUE(kesNear(read->exitingHandle(), {3, 4}, 1e-6));
    EXPECT_EQ(read->selection(), 5u);
    // The texts agree although the tiny entering handle was not stored: it reads back as zero,
    // which is left out again.
    EXPECT_EQ(storedTexts(read), texts);

    const auto rounded = KesPathPoint::pointWithPosition({0, 0}, 2.5);
    EXPECT_TRUE(QString::fromUtf8(storedTexts(rounded)[0]).contains(QStringLiteral("\"radius\"")));
}

TEST(KesPathPoint, APointStoredWithoutOptionalKeysIsSharpAndUnselected)
{
    KesError error;
    const auto read = readBack<KesPathPoint>({QByteArray(R"({"#c":"KesPathPoint","#r":"p","position":{"#c":"KesPoint2D","x":3,"y":4}})")}, &error);
    ASSERT_TRUE(read) << error.message.toStdString();
    EXPECT_TRUE(kesNear(read->position(), {3, 4}, 1e-6));
    EXPECT_TRUE(kesNear(read->enteringHandle(), {0, 0}, 1e-6));
    EXPECT_TRUE(kesNear(read->exitingHandle(), {0, 0}, 1e-6));
    EXPECT_EQ(read->radius(), 0.0);
    EXPECT_EQ(read->selection(), 0u);

    // The position has no default to stand in for a missing key. For the radius the second
    // argument makes no difference: 3 and 0 give the same object.
    EXPECT_EQ(KesPathPoint::defaultValueForKey(QStringLiteral("position"), 0), nullptr);
    EXPECT_EQ(KesPathPoint::defaultValueForKey(QStringLiteral("radius"), 3).get(), KesPathPoint::defaultValueForKey(QStringLiteral("radius"), 0).get());

    // A point is stored only as its object: the keyed archivers' "{x, y}"
    // text, a point of another kind or a number is refused, not read as the origin.
    for (const char *damaged : {R"({"#c":"KesPathPoint","#r":"p","position":"{3, 4}"})", R"({"#c":"KesPathPoint","#r":"p","position":"{1e999, 1}"})",
                                R"({"#c":"KesPathPoint","#r":"p","position":{"#c":"KesPoint3D","x":3,"y":4}})",
                                R"({"#c":"KesPathPoint","#r":"p","position":7})"}) {
        // Declared inside the loop so that an error from one damaged text cannot satisfy the
        // domain check of the next.
        KesError e;
        EXPECT_FALSE(readBack<KesPathPoint>({QByteArray(damaged)}, &e)) << damaged;
        EXPECT_EQ(e.domain, KesCodingErrorDomain) << damaged;
    }
}

TEST(KesPathPoint, DescriptionNamesThePositionAndHandles)
{
    const auto point = handled(1.5, 2, {-1, 0}, {3, 0});
    const QString text = point->description();
    // The address differs from run to run, so only the text before and after it is compared.
    EXPECT_TRUE(text.startsWith(QStringLiteral("KesPathPoint 0x"))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral(" position: [1.5, 2], entering [-1, 0], exiting [3, 0]"))) << text.toStdString();
}
