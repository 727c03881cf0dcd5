#pragma once
// One attribute of one layer of a symbol scene exposed under a name, so that
// every Symbol layer showing the scene can give it a value of its own (an
// argument). Arguments are tied to parameters by name: an argument's name is
// a prefix telling the exposed value's type, then the parameter's name.
// Parameters are immutable values written inline in their scene; a target is
// the mutable (layer name, attribute name) pair that renames are carried by.
//
// Parameter names hold no underscore when this system makes them, but older
// or edited documents may carry one; an argument name is therefore split at
// its first two underscores only, and everything after them is the name.

#include "animation/KesAttribute.h"
#include "foundation/KesCoding.h"
#include "foundation/KesDuplicable.h"
#include "model/KesParameterScene.h"

#include <mutex>
#include <optional>
#include <unordered_map>
#include <unordered_set>

class KesMenuItem;
class KesParameterLayerNavigator;
class KesParameterSceneNavigator;
class KesParameterTarget;
using KesMenuItemPtr = std::shared_ptr<const KesMenuItem>;
using KesParameterTargetPtr = std::shared_ptr<KesParameterTarget>;

// What the names of a Symbol layer's arguments begin with.
inline constexpr char KesAttributeArgumentPrefix[] = "argument_";

// The command numbers the parameter menus send (the editor's command table
// holds the same numbers; the model cannot see it).
enum KesParameterCommand : long {
    KesParameterCommand_Hover = 10,
    KesParameterCommand_AddParameter = 230,
    KesParameterCommand_ReplaceParameter = 232,
};

class KesParameter : public KesObject, public KesCodable, public KesDuplicable {
public:
    struct Parts {
        std::optional<QString> name;
        std::optional<QString> layerName;
        std::optional<QString> attributeName;
    };

    explicit KesParameter(Parts parts) : m_parts(std::move(parts)) {}
    static KesParameterPtr parameterWithLayerName(const std::optional<QString> &layerName, const std::optional<QString> &attributeName,
                                                  const std::optional<QString> &name);

    // Absent only in a parameter read from a stored object that lacks the key.
    const std::optional<QString> &name() const { return m_parts.name; }
    const std::optional<QString> &layerName() const { return m_parts.layerName; }
    const std::optional<QString> &attributeName() const { return m_parts.attributeName; }

    // Always of the base class, equal to the receiver.
    KesObjectPtr duplicate() const override;
    // The receiver when the string equals the current one.
    KesParameterPtr replacingName(const QString &name) const;
    KesParameterPtr replacingLayerName(const QString &layerName) const;

    // The scene's layer of layerName, then its attribute of attributeName; nullptr when either is missing.
    KesAttributePtr attributeInScene(const KesParameterScene &scene) const;
    // The argument name for the exposed attribute's type; nothing when the attribute is missing.
    std::optional<QString> argumentNameInScene(const KesParameterScene &scene) const;
    KesParameterTargetPtr target() const;

    // ---- argument names
    // The prefix of the type followed by the name; nothing for a type without a prefix.
    static std::optional<QString> argumentNameFromParameterName(const QString &name, long type);
    // The parts after the first two underscores (asserted to exist, after the "argument_" prefix);
    // the type of the prefix made of the first two parts (0 when none) goes to type.
    static QString parameterNameAndType(long *type, const QString &argumentName);
    static QString parameterNameFromArgumentName(const QString &argumentName) { return parameterNameAndType(nullptr, argumentName); }
    static long typeFromArgumentName(const QString &argumentName);
    // Whether the name has the form the two above split without failing:
    // the "argument_" prefix and at least two underscores.
    static bool isWellFormedArgumentName(const QString &argumentName);
    static const std::unordered_map<QString, long> &typesByPrefixes();
    static const std::unordered_map<long, QString> &prefixesByTypes();

    // ---- menus of attributes to expose (defined with the menus)
    using AttributeNamesByLayerName = std::unordered_map<QString, std::unordered_set<QString>>;
    static std::vector<KesMenuItemPtr> menuItemsForAvailableParametersForSceneNavigator(const KesParameterSceneNavigator &navigator,
                                                                                       const KesParameterPtr &replacedParameter = nullptr);
    static std::vector<KesMenuItemPtr> menuItemsForAvailableParametersForLayer(const KesParameterLayerNavigator &navigator,
                                                                              const KesParameterPtr &replacedParameter = nullptr);
    // excludedNames may be nullptr (nothing excluded).
    static std::vector<KesMenuItemPtr> menuItemsForAvailableParametersForLayer(const KesLayer &layer, const std::unordered_set<QString> *excludedNames,
                                                                              const KesParameterPtr &replacedParameter);
    static AttributeNamesByLayerName usedAttributesByLayerNameInScene(const KesParameterSceneNavigator &navigator);

    // Exactly the same class and the three strings equal.
    bool isEqual(const KesObject *other) const override;
    KesHashValue hash() const override;
    void encodeWithCoder(KesCoder &coder) const override;
    static KesObjectPtr initWithCoder(KesDecoder &decoder);
    QString className() const override { return QStringLiteral("KesParameter"); }
    QString description() const override;

private:
    KesParameterPtr me() const { return std::static_pointer_cast<const KesParameter>(self()); }

    Parts m_parts;
};

// The layer and attribute a parameter points to, as renames carry them; the one mutable object here.
class KesParameterTarget : public KesObject {
public:
    KesParameterTarget(const std::optional<QString> &layerName, const std::optional<QString> &attributeName);
    static KesParameterTargetPtr targetWithLayerName(const std::optional<QString> &layerName, const std::optional<QString> &attributeName);

    std::optional<QString> layerName() const;
    void setLayerName(const std::optional<QString> &layerName);
    std::optional<QString> attributeName() const;
    void setAttributeName(const std::optional<QString> &attributeName);

    // A new target of the receiver's class with the same names (never the receiver).
    virtual KesParameterTargetPtr copy() const;
    // Always a new target.
    KesParameterTargetPtr targetByChangingLayerName(const std::optional<QString> &layerName) const;
    // The type of the scene's attribute the target names; 0 when the layer or attribute is missing.
    long typeInScene(const KesParameterScene &scene) const;

    // Of the receiver's class or a subclass, and both names equal.
    bool isEqual(const KesObject *other) const override;
    // The same for every target, so hashed collections compare targets by equality alone.
    KesHashValue hash() const override { return 0; }
    QString className() const override { return QStringLiteral("KesParameterTarget"); }
    QString description() const override;

private:
    mutable std::mutex m_mutex;
    std::optional<QString> m_layerName;
    std::optional<QString> m_attributeName;
};
