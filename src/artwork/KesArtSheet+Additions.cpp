// The main sheet's fonts, outline attributes, text centring, turning resize
// cursors, hue wheel and hook backgrounds.

#include "artwork/KesArtCanvasSteps.h"
#include "artwork/KesArtSheet.h"

#include "foundation/KesGeometry2D.h"
#include "platform/color/CGGradient.h"
#include "platform/core/KesAssert.h"

#include <cmath>
#include <mutex>

using namespace kes::art;
using P = cg::Point;

namespace {

// A font slot filled by its first successful call; a face the system lacks
// leaves it empty, so the next call tries again.
class FontSlot {
public:
    // The name is kept as a pointer and read at a later call, so it must outlive the slot; the
    // getters below pass string literals.
    FontSlot(const char *name, double size) : m_name(name), m_size(size) {}
    ct::FontRef font()
    {
        // Loading happens under the lock, so threads asking at once do not load the face twice,
        // and the returned reference is copied before another thread can touch the slot.
        std::lock_guard<std::mutex> hold(m_lock);
        if (!m_font) m_font = namedFont(m_name, m_size);
        return m_font;
    }

private:
    const char *m_name;
    double m_size;
    std::mutex m_lock;
    ct::FontRef m_font;
};

// The text colour is fetched from the main sheet at each call; header and row attributes differ in
// their font alone.
KesArtTextAttributes outlineAttributes(ct::FontRef font)
{
    ct::ParagraphStyle style;
    style.alignment = ct::TextAlignment::Left;
    return KesArtTextAttributes{std::move(font), KesArtSheet::tL_Text(), style};
}

// The resize cursors' picture in the fill colour f and the outline colour o.
void drawResizeArrows(KesArtContext &context, double angle, const KesArtColorPtr &f, const KesArtColorPtr &o)
{
    // Turns everything drawn afterwards about (7, 7), the point resizeCursor gives as the hot
    // spot, so the hot spot stays in place at any angle. The state is not saved here: the
    // transformation stays on the handler's context.
    context.translate(7, 7);
    rotateByDegrees(context, angle);
    context.translate(-7, -7);
    // Painted first and one unit longer at both ends than the bar drawn over it in f (6 to 9), so
    // the outline colour shows as a cap on either side.
    strokeWith(context, *line(P(5, 7.5), P(10, 7.5)), o);
    // The stroke widens the head by half a unit. The base at 11.5 then reaches down to 11, exactly
    // where the shaft below ends; the lower head meets its shaft at 4 in the same way.
    for (const cg::PathRef &head : {polygon({P(5.5, 11.5), P(9.5, 11.5), P(7.5, 13.5)}), polygon({P(5.5, 3.5), P(9.5, 3.5), P(7.5, 1.5)})}) {
        fillWith(context, *head, f);
        strokeWith(context, *head, f);
    }
    strokeWith(context, *line(P(7.5, 6), P(7.5, 4)), f);
    strokeWith(context, *line(P(7.5, 9), P(7.5, 11)), f);
    strokeWith(context, *line(P(6, 7.5), P(9, 7.5)), f);
    // Runs half a unit outside the shaft and the bar: the shaft covers x 7 to 8, the outline
    // beside it 6 to 7 and 8 to 9. The second polygon is this one mirrored about y 7.5 (y becomes
    // 15 - y), so change both together.
    strokeWith(context,
               *polygon({P(6.5, 6.5), P(8.5, 6.5), P(8.5, 4.5), P(9.5, 4.5), P(10.5, 3.5), P(7.5, 0.5), P(4.5, 3.5), P(5.5, 4.5), P(6.5, 4.5)}),
               o);
    strokeWith(context,
               *polygon({P(6.5, 8.5), P(8.5, 8.5), P(8.5, 10.5), P(9.5, 10.5), P(10.5, 11.5), P(7.5, 14.5), P(4.5, 11.5), P(5.5, 10.5),
                         P(6.5, 10.5)}),
               o);
}

KesArtCursorPtr resizeCursor(double angle, bool flipped, KesArtColorPtr f, KesArtColorPtr o)
{
    // The handler runs when the cursor's picture is rendered, after this function may have
    // returned, so the angle and the colour pointers are captured by value.
    KesArtImagePtr image = KesArtImage::imageWithSize(cg::Size(16, 16), flipped, [angle, f, o](KesArtContext &context, const cg::Rect &) {
        drawResizeArrows(context, angle, f, o);
        return true;
    });
    return KesArtCursor::cursorWithImage(std::move(image), P(7, 7));
}

} // namespace

// Each getter gets a static slot of its own. inspectorFont and inspectorSectionFont therefore hold
// separate references although they name the same face and size.
#define KES_ART_FONT(getter, name, size)                                                                                 \
    ct::FontRef KesArtSheetAdditions::getter()                                                                           \
    {                                                                                                                    \
        static FontSlot slot(name, size);                                                                                \
        return slot.font();                                                                                              \
    }
KES_ART_FONT(inspectorFont, "AvenirNext-DemiBold", 12)
KES_ART_FONT(inspectorFontSmaller, "AvenirNext-DemiBold", 11)
KES_ART_FONT(inspectorLabelFont, "AvenirNext-Medium", 8)
KES_ART_FONT(inspectorColorComponentsFont, "AvenirNext-Medium", 10)
KES_ART_FONT(inspectorSectionFont, "AvenirNext-DemiBold", 12)
KES_ART_FONT(inspectorSectionFontItalic, "Avenir-MediumOblique", 12)
#undef KES_ART_FONT

KesArtTextAttributes KesArtSheetAdditions::attributesForOutlineHeader()
{
    return outlineAttributes(ct::BoldSystemFontOfSize(ct::SmallSystemFontSize()));
}

KesArtTextAttributes KesArtSheetAdditions::attributesForOutlineRow() { return outlineAttributes(ct::SystemFontOfSize(ct::LabelFontSize())); }

// Centres the measured text height in the rectangle and keeps its x and width. Text 14 high in a
// rectangle at y 10 with height 20 gives y 13. A missing string gives height 0 on the middle line,
// here y 20.
cg::Rect KesArtSheetAdditions::rectForString(const std::optional<QString> &string, const KesArtTextAttributes &attributes, const cg::Rect &rect)
{
    double h = 0;
    if (string) {
        ct::AttributedString text;
        // A null foreground colour is passed on as no colour instead of being dereferenced, so
        // such attributes can still be measured.
        text.appendString(*string, attributes.font,
                          attributes.foregroundColor ? std::optional<cg::RGBA>(attributes.foregroundColor->rgba()) : std::nullopt);
        text.addParagraphStyle(attributes.paragraphStyle);
        h = ct::AttributedStringBoundingSize(text, rect.size.width, rect.size.height).height;
    }
    return cg::Rect(rect.origin.x, rect.origin.y + (rect.size.height - h) * 0.5, rect.size.width, h);
}

KesArtCursorPtr KesArtSheetAdditions::cursorResizeWithAngle(double angle)
{
    return resizeCursor(angle, false, KesArtColor::black(), KesArtColor::white());
}

// This image is flipped, so its handler counts y from the top and turns about a point 7 below the
// top edge; the black cursor's handler counts from the bottom.
KesArtCursorPtr KesArtSheetAdditions::cursorWhiteResizeWithAngle(double angle)
{
    return resizeCursor(angle, true, KesArtColor::white(), KesArtColor::black());
}

KesArtImagePtr KesArtSheetAdditions::angularHueGradientImageWithDiameter(double diameter, const cg::ColorSpace *colorSpace)
{
    // The handler captures this raw pointer and uses it at rendering time, so the colour space
    // must outlive the image, not just this call.
    KES_ASSERT_TEXT(colorSpace != nullptr, "colorSpace != nil");
    return KesArtImage::imageWithSize(cg::Size(diameter, diameter), true, [diameter, colorSpace](KesArtContext &context, const cg::Rect &) {
        // The hues are made in the given space; one without RGB components takes them in sRGB.
        cg::Gradient gradient;
        gradient.space = colorSpace->model() == cg::ColorSpaceModel::RGB ? colorSpace : cg::ColorSpaceGetNamed(cg::ColorSpaceName::SRGB);
        // Seven stops, 60° of hue apart. Hue 0 and hue 1 are both red, so the wheel closes without
        // a seam.
        for (int i = 0; i <= 6; ++i) {
            const KesArtColorPtr hue = KesArtColor::colorWithHSBA(i / 6.0, 1, 1, 1);
            // The components are placed in the chosen space as plain numbers, with no conversion,
            // so the same wheel can look different in another RGB space.
            gradient.colors.push_back(cg::Color{gradient.space, {hue->red(), hue->green(), hue->blue()}, 1});
        }
        const KesPoint2D centre = KesPoint2DMake(diameter / 2, diameter / 2);
        cg::ContextDrawAngularGradientCPU(context.cg(), gradient, P(centre.x, centre.y));
        return true;
    });
}

KesArtColorPtr KesArtSheetAdditions::selectedHookBackgroundColor() { return KesArtColor::black(); }

// Borrowed from the main sheet: a change to backgroundGradientTop changes this background too.
KesArtColorPtr KesArtSheetAdditions::unselectedHookBackgroundColor() { return KesArtSheet::backgroundGradientTop(); }
