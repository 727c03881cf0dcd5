#pragma once
// The editor an event card embeds for a notification sent to the enclosing
// symbol: the notification's name, typed into a name field or chosen from
// the notifications the event's scenes send (the icon and the label open
// that menu). Every change goes to the delegate, the card; the editor never
// changes the event. It holds the event weakly, as the card holds it.

#include "controls/buttons/KesClickableImageView.h"
#include "controls/text/KesNameTextField.h"
#include "inspector/KesInspectorAttributeLabel.h"
#include "interaction/KesEvent.h"
#include "platform/ui/KesPlatformView.h"

#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <memory>

class KesEffectNotification;
class KesEffectNotificationEditor;
class QMenu;

class KesEffectNotificationEditorDelegate {
public:
    virtual ~KesEffectNotificationEditorDelegate();
    virtual void notificationEditorDidChangeNotification(KesEffectNotificationEditor *editor, const QString &notification) = 0;
    virtual QStringList notificationsForNotificationEditor(KesEffectNotificationEditor *editor) = 0;
};

class KesEffectNotificationEditor final : public KesPlatformView {
public:
    static constexpr double height = 53;

    KesEffectNotificationEditor(const KesEventPtr &event, KesEffectNotificationEditorDelegate *delegate, const cg::Rect &frame,
                                QWidget *parent = nullptr);
    ~KesEffectNotificationEditor() override;
    bool isFlipped() const override { return true; }

    void setEvent(const KesEventPtr &event);
    // The widget's own event handler stays reachable beside the edited event.
    using KesPlatformView::event;
    KesEventPtr event() const { return m_event.lock(); }
    const KesEffectNotification *effect() const;

    KesNameTextField *notificationTextView() const { return m_notificationTextView; }
    KesInspectorAttributeLabel *label() const { return m_label; }
    KesClickableImageView *iconView() const { return m_iconView; }

    // The notifications, popped up over the field.
    void showNotificationMenu();

private:
    class Parts;

    std::weak_ptr<const KesEvent> m_event;
    KesEffectNotificationEditorDelegate *m_delegate = nullptr;
    QPointer<KesNameTextField> m_notificationTextView;
    QPointer<KesInspectorAttributeLabel> m_label;
    QPointer<KesClickableImageView> m_iconView;
    QPointer<QMenu> m_notificationMenu;
    std::shared_ptr<Parts> m_parts;
};
