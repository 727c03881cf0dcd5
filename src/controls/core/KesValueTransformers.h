#pragma once
// The value transformers of the controls' bindings: percent scaling, and the
// mixed-selection look (text colour and font) a field takes when the selected
// objects disagree about its value. Each registers under its class name.

#include "artwork/KesArtColor.h"
#include "platform/bindings/KesKeyValueBinding.h"
#include "platform/text/CTFont.h"

// A colour or a font as a bound value.
class KesArtColorValue final : public KesObject {
public:
    explicit KesArtColorValue(KesArtColorPtr color) : color(std::move(color)) {}
    const KesArtColorPtr color;
    QString className() const override { return QStringLiteral("NSColor"); }
};
class KesFontValue final : public KesObject {
public:
    explicit KesFontValue(ct::FontRef font) : font(std::move(font)) {}
    const ct::FontRef font;
    QString className() const override { return QStringLiteral("NSFont"); }
};

// Forward × 100, reverse ÷ 100, in single precision. A value that is neither
// a number nor a text has no float value: an invariant failure.
class KesPercentValueTransformer final : public KesValueTransformer {
public:
    KesObjectPtr transformedValue(const KesObjectPtr &value) const override;
    KesObjectPtr reverseTransformedValue(const KesObjectPtr &value) const override;
    QString className() const override { return QStringLiteral("KesPercentValueTransformer"); }
};

// The mixed flag (a number holding a boolean) to the text colour.
class KesMultipleToColorValueTransformer final : public KesValueTransformer {
public:
    static KesArtColorPtr colorForMultiple(const KesObjectPtr &isMultiple);
    KesObjectPtr transformedValue(const KesObjectPtr &value) const override;
    bool allowsReverseTransformation() const override { return false; }
    QString className() const override { return QStringLiteral("KesMultipleToColorValueTransformer"); }
};

// The mixed flag to the font.
class KesMultipleToFontValueTransformer final : public KesValueTransformer {
public:
    static ct::FontRef fontForMultiple(const KesObjectPtr &isMultiple);
    KesObjectPtr transformedValue(const KesObjectPtr &value) const override;
    bool allowsReverseTransformation() const override { return false; }
    QString className() const override { return QStringLiteral("KesMultipleToFontValueTransformer"); }
};

// Registers the three under their class names (once; later calls do nothing).
void KesRegisterControlsValueTransformers();
