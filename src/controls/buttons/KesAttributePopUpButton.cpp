/*
 * Draws an inspector attribute as caption, triangle, optional image and value, and opens its menu
 * on a press. Hover and title state come from KesButton, the caption and its kerning are kept
 * here. The title rectangle is the common anchor: the value is laid out from it and the menu is
 * positioned by it, so moving it moves both.
 */
#include "controls/buttons/KesAttributePopUpButton.h"

#include "artwork/KesArtContext.h"
#include "artwork/KesArtSheet.h"
#include "artwork/KesInspectorArtSheet.h"
#include "platform/core/KesAssert.h"
#include "platform/graphics/CGContext.h"
#include "platform/ui/KesMenuItems.h"
#include "platform/ui/NSEvent+KestorAdditions.h"

#include <cmath>
#include <limits>

KesAttributePopUpButton::KesAttributePopUpButton(QWidget *parent) : KesButton(parent) {}
KesAttributePopUpButton::~KesAttributePopUpButton() = default;

void KesAttributePopUpButton::setLabel(std::optional<QString> label)
{
    // A missing label and an empty one compare as different, so going from one to the other
    // repaints.
    if (label == m_label) return;
    m_label = std::move(label);
    setNeedsDisplay();
}

void KesAttributePopUpButton::setKerning(double kerning)
{
    if (kerning == m_kerning) return;
    m_kerning = kerning;
    setNeedsDisplay();
}

ct::AttributedString KesAttributePopUpButton::attributedLabel() const
{
    KES_ASSERT_TEXT(m_label.has_value(), "self.label != nil", "self.label must not be nil");
    const KesArtColorPtr color = mouseOver() ? KesInspectorArtSheet::accentColor() : KesInspectorArtSheet::p_two();
    ct::AttributedString label(*m_label, KesArtSheet::inspectorLabelFont(), color->rgba());
    label.addKern(m_kerning);
    return label;
}

double KesAttributePopUpButton::labelWidth()
{
    const cg::Rect b = bounds();
    return ct::AttributedStringBoundingSize(attributedLabel(), b.width(), b.height()).width;
}

cg::Rect KesAttributePopUpButton::titleRect() const { return cg::Rect(5, 11, bounds().width() - 10, 19); }

namespace {
const cg::Rect kesAttributeImageRect(5, 13.5, 16, 16);
} // namespace

cg::Rect KesAttributePopUpButton::valueRect() const
{
    cg::Rect r = titleRect();
    if (image()) {
        // The image ends at 5 + 16 = 21, so the value starts at x = 24 instead of 5.
        r.origin.x = kesAttributeImageRect.maxX() + 3;
        r.size.width -= 13;
    }
    return r;
}

void KesAttributePopUpButton::drawRect(cg::Context &context, const cg::Rect &)
{
    // A button edits no text, so it never has a field editor to be focused through.
    const bool focused = false;
    context.saveGState();
    // One layer at that opacity: the artwork's shadows set the context's alpha of their own.
    context.setAlpha(enabledAlpha());
    context.beginTransparencyLayer();
    KesArtContext art(context, isFlipped());
    const cg::Rect b = bounds();
    KesInspectorArtSheet::drawAttribute(art, b, QString(), QString(), mouseOver() || focused, mouseOver());
    // The caption starts at x = 5, so adding 7 to its width leaves a gap of at least 2, and
    // rounding up puts the triangle on a whole unit: a width of 40.3 ends at 45.3 and places the
    // triangle at 48.
    KesInspectorArtSheet::drawTriangle(art, cg::Rect(std::ceil(labelWidth() + 7), 5, 7, 7), mouseOver());
    if (m_label) ct::AttributedStringDrawInRect(context, attributedLabel(), cg::Rect(5, 0, b.width() - 5, b.height()), isFlipped());
    if (const ns::ImagePtr &picture = image())
        picture->drawInRect(context, kesAttributeImageRect, cg::Rect(), ns::CompositingOperation::SourceOver, 1.0);
    const cg::Rect r = valueRect();
    ct::AttributedString title = attributedTitle();
    // The title's own paragraph style is taken over and only its line breaking changed, so its
    // other settings, such as alignment, survive.
    ct::ParagraphStyle paragraph = title.paragraphStyle();
    paragraph.lineBreakMode = ct::LineBreakMode::TruncatingTail;
    title.addParagraphStyle(paragraph);
    ct::AttributedStringDrawInRect(context, title, r, isFlipped());
    context.endTransparencyLayer();
    context.restoreGState();
}

void KesAttributePopUpButton::mouseDown(const KesPlatformEvent &event)
{
    // Presses on a disabled button or outside the view are left to the base class and open no menu
    // from here.
    if (!isEnabled() || !KesEventIsMouseInView(event, this)) {
        KesButton::mouseDown(event);
        return;
    }
    QMenu *menu = readingMenu();
    if (!menu) return;
    // An item inside a submenu has no row in the top menu to line up with, so its heading item
    // stands in for it. With nothing selected the item stays null.
    QAction *item = selectedItemInMenu(menu);
    if (item)
        if (QAction *heading = KesMenuItemParentItem(*item)) item = heading;
    setFocus(Qt::MouseFocusReason);
    // The title rectangle begins at (5, 11), so the menu is placed at (-16, 14) in the button's
    // coordinates.
    const cg::Rect t = titleRect();
    KesPopUpMenuPositioningItem(*menu, item, cg::Point(t.minX() - 21, t.minY() + 3), *this);
}

// With no menu returned, KesButton::contextMenuEvent ignores the event and Qt offers it to the
// parent widget.
QMenu *KesAttributePopUpButton::menuForEvent(const KesPlatformEvent &) { return nullptr; }
