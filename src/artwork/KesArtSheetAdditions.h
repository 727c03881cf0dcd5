#pragma once
// The main art sheet's additions that are not drawings at a design size: the
// inspector's fonts (each made on its first call and kept; a face the system
// lacks answers null and is tried again next time), the outline rows' text
// attributes, the rectangle that centres a string vertically in a box, the
// two resize cursors turned to any angle, the hue wheel image and the hook
// backgrounds; and the fingertip touch cursor at rest and pressed with its
// two images (made once). `KesArtSheet` offers them.

#include "artwork/KesArtCursor.h"
#include "platform/color/CGColorSpace.h"

#include <QtCore/QString>

#include <optional>

// Text attributes: a font, a foreground colour and a paragraph style.
struct KesArtTextAttributes {
    ct::FontRef font;
    KesArtColorPtr foregroundColor;
    ct::ParagraphStyle paragraphStyle;
};

class KesArtSheetAdditions {
public:
    // "AvenirNext-DemiBold" 12 and 11, "AvenirNext-Medium" 8 and 10, the
    // section font ("AvenirNext-DemiBold" 12, an object of its own) and its
    // italic ("Avenir-MediumOblique" 12).
    static ct::FontRef inspectorFont();
    static ct::FontRef inspectorFontSmaller();
    static ct::FontRef inspectorLabelFont();
    static ct::FontRef inspectorColorComponentsFont();
    static ct::FontRef inspectorSectionFont();
    static ct::FontRef inspectorSectionFontItalic();

    // New attributes on each call: the bold system font at the small size
    // (header) or the system font at the label size (row), `tL_Text`, left-aligned.
    static KesArtTextAttributes attributesForOutlineHeader();
    static KesArtTextAttributes attributesForOutlineRow();
    // (rect.x, rect.y + (rect.height − h) / 2, rect.width, h), h the string's
    // height measured in the rect's size (0 for no string).
    static cg::Rect rectForString(const std::optional<QString> &string, const KesArtTextAttributes &attributes, const cg::Rect &rect);

    // A 16 × 16 double arrow with a crossbar turned by the angle (degrees)
    // about (7, 7), hot spot (7, 7); a new cursor on each call. The black one
    // is drawn unflipped (a positive angle turns it counter-clockwise on
    // screen), the white one into a flipped image (clockwise). An angle that
    // is not a finite number draws as 0.
    static KesArtCursorPtr cursorResizeWithAngle(double angle);
    static KesArtCursorPtr cursorWhiteResizeWithAngle(double angle);

    // A new flipped image, diameter × diameter, of the hue circle about its
    // centre: red straight above it on screen, the hue growing clockwise,
    // every pixel of the square painted. The colour space must not be null.
    static KesArtImagePtr angularHueGradientImageWithDiameter(double diameter, const cg::ColorSpace *colorSpace);

    static KesArtColorPtr selectedHookBackgroundColor();
    static KesArtColorPtr unselectedHookBackgroundColor();

    // The touch disc centred on (2, −2) of the current coordinates; its
    // images (50 × 50, made once) put the centre at (24, 26).
    static void drawTouchCursor(KesArtContext &context);
    static void drawTouchCursorPressed(KesArtContext &context);
    static KesArtImagePtr imageOfTouchCursor();
    static KesArtImagePtr imageOfTouchCursorPressed();

    KesArtSheetAdditions() = delete;
};
