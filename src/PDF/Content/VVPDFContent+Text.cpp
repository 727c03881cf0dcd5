// Text runs into attributed strings and text layers. Every run that shares
// one baseline position becomes one string: the strings it shows are
// appended with the state's font, colours, stroke, rise, spacings and
// horizontal scale; line breaks stay inside it as paragraphs. When the run
// closes, its trailing white space goes, the shadow is set, and each pair of
// characters gets exactly the spacing the PDF asks for, whatever the font's
// own pair kerning would add.

#include "PDF/Content/VVPDFContent.h"

#include "PDF/Helpers/VVPDFAssert.h"
#include "PDF/VVPDFTextLayer.h"
#include "PDF/VVPDFUnicodeMap.h"
#include "platform/color/NSColorSpace+KestorAdditions.h"

#include <cmath>

namespace {

// The quotient a line-height multiple is: the leading over the font's line height.
double lineHeightMultipleFor(const VVPDFTextState &finalized)
{
    // With a leading of 18 and a line height of 14.4 the multiple is 1.25. A missing font, or a
    // height that is zero, negative, infinite or not a number, gives 0, so no division by zero
    // reaches a paragraph style.
    const double height = finalized.font ? finalized.font->lineHeight() : 0.0;
    if (!(height > 0) || !std::isfinite(height)) return 0;
    const double multiple = finalized.leading / height;
    return std::isfinite(multiple) ? multiple : 0.0;
}

bool isWhitespace(QChar c, bool newLines)
{
    // Line breaks are tested before isSpace, which would accept them too; only this order lets the
    // flag decide about them.
    if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
        return newLines;
    return c.isSpace();
}

} // namespace

// MARK: - Kerning cache

std::optional<double> VVPDFKerningCache::valueForPair(const QString &pair)
{
    // The lookup also changes the hit and miss counts, so even reading needs the lock.
    std::lock_guard<std::mutex> guard(m_lock);
    const auto found = m_values.constFind(pair);
    if (found == m_values.constEnd()) {
        ++m_misses;
        return std::nullopt;
    }
    ++m_hits;
    return *found;
}

void VVPDFKerningCache::setValue(double value, const QString &pair)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_values.insert(pair, value);
}

VVPDFKerningCachePtr VVPDFContent::cacheForFont(const ct::Font &font)
{
    // One lock guards the table of fonts, and each cache has its own for its pairs. The table is
    // keyed by PostScript name alone, so every size of a font shares one cache; that works only
    // because the values are stored per point.
    static std::mutex lock;
    static QHash<QString, VVPDFKerningCachePtr> caches;
    std::lock_guard<std::mutex> guard(lock);
    VVPDFKerningCachePtr &cache = caches[font.postScriptName()];
    if (!cache) cache = std::make_shared<VVPDFKerningCache>();
    return cache;
}

double VVPDFContent::kerningOfString(const QString &string, const ct::FontRef &font)
{
    // Two here means two UTF-16 units, the length of the pieces
    // mutateRemoveDefaultKerningWithTolerance cuts.
    VV_PARAMETER_ASSERT(string.size() == 2, "string.length == 2");
    if (!font || !(font->size() > 0)) return 0;
    const VVPDFKerningCachePtr cache = cacheForFont(*font);
    // A pair measured as -0.6 at size 12 is stored as -0.05 and comes back as -1.2 at size 24. The
    // size test above keeps the division below away from zero.
    if (const std::optional<double> perPoint = cache->valueForPair(string)) return *perPoint * font->size();
    // The pair is measured twice with only the last argument changed, and the difference is what
    // the font's own kerning contributes. Two threads may both miss and measure the same pair; the
    // second insert then just replaces the first.
    const double kerning = ns::StringWidthInFont(string, *font, true) - ns::StringWidthInFont(string, *font, false);
    cache->setValue(kerning / font->size(), string);
    return kerning;
}

// MARK: - Runs

void VVPDFContent::beginText() { m_text = std::make_shared<ns::AttributedString>(); }

void VVPDFContent::endText()
{
    if (!m_text) return;
    ns::AttributedString text = *m_text;
    // The run is closed before anything else happens, so a second endText without a new beginText
    // does nothing.
    m_text = nullptr;
    // Trimming comes first: it decides whether any text is left at all, and the steps after it
    // then work on the final characters. A run of white space alone yields neither a layer nor a
    // clip.
    mutateTrimWhitespaceIncludingNewLines(text, true);
    if (text.length() == 0) return;
    mutateApplyLastParagraph(text, m_paragraphStyle);
    mutateAddShadow(text, m_shadow);
    mutateRemoveDefaultKerningWithTolerance(text, 0.00005);

    const VVPDFTextStatePtr finalized = m_graphicsState->finalizeTextState();
    auto layer = VVPDFTextLayer::layer();
    layer->setText(std::make_shared<const ns::AttributedString>(std::move(text)));
    layer->setTransform(finalized->baselineTransform.value_or(cg::AffineTransform::identity()));
    // Text that is both painted and used as a clip passes the same layer to both calls, and it is
    // added before the clip group begins. Text that is neither filled, stroked nor clipped is
    // dropped.
    if (finalized->isFilled() || finalized->isStroked()) addLayer(layer);
    if (finalized->isClipped()) beginGroupWithClip(layer);
}

std::optional<QString> VVPDFContent::decodeString(const std::optional<QByteArray> &data) const
{
    const std::shared_ptr<const VVPDFUnicodeMap> &map = m_graphicsState->text()->unicodeMap;
    // Without a Unicode map the bytes are read as Mac Roman; without data the result is empty, and
    // appendString ignores it.
    if (!map) return data ? std::optional<QString>(cf::StringCreateWithBytes(*data, cf::kStringEncodingMacRoman)) : std::nullopt;
    return map->stringFromData(data);
}

void VVPDFContent::appendString(const std::optional<QString> &string)
{
    if (!string) return;
    const VVPDFTextStatePtr finalized = m_graphicsState->finalizeTextState();
    const VVPDFGraphicsState &state = *m_graphicsState;
    ns::TextAttributes attributes;
    attributes.font = finalized->font;
    const VVPDFPaint &fill = *state.fill();
    const bool solidFill = finalized->isFilled() && fill.isSolidColor();
    if (solidFill) {
        attributes.foregroundColor = fill.solidColor();
    } else {
        // Text that is not filled with a solid colour still gets a foreground, the default colour
        // of the fill's space at zero alpha, so that it does not show up in some default colour.
        std::optional<cg::Color> clear = cg::ColorSpaceDefaultColor(fill.colorSpace());
        if (clear) clear->alpha = 0;
        attributes.foregroundColor = clear;
    }
    const VVPDFPaint &stroke = *state.stroke();
    if (finalized->isStroked() && stroke.isSolidColor()) {
        attributes.strokeColor = stroke.solidColor();
        const double width = state.lineWidthAtCurrentScale();
        // The platform's convention: negative strokes and fills, positive strokes only.
        attributes.strokeWidth = solidFill ? -width : width;
    }
    if (finalized->rise != 0) attributes.baselineOffset = finalized->rise;
    if (finalized->characterSpacing != 0) attributes.kern = finalized->characterSpacing;
    // Expansion is the logarithm of the scale: 1 gives 0 and sets nothing, 0.5 gives about -0.69.
    // A scale of 0 or below has no finite logarithm, and the test below leaves it out.
    const double expansion = std::log(finalized->horizontalScale);
    if (expansion != 0 && std::isfinite(expansion)) attributes.expansion = expansion;
    ns::AttributedString appended(*string, attributes);
    // Word spacing is added to the kern already set on the characters, so the attributes must
    // carry the character spacing before this call.
    mutateAddWordSpacing(appended, finalized->wordSpacing);
    if (m_text) m_text->appendAttributedString(appended);
}

void VVPDFContent::appendSpace(double space)
{
    if (m_text) mutateExpandSpace(*m_text, space, m_text->length());
}

void VVPDFContent::appendNewLine()
{
    // The break is appended first so that it belongs to the paragraph it ends, and the style then
    // covers it as well.
    appendString(QStringLiteral("\n"));
    if (m_text) mutateApplyLastParagraph(*m_text, m_paragraphStyle);
}

void VVPDFContent::setLeading(double leading, double indent)
{
    const std::optional<ns::ParagraphStyle> remembered = m_paragraphStyle;
    // A scratch copy of the state: the current state stays as it is.
    const VVPDFGraphicsStatePtr scratch = m_graphicsState->copy();
    scratch->text()->leading = leading;
    scratch->text()->headIndent = indent;
    const VVPDFTextStatePtr finalized = scratch->finalizeTextState();
    // The line height multiple replaces the remembered one, but the indent adds up: a remembered
    // 10 and a new 5 give 15.
    m_paragraphStyle = paragraphStyleWithLeading(lineHeightMultipleFor(*finalized),
                                                 (remembered ? remembered->headIndent : 0.0) + finalized->headIndent);
}

ns::ParagraphStyle VVPDFContent::paragraphStyleWithLeading(double lineHeightMultiple, double headIndent)
{
    ns::ParagraphStyle style;
    style.lineHeightMultiple = lineHeightMultiple;
    style.headIndent = headIndent;
    return style;
}

// MARK: - Changes to the strings

void VVPDFContent::mutateAddWordSpacing(ns::AttributedString &string, double spacing) const
{
    if (spacing == 0 || string.length() == 0) return;
    const QString &text = string.string();
    qsizetype at = 0;
    while (at < text.size()) {
        while (at < text.size() && isWhitespace(text[at], true)) ++at;
        if (at >= text.size()) break;
        while (at < text.size() && text[at] != QLatin1Char(' ')) ++at;
        mutateExpandSpace(string, spacing, at);
    }
}

void VVPDFContent::mutateExpandSpace(ns::AttributedString &string, double space, qsizetype index) const
{
    // At the start of a run there is no character to put the space after.
    if (space == 0 || index < 1 || index > string.length()) return;
    // The space is added to the kern of the character before the index, so repeated calls
    // accumulate: a kern of 0.5 expanded by 2 becomes 2.5.
    const double kern = string.attributesAtIndex(index - 1).kern.value_or(0);
    string.setKern(kern + space, ns::TextRange{index - 1, 1});
}

void VVPDFContent::mutateApplyLastParagraph(ns::AttributedString &string, const std::optional<ns::ParagraphStyle> &style) const
{
    if (string.length() == 0) return;
    ns::ParagraphStyle applied;
    if (style) {
        applied = *style;
    } else {
        // The leading as a multiple of the font's line height, the quotient setLeading makes.
        applied = paragraphStyleWithLeading(lineHeightMultipleFor(*m_graphicsState->finalizeTextState()), 0);
    }
    const qsizetype last = string.length() - 1;
    // The style is put on the last character only; the next call then settles the paragraph around
    // it, and earlier paragraphs are not touched.
    string.setParagraphStyle(applied, ns::TextRange{last, 1});
    string.fixParagraphStyleAttributeInRange(string.paragraphRangeForIndex(last));
}

void VVPDFContent::mutateRemoveDefaultKerningWithTolerance(ns::AttributedString &string, double tolerance) const
{
    const QString &text = string.string();
    for (qsizetype i = 0; i + 1 < string.length(); ++i) {
        const ns::TextAttributes &attributes = string.attributesAtIndex(i);
        const ct::FontRef font = attributes.font;
        const double k = attributes.kern.value_or(0);
        const double d = kerningOfString(text.mid(i, 2), font);
        // The tolerance grows with the font size: at size 12, 0.00005 gives 0.0006.
        const double threshold = (font ? font->size() : 0.0) * tolerance;
        const ns::TextRange at{i, 1};
        // Three outcomes, for a font kerning d of -0.6: a wanted k of 0 stores an explicit 0,
        // which switches pair kerning off; a k of 1 stores 1.6, so that the font's -0.6 brings it
        // back to 1; a k of -0.6 removes the attribute, since the font already gives that spacing.
        if (k == 0 && std::fabs(k - d) > threshold) string.setKern(0.0, at);
        else if (std::fabs(k - d) > threshold) string.setKern(k - d, at);
        else string.setKern(std::nullopt, at);
    }
}

void VVPDFContent::mutateAddShadow(ns::AttributedString &string, const std::optional<ns::Shadow> &shadow) const
{
    if (string.length() == 0) return;
    string.setShadow(shadow, ns::TextRange{0, string.length()});
}

void VVPDFContent::mutateTrimWhitespaceIncludingNewLines(ns::AttributedString &string, bool newLines) const
{
    while (string.length() > 0 && isWhitespace(string.string().back(), newLines))
        string.deleteCharactersInRange(ns::TextRange{string.length() - 1, 1});
}
