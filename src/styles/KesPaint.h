#pragma once
// A paint: how an area of a layer is painted (one colour, a gradient, an
// image or a video). Paints are immutable; every replacing or changing
// operation answers the receiver when nothing changes, otherwise a new paint.
// The attribute prefix ("fill_", "stroke_") begins every attribute name, and
// attributes go to the fill group when the prefix begins with "fill_", to the
// stroke group otherwise.

#include "styles/KesAttributeContainer.h"

#include "foundation/KesAxis.h"
#include "foundation/KesCoding.h"
#include "foundation/KesDuplicable.h"
#include "foundation/KesResourceContainer.h"
#include "values/KesValueProvider.h"

#include <optional>

class KesColor;
struct KesTextFillColor;
namespace cg { struct Rect; class Path; class Context; }
class KesGradient;
class KesGradientHandleNavigator;
class KesPaint;
using KesPaintPtr = std::shared_ptr<const KesPaint>;
namespace ns { class Dictionary; using DictionaryPtr = std::shared_ptr<const Dictionary>; }

enum KesPaintKind : std::int64_t {
    KesPaintKind_None = 0,
    KesPaintKind_Color = 1,
    KesPaintKind_Gradient = 2,
    KesPaintKind_Image = 3,
    KesPaintKind_Video = 4,
};

class KesPaint : public KesObject, public KesCodable, public KesDuplicable, public KesResourceContainer, public KesAttributeContainer {
public:
    static std::shared_ptr<const KesColor> defaultColor();
    static std::shared_ptr<const KesGradient> defaultGradient();
    // The colour paint's default.
    static KesPaintPtr defaultPaintWithAttributePrefix(const QString &prefix);

    const QString &attributePrefix() const { return m_attributePrefix; }
    // The prefix followed by the suffix.
    QString prefix(const QString &suffix) const { return m_attributePrefix + suffix; }
    // Fill group for a "fill_" prefix, stroke group otherwise.
    KesAttributeGroup attributeGroup() const;

    virtual KesPaintKind paintKind() const = 0;
    // The main value provider (colour, gradient, image or video).
    virtual KesValueProviderPtr content() const = 0;
    // A paint of the receiver's class and prefix with another main provider.
    virtual KesPaintPtr replacingContent(const KesValueProviderPtr &content) const = 0;
    virtual bool hasAnimatableContent() const { return true; }

    ns::MutableSetPtr allTransitiveResourcesWithMode(KesResourceSetMode mode) const override;
    KesObjectPtr objectReusingTransitiveResources(const ns::Set &resources) const override;
    virtual KesPaintPtr reusingTransitiveResources(const ns::Set &resources) const;

    // Copies sharing (clone) or renewing (duplicate) the providers' identities.
    virtual KesPaintPtr clone() const = 0;
    KesPaintPtr duplicatePaint() const { return std::static_pointer_cast<const KesPaint>(duplicate()); }
    // The receiver for an equal prefix, otherwise a duplicate under the new prefix.
    KesPaintPtr replacingAttributePrefix(const QString &prefix) const;

    std::vector<KesAttributePtr> attributes() const override { return {}; }
    KesObjectPtr attributeValueForName(const QString &name) const override { (void)name; return nullptr; }
    // The receiver when nothing changes, otherwise one clone with every change.
    virtual KesPaintPtr changingAttributes(const ns::Dictionary &changes) const { (void)changes; return selfPaint(); }
    virtual KesPaintPtr replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const;
    // The colour or pattern with which a text of these bounds is filled by
    // the paint, evaluated in the context. Each kind answers (a movie fills
    // text with its first frame); the base fails as an abstract method.
    virtual KesTextFillColor colorForFillingTextWithBounds(const cg::Rect &bounds, const KesEvaluationContext *context) const;
    // The layer browser's thumbnail: the outline painted into the graphic
    // context, and whether the picture is dark enough to need a light halo.
    // By default (video paints) nothing is drawn and no halo is asked.
    virtual void drawThumbnailWithPath(const cg::Path &path, cg::Context &graphicContext, const KesEvaluationContext *context) const;
    virtual bool needsMoreContrastWhenDrawInThumbnailInContext(const KesEvaluationContext *context) const;
    // The canvas handles that show the paint on a selected layer, made by the
    // installed KesGradientGizmoFactory for the fill or stroke of that prefix;
    // only gradients have any.
    virtual std::vector<KesObjectPtr> gizmosForLayerNavigator(const std::shared_ptr<const KesGradientHandleNavigator> &navigator,
                                                              const QString &attributePrefix) const
    {
        (void)navigator;
        (void)attributePrefix;
        return {};
    }
    // Names → values that mirror the paint when its layer flips about the axis.
    virtual ns::DictionaryPtr attributesForFlippingAboutAxis(KesAxis axis, const KesEvaluationContext *context) const;

    bool hasKesCosmosID() const override { return true; }
    void encodeWithCoder(KesCoder &coder) const override;
    QString className() const override { return QStringLiteral("KesPaint"); }
    QString description() const override;

    KesPaintPtr selfPaint() const { return std::static_pointer_cast<const KesPaint>(self()); }

protected:
    explicit KesPaint(QString attributePrefix);
    // A paint of the same class and fields under another prefix, providers renewed.
    virtual KesPaintPtr duplicateWithAttributePrefix(const QString &prefix) const = 0;
    // The stored prefix, or nil after decoder.fail(…).
    static std::optional<QString> decodeAttributePrefix(KesDecoder &decoder);
    // The provider stored under the key, of the given type; nil after decoder.fail(…).
    static KesValueProviderPtr decodeProvider(KesDecoder &decoder, const QString &key, KesType type);
    // Maps one provider field; nil when it stays.
    static KesValueProviderPtr mappedProvider(const KesValueProviderPtr &provider, const KesTransitiveMapping &mapping, const KesTransitivePrune &prune);

private:
    QString m_attributePrefix;
};
