#pragma once
// The editor an event card embeds for a transition: one pop-up, labelled
// "TO SCENE", listing every scene but the event's own, with the current
// target on. A chosen scene goes to the delegate by name; the editor never
// changes the event itself. It holds the event weakly, as the card holds it.

#include "controls/buttons/KesAttributePopUpButton.h"
#include "interaction/KesEvent.h"
#include "platform/ui/KesMenuItems.h"
#include "platform/ui/KesPlatformView.h"

#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <memory>

class KesEffectTransitionEditorDelegate {
public:
    virtual ~KesEffectTransitionEditorDelegate();
    // Every scene of the document, in the document's order.
    virtual QStringList sceneNames() const = 0;
    virtual void newTargetSceneWasSet(const QString &sceneName) = 0;
};

class KesEffectTransitionEditor final : public KesPlatformView {
public:
    static constexpr double height = 48;

    KesEffectTransitionEditor(const KesEventPtr &event, KesEffectTransitionEditorDelegate *delegate, const cg::Rect &frame,
                              QWidget *parent = nullptr);
    ~KesEffectTransitionEditor() override;

    void setEvent(const KesEventPtr &event);
    // The widget's own event handler stays reachable beside the edited event.
    using KesPlatformView::event;
    KesEventPtr event() const { return m_event.lock(); }
    KesAttributePopUpButton *targetPopUpButton() const { return m_targetPopUpButton; }
    // Rebuilds the target menu from the delegate's scenes.
    void updateTargetMenu();

private:
    class MenuTarget;

    std::weak_ptr<const KesEvent> m_event;
    KesEffectTransitionEditorDelegate *m_delegate = nullptr;
    QPointer<KesAttributePopUpButton> m_targetPopUpButton;
    std::shared_ptr<MenuTarget> m_menuTarget;
    // What the target menu was last built of.
    bool m_hasBuiltMenu = false;
    QStringList m_menuTargets;
    QString m_menuCurrent;
};
