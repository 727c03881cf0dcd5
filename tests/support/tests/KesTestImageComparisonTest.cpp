/*
 * Checks the image comparison on small images whose differences are known pixel by pixel. A table
 * runs kesImageDifference for the counts and kesImagesMatch for the verdict; the other tests take
 * a refused match and examine its message and the pictures left in kesImageComparisonFolder().
 * Both of those tests share that folder and empty it first, so that pictures of an earlier
 * comparison cannot satisfy or spoil their checks.
 */
#include "KesTestImageComparison.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtGui/QColor>
#include <gtest/gtest.h>

#include <string>

namespace {

// A 4×3 image of one colour with the listed pixels changed.
QImage image(QColor fill, std::initializer_list<std::pair<QPoint, QColor>> changed = {}, QSize size = {4, 3},
             QImage::Format format = QImage::Format_ARGB32)
{
    QImage made(size, format);
    // A QImage made from a size has undefined pixels, so the fill has to come before the single
    // changes.
    made.fill(fill);
    for (const auto &[at, colour] : changed) made.setPixelColor(at, colour);
    return made;
}

// A middle value leaves room on both sides: white is 155 levels away, black 100, and pure red 155
// in its red channel.
const QColor grey(100, 100, 100);

} // namespace

TEST(KesTestImageComparison, ChannelToleranceAndPixelBudget)
{
    // pixelsOver counts against the channel tolerance alone, so a case can match with 2 pixels
    // over when the budget is 2. largest is the greatest difference in one channel, reported even
    // when it is tolerated.
    struct Case {
        const char *name;
        QImage actual;
        KesImageTolerance tolerance;
        bool matches;
        qsizetype pixelsOver;
        int largest;
    };
    // For example, (102, 98, 100) against grey is off by 2, 2 and 0: with a tolerance of 2 no
    // pixel is over, yet the largest difference is 2. Alpha 250 against 255 gives 5.
    const Case cases[] = {
        {"identical", image(grey), {}, true, 0, 0},
        {"within the channel tolerance", image(grey, {{{1, 1}, QColor(102, 98, 100)}}), {.channelTolerance = 2}, true, 0, 2},
        {"one level over it", image(grey, {{{1, 1}, QColor(103, 100, 100)}}), {.channelTolerance = 2}, false, 1, 3},
        {"alpha counts as a channel", image(grey, {{{0, 0}, QColor(100, 100, 100, 250)}}), {}, false, 1, 5},
        {"within the pixel budget", image(grey, {{{0, 0}, Qt::red}, {{3, 2}, Qt::blue}}), {.pixelBudget = 2}, true, 2, 155},
        {"over the pixel budget", image(grey, {{{0, 0}, Qt::red}, {{3, 2}, Qt::blue}}), {.pixelBudget = 1}, false, 2, 155},
        {"premultiplied storage compares as its colour", image(grey, {}, {4, 3}, QImage::Format_ARGB32_Premultiplied), {}, true, 0, 0},
    };
    const QImage expected = image(grey);
    for (const Case &c : cases) {
        const KesImageDifference found = kesImageDifference(c.actual, expected, c.tolerance.channelTolerance);
        EXPECT_TRUE(found.sameSize) << c.name;
        EXPECT_EQ(found.pixelsOver, c.pixelsOver) << c.name;
        EXPECT_EQ(found.largestChannelDifference, c.largest) << c.name;
        EXPECT_EQ(bool(kesImagesMatch(c.actual, expected, c.tolerance)), c.matches) << c.name;
    }
}

TEST(KesTestImageComparison, AFailureWritesTheThreeImagesAndSaysWhere)
{
    const QString folder = kesImageComparisonFolder();
    QDir(folder).removeRecursively();
    const QImage expected = image(grey);
    // Two of the 4 × 3 = 12 pixels change, by 155 and by 100, both far over the tolerance of 1.
    // (2, 1) lies in the earlier row, so it is the one the message has to name.
    const QImage actual = image(grey, {{{2, 1}, Qt::white}, {{3, 2}, Qt::black}});

    const ::testing::AssertionResult result = kesImagesMatch(actual, expected, {.channelTolerance = 1});
    ASSERT_FALSE(result);
    const std::string message = result.message();
    EXPECT_NE(message.find("2 of 12 pixels differ by more than 1"), std::string::npos) << message;
    EXPECT_NE(message.find("the first at (2, 1): actual (255, 255, 255, 255), expected (100, 100, 100, 255)"), std::string::npos) << message;
    EXPECT_NE(message.find(folder.toStdString()), std::string::npos) << message;

    const QImage difference(QDir(folder).filePath(QStringLiteral("difference.png")));
    ASSERT_EQ(difference.size(), expected.size());
    // Pixels over the tolerance are marked in pure red, and the unchanged corner must not be.
    EXPECT_EQ(difference.pixelColor(2, 1), QColor(Qt::red));
    EXPECT_EQ(difference.pixelColor(3, 2), QColor(Qt::red));
    EXPECT_NE(difference.pixelColor(0, 0), QColor(Qt::red));
    // A PNG may load in another pixel format, and QImage's equality treats differing formats as
    // unequal, so both sides are brought to ARGB32.
    EXPECT_EQ(QImage(QDir(folder).filePath(QStringLiteral("actual.png"))).convertToFormat(QImage::Format_ARGB32), actual);
    EXPECT_EQ(QImage(QDir(folder).filePath(QStringLiteral("expected.png"))).convertToFormat(QImage::Format_ARGB32), expected);
}

TEST(KesTestImageComparison, DifferentSizesOrNoImageNeverMatch)
{
    const QString folder = kesImageComparisonFolder();
    QDir(folder).removeRecursively();
    // 255 is the largest difference an 8-bit channel can have and 100 exceeds the 16 pixels of the
    // larger image, so only the size can refuse this match.
    const ::testing::AssertionResult sizes = kesImagesMatch(image(grey, {}, {4, 4}), image(grey), {.channelTolerance = 255, .pixelBudget = 100});
    ASSERT_FALSE(sizes);
    EXPECT_NE(std::string(sizes.message()).find("differ in size: actual 4×4, expected 4×3"), std::string::npos) << sizes.message();
    EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("actual.png"))));
    // Without a common size there is no picture of differences, so only the inputs are written.
    EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("difference.png"))));
    EXPECT_FALSE(kesImagesMatch(QImage(), image(grey)));
    EXPECT_FALSE(kesImagesMatch(image(grey), QImage()));
}
