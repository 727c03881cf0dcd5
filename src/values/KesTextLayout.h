#pragma once
// The layout of a text style for drawing: the string attributes a text is
// typeset with, the size it needs, and its glyph outlines in a layer's
// content rectangle (y down), with the emoji glyphs (which have no
// outlines) reported as rectangles. It works on the evaluated fields of a
// text, so the text style hands over the values at the context's time.

#include "platform/core/KesObject.h"
#include "platform/geometry/CGPath.h"
#include "platform/text/CTTextLayout.h"

#include <QtCore/QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

enum KesTextHorizontalAlignmentMode : long {
    KesTextHorizontalAlignmentMode_Natural = 0,
    KesTextHorizontalAlignmentMode_Left = 1,
    KesTextHorizontalAlignmentMode_Right = 2,
    KesTextHorizontalAlignmentMode_Center = 3,
    KesTextHorizontalAlignmentMode_Justified = 4,
};
enum KesTextVerticalAlignmentMode : long {
    KesTextVerticalAlignmentMode_Top = 0,
    KesTextVerticalAlignmentMode_Middle = 1,
    KesTextVerticalAlignmentMode_Bottom = 2,
};
enum KesTextTruncationMode : long {
    KesTextTruncationMode_None = 0,
    KesTextTruncationMode_Start = 1,
    KesTextTruncationMode_End = 2,
    KesTextTruncationMode_Middle = 3,
};

// The platform's alignment and line-break numbering (the same for both text services here).
enum KesCTTextAlignment : std::uint8_t { kCTTextAlignmentLeft = 0, kCTTextAlignmentRight = 1, kCTTextAlignmentCenter = 2, kCTTextAlignmentJustified = 3, kCTTextAlignmentNatural = 4 };
enum KesCTLineBreakMode : std::uint8_t {
    kCTLineBreakByWordWrapping = 0, kCTLineBreakByCharWrapping = 1, kCTLineBreakByClipping = 2,
    kCTLineBreakByTruncatingHead = 3, kCTLineBreakByTruncatingTail = 4, kCTLineBreakByTruncatingMiddle = 5,
};

// Modes outside their range (a damaged document) are reported with the
// enumeration message and laid out with the default text's mode (centre,
// middle, end) instead of stopping the program.
KesCTTextAlignment KesTextHorizontalAlignmentModeGetCTTextAlignment(long mode);
KesCTLineBreakMode KesTextTruncationModeGetCTLineBreakMode(long mode);
KesCTTextAlignment KesTextHorizontalAlignmentModeGetNSTextAlignment(long mode);
KesCTLineBreakMode KesTextTruncationModeGetNSLineBreakMode(long mode);
double KesTextVerticalAlignmentCoefficientForMode(long mode);

// The evaluated fields of a text style.
struct KesTextLayoutFields {
    QString string;
    QString fontName;
    double fontSize = 40;
    double characterSpacing = 0;
    double lineSpacing = 0;
    bool isWrapped = true;
    long horizontalAlignmentMode = KesTextHorizontalAlignmentMode_Center;
    long verticalAlignmentMode = KesTextVerticalAlignmentMode_Middle;
    long truncationMode = KesTextTruncationMode_End;
};

// The string attributes of one text (font, kerning, paragraph style); the
// colour is the paint's, added by the caller that has one.
struct KesTextAttributes {
    std::shared_ptr<const ct::Font> font;
    std::optional<double> kern; // absent when the spacing is 0
    KesCTTextAlignment alignment = kCTTextAlignmentNatural;
    KesCTLineBreakMode lineBreakMode = kCTLineBreakByWordWrapping;
    double lineHeightMultiple = 1;
};

class KesTextEmojiInfo;
using KesTextEmojiInfoPtr = std::shared_ptr<const KesTextEmojiInfo>;

// One emoji glyph of a laid-out text.
class KesTextEmojiInfo final : public KesObject {
public:
    KesTextEmojiInfo(std::uint16_t glyph, cg::Rect rect, QString string) : m_glyph(glyph), m_rect(rect), m_string(std::move(string)) {}
    std::uint16_t glyph() const { return m_glyph; }
    const cg::Rect &rect() const { return m_rect; }
    const QString &string() const { return m_string; }
    // The glyph's name in the colour emoji font; empty when it has none.
    QString glyphName() const;
    // The Unicode names of the characters, joined by " + ".
    QString emojiDescription() const;
    QString className() const override { return QStringLiteral("KesTextEmojiInfo"); }
    QString description() const override;

private:
    std::uint16_t m_glyph;
    cg::Rect m_rect;
    QString m_string;
};

// What the layout typesets: the string laid out (the text and one line feed)
// with its attributes, in place of the platform's framesetter.
struct KesTextFramesetter {
    QString string;
    ct::TextAttributes attributes;
};

class KesTextLayout {
public:
    static KesTextAttributes attributesForCoreText(const KesTextLayoutFields &text);
    static KesTextAttributes attributesForAppKit(const KesTextLayoutFields &text);
    // A paragraph style of the three settings; the line height multiple as given.
    static ct::ParagraphStyle newParagraphStyle(KesCTTextAlignment alignment, KesCTLineBreakMode lineBreakMode, double lineHeightMultiple);
    // The string laid out: the text followed by one line feed.
    static QString stringForCoreText(const KesTextLayoutFields &text);
    // The string for Core Text with the Core Text attributes (no colour).
    static KesTextFramesetter framesetter(const KesTextLayoutFields &text);
    static cg::Size fittingSizeForSize(const KesTextLayoutFields &text, cg::Size constraints);
    // One outline per outlined glyph, in line, run and glyph order; emoji go
    // to the list when one is given and get no outline.
    static std::vector<cg::PathRef> glyphPathsInRect(const KesTextLayoutFields &text, const cg::Rect &rect,
                                                     std::vector<KesTextEmojiInfoPtr> *emoji = nullptr);
    static cg::PathRef textPathInRect(const KesTextLayoutFields &text, const cg::Rect &rect, std::vector<KesTextEmojiInfoPtr> *emoji = nullptr);

    // ---- The steps of the glyph layout, also callable on their own.
    // Origin (0, 0), the rectangle's width, and the height the text needs in
    // that width (the text height H of the steps below).
    static cg::Rect fittingRectForRect(const cg::Rect &rect, const KesTextFramesetter &framesetter);
    // Every glyph run of the text laid out in the fitting rectangle, line by
    // line, with the origin of its line (y up from the frame's bottom).
    using RunBlock = std::function<void(const ct::GlyphRun &run, cg::Point lineOrigin)>;
    static void enumerateRunsInRect(const cg::Rect &fittingRect, const KesTextFramesetter &framesetter, const RunBlock &block);
    // Every glyph of a run with its string location and length (UTF-16
    // units) and its origin (its position plus the line origin).
    using GlyphBlock = std::function<void(ct::Glyph glyph, int location, int length, cg::Point origin)>;
    static void enumerateGlyphsInRun(const ct::GlyphRun &run, cg::Point lineOrigin, const GlyphBlock &block);
    // The glyph's outline placed in the target rectangle (y down) by the
    // text's vertical alignment; nullptr for a glyph without an outline.
    static cg::PathRef pathOfGlyph(const KesTextLayoutFields &text, ct::Glyph glyph, cg::Point origin, const ct::Font &font, double textHeight,
                                   const cg::Rect &targetRect);
    // Where an emoji glyph of the run is drawn, in the coordinates of the glyph outlines.
    static cg::Rect rectOfEmojiGlyphAtOrigin(const KesTextLayoutFields &text, cg::Point origin, const ct::GlyphRun &run, double textHeight,
                                             const cg::Rect &targetRect);
    static double shiftOfEmojiGlyphAtFontSize(double size, double descent);
    // The glyph's name in the font (a debugging aid); empty when it has none.
    static QString nameOfGlyph(ct::Glyph glyph, const ct::Font &font);
};
