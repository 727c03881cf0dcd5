#pragma once
// A Sketch text layer: one model text of the characters (or a string
// override), in the font, size, letter spacing and alignments of the text
// style that applies to the layer; the attribute runs are read but the model
// text has one set of attributes. The box grows as Sketch's behaviours ask:
// an automatic-width text widens to its natural width plus 10 (moving left
// by the share its alignment gives), a fixed-width one grows to the height
// of one line; neither ever shrinks. Without a fill in the style the text's
// colour fills it (black without one).
//
// Measuring is the text layout of the platform (HarfBuzz and FreeType): the
// face of the name through the substitution table, or the system face when
// none is installed, at the size; the model keeps the name as read. Sizes
// that are not a positive number up to SketchTextMeasurer::largestSize are
// not measured: the frame stays as read. The importer holds the measurer
// (SketchTextMeasurer), which tests replace.

#include "sketch/SketchShapeLayer.h"

class SketchText final : public SketchShapeLayer {
public:
    cg::Rect glyphBounds;
    bool dontSynchroniseWithSymbol = false;
    std::int64_t lineSpacingBehaviour = 0;
    std::int64_t textBehaviour = 0; // 0 automatic width, 1 fixed width, 2 fixed size
    SketchAttributedStringPtr attributedString;
    bool automaticallyDrawOnUnderlyingPath = false;

    QString className() const override { return QStringLiteral("SketchText"); }
    QString jsonClassName() const override { return QStringLiteral("text"); }
    bool initWithJSON(SketchRecordReader &reader) override;
    KesLayerArray KesLayersWithOffset(cg::Point offset, const QString &sceneName, cg::Size parentSize, const SketchOverrides &overrides,
                                      SketchImporter &importer, SketchErrorPtr *error) const override;
    KesFillPtr fallbackFillForOverrides(const SketchOverrides &overrides, SketchImporter &importer) const override;

    // The share of a width increase by which an automatic-width text moves
    // left, by the model's horizontal alignment mode.
    static double horizontalCompensationScaleForAlignment(long mode);

private:
    // The style (a shared one an override names, else the layer's) and the
    // text style (of a text style an override names, else of that style).
    SketchTextStylePtr textStyleForOverrides(const SketchOverrides &overrides, const SketchImporter &importer) const;
};
