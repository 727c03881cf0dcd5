#pragma once
// What the paint editor decides without a widget: the paint class a kind
// button selects, the conversion of a paint to another class that keeps what
// can be kept, and the whole new lists the editor reports for a kind change,
// a content edit and a fit-mode change. A colour is taken from the paint
// itself (that very colour), from another paint of the list (a duplicate),
// from the last colour edited in a gradient editor (a duplicate), else from
// the gradient the paint would become; a gradient from the paint itself,
// another paint of the list, a two-stop gradient of the paint's colour and
// its partner (tandemColorForUsageInGradient), else the default black to
// white. A conversion to a gradient keeps only the stops: the geometry is the
// target class's default. Content values are taken in the context, so an
// animated colour converts to its value at the context's time. The lists are
// never empty once shown; the editor asserts that, this unit takes them as
// given.

#include "styles/KesPaint.h"
#include "values/KesColor.h"
#include "values/KesGradient.h"

#include <vector>

// The paint class of each kind button, in the row's order. Video stands for
// both playback kinds. A paint of kind 0 (the plain base) is of none of them.
enum KesPaintClass : long {
    KesPaintClass_Color = 0,
    KesPaintClass_GradientAxial = 1,
    KesPaintClass_GradientRadial = 2,
    KesPaintClass_GradientAngular = 3,
    KesPaintClass_Image = 4,
    KesPaintClass_Video = 5,
};
inline constexpr long KesPaintClassCount = 6;

// "KesPaintColor", "KesPaintGradientAxial", … "KesPaintVideo".
QString KesPaintClassName(KesPaintClass paintClass);
// The class whose name it is, or -1.
long KesPaintClassFromName(const QString &name);
// The paint is an instance of the class or of a subclass of it.
bool KesPaintIsOfClass(const KesPaintPtr &paint, KesPaintClass paintClass);
// The button class a paint belongs to, or -1 for kind 0.
long KesPaintClassOfPaint(const KesPaintPtr &paint);

class KesPaintConversion {
public:
    // The edited paints (the first is the visible one), the context their
    // contents are evaluated in, the prefix of every paint made, and the last
    // colour edited in a gradient editor (nil when none).
    KesPaintConversion(std::vector<KesPaintPtr> paints, const KesEvaluationContext *context, QString attributePrefix,
                       KesColorPtr lastEditedColor = nullptr);

    // nil for no class given (a negative class); the paint itself for its own
    // class and for the video class when it is a video paint of either kind;
    // otherwise defaultPaintForClass.
    KesPaintPtr convertPaint(const KesPaintPtr &paint, long paintClass) const;
    // The class's default paint for the prefix, with the inspired colour or
    // gradient for the colour and gradient classes; a class outside the six
    // fails "Unsupported KesPaint class: %@".
    KesPaintPtr defaultPaintForClass(long paintClass, const KesPaintPtr &paint) const;
    KesColorPtr colorInspiredByPaint(const KesPaintPtr &paint) const;
    KesGradientPtr gradientInspiredByPaint(const KesPaintPtr &paint) const;
    // Same hue and alpha: white gives brightness 0.7, black 0.3, any other
    // colour saturation + 0.3 (clamped) and brightness ± 0.4.
    static KesColorPtr tandemColorForUsageInGradient(const KesColorPtr &color);

    // ---- the lists the editor reports
    // Every paint converted to the class, in order.
    std::vector<KesPaintPtr> paintsForKindChange(long paintClass) const;
    // Every paint given the visible paint's kind and the new content: an
    // animatable content is adjusted through its provider in the context (so
    // an animated content stays animated), a video content is a duplicate of
    // the new value. Asserts "self.visiblePaint.content.type == provider.type".
    std::vector<KesPaintPtr> paintsForContentEdit(const KesValueProviderPtr &provider) const;
    // Every paint an image paint with the fit mode (asserts "mode <= KesPaintFitMode_AspectFill").
    std::vector<KesPaintPtr> paintsForImageMode(long mode) const;
    // Every paint a video paint with the fit mode: video paints keep their
    // playback kind. Asserts the mode and "desiredVideoPaint != nil".
    std::vector<KesPaintPtr> paintsForVideoMode(long mode) const;

    const std::vector<KesPaintPtr> &paints() const { return m_paints; }
    KesPaintPtr visiblePaint() const { return m_paints.empty() ? nullptr : m_paints.front(); }

private:
    KesValuePtr contentValue(const KesPaintPtr &paint) const;
    // The first colour and the first gradient among the paints' contents,
    // looked for once: a kind change asks for them for every paint.
    void findListValues() const;

    std::vector<KesPaintPtr> m_paints;
    const KesEvaluationContext *m_context;
    QString m_attributePrefix;
    KesColorPtr m_lastEditedColor;
    mutable bool m_listValuesFound = false;
    mutable KesColorPtr m_firstListColor;
    mutable KesGradientPtr m_firstListGradient;
};
