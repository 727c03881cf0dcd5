#pragma once
// What triggers an event: a pointer gesture on a layer, a key, a timer, the
// scene appearing, a notification from a symbol layer or a command from the
// enclosing symbol. Causes are immutable values with no value equality (each
// is equal only to itself), stored as objects of their own. Each kind is a
// subclass; the abstract classes refuse to be made.

#include "foundation/KesCoding.h"
#include "foundation/KesDuplicable.h"
#include "foundation/KesRedovovID.h"
#include "interaction/KesInteractionForward.h"
#include "model/KesLayerDiff.h"

#include <optional>

class KesScene;
class KesSceneDiff;

// The name of every scene's root layer, which the causes of the whole scene answer.
inline const QString KesSceneBackgroundLayerName = QStringLiteral("Scene Background");

class KesCause : public KesObject, public KesCodable, public KesDuplicable, public KesCosmosIdentity {
public:
    // The short name shown in menus and the inspector, and the sentence beside it.
    virtual QString title() const;
    virtual QString explanation() const;
    // The layer the cause watches; the causes of the whole scene answer its root layer.
    virtual std::optional<QString> layerName() const;
    // Whether the scene can hold an event with this cause.
    virtual bool isCompatibleWithScene(const KesScene &scene) const;
    // Whether the cause names the layer of that name (NO unless it watches a layer).
    virtual bool dependsOnObjectWithName(const std::optional<QString> &name) const;
    // The cause to keep once the scenes change as the diff describes (the
    // event holds the cause): the receiver unless the kind follows a layer;
    // nil when its layer is gone.
    virtual KesCausePtr updatingForSceneDiff(const KesSceneDiff &diff, const KesEvent &event) const;
    KesObjectPtr duplicate() const override;
    void encodeWithCoder(KesCoder &coder) const override;
    bool hasKesCosmosID() const override { return true; }
    QString description() const override;

    KesCausePtr duplicateCause() const { return std::static_pointer_cast<const KesCause>(duplicate()); }

protected:
    KesCausePtr selfCause() const { return std::static_pointer_cast<const KesCause>(self()); }
};

// Causes watching a layer of the event's scene (pointer and notification causes).
class KesCauseWithLayerReference : public KesLayerNameReferring {
};

// Causes the simulator matches against what arrives while the prototype plays
// (command and notification causes).
class KesCauseWithSimulatorEquality {
public:
    virtual ~KesCauseWithSimulatorEquality() = default;
    virtual bool isEqualForSimulationTo(const KesCause &other) const = 0;
};
