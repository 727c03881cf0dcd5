#pragma once
// The icon buttons of the document window's toolbar: the creation tools,
// the Layers and History panel switches and the command buttons. The tool
// name picks the icon the tool artwork paints and decides how the button
// follows the editor's current tool.
//
// A status (0 to 4) gives the look:
//   0  a viewing tool (Select, Zoom) is current     1.0 enabled, 0.4 disabled
//   1  this button's tool is current                1.0 enabled, 0.4 disabled
//   2  another creation tool is current             0.4
//   3  a switch turned on                           1.0 enabled, 0.4 disabled
//   4  a switch turned off                          1.0 always
// Creation-tool buttons take 0, 1 or 2 from the window controller's tool
// notification; switches take 3 or 4 from their state; command buttons keep 0.
//
// The button's target is the window controller. It posts the tool
// notification with its KesActionTarget address as the object and {"tool":
// the tool's number} as the user info.

#include "platform/ui/KesPlatformButton.h"

#include <QtCore/QPointer>

class KesToolbarItem;
struct KesNotification;

// Posted by the window controller on every interface update.
extern const QString KesToolDidChangeNotification;

class KesToolbarButton : public KesPlatformButton {
public:
    explicit KesToolbarButton(QWidget *parent = nullptr);
    ~KesToolbarButton() override;

    // The window builder's button: the icon width is set, initialize waits
    // for awakeFromNib, once the builder has given the name and the target.
    static KesToolbarButton *fromBuilder(QWidget *parent = nullptr);
    void awakeFromNib();

    const QString &toolName() const { return m_toolName; }
    void setToolName(const QString &name);
    // The width of the icon's design frame: 44 for the wide icons, else 32
    // (set again on every draw).
    double iconWidth() const { return m_iconWidth; }

    KesToolbarItem *toolbarItem() const;
    // Stores the item and tells it the present status.
    void setToolbarItem(KesToolbarItem *item);

    int status() const { return m_status; }
    // An unchanged value does nothing; a new one reaches the toolbar item.
    void setStatus(int status);

    bool isCreationTool() const;
    bool isSwitch() const;
    // The opacity the status gives, enabled or not.
    double statusAlpha() const;

    // Layer-backed look, the switch's status from its state, the opacity,
    // then (for a button with a target that is not a switch) the tool
    // notifications of the target. Running it again renews the observation.
    void initialize();
    // Follows the current tool (creation-tool buttons only).
    void toolDidChange(const KesNotification &notification);
    // Moves the opacity to the status's over 0.2 s.
    void updateVisualState();

    void setEnabled(bool enabled);
    // 3 for on, 4 otherwise: a switch takes it as its status.
    void setState(int state) override;

    // The wide icons' names.
    static double iconWidthForToolName(const QString &name);

protected:
    void drawRect(cg::Context &context, const cg::Rect &dirtyRect) override;
    // The icon of the name, centred horizontally in the bounds.
    void drawIcon(cg::Context &context);
    // The key status of the window changed: the button redraws.
    void changeEvent(QEvent *event) override;

private:
    struct FromBuilder {};
    KesToolbarButton(QWidget *parent, FromBuilder);

    QString m_toolName;
    double m_iconWidth = 32;
    QPointer<KesToolbarItem> m_toolbarItem;
    int m_status = 0;
};
