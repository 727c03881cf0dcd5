#include "controls/text/KesInspectorAttributeLabelText.h"

#include "artwork/KesArtSheet.h"
#include "artwork/KesInspectorArtSheet.h"
#include "platform/core/KesAssert.h"

#include <cmath>
#include <limits>

KesAttributeLabelText KesAttributedLabelForLabel(const std::optional<QString> &label, bool mouseOver, bool isHorizontal, double kerning)
{
    KES_ASSERT_TEXT(label.has_value(), "label", "Invalid parameter not satisfying: %@", QStringLiteral("label"));
    const KesArtColorPtr &color = mouseOver ? KesInspectorArtSheet::accentColor() : KesInspectorArtSheet::p_two();
    const ct::FontRef font = isHorizontal ? KesArtSheet::inspectorFont() : KesArtSheet::inspectorLabelFont();
    KesAttributeLabelText result;
    result.text = ct::AttributedString(*label, font, color->rgba());
    ct::ParagraphStyle style;
    style.lineBreakMode = ct::LineBreakMode::TruncatingTail;
    result.text.addParagraphStyle(style);
    result.kerning = std::isfinite(kerning) ? kerning : 0;
    return result;
}

void KesAttributeLabelTextDrawInRect(cg::Context &context, const KesAttributeLabelText &label, const cg::Rect &rect, bool flipped)
{
    if (label.kerning == 0) {
        ct::AttributedStringDrawInRect(context, label.text, rect, flipped);
        return;
    }
    // Character by character: the layout knows no kerning of its own.
    const ct::AttributedRun run = label.text.runs().empty() ? ct::AttributedRun() : label.text.runs().front();
    const double unbounded = std::numeric_limits<double>::max();
    double x = rect.minX();
    for (const QChar c : label.text.string()) {
        ct::AttributedString one(QString(c), run.font, run.color);
        const double advance = ct::AttributedStringBoundingSize(one, unbounded, unbounded).width;
        if (x + advance > rect.maxX() + 1e-6) break;
        ct::AttributedStringDrawInRect(context, one, cg::Rect(x, rect.minY(), advance + 1, rect.height()), flipped);
        x += advance + label.kerning;
    }
}
