#pragma once
// How the text conversion measures: an automatic-width text's natural width
// (the widest of its lines, unwrapped), and the height of a text as one line
// in a width. The built-in one is the platform's text layout (HarfBuzz and
// FreeType through ct::): the face of the name through the substitution
// table, or the system face when none is installed. The importer holds one;
// tests hand it stand-ins.

#include <QtCore/QString>

#include <memory>

class SketchTextMeasurer {
public:
    // Sizes above this are not measured (nor those not above 0).
    static constexpr double largestSize = 4096;
    virtual ~SketchTextMeasurer() = default;
    virtual double naturalWidth(const QString &string, const QString &fontName, double fontSize) const = 0;
    virtual double lineHeight(const QString &string, const QString &fontName, double fontSize, double width) const = 0;
    // The platform's text layout, one for the process.
    static std::shared_ptr<const SketchTextMeasurer> builtIn();
};
