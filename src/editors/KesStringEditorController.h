#pragma once
// The editor of a text in a multi-line text view (KesInspectorTextView).
// Typing reports nothing; each time the edit ends (the view gives up the
// focus, or Return), a new KesString of the view's text is reported, even
// when the text did not change. It never tracks. The text view takes the
// focus when the view is shown and is the view that takes the keyboard.

#include "editors/KesValueEditorController.h"

#include "controls/text/KesInspectorTextViewRoles.h"

class KesInspectorTextView;

class KesStringEditorController final : public KesValueEditorController, public KesInspectorTextViewChangeDelegate {
public:
    static std::shared_ptr<KesStringEditorController> make();
    ~KesStringEditorController() override;

    long valueType() const override { return KesTypeString; }
    bool isTracking() const override { return false; }
    QWidget *firstResponderView() override;

    // Typing: nothing is reported.
    void textDidChange() {}
    // The end of an edit.
    void textDidEndEditing();
    void didChangeValueOfInspectorTextView(KesInspectorTextView *textView) override;
    void updateEditorsForValueProvider() override;

    KesInspectorTextView *textView();

protected:
    void buildControls(KesAnimatedContentView *root) override;
    void takeFocusWhenShown() override;
    const char *typeCondition() const override { return "valueProvider.type == KesTypeString"; }
    cg::Size initialViewSize() const override { return {200, 80}; }

private:
    KesStringEditorController() = default;
    QPointer<KesInspectorTextView> m_textView;
};
