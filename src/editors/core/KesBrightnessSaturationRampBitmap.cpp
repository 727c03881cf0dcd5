/*
 * Renders the saturation and brightness square for one hue on demand: a changed hue only drops the
 * valid flag, and the pixels are computed when the bytes are next asked for.
 */
#include "editors/core/KesBrightnessSaturationRampBitmap.h"

#include "foundation/KesMath.h"
#include "platform/color/NSColor+WDMAdditions.h"

void KesBrightnessSaturationRampBitmap::setHue(double hue)
{
    hue = KesClampTo(hue, 0, 1);
    if (KesEqual(hue, m_hue) && !m_bytes.isEmpty()) return;
    if (!KesEqual(hue, m_hue)) m_valid = false;
    m_hue = hue;
}

const QByteArray &KesBrightnessSaturationRampBitmap::bytes()
{
    if (!m_valid || m_bytes.isEmpty()) fill();
    return m_bytes;
}

void KesBrightnessSaturationRampBitmap::fill()
{
    double rgb[3];
    cg::ColorHSBToRGB(m_hue, 1, 1, &rgb[0], &rgb[1], &rgb[2]);
    std::uint16_t d[3];
    for (int c = 0; c < 3; ++c) d[c] = std::uint16_t((1 - rgb[c]) * 255);
    m_bytes.resize(kSide * kBytesPerRow);
    auto *pixels = reinterpret_cast<std::uint8_t *>(m_bytes.data());
    for (int i = 0; i < kSide; ++i) {
        std::uint16_t top[3];
        for (int c = 0; c < 3; ++c) top[c] = std::uint16_t(255 - (i * d[c]) / 255);
        // Pure red gives d = 0, 255, 255, so column 128 has the top values 255, 127, 127; row 0
        // then holds 254, 126, 126, because even there the factor is 255 / 256.
        for (int j = 0; j < kSide; ++j)
            for (int c = 0; c < 3; ++c) pixels[j * kBytesPerRow + i * 3 + c] = std::uint8_t((top[c] * (255 - j)) / 256);
    }
    m_valid = true;
    ++m_fills;
}
