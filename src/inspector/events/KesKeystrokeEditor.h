#pragma once
// The keystroke recorder of a key event's card. Clicked, it takes the
// keyboard focus and pulses in the record colour; the next key (with any
// modifiers held), or modifiers alone once the last is released, become the
// stored keystroke, shown as glyphs on a cap that grows leftwards from the
// view's right edge. Then it tells its delegate and hands the focus to its
// superview. A combination the menus would take (Ctrl+K) comes through the
// key equivalent and never reaches the menus while recording. A focus lost
// any other way (a click elsewhere) keeps the last keystroke unreported.

#include "platform/layers/CALayer.h"
#include "platform/ui/KesPlatformView.h"

#include <memory>

class KesKeystrokeEditor;
class KesViewLayerHost;

class KesKeystrokeEditorDelegate {
public:
    virtual ~KesKeystrokeEditorDelegate();
    // Reads storedKey and storedModifierKeys.
    virtual void keystrokeHasChanged(KesKeystrokeEditor *editor) = 0;
};

class KesKeystrokeEditor final : public KesPlatformView {
public:
    // Shift, control, option and command.
    static constexpr std::uint64_t modifierMask = 0x1E0000;
    static constexpr int trackingTag = 0x6b65;

    explicit KesKeystrokeEditor(QWidget *parent = nullptr);
    ~KesKeystrokeEditor() override;

    // Builds the cap and its text once, in the unfocused colours.
    void awakeFromNib();

    char16_t storedKey() const { return m_storedKey; }
    void setStoredKey(char16_t key);
    std::uint64_t storedModifierKeys() const { return m_storedModifierKeys; }
    void setStoredModifierKeys(std::uint64_t modifiers);
    // The cause's values, at every refresh of the card.
    void updateKey(char16_t key, std::uint64_t modifiers);

    // Held weakly: the card owns the recorder.
    KesKeystrokeEditorDelegate *delegate() const { return m_delegate; }
    void setDelegate(KesKeystrokeEditorDelegate *delegate) { m_delegate = delegate; }

    // Whether it has the focus (records).
    bool isRecording() const { return m_isFirstResponder; }
    bool acceptsFirstResponder() const { return true; }
    bool becomeFirstResponder();
    bool resignFirstResponder();

    void keyDown(const KesPlatformEvent &event) override;
    void keyUp(const KesPlatformEvent &event) override;
    void flagsChanged(const KesPlatformEvent &event) override;
    bool performKeyEquivalent(const KesPlatformEvent &event) override;

    // The cap and its text (null before awakeFromNib).
    const ca::LayerRef &background() const { return m_background; }
    const ca::TextLayerRef &text() const { return m_text; }
    // Replaces the hover area and hovers by where the pointer is now.
    void updateTrackingAreas();

protected:
    void mouseEntered(const KesPlatformEvent &event, int trackingTag) override;
    void mouseExited(const KesPlatformEvent &event, int trackingTag) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void updateLayers();
    // Tells the delegate and ends the recording.
    void finishRecording();

    char16_t m_storedKey = 0;
    std::uint64_t m_storedModifierKeys = 0;
    char16_t m_pressedKey = 0;
    std::uint64_t m_previousModifierKeys = 0;
    bool m_isFirstResponder = false;
    KesKeystrokeEditorDelegate *m_delegate = nullptr;
    std::unique_ptr<KesViewLayerHost> m_host;
    ca::LayerRef m_background;
    ca::TextLayerRef m_text;
};
