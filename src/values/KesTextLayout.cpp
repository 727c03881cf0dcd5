/*
 * Typesets a text from its evaluated fields and turns the result into glyph outlines and emoji
 * rectangles. The fields become attributes, then a framesetter pairing string and attributes; the
 * text is measured at the target's width, laid out in a frame of that height, and walked line by
 * line, run by run and glyph by glyph. The frame counts y upwards from its bottom while the target
 * counts downwards, so outlines and emoji rectangles share one vertical offset that also carries
 * the vertical alignment. Modes outside their range are logged and replaced by defaults along the
 * way.
 */
#include "values/KesTextLayout.h"

#include "foundation/KesDescription.h"
#include "foundation/KesStringAdditions.h"
#include "platform/core/KesFormat.h"
#include "platform/core/KesLog.h"
#include "platform/core/NSScalars.h"
#include "platform/text/CTFont.h"
#include "platform/text/CTFontCatalog.h"
#include "platform/text/CTTextLayout.h"

#include <QtCore/QList>
#include <QtCore/QStringList>
#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A mode outside its range reports the enumeration message and falls back.
long checkedMode(long mode, long max, long fallback, const char *field, const char *type)
{
    // Here max is the last valid value, not a count.
    if (mode >= 0 && mode <= max) return mode;
    KesLog("%s WARNING: %@", field, KesFormat("%s: Unexpected enum %@ value of %ld. %@", field, QString::fromLatin1(type), mode,
                                                QStringLiteral("Using the default.")));
    return fallback;
}

} // namespace

KesCTTextAlignment KesTextHorizontalAlignmentModeGetCTTextAlignment(long mode)
{
    // The modes are mapped by name because the numberings differ: Left is 1 as a mode but 0 as a
    // platform alignment. Center and the fallback both reach the default branch.
    switch (checkedMode(mode, 4, KesTextHorizontalAlignmentMode_Center, "alignment", "KesTextHorizontalAlignmentMode")) {
    case KesTextHorizontalAlignmentMode_Natural: return kCTTextAlignmentNatural;
    case KesTextHorizontalAlignmentMode_Left: return kCTTextAlignmentLeft;
    case KesTextHorizontalAlignmentMode_Right: return kCTTextAlignmentRight;
    case KesTextHorizontalAlignmentMode_Justified: return kCTTextAlignmentJustified;
    default: return kCTTextAlignmentCenter;
    }
}

KesCTTextAlignment KesTextHorizontalAlignmentModeGetNSTextAlignment(long mode) { return KesTextHorizontalAlignmentModeGetCTTextAlignment(mode); }

KesCTLineBreakMode KesTextTruncationModeGetCTLineBreakMode(long mode)
{
    switch (checkedMode(mode, 3, KesTextTruncationMode_End, "truncation", "KesTextTruncationMode")) {
    case KesTextTruncationMode_None: return kCTLineBreakByCharWrapping; // character wrapping, not clipping
    case KesTextTruncationMode_Start: return kCTLineBreakByTruncatingHead;
    case KesTextTruncationMode_Middle: return kCTLineBreakByTruncatingMiddle;
    default: return kCTLineBreakByTruncatingTail;
    }
}

KesCTLineBreakMode KesTextTruncationModeGetNSLineBreakMode(long mode)
{
    // Checked before the call below, so a bad mode is reported once: what is handed on is already
    // in range and passes the second check silently. Only None differs from the Core Text mapping,
    // clipping instead of wrapping by character.
    const long checked = checkedMode(mode, 3, KesTextTruncationMode_End, "truncation", "KesTextTruncationMode");
    return checked == KesTextTruncationMode_None ? kCTLineBreakByClipping : KesTextTruncationModeGetCTLineBreakMode(checked);
}

// The share of the spare height placed above the text: 0 for top, 0.5 for middle, 1 for bottom.
double KesTextVerticalAlignmentCoefficientForMode(long mode)
{
    switch (checkedMode(mode, 2, KesTextVerticalAlignmentMode_Middle, "self.verticalAlignmentMode", "KesTextVerticalAlignmentMode")) {
    case KesTextVerticalAlignmentMode_Top: return 0;
    case KesTextVerticalAlignmentMode_Bottom: return 1;
    default: return 0.5;
    }
}

// ---------------------------------------------------------------- attributes

namespace {

KesTextAttributes attributes(const KesTextLayoutFields &text, bool appKit)
{
    KesTextAttributes a;
    const double size = text.fontSize;
    a.font = ct::Font::create(text.fontName, size);
    // A font name that cannot be resolved falls back to the system font at the same size.
    if (!a.font) a.font = ct::Font::createSystemFont(size);
    const double c = text.characterSpacing;
    // Spacing is a fraction of the font size: 0.1 at size 40 gives a kern of 4. A NaN spacing is
    // stored as well, and layoutAttributes replaces it with 0 for typesetting.
    if (c != 0 || std::isnan(c)) a.kern = size * c;
    a.alignment = appKit ? KesTextHorizontalAlignmentModeGetNSTextAlignment(text.horizontalAlignmentMode)
                         : KesTextHorizontalAlignmentModeGetCTTextAlignment(text.horizontalAlignmentMode);
    // The field is the extra spacing, so 0 gives the normal multiple 1 and 0.5 gives 1.5.
    a.lineHeightMultiple = text.lineSpacing + 1;
    if (text.isWrapped) {
        // Wrapped text ignores the truncation mode; this call is made just for its report of a bad
        // value, and its result is dropped.
        checkedMode(text.truncationMode, 3, KesTextTruncationMode_End, "truncation", "KesTextTruncationMode");
        a.lineBreakMode = kCTLineBreakByWordWrapping;
    } else {
        a.lineBreakMode = appKit ? KesTextTruncationModeGetNSLineBreakMode(text.truncationMode) : KesTextTruncationModeGetCTLineBreakMode(text.truncationMode);
    }
    return a;
}

ct::TextAttributes layoutAttributes(const KesTextAttributes &a)
{
    ct::TextAttributes t;
    t.font = a.font;
    // An absent kern and an infinite or NaN one both become 0, so that no such number enters the
    // glyph positions.
    t.kern = a.kern && std::isfinite(*a.kern) ? *a.kern : 0;
    t.paragraph = KesTextLayout::newParagraphStyle(a.alignment, a.lineBreakMode, a.lineHeightMultiple);
    return t;
}

const double kUnbounded = std::numeric_limits<double>::max();

// The top of the laid-out block in the target rectangle's downward
// coordinates: H − g · (H − R.height), g the vertical alignment coefficient.
double blockBaselineOffset(const KesTextLayoutFields &text, double textHeight, const cg::Rect &targetRect)
{
    const double g = KesTextVerticalAlignmentCoefficientForMode(text.verticalAlignmentMode);
    // This is where the frame's y = 0, its bottom, lands in the target. With a text height of 100
    // in a rectangle of 60, top alignment gives 100, middle 80 and bottom 60; in the middle case
    // the text runs from -20 to 80, overflowing equally at both ends.
    return textHeight - g * (textHeight - targetRect.size.height);
}

} // namespace

KesTextAttributes KesTextLayout::attributesForCoreText(const KesTextLayoutFields &text) { return attributes(text, false); }
KesTextAttributes KesTextLayout::attributesForAppKit(const KesTextLayoutFields &text) { return attributes(text, true); }

ct::ParagraphStyle KesTextLayout::newParagraphStyle(KesCTTextAlignment alignment, KesCTLineBreakMode lineBreakMode, double lineHeightMultiple)
{
    ct::ParagraphStyle style;
    style.alignment = ct::TextAlignment(alignment);
    style.lineBreakMode = ct::LineBreakMode(lineBreakMode);
    style.lineHeightMultiple = lineHeightMultiple;
    return style;
}

// The line feed goes at the end, so string indices of the laid-out text are also valid in the
// original one. Measuring and glyph layout must both use this string, or their heights could
// disagree.
QString KesTextLayout::stringForCoreText(const KesTextLayoutFields &text) { return text.string + QLatin1Char('\n'); }

KesTextFramesetter KesTextLayout::framesetter(const KesTextLayoutFields &text)
{
    return {stringForCoreText(text), layoutAttributes(attributesForCoreText(text))};
}

cg::Size KesTextLayout::fittingSizeForSize(const KesTextLayoutFields &text, cg::Size constraints)
{
    const KesTextFramesetter setter = framesetter(text);
    return ct::TextSuggestFrameSize(setter.string, setter.attributes, constraints);
}

double KesTextLayout::shiftOfEmojiGlyphAtFontSize(double size, double descent)
{
    // The shift is a share of the descent that depends on the size: with a descent of 8 it is 0 at
    // size 16, 2 at size 20 and 1 from size 24 on.
    if (size <= 16) return 0;
    if (size < 24) return descent * 0.25;
    return descent * 0.125;
}

cg::Rect KesTextLayout::fittingRectForRect(const cg::Rect &rect, const KesTextFramesetter &framesetter)
{
    // The height is left open so the text is measured in full, even where it exceeds the
    // rectangle. The returned width is the rectangle's, not the measured one, so horizontal
    // alignment works across the whole width.
    const double height = ct::TextSuggestFrameSize(framesetter.string, framesetter.attributes, cg::Size(rect.size.width, kUnbounded)).height;
    return cg::Rect(0, 0, rect.size.width, height);
}

void KesTextLayout::enumerateRunsInRect(const cg::Rect &fittingRect, const KesTextFramesetter &framesetter, const RunBlock &block)
{
    // The frame lives only for this call, so a block must copy what it needs from a run and not
    // keep the reference.
    const ct::TextFrame frame = ct::TextFrame::create(framesetter.string, framesetter.attributes, fittingRect);
    for (const ct::TextLine &line : frame.lines())
        for (const ct::GlyphRun &run : line.runs) block(run, line.origin);
}

void KesTextLayout::enumerateGlyphsInRun(const ct::GlyphRun &run, cg::Point lineOrigin, const GlyphBlock &block)
{
    const std::size_t count = run.glyphs.size();
    for (std::size_t k = 0; k < count; ++k) {
        const int location = run.stringIndices[k];
        // A glyph's text reaches to the next glyph's index, and the last one's to the end of the
        // run. Indices 0, 2, 3 in a run at location 0 with length 4 give lengths 2, 1 and 1; the
        // first could be a surrogate pair.
        const int end = k + 1 < count ? run.stringIndices[k + 1] : run.stringLocation + run.stringLength;
        // Right-to-left runs list their glyphs in visual order, so the next index may lie before this one.
        block(run.glyphs[k], location, std::max(0, end - location), cg::Point(run.positions[k].x + lineOrigin.x, run.positions[k].y + lineOrigin.y));
    }
}

cg::PathRef KesTextLayout::pathOfGlyph(const KesTextLayoutFields &text, ct::Glyph glyph, cg::Point origin, const ct::Font &font, double textHeight,
                                       const cg::Rect &targetRect)
{
    // Glyph space (y up on the baseline) to the rectangle (y down); moved by
    // the rectangle's x origin but not its y origin.
    const cg::AffineTransform t(1, 0, 0, -1, origin.x + targetRect.origin.x, blockBaselineOffset(text, textHeight, targetRect) - origin.y);
    // The transform negates y and adds the baseline: with a block offset of 80 and a glyph origin
    // at y = 30 the baseline is at 50, and a point 10 above it lands at 40.
    return font.createPathForGlyph(glyph, &t);
}

cg::Rect KesTextLayout::rectOfEmojiGlyphAtOrigin(const KesTextLayoutFields &text, cg::Point origin, const ct::GlyphRun &run, double textHeight,
                                                 const cg::Rect &targetRect)
{
    // The same baseline as in pathOfGlyph, which keeps emoji level with the outlined glyphs beside
    // them.
    const double baseline = blockBaselineOffset(text, textHeight, targetRect) - origin.y;
    // Each glyph gets an equal share of the run's width, so a run 60 wide with 3 glyphs gives 20;
    // an empty run gives 0 instead of dividing by zero.
    const double width = run.glyphs.empty() ? 0 : run.width / double(run.glyphs.size());
    const double shift = shiftOfEmojiGlyphAtFontSize(run.font->size(), run.descent);
    // The shift raises the rectangle without changing its height. At size 20 with baseline 50,
    // ascent 18 and descent 8, the shift is 2, the top is at 30 and the height is 26.
    return cg::Rect(origin.x, baseline - run.ascent - shift, width, run.ascent + run.descent);
}

QString KesTextLayout::nameOfGlyph(ct::Glyph glyph, const ct::Font &font) { return font.nameOfGlyph(glyph); }

std::vector<cg::PathRef> KesTextLayout::glyphPathsInRect(const KesTextLayoutFields &text, const cg::Rect &rect, std::vector<KesTextEmojiInfoPtr> *emoji)
{
    const KesTextFramesetter setter = framesetter(text);
    std::vector<cg::PathRef> paths;
    std::vector<KesTextEmojiInfoPtr> found;
    // The frame takes the measured height, not the target's, so lines beyond the target are laid
    // out too. The target's height enters only later, through the vertical alignment.
    const cg::Rect fitting = fittingRectForRect(rect, setter);
    const double H = fitting.size.height;
    enumerateRunsInRect(fitting, setter, [&](const ct::GlyphRun &run, cg::Point lineOrigin) {
        // The colour font stands for the platform's emoji font.
        const bool emojiRun = run.font->isColor();
        enumerateGlyphsInRun(run, lineOrigin, [&](ct::Glyph glyph, int location, int length, cg::Point origin) {
            // Without a list, glyphs of a colour font go on to pathOfGlyph like the others and are
            // left out if it returns no path.
            if (emojiRun && emoji) {
                // Cut from the framesetter's string, because that is the string the glyph
                // locations refer to.
                found.push_back(std::make_shared<KesTextEmojiInfo>(glyph, rectOfEmojiGlyphAtOrigin(text, origin, run, H, rect),
                                                                   setter.string.mid(location, length)));
                return;
            }
            // Glyphs without an outline add nothing, so positions in the result do not correspond
            // to glyph numbers.
            if (cg::PathRef path = pathOfGlyph(text, glyph, origin, *run.font, H, rect)) paths.push_back(path);
        });
    });
    // Replaces the caller's list even when no emoji was found, so entries from an earlier call do
    // not remain.
    if (emoji) *emoji = found;
    return paths;
}

cg::PathRef KesTextLayout::textPathInRect(const KesTextLayoutFields &text, const cg::Rect &rect, std::vector<KesTextEmojiInfoPtr> *emoji)
{
    cg::MutablePath all;
    // The outlines are merged in layout order; a text without outlines yields a copy of an empty
    // path.
    for (const cg::PathRef &path : glyphPathsInRect(text, rect, emoji)) all.addPath(*path);
    return all.copy();
}

// ---------------------------------------------------------------- emoji

QString KesTextEmojiInfo::glyphName() const
{
    const ct::FontMember *member = ct::FontCatalog::shared().colorEmojiFont();
    if (!member) return QString();
    // Glyph numbers have meaning only within one font, so the name is looked up in the catalog's
    // colour emoji font. The size of 12 has no influence on the name.
    return ct::Font::createWithMember(*member, 12)->nameOfGlyph(m_glyph);
}

QString KesTextEmojiInfo::emojiDescription() const
{
    QStringList names;
    // Converting to UCS-4 joins surrogate pairs, so each emoji code point is looked up whole. A
    // thumbs-up with a skin tone gives two names joined by " + ".
    for (char32_t c : m_string.toUcs4()) {
        char buffer[256];
        UErrorCode status = U_ZERO_ERROR;
        const int32_t length = u_charName(UChar32(c), U_UNICODE_CHAR_NAME, buffer, sizeof buffer, &status);
        // One character without a name empties the whole description; a partial list is not
        // returned.
        if (U_FAILURE(status) || length <= 0) return QString();
        names << QString::fromLatin1(buffer, length);
    }
    return names.join(QStringLiteral(" + "));
}

QString KesTextEmojiInfo::description() const
{
    // A null string is shown as empty text, without the quoting applied to other strings.
    return KesDescription::descriptionOfObject(this, {ns::Number::numberWithInteger(m_glyph), ns::String::string(glyphName()),
                                                      ns::String::string(m_string.isNull() ? QString() : kes::quotedDescription(m_string))});
}
