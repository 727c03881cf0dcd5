#pragma once
// What a Symbol layer shows: a reference to another scene of the document by
// name, how that scene is placed in the layer's bounds, and the values this
// instance gives to the scene's parameters (one attribute per parameter, the
// defaults among them still following the scene's own values). Both classes
// are immutable; references and symbols have no value equality.

#include "animation/KesAttribute.h"
#include "foundation/KesCoding.h"
#include "foundation/KesDuplicable.h"
#include "foundation/KesRedovovID.h"
#include "foundation/KesValidator.h"
#include "platform/geometry/CATransform3D.h"
#include "styles/KesAttributeContainer.h"

#include <optional>
#include <vector>

namespace ns { class Dictionary; }
class KesParameterSceneLookup;

class KesSymbolSceneReference;
class KesSymbol;
using KesSymbolSceneReferencePtr = std::shared_ptr<const KesSymbolSceneReference>;
using KesSymbolPtr = std::shared_ptr<const KesSymbol>;

enum KesSymbolContentMode : std::int64_t {
    KesSymbolContentMode_Center = 0,
    KesSymbolContentMode_AspectFit = 2,
    KesSymbolContentMode_AspectFill = 3,
    KesSymbolContentMode_Resize = 4,
};

// The functions take a mode as stored: the four values above, or any other
// number, which fails the enumeration check.
// "Center", "AspectFit", "AspectFill", "Resize".
QString KesSymbolContentModeGetDescription(std::int64_t mode);
// Where, in the symbol layer's coordinates, a scene of that size is drawn
// inside the layer's bounds: the bounds themselves for Resize, else the
// scene's rectangle unscaled, fitted or filled and centred. Any other mode
// fails the enumeration check.
cg::Rect KesSymbolContentModeGetRenderingRect(std::int64_t mode, cg::Size sceneSize, cg::Rect bounds);
// Maps the scene's coordinates into the layer: scaled to the rendering
// rectangle, then centred by the difference of the sizes (origins play no part).
ca::Transform3D KesSymbolContentModeGetTransform(std::int64_t mode, cg::Size sceneSize, cg::Rect bounds);

// The name of the shown scene, absent in the empty reference. Stored inline.
class KesSymbolSceneReference final : public KesObject, public KesCodable, public KesDuplicable, public KesAttributeContainer {
public:
    explicit KesSymbolSceneReference(std::optional<QString> sceneName) : m_sceneName(std::move(sceneName)) {}
    static KesSymbolSceneReferencePtr symbolSceneReferenceWithSceneName(const std::optional<QString> &sceneName);
    static KesSymbolSceneReferencePtr emptyReference();

    const std::optional<QString> &sceneName() const { return m_sceneName; }

    KesSymbolSceneReferencePtr clone() const { return symbolSceneReferenceWithSceneName(m_sceneName); }
    KesObjectPtr duplicate() const override { return clone(); }
    // "symbolSceneName": the scene name (nothing for the empty reference).
    std::vector<KesAttributePtr> attributes() const override;
    KesObjectPtr attributeValueForName(const QString &name) const override;
    // A new reference when "symbolSceneName" holds another name (a string, asserted).
    KesSymbolSceneReferencePtr changingAttributes(const ns::Dictionary &changes) const;

    void encodeWithCoder(KesCoder &coder) const override;
    static KesObjectPtr initWithCoder(KesDecoder &decoder);
    QString className() const override { return QStringLiteral("KesSymbolSceneReference"); }

private:
    KesSymbolSceneReferencePtr me() const { return std::static_pointer_cast<const KesSymbolSceneReference>(self()); }
    KesObjectPtr nameObject() const;

    std::optional<QString> m_sceneName;
};

class KesSymbol final : public KesObject,
                        public KesCodable,
                        public KesDuplicable,
                        public KesAttributeContainer,
                        public KesValidable,
                        public KesCosmosIdentity {
public:
    struct Parts {
        KesSymbolSceneReferencePtr sceneReference;
        std::int64_t contentMode = KesSymbolContentMode_Center;
        std::vector<KesAttributePtr> arguments;
        // Members of arguments (the same objects), in the order they were added.
        std::vector<KesAttributePtr> defaultArguments;
    };

    // Asserts that every default argument is one of the arguments.
    explicit KesSymbol(Parts parts);
    static KesSymbolPtr symbolWithSceneReference(const KesSymbolSceneReferencePtr &sceneReference, std::int64_t contentMode,
                                                 std::vector<KesAttributePtr> arguments, std::vector<KesAttributePtr> defaultArguments);
    // The empty reference, AspectFit, no arguments.
    static KesSymbolPtr defaultSymbol();
    static KesSymbolPtr emptySymbol() { return defaultSymbol(); }
    static KesObjectPtr defaultValueForKey(const QString &key, long version);

    const KesSymbolSceneReferencePtr &sceneReference() const { return m_parts.sceneReference; }
    std::int64_t contentMode() const { return m_parts.contentMode; }
    const std::vector<KesAttributePtr> &arguments() const { return m_parts.arguments; }
    const std::vector<KesAttributePtr> &defaultArguments() const { return m_parts.defaultArguments; }
    std::optional<QString> sceneName() const;
    bool shouldPlayAnimations() const { return true; }
    bool allowsInteraction() const { return true; }
    KesAttributePtr argumentWithName(const QString &name) const;
    bool isDefaultArgument(const KesAttribute *argument) const;

    KesSymbolPtr clone() const { return std::make_shared<const KesSymbol>(m_parts); }
    KesObjectPtr duplicate() const override;
    std::vector<KesAttributePtr> attributes() const override;
    KesObjectPtr attributeValueForName(const QString &name) const override;
    KesSymbolPtr changingAttributes(const ns::Dictionary &changes) const;
    KesSymbolPtr replacingSceneReference(const KesSymbolSceneReferencePtr &sceneReference) const;
    KesSymbolPtr replacingSceneName(const std::optional<QString> &sceneName) const;
    KesSymbolPtr replacingArguments(std::vector<KesAttributePtr> arguments, std::vector<KesAttributePtr> defaultArguments) const;
    KesSymbolPtr replacingContentMode(std::int64_t contentMode) const;
    KesSymbolPtr replacingObjectsByTransitiveMapping(const KesTransitiveMapping &mapping, const KesTransitivePrune &prune) const;
    // A reference, in the root namespace, to the shown scene's name.
    void validateUsingValidator(KesValidator &validator) const override;
    // Asserts that the defaults are among the arguments, that the shown scene
    // exists in the context's model, that no two arguments share a name, and
    // that the argument names are exactly those of the scene's parameters.
    void assertValidityInContext(const KesParameterSceneLookup &context) const;

    bool hasKesCosmosID() const override { return true; }
    void encodeWithCoder(KesCoder &coder) const override;
    static KesObjectPtr initWithCoder(KesDecoder &decoder);
    QString className() const override { return QStringLiteral("KesSymbol"); }
    QString description() const override;

private:
    KesSymbolPtr me() const { return std::static_pointer_cast<const KesSymbol>(self()); }

    Parts m_parts;
};
