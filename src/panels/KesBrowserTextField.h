#pragma once
// The field a browser row is renamed in: shown over the row's name only
// while a rename is under way, widened over the eye, with the focus colour
// behind the text. Ending the edit with a changed text hands the typed name
// to the controller, which renames through the renamer; when the document
// stored another name (taken, or empty), a help tag says so. Escape, an
// unchanged text, or editing refused (the transition editor: a beep) send
// nothing.

#include "controls/text/KesNameTextField.h"

#include <functional>

class KesBrowserItem;
class KesBrowserController;

class KesBrowserTextField final : public KesNameTextField {
public:
    explicit KesBrowserTextField(QWidget *parent = nullptr);

    KesBrowserItem *item() const { return m_item; }
    bool isRenaming() const { return m_isRenaming; }
    const QString &lastStringValue() const { return m_lastStringValue; }

    // Starts renaming the item over the frame (the name's place, widened);
    // beeps and does nothing when the controller refuses.
    void beginRenaming(KesBrowserItem *item, KesBrowserController *controller, const cg::Rect &frame);
    // Called when the edit ended; `didEnd` runs after the rename was handed on.
    void setDidEnd(std::function<void()> didEnd) { m_didEnd = std::move(didEnd); }

    static QString notAvailableMessage(const QString &typed);
    // The help tag the last rename showed; empty when it showed none.
    const QString &shownToolTip() const { return m_shownToolTip; }

    // Return ends the edit and hands the name on; Escape ends it sending nothing.
    bool controlTextViewDoCommandBySelector(const char *selector) override;
    void abortEditing();

protected:
    void drawRect(cg::Context &context, const cg::Rect &dirtyRect) override;

private:
    class Ending;
    void renamingEnded();

    KesBrowserItem *m_item = nullptr;
    KesBrowserController *m_controller = nullptr;
    bool m_isRenaming = false;
    bool m_isAborting = false;
    QString m_lastStringValue;
    QString m_shownToolTip;
    std::shared_ptr<Ending> m_ending;
    std::function<void()> m_didEnd;
};
