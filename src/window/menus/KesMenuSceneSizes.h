#pragma once
// The device sizes offered for new scenes and for resizing one: a menu of
// size entries grouped by device, each carrying its width and height in
// points and the device's name. Entries given no target go down the action
// road (the focus widget first); entries given one send it their action.
// The menu leads with "(200 × 200) Default" (tag 100, the command key with
// Shift and N) and a separator, then the iPhone, iPad, Surface and Web
// groups of device headers and their sizes.

#include <QtCore/QPointF>
#include <QtGui/QAction>
#include <QtWidgets/QMenu>

#include <memory>
#include <vector>

class KesMenuActionTarget;

class KesMenuItemSceneSize final : public QAction {
public:
    // A size entry, or with an empty action a header (not actionable). An
    // upper-case key carries Shift besides the command modifier.
    KesMenuItemSceneSize(const QString &title, const std::shared_ptr<KesMenuActionTarget> &target, const QString &action,
                         const QString &keyEquivalent, double width, double height, const QString &deviceName, QObject *parent = nullptr);

    double sceneWidth() const { return m_sceneWidth; }
    double sceneHeight() const { return m_sceneHeight; }
    const QString &deviceName() const { return m_deviceName; }
    // Carried along; the menus leave them unset.
    bool isIcon() const { return m_isIcon; }
    bool hasPosition() const { return m_hasPosition; }
    QPointF position() const { return m_position; }

    // The action name the entry sends (empty for headers and groups).
    const QString &actionName() const { return m_action; }
    const QString &keyEquivalent() const { return m_keyEquivalent; }

private:
    bool m_isIcon = false;
    bool m_hasPosition = false;
    QPointF m_position;
    double m_sceneWidth = 0;
    double m_sceneHeight = 0;
    QString m_deviceName;
    QString m_action;
    QString m_keyEquivalent;
};

class KesMenuSceneSizes final : public QMenu {
public:
    // The tag of the default entry, whose size the receiver proposes itself.
    static constexpr long defaultItemTag = 100;

    // New top-level entries: the default size, a separator, then the device
    // groups with their submenus (made children of `parent`).
    static std::vector<QAction *> menuItemsForTarget(const std::shared_ptr<KesMenuActionTarget> &target, const QString &action, QWidget *parent);
    // A new menu titled "Create Scene" with those entries.
    static std::unique_ptr<KesMenuSceneSizes> menuWithSceneSizesForTarget(const std::shared_ptr<KesMenuActionTarget> &target, const QString &action);

    // The first size entry of the menu and its submenus, depth first, whose
    // size equals the size exactly; nullptr for none.
    static KesMenuItemSceneSize *itemForSize(const QMenu &menu, double width, double height);

    explicit KesMenuSceneSizes(QWidget *parent = nullptr);
};
