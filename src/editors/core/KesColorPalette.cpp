/*
 * Keeps a list of colours as one binary value in the defaults and reads it back. Saving passes the
 * list through the encoder; reading looks up the key, hands the bytes to the decoder and falls
 * back to the built-in colours, so its result has at least one colour. Encoder and decoder must
 * agree on field order, byte order and float precision, which each sets on its own stream.
 */
#include "editors/core/KesColorPalette.h"

#include "platform/color/NSColor+WDMAdditions.h"
#include "platform/core/KesLog.h"
#include "platform/core/NSScalars.h"
#include "platform/defaults/KesDefaults.h"
#include "values/KesColor.h"

#include <QtCore/QDataStream>
#include <QtCore/QIODevice>
#include <cmath>

const QString KesColorPaletteDefaultsKey = QStringLiteral("DefaultsPaletteKey");

namespace {

const QByteArray kesPaletteMagic = QByteArrayLiteral("KPAL");
constexpr quint32 kesPaletteVersion = 1;
// Magic, version and count take 4 bytes each, 12 together; a record is four doubles of 8 bytes, 32
// together. Both lengths must follow any change to what the encoder writes.
constexpr qsizetype kesPaletteHeaderLength = 12;
constexpr qsizetype kesPaletteRecordLength = 32;

cg::Color kesSRGB(double red, double green, double blue, double alpha = 1)
{
    return cg::Color{KesColor::CGColorSpace(), {red, green, blue}, alpha};
}

cg::Color kesHSB(double brightness, double alpha = 1)
{
    // At saturation 0 the hue has no effect, so brightness alone picks the grey.
    return KesColor::colorWithHue(0, 0, brightness, alpha)->CGColor();
}

} // namespace

KesColorPaletteColors KesColorPaletteDefaultColors()
{
    return {kesHSB(0, 0),
            kesHSB(0),
            kesHSB(0.25),
            kesHSB(0.5),
            kesHSB(0.75),
            kesHSB(1),
            kesSRGB(1.0, 0.157, 0.169),
            kesSRGB(0.976, 0.573, 0.0),
            kesSRGB(1.0, 0.82, 0.263),
            kesSRGB(0.431, 0.812, 0.294),
            kesSRGB(0.392, 0.757, 1.0),
            kesSRGB(0.867, 0.451, 0.949)};
}

QByteArray KesColorPaletteEncode(const KesColorPaletteColors &colors)
{
    QByteArray data;
    QDataStream stream(&data, QIODevice::WriteOnly);
    stream.setByteOrder(QDataStream::BigEndian);
    stream.setFloatingPointPrecision(QDataStream::DoublePrecision);
    // Written raw, because streaming a QByteArray would put its length in front of the magic.
    stream.writeRawData(kesPaletteMagic.constData(), int(kesPaletteMagic.size()));
    stream << kesPaletteVersion << quint32(colors.size());
    for (const cg::Color &color : colors) {
        double rgba[4] = {0, 0, 0, 0};
        // A colour that gives no sRGB components still keeps its own alpha.
        if (!cg::ColorGetSRGBComponents(color, rgba)) rgba[3] = color.alpha;
        for (double component : rgba) stream << component;
    }
    return data;
}

std::optional<KesColorPaletteColors> KesColorPaletteDecode(const QByteArray &data, QString *problem)
{
    const auto refuse = [&](const QString &why) -> std::optional<KesColorPaletteColors> {
        if (problem) *problem = why;
        return std::nullopt;
    };
    // The length is tested first, so the whole header is present when version and count are read.
    if (data.size() < kesPaletteHeaderLength || !data.startsWith(kesPaletteMagic)) return refuse(QStringLiteral("not a palette"));
    QDataStream stream(data);
    stream.setByteOrder(QDataStream::BigEndian);
    stream.setFloatingPointPrecision(QDataStream::DoublePrecision);
    stream.skipRawData(int(kesPaletteMagic.size()));
    quint32 version = 0, count = 0;
    stream >> version >> count;
    if (version != kesPaletteVersion) return refuse(QStringLiteral("palette version %1 is unknown").arg(version));
    if (count == 0) return refuse(QStringLiteral("the palette holds no colours"));
    // The count must match the real length before it is used to reserve memory or to run the loop:
    // two colours need 12 + 2 × 32 = 76 bytes, and one byte more or less is refused.
    if ((data.size() - kesPaletteHeaderLength) % kesPaletteRecordLength != 0
        || quint64(data.size() - kesPaletteHeaderLength) / kesPaletteRecordLength != count)
        return refuse(QStringLiteral("the palette's length does not match its %1 colours").arg(count));
    KesColorPaletteColors colors;
    colors.reserve(count);
    for (quint32 i = 0; i < count; ++i) {
        double rgba[4];
        for (double &component : rgba) {
            stream >> component;
            // The finite test is needed for NaN, which is neither below 0 nor above 1 and would
            // pass both comparisons.
            if (!std::isfinite(component) || component < 0 || component > 1)
                return refuse(QStringLiteral("colour %1 has a component outside 0 to 1").arg(i));
        }
        colors.push_back(kesSRGB(rgba[0], rgba[1], rgba[2], rgba[3]));
    }
    return colors;
}

KesColorPaletteColors KesColorPaletteRead(const KesDefaults &defaults)
{
    const KesObjectPtr stored = defaults.objectForKey(KesColorPaletteDefaultsKey);
    if (!stored) return KesColorPaletteDefaultColors();
    const auto data = std::dynamic_pointer_cast<const ns::Data>(stored);
    // Empty data counts as no palette stored, so it skips the decoder and the log line.
    if (data && data->bytes().isEmpty()) return KesColorPaletteDefaultColors();
    // This reason stands only for a value of another type; for data that is refused, the decoder
    // replaces it with its own.
    QString problem = QStringLiteral("the stored value is not data");
    if (data)
        if (std::optional<KesColorPaletteColors> colors = KesColorPaletteDecode(data->bytes(), &problem)) return *colors;
    KesLog("The colour palette under %@ cannot be read (%@); the built-in palette is used.", KesColorPaletteDefaultsKey, problem);
    return KesColorPaletteDefaultColors();
}

void KesColorPaletteSave(KesDefaults &defaults, const KesColorPaletteColors &colors)
{
    defaults.setObject(ns::Data::data(KesColorPaletteEncode(colors)), KesColorPaletteDefaultsKey);
}
