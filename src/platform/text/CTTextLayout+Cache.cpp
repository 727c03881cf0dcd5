#include "platform/text/CTTextFrameLines.h"
#include "platform/text/CTTextLayout.h"

#include "platform/text/CTFont.h"
#include "platform/text/CTFontCatalog.h"

#include <QtCore/QString>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

namespace ct {

// The layout of the string (CTTextLayout.cpp), from the previous string's
// layout of the same attributes and width where one is given.
std::vector<TextLine> CTLayoutLines(const QString &string, const TextAttributes &attributes, double width, const QString &previous,
                                    const std::vector<TextLine> *previousLines);

namespace {

bool unbounded(double v) { return !std::isfinite(v) || v >= std::numeric_limits<double>::max() / 2; }

// What a layout depends on: the string, the primary face and size, the
// kerning, the paragraph style and the width. Fallback faces follow from
// these through the catalogue.
struct LayoutKey {
    QString string;
    const FontMember *member = nullptr;
    double size = 0, kern = 0, multiple = 0, width = 0;
    TextAlignment alignment = TextAlignment::Natural;
    LineBreakMode lineBreakMode = LineBreakMode::WordWrapping;

    bool operator==(const LayoutKey &o) const
    {
        return member == o.member && size == o.size && kern == o.kern && multiple == o.multiple && width == o.width && alignment == o.alignment &&
               lineBreakMode == o.lineBreakMode && string == o.string;
    }
};

using SharedLines = std::shared_ptr<const std::vector<TextLine>>;

// The layouts made last, so that measuring a text and drawing it, or
// drawing it again in another renderer or frame, lay it out once. Bounded
// by count and by the characters held (a layout costs about 40 bytes a
// character), the oldest dropped first; a layout larger than the bound is
// still kept alone, as the one being drawn.
class LayoutCache {
public:
    static LayoutCache &shared()
    {
        static LayoutCache cache;
        return cache;
    }

    SharedLines linesFor(const QString &string, const TextAttributes &attributes, double width)
    {
        const FontRef font = attributes.font ? attributes.font : Font::createSystemFont(12);
        if (!font) return std::make_shared<const std::vector<TextLine>>();
        LayoutKey key{string, &font->member(), font->size(), attributes.kern, attributes.paragraph.lineHeightMultiple, width,
                      attributes.paragraph.alignment, attributes.paragraph.lineBreakMode};
        {
            const std::lock_guard<std::mutex> guard(m_lock);
            for (auto entry = m_entries.begin(); entry != m_entries.end(); ++entry) {
                if (!(entry->first == key)) continue;
                SharedLines lines = entry->second;
                // The newest last.
                std::rotate(entry, entry + 1, m_entries.end());
                return lines;
            }
        }
        // A long text's layout of the same attributes and width (the one
        // before an edit, most likely) is taken over where the string is the same.
        SharedLines previous;
        QString previousString;
        {
            const std::lock_guard<std::mutex> guard(m_lock);
            for (auto entry = m_entries.rbegin(); entry != m_entries.rend(); ++entry) {
                const LayoutKey &k = entry->first;
                if (k.member == key.member && k.size == key.size && k.kern == key.kern && k.multiple == key.multiple && k.width == key.width &&
                    k.alignment == key.alignment && k.lineBreakMode == key.lineBreakMode) {
                    previous = entry->second;
                    previousString = k.string;
                    break;
                }
            }
        }
        TextAttributes resolved = attributes;
        resolved.font = font;
        SharedLines lines = std::make_shared<const std::vector<TextLine>>(CTLayoutLines(string, resolved, width, previousString, previous.get()));
        const std::lock_guard<std::mutex> guard(m_lock);
        m_entries.emplace_back(std::move(key), lines);
        m_characters += std::size_t(string.size());
        while (m_entries.size() > 1 && (m_entries.size() > kEntries || m_characters > kCharacters)) {
            m_characters -= std::size_t(m_entries.front().first.string.size());
            m_entries.erase(m_entries.begin());
        }
        return lines;
    }

private:
    static constexpr std::size_t kEntries = 16, kCharacters = 2'500'000;
    std::mutex m_lock;
    std::vector<std::pair<LayoutKey, SharedLines>> m_entries;
    std::size_t m_characters = 0;
};

double frameDimension(double v) { return unbounded(v) ? std::numeric_limits<double>::infinity() : v; }

// The lines that fit the frame's height, each with its origin: the baseline
// below the line's top, from the frame's top (y up, so negative when the
// height is unbounded). Stops when the block answers false.
void enumerateFittingLines(const std::vector<TextLine> &lines, double height, const std::function<bool(const TextLine &, cg::Point)> &block)
{
    double top = 0;
    for (const TextLine &line : lines) {
        if (top + line.height > height + 1e-6 && !std::isinf(height)) break;
        const double baseline = top + line.height - line.descent - line.leading;
        const cg::Point origin(line.origin.x, std::isinf(height) ? -baseline : height - baseline);
        top += line.height;
        if (!block(line, origin)) return;
    }
}

} // namespace

TextFrame TextFrame::create(const QString &string, const TextAttributes &attributes, const cg::Rect &frame)
{
    TextFrame result;
    result.m_frame = frame.standardized();
    const double width = frameDimension(result.m_frame.size.width);
    const SharedLines lines = LayoutCache::shared().linesFor(string, attributes, width);
    enumerateFittingLines(*lines, frameDimension(result.m_frame.size.height), [&](const TextLine &line, cg::Point origin) {
        result.m_lines.push_back(line);
        result.m_lines.back().origin = origin;
        return true;
    });
    return result;
}

void TextFrameEnumerateLinesInBand(const QString &string, const TextAttributes &attributes, const cg::Rect &frame, double minY, double maxY,
                                   const TextLineBlock &block)
{
    // A band not a number (a clip through a singular transform) bounds nothing.
    if (std::isnan(minY)) minY = -std::numeric_limits<double>::infinity();
    if (std::isnan(maxY)) maxY = std::numeric_limits<double>::infinity();
    const cg::Rect standard = frame.standardized();
    const SharedLines lines = LayoutCache::shared().linesFor(string, attributes, frameDimension(standard.size.width));
    enumerateFittingLines(*lines, frameDimension(standard.size.height), [&](const TextLine &line, cg::Point origin) {
        // Lines come from the top down: past the band's bottom none is left.
        if (origin.y + line.height < minY) return false;
        if (origin.y - line.height <= maxY) block(line, origin);
        return true;
    });
}

cg::Size TextSuggestFrameSize(const QString &string, const TextAttributes &attributes, cg::Size constraints)
{
    const double width = unbounded(constraints.width) ? std::numeric_limits<double>::infinity() : std::max(0.0, constraints.width);
    const double height = unbounded(constraints.height) ? std::numeric_limits<double>::infinity() : std::max(0.0, constraints.height);
    const SharedLines lines = LayoutCache::shared().linesFor(string, attributes, width);
    double w = 0, h = 0;
    for (const TextLine &line : *lines) {
        if (h + line.height > height + 1e-6) break;
        h += line.height;
        w = std::max(w, line.width - line.trailingWhitespaceWidth);
    }
    return cg::Size(std::min(w, width), h);
}

} // namespace ct

