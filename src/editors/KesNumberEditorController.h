#pragma once
// The editor of a number in one numeric field (KesTextField): typing, the
// arrow keys and dragging across the field each send the field's action,
// and each becomes a new KesNumber reported at once, continuous while the
// field tracks a drag. It shows the provider evaluated in the context, so a
// number the context replaces shows as replaced. The attribute's kind sets
// the field's step, range, digits, multiplier and suffix. The field takes
// the focus when the view is shown and is the view that takes the keyboard.

#include "editors/KesValueEditorController.h"

#include "animation/KesAttributeKind.h"

class KesTextField;

class KesNumberEditorController : public KesValueEditorController {
public:
    static std::shared_ptr<KesNumberEditorController> make();
    ~KesNumberEditorController() override;

    long valueType() const override { return KesTypeNumber; }
    bool isTracking() const override;
    QWidget *firstResponderView() override;

    // The kind reaches the field's settings.
    void setAttributeKind(KesAttributeKind kind);
    // The field's action.
    void textFieldDidChangeValue();
    void updateEditorsForValueProvider() override;

    KesTextField *textField();

protected:
    KesNumberEditorController();
    void buildControls(KesAnimatedContentView *root) override;
    void takeFocusWhenShown() override;
    const char *typeCondition() const override { return "valueProvider.type == KesTypeNumber"; }
    cg::Size initialViewSize() const override { return {96, 32}; }

private:
    QPointer<KesTextField> m_textField;
};

// The variant without the context's overrides: it shows only a provider that
// is itself a stored KesNumber, and leaves the field as it was for any other
// (a keyframed or reference provider). Made from the same layout.
class KesNumberEditorWithoutOverridesController final : public KesNumberEditorController {
public:
    static std::shared_ptr<KesNumberEditorWithoutOverridesController> make();
    void updateEditorsForValueProvider() override;

private:
    KesNumberEditorWithoutOverridesController() = default;
};
