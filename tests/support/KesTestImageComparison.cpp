/*
 * Compares two images pixel by pixel and, when too much differs, leaves pictures behind and
 * explains the failure in text. kesImageDifference only measures and draws the difference picture;
 * kesImagesMatch applies the pixel budget to what it found and is the part that writes files. The
 * folder comes from the running test's name, so a later mismatch in the same test replaces the
 * pictures of an earlier one.
 */
#include "KesTestImageComparison.h"

#include <QtCore/QDir>
#include <QtGui/QColor>

#include <algorithm>
#include <cstdlib>

namespace {

QImage unpremultiplied(const QImage &image) { return image.convertToFormat(QImage::Format_RGBA8888); }

QString pixelText(const QImage &image, int x, int y)
{
    const QColor c = image.pixelColor(x, y);
    return QStringLiteral("(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

QString sizeText(const QImage &image) { return QStringLiteral("%1×%2").arg(image.width()).arg(image.height()); }

} // namespace

KesImageDifference kesImageDifference(const QImage &actual, const QImage &expected, int channelTolerance)
{
    KesImageDifference found;
    // Images of different sizes are not compared further, so the counts stay 0 and the difference
    // stays null. Callers must look at sameSize before trusting a count of 0.
    if (actual.size() != expected.size()) {
        found.sameSize = false;
        return found;
    }
    // Both sides are brought to one format of four bytes per pixel in red, green, blue, alpha
    // order, which is what the pointer steps of 4 below rely on.
    const QImage a = unpremultiplied(actual);
    const QImage e = unpremultiplied(expected);
    found.difference = QImage(a.size(), QImage::Format_RGBA8888);
    for (int y = 0; y < a.height(); ++y) {
        const uchar *pa = a.constScanLine(y);
        const uchar *pe = e.constScanLine(y);
        uchar *pd = found.difference.scanLine(y);
        for (int x = 0; x < a.width(); ++x, pa += 4, pe += 4, pd += 4) {
            int largest = 0;
            for (int c = 0; c < 4; ++c) largest = std::max(largest, std::abs(int(pa[c]) - int(pe[c])));
            found.largestChannelDifference = std::max(found.largestChannelDifference, largest);
            if (largest > channelTolerance) {
                // The count is still 0 only at the first pixel over the tolerance, so its position
                // is kept and later ones leave it alone.
                if (found.pixelsOver++ == 0) found.firstX = x, found.firstY = y;
                pd[0] = 255, pd[1] = 0, pd[2] = 0, pd[3] = 255;
            } else {
                // The expected picture, faint, so that the red stands out where it lies.
                const int grey = 192 + (pe[0] * 11 + pe[1] * 16 + pe[2] * 5) / 32 * pe[3] / 255 / 4;
                // The weights 11, 16 and 5 add up to 32, and the result is scaled by alpha and
                // quartered. Opaque white gives 192 + 63 = 255, while black or a fully transparent
                // pixel gives 192, so the grey stays within 192 to 255.
                pd[0] = pd[1] = pd[2] = uchar(grey), pd[3] = 255;
            }
        }
    }
    return found;
}

QString kesImageComparisonFolder()
{
    // There is no current test while none is running, for instance in code before the first one,
    // and a fixed name is used then.
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString name = test ? QString::fromUtf8(test->test_suite_name()) + QLatin1Char('.') + QString::fromUtf8(test->name())
                              : QStringLiteral("outside-a-test");
    // Parameterised names carry slashes; the folder keeps one level.
    QString folderName = name;
    // For example, Sizes/Draw.Matches/3 becomes Sizes_Draw.Matches_3.
    folderName.replace(QLatin1Char('/'), QLatin1Char('_'));
    return QDir(QString::fromStdString(::testing::TempDir())).filePath(QStringLiteral("tirra-image-comparison/") + folderName);
}

::testing::AssertionResult kesImagesMatch(const QImage &actual, const QImage &expected, KesImageTolerance tolerance)
{
    // Checked first because two null images have the same size and no pixels, and would otherwise
    // count as a match.
    if (actual.isNull() || expected.isNull())
        return ::testing::AssertionFailure() << (actual.isNull() ? "the actual" : "the expected") << " image is null";
    const KesImageDifference found = kesImageDifference(actual, expected, tolerance.channelTolerance);
    // The budget is inclusive: with a budget of 10, ten pixels over the tolerance still match and
    // eleven do not.
    if (found.sameSize && found.pixelsOver <= tolerance.pixelBudget) return ::testing::AssertionSuccess();

    const QString folder = kesImageComparisonFolder();
    QDir().mkpath(folder);
    const QDir dir(folder);
    // The difference is saved only for equal sizes; otherwise it is null, and saving it would fail
    // and make the message claim that nothing could be written.
    const bool written = actual.save(dir.filePath(QStringLiteral("actual.png"))) && expected.save(dir.filePath(QStringLiteral("expected.png")))
                         && (!found.sameSize || found.difference.save(dir.filePath(QStringLiteral("difference.png"))));
    QString message;
    if (!found.sameSize) {
        message = QStringLiteral("the images differ in size: actual %1, expected %2").arg(sizeText(actual), sizeText(expected));
    } else {
        // Each arg call fills the lowest marker still open, so the calls must stay in the order of
        // the numbers. The last call fills %8 and %9 together.
        message = QStringLiteral("%1 of %2 pixels differ by more than %3 in a channel (the budget is %4; the largest difference is %5); "
                                 "the first at (%6, %7): actual %8, expected %9")
                      .arg(found.pixelsOver)
                      .arg(qsizetype(actual.width()) * actual.height())
                      .arg(tolerance.channelTolerance)
                      .arg(tolerance.pixelBudget)
                      .arg(found.largestChannelDifference)
                      .arg(found.firstX)
                      .arg(found.firstY)
                      .arg(pixelText(unpremultiplied(actual), found.firstX, found.firstY),
                           pixelText(unpremultiplied(expected), found.firstX, found.firstY));
    }
    // Trouble with writing the files changes only this sentence; the comparison fails either way.
    message += written ? QStringLiteral("\nimages written to %1").arg(folder) : QStringLiteral("\nthe images could not be written to %1").arg(folder);
    return ::testing::AssertionFailure() << message.toStdString();
}
