#pragma once
// The text style of a text layer: the string, font face, size, spacing,
// wrapping, alignments and truncation. Its attributes have fixed names
// without a prefix ("string", "fontName" …). The layout on evaluated fields
// is values/KesTextLayout.h.

#include "styles/KesAttributeContainer.h"

#include "foundation/KesCoding.h"
#include "foundation/KesDuplicable.h"
#include "foundation/KesValidator.h"
#include "styles/KesTextFillColor.h"
#include "values/KesTextLayout.h"

class KesPaint;
namespace cg { class Context; }

class KesText;
using KesTextPtr = std::shared_ptr<const KesText>;

class KesText final : public KesObject, public KesCodable, public KesDuplicable, public KesAttributeContainer, public KesValidable {
public:
    struct Parts {
        KesValueProviderPtr string;
        KesValueProviderPtr fontName;
        KesValueProviderPtr fontSize;
        KesValueProviderPtr characterSpacing;
        KesValueProviderPtr lineSpacing;
        bool isWrapped = true;
        long horizontalAlignmentMode = KesTextHorizontalAlignmentMode_Center;
        long verticalAlignmentMode = KesTextVerticalAlignmentMode_Middle;
        long truncationMode = KesTextTruncationMode_End;
    };

    // Modes are not checked here; layout reports and replaces invalid ones.
    // A new text of the fields, named in the aggregate rather than by position.
    static KesTextPtr textWithString(Parts parts);
    // "Hello" in "HelveticaNeue" at 40 points, wrapped, centred, middle, truncating at the end.
    static KesTextPtr defaultText();
    // The default text with the empty string.
    static KesTextPtr emptyText();
    static QString defaultFontName() { return QStringLiteral("HelveticaNeue"); }
    static double defaultFontSize() { return 40; }

    explicit KesText(Parts parts);

    const KesValueProviderPtr &string() const { return m_parts.string; }
    const KesValueProviderPtr &fontName() const { return m_parts.fontName; }
    const KesValueProviderPtr &fontSize() const { return m_parts.fontSize; }
    const KesValueProviderPtr &characterSpacing() const { return m_parts.characterSpacing; }
    const KesValueProviderPtr &lineSpacing() const { return m_parts.lineSpacing; }
    bool isWrapped() const { return m_parts.isWrapped; }
    long horizontalAlignmentMode() const { return m_parts.horizontalAlignmentMode; }
    long verticalAlignmentMode() const { return m_parts.verticalAlignmentMode; }
    long truncationMode() const { return m_parts.truncationMode; }

    // The string must evaluate to a string (asserted).
    QString stringInContext(const KesEvaluationContext *context) const;
    QString fontNameInContext(const KesEvaluationContext *context) const;
    double fontSizeInContext(const KesEvaluationContext *context) const;
    double characterSpacingInContext(const KesEvaluationContext *context) const;
    double lineSpacingInContext(const KesEvaluationContext *context) const;
    // 0, 0.5 or 1 for top, middle, bottom.
    double verticalAlignmentCoefficient() const;
    // Every field evaluated, for the layout.
    KesTextLayoutFields layoutFieldsInContext(const KesEvaluationContext *context) const;

    // The string attributes with the fill of the paint when one of a visible
    // kind is given (Core Text for layout, AppKit for the on-canvas editor).
    struct StringAttributes {
        KesTextAttributes attributes;
        std::optional<KesTextFillColor> color;
    };
    StringAttributes attributesForCoreTextWithPaint(const KesPaint *paint, const cg::Rect &bounds, const KesEvaluationContext *context) const;
    StringAttributes attributesForAppKitWithPaint(const KesPaint *paint, const cg::Rect &bounds, const KesEvaluationContext *context) const;
    // The evaluated string followed by one line feed.
    QString stringForCoreTextInContext(const KesEvaluationContext *context) const;
    cg::Size fittingSizeForSize(cg::Size constraints, const KesEvaluationContext *context) const;
    // Outlines in the rectangle (y down), emoji reported instead when a list is given.
    std::vector<cg::PathRef> glyphPathsInRect(const cg::Rect &rect, const KesEvaluationContext *context,
                                              std::vector<KesTextEmojiInfoPtr> *emoji = nullptr) const;
    cg::PathRef textPathInRect(const cg::Rect &rect, const KesEvaluationContext *context, std::vector<KesTextEmojiInfoPtr> *emoji = nullptr) const;

    // The text layer's thumbnail symbol (a capital A in fixed coordinates; the
    // size is not used), with a light contrast stroke when asked, painted by the fill paint.
    void drawThumbnailWithSize(cg::Size size, const KesPaint *fillPaint, bool needsContrastStroke, cg::Context &graphicContext,
                               const KesEvaluationContext *context) const;

    KesTextPtr clone() const;
    KesObjectPtr duplicate() const override;
    std::vector<KesAttributePtr> attributes() const override;
    void visitAttributes(const KesAttributeVisitor &visitor) const override;
    KesObjectPtr attributeValueForName(const QString &name) const override;
    KesTextPtr changingAttributes(const ns::Dictionary &changes) const;
    KesTextPtr replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const;
    void validateUsingValidator(KesValidator &validator) const override;

    bool hasKesCosmosID() const override { return true; }
    void encodeWithCoder(KesCoder &coder) const override;
    // Modes outside their range are reported and read as the default text's;
    // a missing or mistyped provider is refused.
    static KesObjectPtr initWithCoder(KesDecoder &decoder);
    QString className() const override { return QStringLiteral("KesText"); }
    QString description() const override;

    KesTextPtr selfText() const { return std::static_pointer_cast<const KesText>(self()); }

private:
    Parts m_parts;
};
