#pragma once
// The toggle at the end of a layer row: the layer's eye, or its padlock when
// the layer is locked and visible or Alt (Option) is held, so that the same
// spot locks and unlocks whatever the layer's visibility. A visible layer
// shows its eye only while the pointer is inside the row, an unlocked layer
// its padlock likewise. A click tells the browser delegate the flipped value;
// the view changes none of its flags itself: they come back with the next
// cell update, once the command has run. While in a window the view follows
// Alt through one modifier-flags monitor of its own, so every row's toggle
// switches together wherever the pointer is.

#include "panels/core/KesBrowserEyeState.h"
#include "platform/ui/KesPlatformButton.h"

#include <memory>

class KesBrowserItem;
class KesBrowserEyeViewDelegate;

class KesBrowserEyeView final : public KesPlatformButton {
public:
    explicit KesBrowserEyeView(QWidget *parent = nullptr);
    ~KesBrowserEyeView() override;
    bool isFlipped() const override { return true; }

    KesBrowserItem *item() const { return m_item; }
    void setItem(KesBrowserItem *item) { m_item = item; }
    // Not owned: the controller outlives the rows it feeds.
    KesBrowserEyeViewDelegate *browserDelegate() const { return m_browserDelegate; }
    void setBrowserDelegate(KesBrowserEyeViewDelegate *delegate) { m_browserDelegate = delegate; }

    bool isItemHovered() const { return m_state.isItemHovered; }
    // Stored true only when the pointer is inside the row view (two levels
    // up), so a layer hovered on the canvas does not light up its toggle.
    void setIsItemHovered(bool hovered);
    bool isItemSelected() const { return m_isItemSelected; }
    void setIsItemSelected(bool selected);
    bool isItemVisible() const { return m_state.isItemVisible; }
    void setIsItemVisible(bool visible);
    bool isItemLocked() const { return m_state.isItemLocked; }
    void setIsItemLocked(bool locked);
    bool isOptionPressed() const { return m_state.isOptionPressed; }
    void setIsOptionPressed(bool pressed);

    bool displaysLock() const { return m_state.displaysLock(); }
    bool isIconVisible() const { return m_state.isIconVisible(); }
    // The modifier-flags monitor's token, held while the view is in a window.
    const std::shared_ptr<void> &modifierMonitor() const { return m_modifierMonitor; }

    // The click: the lock's or the visibility's new value to the delegate,
    // then the button's own action.
    bool sendActionTo(const QString &action, const std::shared_ptr<KesActionTarget> &target) override;

protected:
    void drawRect(cg::Context &context, const cg::Rect &dirtyRect) override;
    bool event(QEvent *event) override;

private:
    void stateDidChange();
    void updateModifierMonitor();
    // Whether the pointer lies inside the row view the toggle sits in.
    bool isPointerInsideRow() const;

    KesBrowserItem *m_item = nullptr;
    KesBrowserEyeViewDelegate *m_browserDelegate = nullptr;
    KesBrowserEyeState m_state;
    bool m_isItemSelected = false;
    std::shared_ptr<void> m_modifierMonitor;
};
