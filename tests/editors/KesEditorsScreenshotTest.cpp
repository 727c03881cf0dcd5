// The editors in real windows on an X server of the test's own: the colour
// editor in its popover in each of the four modes, the number and string
// editors in theirs, the palette with a swatch under the pointer, and the
// loupe over a window of known colours, whose click takes the orange; the
// gradient editor with its drag off the ramp and puff, the timing-function
// editor with a custom curve and a spring, the hue ramps, the fill editor
// on each of its six kinds, the stroke editor of a dashed stroke and the
// shadow editor with the pointer on its ring. Each
// screenshot is checked where it must show something, and all of them go on
// a contact sheet written beside the build for people to look at.
#include "KesTestPeer.h"
#include "KesTestWidgetApplication.h"
#include "KesTestXServer.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <gtest/gtest.h>

namespace {

const QColor kesProbeBlue(30, 90, 200), kesProbeOrange(250, 140, 20);

bool kesNear(QColor a, QColor b, int tolerance) { return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance && std::abs(a.blue() - b.blue()) <= tolerance; }

int kesCountNear(const QImage &picture, QRect area, QColor color, int tolerance)
{
    int count = 0;
    area &= picture.rect();
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) count += kesNear(picture.pixelColor(x, y), color, tolerance);
    return count;
}

// How many different colours the picture has (a blank or flat picture has few).
int kesColourCount(const QImage &picture)
{
    QSet<QRgb> seen;
    for (int y = 0; y < picture.height(); y += 2)
        for (int x = 0; x < picture.width(); x += 2) seen.insert(picture.pixel(x, y));
    return int(seen.size());
}

QRect kesRect(const QString &value)
{
    const QStringList parts = value.split(QLatin1Char(' '));
    return parts.size() == 4 ? QRect(parts[0].toInt(), parts[1].toInt(), parts[2].toInt(), parts[3].toInt()) : QRect();
}

struct KesShot {
    QString name;
    QImage picture;
};

// The pictures side by side, names above them, on a grey ground.
void kesWriteContactSheet(const std::vector<KesShot> &shots)
{
    // Rows of six.
    constexpr std::size_t perRow = 6;
    std::vector<int> rowHeights;
    int width = 0;
    for (std::size_t row = 0; row * perRow < shots.size(); ++row) {
        int rowWidth = 16, rowHeight = 0;
        for (std::size_t i = row * perRow; i < std::min(shots.size(), (row + 1) * perRow); ++i) {
            rowWidth += shots[i].picture.width() + 16;
            rowHeight = std::max(rowHeight, shots[i].picture.height());
        }
        width = std::max(width, rowWidth);
        rowHeights.push_back(rowHeight + 48);
    }
    int height = 0;
    for (const int h : rowHeights) height += h;
    QImage sheet(width, height, QImage::Format_RGB32);
    sheet.fill(QColor(200, 200, 200));
    QPainter painter(&sheet);
    int y = 0;
    for (std::size_t row = 0; row < rowHeights.size(); ++row) {
        int x = 16;
        for (std::size_t i = row * perRow; i < std::min(shots.size(), (row + 1) * perRow); ++i) {
            const KesShot &shot = shots[i];
            painter.drawText(QRect(x, y + 4, shot.picture.width(), 24), Qt::AlignLeft | Qt::AlignVCenter, shot.name);
            painter.drawImage(x, y + 32, shot.picture);
            x += shot.picture.width() + 16;
        }
        y += rowHeights[row];
    }
    painter.end();
    EXPECT_TRUE(sheet.save(QStringLiteral(KES_EDITORS_CONTACT_SHEET)));
    // And each at full size beside it.
    for (const KesShot &shot : shots) {
        QString name = shot.name;
        name.replace(QRegularExpression(QStringLiteral("[^a-z0-9]+")), QStringLiteral("-"));
        EXPECT_TRUE(shot.picture.save(QStringLiteral(KES_EDITORS_CONTACT_SHEET).replace(QStringLiteral("editors-contact-sheet"), QStringLiteral("screenshot-") + name)));
    }
}

} // namespace

TEST(KesEditorsScreenshotTest, TheEditorsThePaletteAndTheLoupeOnScreen)
{
    KesTestWidgetApplication();
    KesTestXServer server(QStringLiteral("640x700x24"));
    if (server.problem) GTEST_SKIP() << server.problem;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    std::vector<KesShot> shots;
    const auto run = [&](const QStringList &arguments, const QString &name) {
        KesTestPeer peer(server, QStringLiteral(KES_EDITORS_SCREENSHOT_PEER), arguments + QStringList{folder.path()});
        const QImage picture(peer.waitFor(QStringLiteral("screen")));
        EXPECT_EQ(peer.exitCode(), 0) << qPrintable(name);
        EXPECT_FALSE(picture.isNull()) << qPrintable(name);
        shots.push_back({name, picture});
        return picture;
    };

    // The colour editor in each mode: the popover's dark frame, the square's
    // pure colours and the owner's grey round it; the hex row in mode 4 only.
    for (const char *mode : {"1", "2", "3", "4"}) {
        SCOPED_TRACE(mode);
        const QImage picture = run({QStringLiteral("colour"), QString::fromUtf8(mode)}, QStringLiteral("colour mode %1").arg(QString::fromUtf8(mode)));
        if (picture.isNull()) continue;
        EXPECT_GT(kesColourCount(picture), 500) << "the square's ramp";
        EXPECT_GT(kesCountNear(picture, picture.rect(), QColor(70, 70, 74), 2), 10000) << "the owner window";
        EXPECT_GT(kesCountNear(picture, picture.rect(), QColor(255, 255, 255), 12), 20) << "the square's white corner";
    }
    for (const char *editor : {"number", "string"}) {
        SCOPED_TRACE(editor);
        const QImage picture = run({QString::fromUtf8(editor)}, QString::fromUtf8(editor));
        if (picture.isNull()) continue;
        EXPECT_GT(kesColourCount(picture), 20) << "the field's text on the frame";
        EXPECT_GT(kesCountNear(picture, picture.rect(), QColor(70, 70, 74), 2), 10000);
    }

    // The palette: twelve swatches, the one under the pointer grown past its neighbours' gap.
    {
        KesTestPeer peer(server, QStringLiteral(KES_EDITORS_SCREENSHOT_PEER), {QStringLiteral("palette"), folder.path()});
        const QRect hovered = kesRect(peer.waitFor(QStringLiteral("hovered")));
        const QRect resting = kesRect(peer.waitFor(QStringLiteral("resting")));
        const QImage picture(peer.waitFor(QStringLiteral("screen")));
        EXPECT_EQ(peer.exitCode(), 0);
        ASSERT_FALSE(picture.isNull());
        ASSERT_TRUE(hovered.isValid());
        // Grown by 3 points a side, the orange swatch covers about (30 / 24)² of the red one at rest.
        const int orange = kesCountNear(picture, hovered, QColor(249, 146, 0), 30), red = kesCountNear(picture, resting, QColor(255, 40, 43), 30);
        EXPECT_GT(red, 300);
        EXPECT_GT(orange, red * 1.3) << orange << " " << red;
        shots.push_back({QStringLiteral("palette, orange hovered"), picture});
    }

    // The loupe over the known colours: its sample is orange and blue blocks at
    // the square's corner, and a click inside the square takes the orange.
    {
        KesTestPeer peer(server, QStringLiteral(KES_EDITORS_SCREENSHOT_PEER), {QStringLiteral("loupe"), folder.path()});
        const QRect lens = kesRect(peer.waitFor(QStringLiteral("lens")));
        const QImage sample(peer.waitFor(QStringLiteral("sample")));
        const QImage picture(peer.waitFor(QStringLiteral("screen")));
        const QStringList final = peer.waitFor(QStringLiteral("final")).split(QLatin1Char(' '));
        EXPECT_EQ(peer.exitCode(), 0);
        ASSERT_EQ(sample.size(), QSize(12, 12));
        // Pointer at the corner pixel (6, 6 of the square): orange from there on, blue above and left.
        EXPECT_TRUE(kesNear(sample.pixelColor(0, 0), kesProbeBlue, 2));
        EXPECT_TRUE(kesNear(sample.pixelColor(11, 11), kesProbeOrange, 2));
        EXPECT_TRUE(kesNear(sample.pixelColor(5, 11), kesProbeBlue, 2));
        EXPECT_TRUE(kesNear(sample.pixelColor(6, 11), kesProbeOrange, 2));
        EXPECT_TRUE(kesNear(sample.pixelColor(11, 5), kesProbeBlue, 2));
        EXPECT_EQ(kesCountNear(sample, sample.rect(), kesProbeOrange, 2), 36);
        EXPECT_EQ(kesCountNear(sample, sample.rect(), kesProbeBlue, 2), 108);
        ASSERT_EQ(final.size(), 3);
        EXPECT_TRUE(kesNear(QColor(final[0].toInt(), final[1].toInt(), final[2].toInt()), kesProbeOrange, 2)) << qPrintable(final.join(' '));
        // On the screen the lens shows the blocks nine points wide: a quarter orange, the rest blue.
        ASSERT_FALSE(picture.isNull());
        EXPECT_GT(kesCountNear(picture, lens, kesProbeOrange, 2), 1200);
        EXPECT_GT(kesCountNear(picture, lens, kesProbeBlue, 2), 4000);
        shots.push_back({QStringLiteral("loupe over the probe"), picture});
        shots.push_back({QStringLiteral("loupe sample ×8"), sample.scaled(96, 96)});
    }
    // The gradient editor with three stops, the middle one selected, then
    // dragged above the ramp (faded, the disappearing-item cursor) and
    // released there: two stops left and the puff's middle frame.
    {
        KesTestPeer peer(server, QStringLiteral(KES_RAMP_EDITORS_SCREENSHOT_PEER), {QStringLiteral("gradient"), folder.path()});
        const QImage editor(peer.waitFor(QStringLiteral("screen")));
        const QImage cursor(peer.waitFor(QStringLiteral("cursor")));
        const QString dragImage = peer.waitFor(QStringLiteral("dragimage"));
        const QImage zone(peer.waitFor(QStringLiteral("screen")));
        const QString stops = peer.waitFor(QStringLiteral("stops"));
        const QStringList puffAt = peer.waitFor(QStringLiteral("puff")).split(QLatin1Char(' '));
        const QImage puff(peer.waitFor(QStringLiteral("screen")));
        EXPECT_EQ(peer.exitCode(), 0);
        ASSERT_FALSE(editor.isNull());
        ASSERT_FALSE(puff.isNull());
        EXPECT_GT(kesColourCount(editor), 300) << "the ramp and the picker";
        // The drag's cursor is the arrow with the puff, 28 points square, not the cross.
        EXPECT_EQ(cursor.size(), QSize(28, 28) * cursor.devicePixelRatio());
        EXPECT_GT(kesCountNear(cursor, cursor.rect(), QColor(255, 255, 255), 20), 100);
        EXPECT_EQ(dragImage, QStringLiteral("1"));
        EXPECT_EQ(stops, QStringLiteral("2"));
        ASSERT_EQ(puffAt.size(), 2);
        // The cloud's light balls round the end point, over the dark ground.
        const QPoint end(puffAt[0].toInt(), puffAt[1].toInt());
        EXPECT_GT(kesCountNear(puff, QRect(end - QPoint(24, 30), QSize(48, 60)), QColor(230, 230, 230), 40), 300);
        EXPECT_LT(kesCountNear(editor, QRect(end - QPoint(24, 30), QSize(48, 60)), QColor(230, 230, 230), 40), 50);
        shots.push_back({QStringLiteral("gradient editor"), editor});
        shots.push_back({QStringLiteral("stop in the delete zone"), zone});
        shots.push_back({QStringLiteral("delete-zone cursor ×3"), cursor.scaled(cursor.size() * 3)});
        shots.push_back({QStringLiteral("puff, middle frame"), puff});
    }
    // The timing-function editor with a custom curve, its first handle
    // hovered, and with a spring's period line.
    {
        KesTestPeer peer(server, QStringLiteral(KES_RAMP_EDITORS_SCREENSHOT_PEER), {QStringLiteral("custom"), folder.path()});
        const QString hovered = peer.waitFor(QStringLiteral("hovered"));
        const QStringList handle = peer.waitFor(QStringLiteral("handle")).split(QLatin1Char(' '));
        const QImage picture(peer.waitFor(QStringLiteral("screen")));
        EXPECT_EQ(peer.exitCode(), 0);
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(hovered, QStringLiteral("1"));
        ASSERT_EQ(handle.size(), 2);
        EXPECT_GT(kesCountNear(picture, QRect(handle[0].toInt() - 2, handle[1].toInt() - 2, 5, 5), QColor(150, 205, 255), 60), 6) << "the hovered handle";
        shots.push_back({QStringLiteral("custom curve, handle hovered"), picture});
    }
    {
        KesTestPeer peer(server, QStringLiteral(KES_RAMP_EDITORS_SCREENSHOT_PEER), {QStringLiteral("spring"), folder.path()});
        const QStringList line = peer.waitFor(QStringLiteral("line")).split(QLatin1Char(' '));
        const QImage picture(peer.waitFor(QStringLiteral("screen")));
        EXPECT_EQ(peer.exitCode(), 0);
        ASSERT_FALSE(picture.isNull());
        ASSERT_EQ(line.size(), 3);
        EXPECT_GT(kesCountNear(picture, QRect(line[0].toInt(), line[1].toInt(), 2, line[2].toInt()), QColor(255, 255, 255), 10), 150) << "the period line";
        shots.push_back({QStringLiteral("spring, period line"), picture});
    }
    // The triangle inside the ring at hue 0.25: its hue corner beside the ring's knob.
    {
        KesTestPeer peer(server, QStringLiteral(KES_RAMP_EDITORS_SCREENSHOT_PEER), {QStringLiteral("hues"), folder.path()});
        const QStringList knob = peer.waitFor(QStringLiteral("knob")).split(QLatin1Char(' '));
        const QStringList corner = peer.waitFor(QStringLiteral("corner")).split(QLatin1Char(' '));
        const QImage picture(peer.waitFor(QStringLiteral("screen")));
        EXPECT_EQ(peer.exitCode(), 0);
        ASSERT_FALSE(picture.isNull());
        ASSERT_EQ(knob.size(), 2);
        ASSERT_EQ(corner.size(), 2);
        EXPECT_EQ(knob[1].toInt(), corner[1].toInt()) << "the corner points at the knob";
        EXPECT_GT(knob[0].toInt(), corner[0].toInt());
        EXPECT_GT(kesCountNear(picture, QRect(corner[0].toInt() - 14, corner[1].toInt() - 5, 10, 10), QColor::fromHsvF(0.25f, 1, 1), 70), 20);
        shots.push_back({QStringLiteral("triangle in ring, hue 0.25"), picture});
    }

    // The fill editor on each of its six kinds: the button row, the picture
    // in the image well, the movie's frame with the seek line under the pointer.
    const char *kinds[] = {"colour", "axial", "radial", "angular", "image", "movie"};
    for (int kind = 0; kind < 6; ++kind) {
        SCOPED_TRACE(kinds[kind]);
        KesTestPeer peer(server, QStringLiteral(KES_EDITORS_SCREENSHOT_PEER), {QStringLiteral("paint"), QString::number(kind), folder.path()});
        const QRect preview = kind == 5 ? kesRect(peer.waitFor(QStringLiteral("preview"))) : QRect();
        const int pointer = kind == 5 ? peer.waitFor(QStringLiteral("pointer")).toInt() : 0;
        const QImage picture(peer.waitFor(QStringLiteral("screen")));
        EXPECT_EQ(peer.exitCode(), 0);
        ASSERT_FALSE(picture.isNull());
        EXPECT_GT(kesColourCount(picture.copy(0, 0, picture.width(), 50)), 30) << "the six kind buttons";
        if (kind == 0) {
            EXPECT_GT(kesColourCount(picture), 500) << "the colour picker's square";
        }
        if (kind == 4) {
            EXPECT_GT(kesCountNear(picture, picture.rect(), QColor(250, 200, 40), 12), 3000) << "the picture's yellow";
            EXPECT_GT(kesCountNear(picture, picture.rect(), QColor(220, 40, 90), 12), 2000) << "and its circle";
        }
        if (kind == 5) {
            ASSERT_TRUE(preview.isValid());
            // The frame shown at 3/4 of the movie is the later colour, and the seek line stands at the pointer.
            EXPECT_GT(kesCountNear(picture, preview, QColor(0x20, 0x80, 0xE0), 30), 5000);
            // (A light line over the blue: its red stands out.)
            const QRect line(pointer - 2, preview.y() + 20, 5, preview.height() - 40);
            int lit = 0;
            for (int y = line.top(); y <= line.bottom(); ++y)
                for (int x = line.left(); x <= line.right(); ++x) lit += picture.pixelColor(x, y).red() > 150;
            EXPECT_GT(lit, 40) << "the seek line";
        }
        shots.push_back({QStringLiteral("fill, ") + QString::fromUtf8(kinds[kind]), picture});
    }
    {
        const QImage picture = run({QStringLiteral("stroke")}, QStringLiteral("stroke, dashed"));
        EXPECT_GT(kesColourCount(picture), 500);
    }
    {
        KesTestPeer peer(server, QStringLiteral(KES_EDITORS_SCREENSHOT_PEER), {QStringLiteral("shadow"), folder.path()});
        const QString over = peer.waitFor(QStringLiteral("over"));
        const QImage picture(peer.waitFor(QStringLiteral("screen")));
        EXPECT_EQ(peer.exitCode(), 0);
        EXPECT_EQ(over, QStringLiteral("1")) << "the pointer on the ring";
        ASSERT_FALSE(picture.isNull());
        EXPECT_GT(kesColourCount(picture), 500);
        shots.push_back({QStringLiteral("shadow, ring hovered"), picture});
    }
    kesWriteContactSheet(shots);
}
