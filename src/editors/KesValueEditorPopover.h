#pragma once
// The popover in which the timeline and driver views edit one keyframe
// value, the driver's current value or the playhead time. It holds a
// universal editor as its content and passes the editor's reports to its
// own delegate, with the editor's tracking flag; it never changes the model.
// Made semitransient and dark by valueEditorPopover, its editor's delegate,
// and registered for its own did-show notice: it then takes the key window
// and the keyboard, and the first key typed goes to the editor's
// first-responder view (a text field gets the key itself, another view only
// the focus; without one the key is dropped). Owners set the value before
// they show it, then become its delegate. Main thread only.

#include "editors/KesValueProviderEditor.h"

#include "animation/KesAttributeKind.h"
#include "platform/ui/KesPlatformPopover.h"

class KesUniversalValueProviderEditor;
class KesValueEditorPopover;

class KesValueEditorPopoverDelegate : public KesPlatformPopoverDelegate {
public:
    ~KesValueEditorPopoverDelegate() override;
    virtual void popoverDidChangeValueProvider(KesValueEditorPopover *popover, const KesValueProviderPtr &provider, bool tracking) = 0;
    virtual void popoverDidUpdateSelectedGradientStop(KesValueEditorPopover *popover, std::size_t index) = 0;
};

class KesValueEditorPopover final : public KesPlatformPopover, public KesValueProviderEditorDelegate, public KesGradientEditorDelegate {
public:
    // A new popover, ready for a value.
    static std::shared_ptr<KesValueEditorPopover> valueEditorPopover();
    ~KesValueEditorPopover() override;

    std::shared_ptr<KesUniversalValueProviderEditor> universalEditor() const;
    std::shared_ptr<KesValueEditorPopoverDelegate> delegate() const;
    void setDelegate(const std::shared_ptr<KesValueEditorPopoverDelegate> &delegate) { KesPlatformPopover::setDelegate(delegate); }

    // Passed unchanged to the universal editor.
    void setValueProvider(const KesValueProviderPtr &provider, bool allowOverrides, KesAttributeKind kind, const KesContextPtr &context);

    // The did-show notice: the content's window becomes key, the popover its first responder.
    void valueEditorPopoverDidShow();
    void keyDown(QKeyEvent *event) override;

    void valueProviderEditorDidUpdateProvider(KesValueProviderEditor *editor, const KesValueProviderPtr &provider) override;
    void didUpdateSelectedGradientStop(std::size_t index) override;

private:
    KesValueEditorPopover() = default;
};
