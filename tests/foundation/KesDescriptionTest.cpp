/*
 * Compares whole strings from KesDescription for single objects, component lists and transforms.
 * Objects described by class and address get an expected head built at run time, while the rest is
 * literal text. The tree form gets multi-line and already nested elements, because there each
 * continuation line needs a prefix that depends on whether its element is the last.
 */
#include "foundation/KesDescription.h"

#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "platform/geometry/CATransform3D.h"

#include <gtest/gtest.h>

using ns::num;
using ns::str;

namespace {

// An object whose description has the given lines.
struct Lines final : KesObject {
    QString text;
    explicit Lines(QString t) : text(std::move(t)) {}
    QString description() const override { return text; }
};
KesObjectPtr lines(const char *text) { return std::make_shared<Lines>(QString::fromUtf8(text)); }

// The %p form varies by run and platform, so the expected text is printed from the same base-class
// pointer instead of being written out.
QString address(const KesObject &object) { return QString::asprintf("%p", static_cast<const void *>(&object)); }

} // namespace

TEST(KesDescription, PlainObjectsDescribeThemselves)
{
    struct Case {
        KesObjectPtr object;
        const char *expected;
    };
    // A null object is valid input and reads nil. Sizes round to whole units, so 2500 bytes, or
    // 2.5 thousand, read 3 KB.
    const Case cases[] = {
        {nullptr, "nil"},
        {ns::Null::null(), "NSNull"},
        {str("abc"), "abc"},
        {num(true), "YES"},
        {num(false), "NO"},
        {num(2.5), "2.5"},
        {num(1.0 / 3), "0.333333"}, // %g
        {ns::Data::data(QByteArray(16, 'x')), "16 bytes"},
        {ns::Data::data(QByteArray(1, 'x')), "1 byte"},
        {ns::Data::data(QByteArray(2500, 'x')), "3 KB"}, // decimal: 1 kB = 1000 bytes
        {ns::Array::arrayWithObjects({str("a"), num(1)}), "[a,1]"},
    };
    for (const Case &c : cases) EXPECT_EQ(KesDescription::descriptionOfObject(c.object.get()), QString::fromUtf8(c.expected)) << c.expected;
    const auto array = ns::Array::arrayWithObjects({str("a"), str("b")});
    // In tree form the head becomes a count, and the last element takes the corner mark instead of
    // the tee.
    EXPECT_EQ(KesDescription::descriptionOfObject(array.get(), {}, true), QStringLiteral("2 objects \n \u251c\u2574a\n \u2514\u2574b"));
}

TEST(KesDescription, ObjectsWithComponentsOnOneLineOrAsATree)
{
    const auto object = lines("unused");
    // The space at the end stays even when no components follow. The object's own text, "unused",
    // must not appear, since only components contribute their description.
    const QString head = object->className() + QLatin1Char(':') + address(*object) + QLatin1Char(' ');
    EXPECT_EQ(KesDescription::descriptionOfObject(object.get()), head);
    EXPECT_EQ(KesDescription::descriptionOfObject(object.get(), {str("a"), str("b")}), head + QStringLiteral("(a,b)"));
    EXPECT_EQ(KesDescription::descriptionOfObject(object.get(), {str("a"), nullptr}), head + QStringLiteral("(a,nil)"));
    // A two-line first element continues under its branch; the last element's lines under blanks.
    EXPECT_EQ(KesDescription::descriptionOfObject(object.get(), {lines("one\ntwo"), lines("three\r\nfour")}, true),
              head + QStringLiteral("\n \u251c\u2574one\n \u2502 two\n \u2514\u2574three\n   four"));
    // An empty list gives an empty string in both forms, but descriptionOfComponents keeps its
    // braces.
    EXPECT_EQ(KesDescription::descriptionOfObjects({}, true), QString());
    EXPECT_EQ(KesDescription::descriptionOfObjects({}, false), QString());
    EXPECT_EQ(KesDescription::descriptionOfComponents({}), QStringLiteral("{}"));
    EXPECT_EQ(KesDescription::descriptionOfComponents({str("a"), str("b")}), QStringLiteral("{a,b}"));
    // Nested trees keep their marks.
    const QString nested = KesDescription::descriptionOfObject(object.get(), {str("x"), str("y")}, true);
    // The nested text has three lines: the first follows the outer mark, the other two get the
    // outer bar before their own marks.
    EXPECT_EQ(KesDescription::descriptionOfObjects({std::make_shared<Lines>(nested), str("z")}, true),
              QStringLiteral("\n \u251c\u2574") + head + QStringLiteral("\n \u2502  \u251c\u2574x\n \u2502  \u2514\u2574y\n \u2514\u2574z"));
}

TEST(KesDescription, IndentingAndTransforms)
{
    // The result ends in a newline although the input has none.
    EXPECT_EQ(KesDescription::indentString(QStringLiteral("a\nb")), QStringLiteral("   a\n   b\n"));
    EXPECT_EQ(KesDescription::descriptionOfTransform3D(ca::Transform3D()),
              QStringLiteral("CATransform3D\n \u251c\u2574translation: {0, 0, 0}\n \u251c\u2574rotation: {0\u00b0, 0\u00b0, 0\u00b0}\n"
                             " \u251c\u2574scale: 1\u00d7\n \u2514\u2574camera: inf"));
    ca::Transform3D perspective;
    // The camera distance reads as -1 / m34, here 500; the default transform has m34 = 0 and so
    // reads inf.
    perspective.m34 = -1.0 / 500;
    perspective.m41 = 10;
    EXPECT_TRUE(KesDescription::descriptionOfTransform3D(perspective).contains(QStringLiteral("camera: 500")));
    EXPECT_TRUE(KesDescription::descriptionOfTransform3D(perspective).contains(QStringLiteral("translation: {10, 0, 0}")));
}
