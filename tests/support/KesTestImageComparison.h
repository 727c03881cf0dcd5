#pragma once
// Compares a drawn image with the one a test expects, for the renderer and
// widget suites. Two pixels match when none of their four channels (red,
// green, blue, alpha, unpremultiplied, 0–255) differs by more than the
// channel tolerance; the images match when they have one size and at most
// the pixel budget of pixels do not. Antialiasing and blending differ by a
// level or two between backends, so a suite chooses both numbers for what
// it draws rather than demanding identical bytes.
//
// On a mismatch the comparison writes actual.png, expected.png and
// difference.png (the expected image faded to grey, every pixel over the
// tolerance in red) into a folder of its own for the running test, under
// the test temporary folder, and the failure message says where and which
// pixel is off first:
//
//     EXPECT_TRUE(kesImagesMatch(drawn, expected, {.channelTolerance = 2, .pixelBudget = 10}));

#include <QtCore/QString>
#include <QtGui/QImage>
#include <gtest/gtest.h>

struct KesImageTolerance {
    int channelTolerance = 0; // largest difference of one channel that still matches
    qsizetype pixelBudget = 0; // how many pixels may exceed it
};

// What a comparison found, for tests of the comparison and for messages.
struct KesImageDifference {
    bool sameSize = true;
    qsizetype pixelsOver = 0; // pixels with a channel over the tolerance
    int largestChannelDifference = 0;
    int firstX = -1, firstY = -1; // the first pixel over the tolerance, row by row
    QImage difference; // null when the sizes differ
};

KesImageDifference kesImageDifference(const QImage &actual, const QImage &expected, int channelTolerance);

// The folder a failing comparison of the running test writes into.
QString kesImageComparisonFolder();

::testing::AssertionResult kesImagesMatch(const QImage &actual, const QImage &expected, KesImageTolerance tolerance = {});
