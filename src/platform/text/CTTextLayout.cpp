#include "platform/text/CTTextLayout.h"

#include "platform/text/CTFontCatalog.h"

#include <hb.h>
#include <unicode/brkiter.h>
#include <unicode/ubidi.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>

#include <QtCore/QHash>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>

namespace ct {

namespace {

// One shaped grapheme cluster in logical order: the unit that lines are made of.
// Its glyphs are the range [glyphBegin, glyphEnd) of the paragraph's shaped
// glyphs: four small vectors per character made a long text's layout cost
// hundreds of bytes and four allocations a character.
struct Cluster {
    int start = 0, end = 0; // UTF-16 range
    int fontIndex = 0;
    int level = 0;
    double advance = 0; // kerning included
    bool isWhitespace = false;
    std::uint32_t glyphBegin = 0, glyphEnd = 0;
};

struct ShapedGlyph {
    Glyph glyph = 0;
    int index = 0; // UTF-16 index of the glyph's cluster
    double advance = 0;
    cg::Point offset;
};

// The glyphs of a paragraph's clusters, in each cluster's visual order.
using ShapedGlyphs = std::vector<ShapedGlyph>;

bool isHardBreak(char16_t c) { return c == u'\n' || c == u'\r' || c == 0x2029 || c == 0x2028 || c == 0x85; }

bool isIgnorableForCoverage(char32_t c)
{
    return c == 0x200D || c == 0x200C || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0020 && c <= 0xE007F)
        || (c >= 0x1F3FB && c <= 0x1F3FF) || u_charType(UChar32(c)) == U_CONTROL_CHAR;
}

// A text this long or longer is shaped word by word, and laid out again
// from an earlier layout of it where it is the same (Layouter::shape and
// Layouter::relayout).
constexpr qsizetype kLongTextLength = 4096;

class Layouter {
public:
    Layouter(const QString &string, const TextAttributes &attributes) : m_string(string), m_attributes(attributes)
    {
        m_primary = attributes.font ? attributes.font : Font::createSystemFont(12);
        m_fonts.push_back(m_primary);
        const double m = attributes.paragraph.lineHeightMultiple;
        m_multiple = std::isfinite(m) && m > 0 ? m : 1;
        m_kern = std::isfinite(attributes.kern) ? attributes.kern : 0;
    }

    std::vector<TextLine> layout(double width)
    {
        std::vector<TextLine> lines;
        layoutParagraphs(0, int(m_string.size()), width, lines);
        return lines;
    }

    // The layout of the string, given the layout of another string of the
    // same attributes and width: the paragraphs the two share at their
    // start and end (each ending in a line feed both have) are taken over,
    // those after moved by the difference in length; only the paragraphs
    // between are laid out. An edit of a text of many paragraphs lays out
    // the one it changed.
    std::vector<TextLine> relayout(const QString &old, const std::vector<TextLine> &oldLines, double width)
    {
        const qsizetype on = old.size(), nn = m_string.size(), limit = std::min(on, nn);
        const char16_t *o = reinterpret_cast<const char16_t *>(old.utf16()), *w = reinterpret_cast<const char16_t *>(m_string.utf16());
        qsizetype prefix = 0, suffix = 0;
        while (prefix < limit && o[prefix] == w[prefix]) ++prefix;
        while (suffix < limit - prefix && o[on - 1 - suffix] == w[nn - 1 - suffix]) ++suffix;
        // The shared paragraphs at the start end after a line feed that is
        // followed by a shared character (so no CR LF is split).
        qsizetype head = 0;
        for (qsizetype h = std::min(prefix - 2, on - 1); h >= 0; --h)
            if (o[h] == u'\n') {
                head = h + 1;
                break;
            }
        // Those at the end begin after a shared line feed.
        qsizetype tail = on;
        for (qsizetype h = on - suffix; h < on; ++h)
            if (o[h] == u'\n') {
                tail = h + 1;
                break;
            }
        if (!m_primary) return {};
        const qsizetype delta = nn - on;
        std::vector<TextLine> lines;
        if (relayoutWithinParagraph(old, oldLines, prefix, suffix, head, tail, width, lines)) return lines;
        lines.clear();
        if (head == 0 && tail == on) return layout(width);
        for (const TextLine &line : oldLines) {
            if (line.stringLocation + line.stringLength > head) break;
            lines.push_back(line);
        }
        layoutParagraphs(int(head), int(tail + delta), width, lines);
        const auto after = std::find_if(oldLines.begin(), oldLines.end(), [&](const TextLine &line) { return line.stringLocation >= tail; });
        appendMoved(after, oldLines.end(), delta, lines);
        return lines;
    }

private:
    // Old lines from the first given on, moved by the difference in length.
    static void appendMoved(std::vector<TextLine>::const_iterator from, std::vector<TextLine>::const_iterator to, qsizetype delta,
                            std::vector<TextLine> &lines)
    {
        for (; from != to; ++from) {
            TextLine &moved = lines.emplace_back(*from);
            moved.stringLocation += int(delta);
            for (GlyphRun &run : moved.runs) {
                run.stringLocation += int(delta);
                for (int &index : run.stringIndices) index += int(delta);
            }
        }
    }

    // An edit inside one paragraph of left-to-right text (no character
    // from U+0590 on, so every level is 0, and no hard break but the one
    // ending it) that wraps: lines are made greedily, each from its first
    // character, so the old lines ending well before the edit are kept,
    // and from the first new line after it that begins where an old line
    // began (moved by the difference in length) the old lines follow. Laid
    // out between: a stretch ending after white space, longer each time no
    // old line start is met in it. False when the edit is not of that kind.
    bool relayoutWithinParagraph(const QString &old, const std::vector<TextLine> &oldLines, qsizetype prefix, qsizetype suffix, qsizetype head,
                                 qsizetype tail, double width, std::vector<TextLine> &lines)
    {
        const LineBreakMode mode = m_attributes.paragraph.lineBreakMode;
        if ((mode != LineBreakMode::WordWrapping && mode != LineBreakMode::CharWrapping) || !std::isfinite(width)) return false;
        const qsizetype on = old.size(), nn = m_string.size(), delta = nn - on;
        const char16_t *o = reinterpret_cast<const char16_t *>(old.utf16()), *w = reinterpret_cast<const char16_t *>(m_string.utf16());
        const auto plain = [](const char16_t *text, qsizetype from, qsizetype to) {
            for (qsizetype i = from; i < to; ++i)
                if (text[i] >= 0x0590 || (isHardBreak(text[i]) && i != to - 1)) return false;
            return true;
        };
        if (!plain(o, head, tail) || !plain(w, head, tail + delta)) return false;
        // How far past a line a greedy decision may look: the cluster that
        // overflows and the break rules' context.
        constexpr qsizetype margin = 64;
        std::size_t i = 0;
        for (; i < oldLines.size() && oldLines[std::size_t(i)].stringLocation < head; ++i) lines.push_back(oldLines[i]);
        qsizetype start = head;
        while (i + 1 < oldLines.size() && oldLines[i + 1].stringLocation < tail &&
               oldLines[i + 1].stringLocation + oldLines[i + 1].stringLength + margin <= prefix) {
            lines.push_back(oldLines[i]);
            start = oldLines[i].stringLocation + oldLines[i].stringLength;
            ++i;
        }
        const qsizetype changedEnd = nn - suffix, paragraphEnd = tail + delta;
        for (qsizetype reach = 2048;; reach *= 4) {
            qsizetype cut = changedEnd + reach;
            while (cut < paragraphEnd - 1 && !u_isUWhiteSpace(UChar32(w[cut]))) ++cut;
            while (cut < paragraphEnd - 1 && u_isUWhiteSpace(UChar32(w[cut]))) ++cut;
            if (cut >= paragraphEnd - 1) {
                // The rest of the paragraph, then the old lines after it.
                layoutParagraphs(int(start), int(paragraphEnd), width, lines);
                const auto after = std::lower_bound(oldLines.begin(), oldLines.end(), tail,
                                                    [](const TextLine &line, qsizetype at) { return line.stringLocation < at; });
                appendMoved(after, oldLines.end(), delta, lines);
                return true;
            }
            std::vector<TextLine> stretch;
            layoutParagraph(int(start), int(cut), int(cut), width, stretch);
            for (std::size_t j = 0; j + 2 < stretch.size(); ++j) {
                const qsizetype at = stretch[j].stringLocation;
                if (at < changedEnd + margin) continue;
                const auto same = std::lower_bound(oldLines.begin(), oldLines.end(), at - delta,
                                                   [](const TextLine &line, qsizetype where) { return line.stringLocation < where; });
                if (same == oldLines.end() || same->stringLocation != at - delta) continue;
                lines.insert(lines.end(), std::make_move_iterator(stretch.begin()), std::make_move_iterator(stretch.begin() + std::ptrdiff_t(j)));
                appendMoved(same, oldLines.end(), delta, lines);
                return true;
            }
        }
    }

    // The paragraphs from the start (a paragraph's first character) until
    // one ends at or past the end.
    void layoutParagraphs(int start, int until, double width, std::vector<TextLine> &lines)
    {
        if (!m_primary) return;
        const int n = int(m_string.size());
        while (start < until && start < n) {
            int end = start;
            while (end < n && !isHardBreak(m_string[end].unicode())) ++end;
            int terminatorEnd = end;
            if (end < n) {
                terminatorEnd = end + 1;
                if (m_string[end] == u'\r' && end + 1 < n && m_string[end + 1] == u'\n') terminatorEnd = end + 2;
            }
            layoutParagraph(start, end, terminatorEnd, width, lines);
            start = terminatorEnd;
        }
    }

    const QString &m_string;
    const TextAttributes &m_attributes;
    FontRef m_primary;
    std::vector<FontRef> m_fonts;
    QHash<QString, int> m_fontIndexByName;
    double m_multiple = 1, m_kern = 0;
    // Made on first use and given each paragraph's text in turn: making a
    // break iterator costs more than walking a short paragraph.
    std::unique_ptr<icu::BreakIterator> m_characterBreaks, m_lineBreaks;
    // The paragraph being laid out's shaped glyphs.
    ShapedGlyphs m_glyphs;
    std::array<std::int8_t, 128> m_asciiCoverage = [] {
        std::array<std::int8_t, 128> unknown;
        unknown.fill(-1);
        return unknown;
    }();

    static icu::BreakIterator &breakIterator(std::unique_ptr<icu::BreakIterator> &slot, bool lines)
    {
        if (!slot) {
            UErrorCode status = U_ZERO_ERROR;
            slot.reset(lines ? icu::BreakIterator::createLineInstance(icu::Locale::getRoot(), status)
                             : icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        }
        return *slot;
    }

    // The font of the member at the text's size is made once per layout.
    int fontIndexFor(const FontMember &member)
    {
        const auto found = m_fontIndexByName.find(member.postScriptName);
        if (found != m_fontIndexByName.end()) return *found;
        m_fonts.push_back(Font::createWithMember(member, m_primary->size()));
        m_fontIndexByName.insert(member.postScriptName, int(m_fonts.size() - 1));
        return int(m_fonts.size() - 1);
    }

    // Whether the text's font has a glyph for the character; the answers
    // for ASCII are kept, as a long text asks them for every character.
    bool primaryCovers(char32_t c)
    {
        if (c >= 128) return m_primary->hasGlyphForCharacter(c);
        std::int8_t &known = m_asciiCoverage[c];
        if (known < 0) known = m_primary->hasGlyphForCharacter(c) ? 1 : 0;
        return known == 1;
    }

    // The font of one grapheme cluster: the text's font when it covers every
    // character, else a fallback that does (a colour font for emoji presentation).
    int fontForCluster(int start, int end)
    {
        if (m_fontIndexByName.isEmpty()) m_fontIndexByName.insert(m_primary->postScriptName(), 0);
        bool emoji = false, covered = true;
        char32_t first = 0;
        for (int i = start; i < end;) {
            char32_t c = m_string[i].unicode();
            if (QChar::isHighSurrogate(char16_t(c)) && i + 1 < end && m_string[i + 1].isLowSurrogate()) {
                c = QChar::surrogateToUcs4(m_string[i], m_string[i + 1]);
                i += 2;
            } else {
                ++i;
            }
            if (!first) first = c;
            if (c == 0xFE0F || u_hasBinaryProperty(UChar32(c), UCHAR_EMOJI_PRESENTATION)) emoji = true;
            if (!isIgnorableForCoverage(c) && !primaryCovers(c)) covered = false;
        }
        if (emoji && m_primary->isColor()) return 0;
        if (covered && !emoji) return 0;
        const FontMember *member = FontCatalog::shared().fallbackForCharacter(first, emoji);
        if (!member) return 0;
        if (member == &m_primary->member()) return 0;
        return fontIndexFor(*member);
    }

    void layoutParagraph(int start, int end, int terminatorEnd, double width, std::vector<TextLine> &lines)
    {
        const char16_t *text = reinterpret_cast<const char16_t *>(m_string.utf16());
        // Bidirectional levels of the paragraph's characters.
        std::vector<UBiDiLevel> levels(std::size_t(std::max(0, end - start)), 0);
        bool rtlParagraph = false;
        if (end > start) {
            UErrorCode status = U_ZERO_ERROR;
            UBiDi *bidi = ubidi_openSized(end - start, 0, &status);
            ubidi_setPara(bidi, reinterpret_cast<const UChar *>(text + start), end - start, UBIDI_DEFAULT_LTR, nullptr, &status);
            if (U_SUCCESS(status)) {
                rtlParagraph = ubidi_getParaLevel(bidi) & 1;
                if (const UBiDiLevel *all = ubidi_getLevels(bidi, &status); U_SUCCESS(status) && all) std::copy(all, all + (end - start), levels.begin());
            }
            ubidi_close(bidi);
        }
        // Grapheme clusters with their fonts.
        std::vector<Cluster> clusters;
        if (end > start) {
            icu::BreakIterator &chars = breakIterator(m_characterBreaks, false);
            icu::UnicodeString u(false, reinterpret_cast<const UChar *>(text + start), end - start);
            chars.setText(u);
            clusters.reserve(std::size_t(end - start));
            // An ASCII character followed by another (or by the paragraph's
            // end) is a cluster of its own: ICU is asked only elsewhere.
            const auto nextBoundary = [&](int a) {
                const int n = end - start;
                if (text[start + a] < 128 && (a + 1 == n || text[start + a + 1] < 128)) return a + 1;
                return chars.following(a);
            };
            int a = 0;
            for (int b = nextBoundary(0); b != icu::BreakIterator::DONE && a < end - start; a = b, b = b < end - start ? nextBoundary(b) : icu::BreakIterator::DONE) {
                Cluster c;
                c.start = start + a, c.end = start + b;
                c.fontIndex = b - a == 1 && text[c.start] < 128 ? (primaryCovers(text[c.start]) ? 0 : fontForCluster(c.start, c.end)) : fontForCluster(c.start, c.end);
                c.level = levels[std::size_t(a)];
                c.isWhitespace = u_isUWhiteSpace(UChar32(m_string[c.start].unicode()));
                clusters.push_back(std::move(c));
            }
        }
        shape(clusters, text);

        TextLine empty;
        if (clusters.empty()) {
            empty.stringLocation = start;
            empty.stringLength = terminatorEnd - start;
            finishLine(empty, rtlParagraph, width, false);
            lines.push_back(std::move(empty));
            return;
        }
        const LineBreakMode mode = m_attributes.paragraph.lineBreakMode;
        const bool oneLine = mode == LineBreakMode::Clipping || mode == LineBreakMode::TruncatingHead
                          || mode == LineBreakMode::TruncatingTail || mode == LineBreakMode::TruncatingMiddle;
        if (oneLine) {
            TextLine line = buildLine(clusters, 0, clusters.size(), start, terminatorEnd);
            if (mode != LineBreakMode::Clipping && line.width - line.trailingWhitespaceWidth > width + 1e-9)
                line = truncate(clusters, start, terminatorEnd, width, mode);
            finishLine(line, rtlParagraph, width, false);
            lines.push_back(std::move(line));
            return;
        }
        // Break opportunities (indices into clusters where a line may begin).
        std::vector<bool> canBreak(clusters.size() + 1, mode == LineBreakMode::CharWrapping);
        if (mode == LineBreakMode::WordWrapping) {
            icu::BreakIterator &words = breakIterator(m_lineBreaks, true);
            icu::UnicodeString u(false, reinterpret_cast<const UChar *>(text + start), end - start);
            words.setText(u);
            std::size_t k = 0;
            for (int b = words.first(); b != icu::BreakIterator::DONE; b = words.next()) {
                while (k < clusters.size() && clusters[k].start - start < b) ++k;
                if (k < clusters.size() && clusters[k].start - start == b) canBreak[k] = true;
            }
        }
        std::size_t lineStart = 0;
        while (lineStart < clusters.size()) {
            double sum = 0, visible = 0;
            std::size_t k = lineStart, lastBreak = lineStart;
            std::size_t lineEnd = clusters.size();
            for (; k < clusters.size(); ++k) {
                sum += clusters[k].advance;
                if (!clusters[k].isWhitespace) visible = sum;
                if (k > lineStart && canBreak[k]) lastBreak = k;
                if (visible > width + 1e-9 && k > lineStart) {
                    if (lastBreak > lineStart) lineEnd = lastBreak;
                    else lineEnd = k; // one word wider than the line: cut it between characters
                    break;
                }
            }
            const bool last = lineEnd >= clusters.size();
            const int locationEnd = last ? terminatorEnd : clusters[lineEnd].start;
            TextLine line = buildLine(clusters, lineStart, lineEnd, clusters[lineStart].start, locationEnd);
            finishLine(line, rtlParagraph, width, !last);
            lines.push_back(std::move(line));
            lineStart = lineEnd;
        }
    }

    // One segment's glyphs as HarfBuzz gives them (visual order), each
    // with its cluster index relative to the segment's start.
    struct SegmentGlyph {
        Glyph glyph;
        int index;
        double advance;
        cg::Point offset;
    };
    using SegmentGlyphs = std::vector<SegmentGlyph>;

    SegmentGlyphs shapeSegment(const Font &font, const char16_t *text, int contextLength, int start, int length, bool rightToLeft, int base)
    {
        SegmentGlyphs glyphs;
        hb_buffer_t *buffer = hb_buffer_create();
        hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t *>(text), contextLength, unsigned(start), length);
        hb_buffer_set_direction(buffer, rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
        hb_buffer_guess_segment_properties(buffer);
        hb_shape(static_cast<hb_font_t *>(font.hbFont()), buffer, nullptr, 0);
        unsigned count = 0;
        const hb_glyph_info_t *infos = hb_buffer_get_glyph_infos(buffer, &count);
        const hb_glyph_position_t *positions = hb_buffer_get_glyph_positions(buffer, &count);
        const double scale = font.size() / font.unitsPerEm();
        glyphs.reserve(count);
        for (unsigned g = 0; g < count; ++g)
            glyphs.push_back({Glyph(infos[g].codepoint), int(infos[g].cluster) - base, positions[g].x_advance * scale + m_kern,
                              cg::Point(positions[g].x_offset * scale, positions[g].y_offset * scale)});
        hb_buffer_destroy(buffer);
        return glyphs;
    }

    // A run of one font and level is shaped whole; in a long text word by
    // word (a segment ends after its white space), each distinct word of a
    // font and direction shaped once per layout: a long text repeats its
    // words, and shaping them all again made an edit of a megabyte of text
    // cost half a second (of 100,000 short lines, a second and a half).
    // Words are shaped without their neighbours, so nothing joins or kerns
    // across a space in a long text (the faces in use have no such rules).
    QHash<int, QHash<QStringView, SegmentGlyphs>> m_shapedWords;

    void shape(std::vector<Cluster> &clusters, const char16_t *text)
    {
        // Each glyph with the cluster it joins, in HarfBuzz's order; then
        // gathered per cluster (a stable counting sort), so that a cluster's
        // glyphs keep their visual order and lie side by side.
        std::vector<std::uint32_t> owner;
        ShapedGlyphs shaped;
        shaped.reserve(clusters.size());
        owner.reserve(clusters.size());
        std::size_t i = 0;
        while (i < clusters.size()) {
            std::size_t j = i + 1;
            while (j < clusters.size() && clusters[j].fontIndex == clusters[i].fontIndex && clusters[j].level == clusters[i].level) ++j;
            const Font &font = *m_fonts[std::size_t(clusters[i].fontIndex)];
            const bool rightToLeft = clusters[i].level & 1;
            // Glyphs come in visual order; each joins the cluster its index falls in.
            std::size_t cursor = i;
            const auto place = [&](const SegmentGlyphs &glyphs, int base) {
                for (const SegmentGlyph &g : glyphs) {
                    const int index = base + g.index;
                    while (cursor > i && clusters[cursor].start > index) --cursor;
                    while (cursor + 1 < j && clusters[cursor].end <= index) ++cursor;
                    shaped.push_back({g.glyph, index, g.advance, g.offset});
                    owner.push_back(std::uint32_t(cursor));
                    clusters[cursor].advance += g.advance;
                }
            };
            const int runStart = clusters[i].start, runEnd = clusters[j - 1].end;
            if (m_string.size() < kLongTextLength) {
                place(shapeSegment(font, text, int(m_string.size()), runStart, runEnd - runStart, rightToLeft, 0), 0);
            } else {
                QHash<QStringView, SegmentGlyphs> &words = m_shapedWords[clusters[i].fontIndex * 2 + (rightToLeft ? 1 : 0)];
                for (std::size_t k = i; k < j;) {
                    std::size_t e = k;
                    while (e < j && !clusters[e].isWhitespace) ++e;
                    while (e < j && clusters[e].isWhitespace) ++e;
                    if (e == k) ++e;
                    const int a = clusters[k].start, length = clusters[e - 1].end - a;
                    const QStringView word(text + a, length);
                    auto found = words.find(word);
                    if (found == words.end()) found = words.insert(word, shapeSegment(font, text + a, length, 0, length, rightToLeft, 0));
                    place(*found, a);
                    k = e;
                }
            }
            i = j;
        }
        for (const std::uint32_t c : owner) ++clusters[c].glyphEnd;
        std::uint32_t next = 0;
        for (Cluster &c : clusters) {
            c.glyphBegin = next;
            next += c.glyphEnd;
            c.glyphEnd = c.glyphBegin;
        }
        m_glyphs.assign(shaped.size(), ShapedGlyph{});
        for (std::size_t g = 0; g < shaped.size(); ++g) m_glyphs[clusters[owner[g]].glyphEnd++] = shaped[g];
    }

    // The clusters [from, to) as a line, runs in visual order.
    TextLine buildLine(const std::vector<Cluster> &clusters, std::size_t from, std::size_t to, int location, int locationEnd)
    {
        TextLine line;
        line.stringLocation = location;
        line.stringLength = locationEnd - location;
        std::vector<std::pair<std::size_t, std::size_t>> runs; // logical runs
        for (std::size_t k = from; k < to;) {
            std::size_t e = k + 1;
            while (e < to && clusters[e].fontIndex == clusters[k].fontIndex && clusters[e].level == clusters[k].level) ++e;
            runs.emplace_back(k, e);
            k = e;
        }
        std::vector<UBiDiLevel> runLevels;
        for (auto &r : runs) runLevels.push_back(UBiDiLevel(clusters[r.first].level));
        std::vector<int32_t> visual(runs.size());
        if (!runs.empty()) ubidi_reorderVisual(runLevels.data(), int32_t(runs.size()), visual.data());
        double x = 0;
        for (std::size_t v = 0; v < runs.size(); ++v) {
            const auto [a, b] = runs[std::size_t(visual[v])];
            GlyphRun run;
            run.font = m_fonts[std::size_t(clusters[a].fontIndex)];
            run.rightToLeft = clusters[a].level & 1;
            run.stringLocation = clusters[a].start;
            run.stringLength = clusters[b - 1].end - clusters[a].start;
            std::size_t glyphCount = 0;
            for (std::size_t k = a; k < b; ++k) glyphCount += clusters[k].glyphEnd - clusters[k].glyphBegin;
            run.glyphs.reserve(glyphCount);
            run.positions.reserve(glyphCount);
            run.stringIndices.reserve(glyphCount);
            auto addCluster = [&](const Cluster &c) {
                for (std::uint32_t g = c.glyphBegin; g < c.glyphEnd; ++g) {
                    const ShapedGlyph &glyph = m_glyphs[g];
                    run.glyphs.push_back(glyph.glyph);
                    run.positions.push_back(cg::Point(x + glyph.offset.x, glyph.offset.y));
                    run.stringIndices.push_back(glyph.index);
                    x += glyph.advance;
                    run.width += glyph.advance;
                }
            };
            if (run.rightToLeft)
                for (std::size_t k = b; k-- > a;) addCluster(clusters[k]);
            else
                for (std::size_t k = a; k < b; ++k) addCluster(clusters[k]);
            run.ascent = run.font->ascent(), run.descent = run.font->descent(), run.leading = run.font->leading();
            line.runs.push_back(std::move(run));
        }
        line.width = x;
        for (std::size_t k = to; k-- > from && clusters[k].isWhitespace;) line.trailingWhitespaceWidth += clusters[k].advance;
        return line;
    }

    TextLine truncate(const std::vector<Cluster> &clusters, int start, int terminatorEnd, double width, LineBreakMode mode)
    {
        // The token in the text's font.
        hb_buffer_t *buffer = hb_buffer_create();
        const char16_t ellipsis = 0x2026;
        hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t *>(&ellipsis), 1, 0, 1);
        hb_buffer_guess_segment_properties(buffer);
        hb_shape(static_cast<hb_font_t *>(m_primary->hbFont()), buffer, nullptr, 0);
        unsigned count = 0;
        const hb_glyph_info_t *infos = hb_buffer_get_glyph_infos(buffer, &count);
        const hb_glyph_position_t *positions = hb_buffer_get_glyph_positions(buffer, &count);
        const double scale = m_primary->size() / m_primary->unitsPerEm();
        // The token's glyphs go after the paragraph's, indexed at the first hidden character below.
        Cluster token;
        token.glyphBegin = token.glyphEnd = std::uint32_t(m_glyphs.size());
        for (unsigned g = 0; g < count; ++g) {
            const double advance = positions[g].x_advance * scale + m_kern;
            m_glyphs.push_back({Glyph(infos[g].codepoint), 0, advance, cg::Point()});
            ++token.glyphEnd;
            token.advance += advance;
        }
        hb_buffer_destroy(buffer);
        // How many clusters fit at the head and at the tail beside the token.
        const double room = width - token.advance;
        std::size_t head = 0, tail = 0;
        const std::size_t n = clusters.size();
        double used = 0;
        auto fits = [&](const Cluster &c) { return used + c.advance <= room + 1e-9; };
        if (mode == LineBreakMode::TruncatingTail) {
            while (head < n && fits(clusters[head])) used += clusters[head++].advance;
        } else if (mode == LineBreakMode::TruncatingHead) {
            while (tail < n && fits(clusters[n - 1 - tail])) used += clusters[n - 1 - tail++].advance;
        } else {
            bool front = true;
            while (head + tail < n) {
                const Cluster &c = front ? clusters[head] : clusters[n - 1 - tail];
                if (!fits(c)) break;
                used += c.advance;
                (front ? head : tail)++;
                front = !front;
            }
        }
        std::vector<Cluster> kept(clusters.begin(), clusters.begin() + std::ptrdiff_t(head));
        token.start = head < n ? clusters[head].start : terminatorEnd;
        token.end = n - tail > 0 ? clusters[n - tail - 1].end : start;
        for (std::uint32_t g = token.glyphBegin; g < token.glyphEnd; ++g) m_glyphs[g].index = token.start;
        token.fontIndex = -1;
        token.level = head > 0 ? clusters[head - 1].level : (tail > 0 ? clusters[n - tail].level : 0);
        kept.push_back(token);
        kept.insert(kept.end(), clusters.end() - std::ptrdiff_t(tail), clusters.end());
        // The token is its own run in the text's font.
        m_fonts.push_back(m_primary);
        const int tokenFont = int(m_fonts.size() - 1);
        for (Cluster &c : kept)
            if (c.fontIndex == -1) c.fontIndex = tokenFont;
        TextLine line = buildLine(kept, 0, kept.size(), start, terminatorEnd);
        for (GlyphRun &run : line.runs)
            if (run.font == m_primary && run.stringIndices.size() == token.glyphEnd - token.glyphBegin && !run.stringIndices.empty()
                && run.stringIndices.front() == token.start && run.stringLocation == token.start)
                run.isTruncationToken = true;
        line.isTruncated = true;
        m_fonts.pop_back();
        return line;
    }

    void finishLine(TextLine &line, bool rtlParagraph, double width, bool justify)
    {
        line.ascent = m_primary->ascent(), line.descent = m_primary->descent(), line.leading = m_primary->leading();
        if (!line.runs.empty()) line.ascent = line.descent = line.leading = 0;
        for (const GlyphRun &run : line.runs) {
            line.ascent = std::max(line.ascent, run.ascent);
            line.descent = std::max(line.descent, run.descent);
            line.leading = std::max(line.leading, run.leading);
        }
        line.height = (line.ascent + line.descent + line.leading) * m_multiple;
        if (!std::isfinite(width)) return;
        const double visible = line.width - line.trailingWhitespaceWidth;
        const double spare = width - visible;
        TextAlignment alignment = m_attributes.paragraph.alignment;
        if (alignment == TextAlignment::Natural) alignment = rtlParagraph ? TextAlignment::Right : TextAlignment::Left;
        if (alignment == TextAlignment::Justified) {
            if (justify && spare > 0) spreadOverSpaces(line, spare);
            alignment = rtlParagraph ? TextAlignment::Right : TextAlignment::Left;
            if (justify) return;
        }
        const double shift = alignment == TextAlignment::Right ? spare : alignment == TextAlignment::Center ? spare / 2 : 0;
        line.origin.x = shift;
    }

    void spreadOverSpaces(TextLine &line, double spare)
    {
        // Spaces inside the line (not the trailing ones) take the spare width.
        std::vector<std::pair<std::size_t, std::size_t>> spaces;
        const int visibleEnd = line.stringLocation + line.stringLength;
        (void)visibleEnd;
        int lastVisible = -1;
        for (const GlyphRun &run : line.runs)
            for (std::size_t g = 0; g < run.glyphs.size(); ++g)
                if (!u_isUWhiteSpace(UChar32(m_string[run.stringIndices[g]].unicode()))) lastVisible = std::max(lastVisible, run.stringIndices[g]);
        for (std::size_t r = 0; r < line.runs.size(); ++r)
            for (std::size_t g = 0; g < line.runs[r].glyphs.size(); ++g) {
                const int index = line.runs[r].stringIndices[g];
                if (index < lastVisible && u_isUWhiteSpace(UChar32(m_string[index].unicode()))) spaces.emplace_back(r, g);
            }
        if (spaces.empty()) return;
        const double each = spare / double(spaces.size());
        // Every glyph after a widened space moves right by the widening so far (visual order).
        double shift = 0;
        std::size_t next = 0;
        for (std::size_t r = 0; r < line.runs.size(); ++r) {
            for (std::size_t g = 0; g < line.runs[r].glyphs.size(); ++g) {
                line.runs[r].positions[g].x += shift;
                if (next < spaces.size() && spaces[next] == std::make_pair(r, g)) {
                    shift += each;
                    line.runs[r].width += each;
                    ++next;
                }
            }
        }
        line.width += spare;
    }
};

} // namespace

std::vector<TextLine> CTLayoutLines(const QString &string, const TextAttributes &attributes, double width, const QString &previous,
                                    const std::vector<TextLine> *previousLines)
{
    Layouter layouter(string, attributes);
    if (previousLines && string.size() >= kLongTextLength && previous.size() >= kLongTextLength) return layouter.relayout(previous, *previousLines, width);
    return layouter.layout(width);
}

} // namespace ct
