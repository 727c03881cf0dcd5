#pragma once
// An outer shadow of a Sketch style and the model's shadow container made of
// it: half the blur radius (Sketch measures the whole spread of the blur),
// the spread dropped with a warning. Only records of the class's own
// JSONClassName are accepted, so outer and inner shadows never mix.

#include "sketch/SketchForward.h"

#include "styles/KesShadowContainer.h"

class SketchShadow {
public:
    static SketchShadowPtr newWithJSON(const KesObjectPtr &json, SketchImporter &importer, SketchErrorPtr *error);
    static QString JSONClassName() { return QStringLiteral("shadow"); }
    virtual ~SketchShadow() = default;

    double blurRadius = 0;
    SketchColorPtr color;
    SketchGraphicsContextSettingsPtr contextSettings;
    QString do_objectID;
    bool isEnabled = false;
    double offsetX = 0;
    double offsetY = 0;
    double spread = 0;

    KesShadowContainerPtr KesShadowContainerWithAttributePrefix(const QString &prefix, SketchImporter &importer) const;

protected:
    // Reads the keys into the record, with the record's own class names.
    static bool read(SketchShadow &shadow, const KesObjectPtr &json, const QString &className, const QString &jsonClassName, SketchImporter &importer,
                     SketchErrorPtr *error);
};
