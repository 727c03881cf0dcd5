/*
 * Lays out, draws and opens a pop-up button. The rectangle functions work from the bounds, the
 * title and the image, and both drawing and menu placement read them, so overriding one moves the
 * picture and the menu together. Drawing puts frame, arrows, image and title into one transparency
 * layer. A press settles which item is selected, opens the menu at a point derived from the title
 * or image rectangle, and drops the highlight afterwards.
 */
#include "controls/buttons/KesPopUpButton.h"

#include "artwork/KesArtContext.h"
#include "artwork/KesArtSheet.h"
#include "artwork/KesInspectorArtSheet.h"
#include "foundation/KesGeometry2D.h"
#include "platform/color/CGColorSpace.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/NSImage+Bitmaps.h"
#include "platform/ui/KesMenuItems.h"
#include "platform/ui/NSMenu+KestorAdditions.h"

#include <QtWidgets/QMenu>
#include <cmath>

KesPopUpButton::KesPopUpButton(QWidget *parent) : KesButton(parent) {}
KesPopUpButton::~KesPopUpButton() = default;
KesPopUpButtonSmall::~KesPopUpButtonSmall() = default;

void KesPopUpButton::setArrowsOnRight(bool onRight)
{
    m_arrowsOnRight = onRight;
    setNeedsDisplay();
}

bool KesPopUpButton::selectionIsFontPreview()
{
    const QAction *item = selectedItem();
    return item && KesMenuItemTag(*item) == KesFontPreviewItemTag;
}

cg::Rect KesPopUpButton::arrowsRect() const
{
    const cg::Size a = arrowsSize();
    const double p = arrowXPadding();
    const cg::Rect b = bounds();
    // In bounds 100 by 22 with the default metrics, x is 100 - 11.5 - 9 = 79.5 on the right or
    // 11.5 on the left, and y is 3 + 0.5 = 3.5.
    const double x = m_arrowsOnRight ? b.width() - p - a.width : p;
    return cg::Rect(x, std::ceil((b.height() - a.height) * 0.5) + 0.5, a.width, a.height);
}

cg::Rect KesPopUpButton::imageRect() const
{
    if (!image()) return cg::Rect();
    cg::Rect r = KesCGRectCenteredSizeInRect(image()->size(), bounds());
    r.origin = KesCGPointFloor(r.origin);
    // Only the left position replaces the centred x; the floored y stays.
    if (imagePosition() == KesImagePosition::ImageLeft) r.origin.x = contentMargin();
    return r;
}

cg::Rect KesPopUpButton::titleRect()
{
    const ct::AttributedString title = attributedTitle();
    if (title.length() == 0) return cg::Rect();
    const double m = contentMargin();
    const cg::Rect b = bounds();
    const double w = b.width(), h = b.height();
    // The title is measured in the width left after both margins and the arrows: 100 - (20 + 9) =
    // 71 with the default metrics.
    const cg::Size size = ct::AttributedStringBoundingSize(title, w - (2 * m + arrowsSize().width), h);
    cg::Rect r(std::ceil(0.0), std::ceil((h - size.height) * 0.5 + 0), size.width, size.height);
    if (!selectionIsFontPreview() && image()) {
        // The title starts 4 points after the image: one 16 wide at margin 10 ends at 26, so the
        // title begins at 30. This branch comes first, so alignment is ignored beside an image.
        r.origin.x += imageRect().maxX() + 4;
        r.origin.y += titleYOffset();
    } else if (alignment() == KesTextAlignment::Center) {
        // A title 40 wide in a button 100 wide starts at 30 + 3 = 33.
        r.origin.x += (w - r.width()) * 0.5 + 3;
        r.origin.y += titleYOffset();
        r = r.integral();
    } else {
        const cg::Rect arrows = arrowsRect();
        // Arrows on the left push the title past their right edge: floor(11.5 + 9) = 20, plus
        // margin 10, gives 30. On the right they add nothing, and the title starts at 10.
        const double f = m_arrowsOnRight ? 0 : std::floor(arrows.minX() + arrows.width());
        r.origin.x += m + f;
        r.origin.y += titleYOffset();
    }
    return r;
}

ct::AttributedString KesPopUpButton::attributedTitle()
{
    // Differing values take precedence over hover and press for both font and colour.
    const bool lit = mouseOver() || isHighlighted();
    const ct::FontRef font = isMultiple() ? KesArtSheet::inspectorSectionFontItalic() : KesArtSheet::inspectorFont();
    const KesArtColorPtr color = isMultiple() ? KesInspectorArtSheet::multipleColor()
                                 : lit        ? KesInspectorArtSheet::accentColor()
                                              : KesInspectorArtSheet::sectionTextColor();
    // Asking for the title also changes the button's own font, which is why this and titleRect are
    // not const.
    setFont(font);
    return ct::AttributedString(title(), font, color->rgba());
}

void KesPopUpButton::drawRect(cg::Context &context, const cg::Rect &)
{
    context.saveGState();
    context.setAlpha(enabledAlpha());
    // The layer makes the alpha apply once to the finished picture, not to each overlapping piece,
    // and confines the image's destination-over blending to what this button has drawn.
    context.beginTransparencyLayer();
    const bool lit = isHighlighted() || mouseOver();
    KesArtContext art(context, isFlipped());
    // Without a border the frame is still drawn, but in a fully transparent colour.
    const KesArtColorPtr color = !isBordered() ? KesArtColor::colorWithRGBA(0, 0, 0, 0)
                                 : lit         ? KesInspectorArtSheet::accentColor()
                                               : KesInspectorArtSheet::primaryColor();
    KesInspectorArtSheet::drawInspectorPopUpButton(art, bounds(), color);
    drawArrowsWithFrame(context, bounds(), lit);
    drawInterior(context);
    context.endTransparencyLayer();
    context.restoreGState();
}

void KesPopUpButton::drawArrowsWithFrame(cg::Context &context, const cg::Rect &, bool)
{
    KesArtContext art(context, isFlipped());
    KesInspectorArtSheet::drawPopupArrow(art, arrowsRect(), isHighlighted() || mouseOver());
}

void KesPopUpButtonSmall::drawArrowsWithFrame(cg::Context &context, const cg::Rect &, bool)
{
    KesArtContext art(context, isFlipped());
    KesInspectorArtSheet::drawPopupArrowSmall(art, arrowsRect(), isHighlighted() || mouseOver());
}

void KesPopUpButton::drawInterior(cg::Context &context)
{
    context.saveGState();
    ns::ImagePtr picture = image();
    if (picture && !selectionIsFontPreview() && imagePosition() != KesImagePosition::NoImage) {
        // Only hovering tints the image; a press without hover leaves it as it is, although frame,
        // arrows and title light up.
        if (mouseOver()) {
            const cg::RGBA accent = KesInspectorArtSheet::accentColor()->rgba();
            picture = ns::ImageTintedWithColor(picture, cg::Color{nullptr, {accent.r, accent.g, accent.b}, accent.a});
        }
        // Behind what the frame and arrows drew, as the destination-over operation puts it.
        if (const cg::ImagePtr pixels = picture->CGImageForScale(std::max(1.0, backingScaleFactor()))) {
            // The inner save keeps the blend mode from reaching the title, which must be drawn
            // over the frame.
            context.saveGState();
            context.setBlendMode(cg::BlendMode::DestinationOver);
            context.drawImage(imageRect(), pixels);
            context.restoreGState();
        }
    }
    if (!title().isEmpty() && imagePosition() != KesImagePosition::ImageOverlaps) {
        const cg::Rect t = titleRect();
        // Text outside the measured rectangle is cut off; the outer restore ends the clip.
        context.clipToRect(t);
        ct::AttributedStringDrawInRect(context, attributedTitle(), t, isFlipped());
    }
    context.restoreGState();
}

QAction *KesPopUpButton::menuItemToSelectWhenOpeningPopUpMenuAndNoItemIsSelected()
{
    QMenu *menu = readingMenu();
    return menu ? KesMenuItemWithTitle(*menu, title()) : nullptr;
}

cg::Point KesPopUpButton::locationForOpeningWithItem(const QAction *item, QMenu &menu)
{
    const cg::Rect t = titleRect();
    const bool itemHasImage = item && KesMenuItemImage(*item);
    // The cases run from most to least specific. An item with an image never reaches the alignment
    // tests, even in a centred button.
    if (itemHasImage && imagePosition() == KesImagePosition::ImageOverlaps) {
        const cg::Rect i = imageRect();
        return cg::Point(i.minX() - 21, i.minY() + 22);
    }
    if (itemHasImage) return cg::Point(-11, t.minY() + 24);
    if (alignment() == KesTextAlignment::Center) {
        const double menuWidth = menu.sizeHint().width();
        // Half the difference between menu and title width centres the menu. With the title at 33,
        // 40 wide, and a menu 120 wide, x is 33 - 21 - (40 - 19) = -9.
        return cg::Point(t.minX() - 21 - ((menuWidth - t.width()) * 0.5 - 19), t.minY() + 20);
    }
    return cg::Point(t.minX() - 21, t.minY() + 17);
}

void KesPopUpButton::mouseDown(const KesPlatformEvent &)
{
    if (!isEnabled()) return;
    QMenu *menu = readingMenu();
    // Both early returns come before the highlight is set, so neither can leave it on.
    if (!menu) return;
    setHighlighted(true);
    QAction *item = selectedItemInMenu(menu);
    if (!item) {
        item = menuItemToSelectWhenOpeningPopUpMenuAndNoItemIsSelected();
        // The item is null when no title matches, and the menu is then opened without a
        // positioning item.
        KesMenuAdditions::selectOnlyItem(*menu, item);
    }
    // The button may be destroyed while its menu is open, so the highlight is cleared only if it
    // still exists.
    const QPointer<KesPopUpButton> alive(this);
    KesPopUpMenuPositioningItem(*menu, item, locationForOpeningWithItem(item, *menu), *this);
    if (alive) setHighlighted(false);
}
