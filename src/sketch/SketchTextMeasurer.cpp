/*
 * Measures text with the platform's layout engine, building a one-font attributed string for each
 * call. Both measurements go through the same helper, so they resolve the font alike.
 */
#include "sketch/SketchTextMeasurer.h"

#include "platform/text/CTAttributedString.h"
#include "platform/text/CTFont.h"

#include <limits>

namespace {

class SketchTextLayoutMeasurer final : public SketchTextMeasurer {
public:
    double naturalWidth(const QString &string, const QString &fontName, double fontSize) const override
    {
        // An infinite width keeps lines from wrapping, so only breaks in the text itself divide
        // it.
        return ct::AttributedStringBoundingSize(attributed(string, fontName, fontSize), std::numeric_limits<double>::infinity()).width;
    }
    double lineHeight(const QString &string, const QString &fontName, double fontSize, double width) const override
    {
        const std::vector<ct::AttributedLine> lines = ct::AttributedStringLayout(attributed(string, fontName, fontSize), width);
        // Only the first line counts, however many the width produces; with no lines, 0 never
        // enlarges a box.
        return lines.empty() ? 0 : lines.front().height;
    }

private:
    static ct::AttributedString attributed(const QString &string, const QString &fontName, double fontSize)
    {
        ct::FontRef font = ct::Font::create(fontName, fontSize);
        if (!font) font = ct::Font::createSystemFont(fontSize);
        return ct::AttributedString(string, font);
    }
};

} // namespace

std::shared_ptr<const SketchTextMeasurer> SketchTextMeasurer::builtIn()
{
    static const auto measurer = std::make_shared<const SketchTextLayoutMeasurer>();
    return measurer;
}
