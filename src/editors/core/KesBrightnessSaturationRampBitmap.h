#pragma once
// The colour square's picture: 256 × 256 RGB pixels (3 bytes each, 768
// bytes a row, no alpha, sRGB), white at the top left, the pure hue at the
// top right, black along the bottom, so x is saturation and y brightness
// (top row first). Filled with integer arithmetic only, and only when the
// hue changes beyond KesEqual: for each channel c of the fully saturated
// hue, d = int((1 − c) × 255); column i's top value is 255 − floor(i × d /
// 255); row j's byte is floor(top × (255 − j) / 256).

#include <QtCore/QByteArray>
#include <cstdint>

class KesBrightnessSaturationRampBitmap {
public:
    static constexpr int kSide = 256;
    static constexpr int kBytesPerRow = kSide * 3;

    double hue() const { return m_hue; }
    // Clamped to 0 … 1; marks the bitmap stale when it differs beyond KesEqual.
    void setHue(double hue);
    bool isValidForCurrentHue() const { return m_valid; }
    // The pixels, refilled first when stale.
    const QByteArray &bytes();
    // How many times the pixels were filled (each hue change costs one).
    int fillCount() const { return m_fills; }

private:
    void fill();

    double m_hue = 0;
    bool m_valid = false;
    int m_fills = 0;
    QByteArray m_bytes;
};
