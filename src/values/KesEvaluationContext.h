#pragma once
// What a value asks of the context it is evaluated in. The evaluation
// context (KesContext) implements it; values only read it, never build one.

class KesValueProvider;
class KesValue;
#include <memory>

enum KesRecordingMode : long {
    KesRecordingMode_Basic = 0,
    KesRecordingMode_Recording = 1,
};

class KesEvaluationContext {
public:
    virtual ~KesEvaluationContext() = default;
    // The value that overrides the provider in this context (symbol overrides,
    // transition mixes, simulation states), or nullptr when there is none.
    virtual std::shared_ptr<const KesValue> valueForProvider(const KesValueProvider *provider) const = 0;
    virtual KesRecordingMode recordingMode() const = 0;
    // 1 while the editor shows the driver mode, else 0.
    virtual long timelineMode() const = 0;
    // The current time, in seconds, of the scene that holds the provider.
    virtual double timeForClient(const KesValueProvider *client) const = 0;
};
