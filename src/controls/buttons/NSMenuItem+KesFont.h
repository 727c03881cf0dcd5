#pragma once
// Menu items that show a font family's or face's name drawn in its own
// typeface. The visible content of such an item is a picture of the name;
// its real title stays on the item (at 0.1 points, so the menu shows none of
// it) for the menu's type-to-select and for callers that look items up by
// name. The family or face is the item's represented object (the action's
// data, a KesObjectPtr) and every styled item carries the tag −10000.
//
// Making an item has two halves: the picture (KesFontNamePicture), which is
// plain data and may be drawn on any thread, and the QAction, which belongs
// to the GUI thread. The font pop-up draws every family's picture in the
// background and makes the actions when its menu first opens.

#include "platform/graphics/NSImage.h"
#include "platform/core/KesObject.h"
#include "values/KesFontFace.h"

#include <QtCore/QString>
#include <QtGui/QFont>

#include <functional>
#include <vector>

class QAction;
class QMenu;
class QObject;

// A name drawn in its face, ready to become a styled item.
struct KesFontNamePicture {
    QString title;
    KesObjectPtr representedObject;
    // The picture before scaling: (5 + w, H), the name laid in (5, −origin y,
    // w, h) with y up, so that its lowest glyph sits on the bottom edge.
    cg::Size drawnSize;
    cg::Rect nameRect;
    // The shown picture, a template image 16 or 12 points high.
    ns::ImagePtr image;
};

// The action of a menu item: called with the item when it is chosen.
using KesFontMenuItemAction = std::function<void(QAction *item)>;

struct KesFontMenuItems {
    // The row height of plain items.
    static constexpr double fontMenuItemHeight = 20;
    // Before the drawn name.
    static constexpr double nameMargin = 5;
    // The height the name is measured in.
    static constexpr double measuringHeight = 13;
    // Drawn names taller than the threshold are shown at the tall height.
    static constexpr double tallNameThreshold = 15;
    static constexpr double tallImageHeight = 16;
    static constexpr double lowImageHeight = 12;
    static constexpr int styledItemTag = -10000;

    // The name drawn in the face at the system font size (the default face
    // when the face is not installed). Safe on any thread: the picture is
    // drawn at `scale` before it is returned (0 leaves the drawing for later).
    static KesFontNamePicture namePictureWithFontTitle(const QString &title, const KesFontFacePtr &face, double scale = 0);

    // Every family's name in its primary face, the family its represented
    // object: what the background build draws (any thread).
    static std::vector<KesFontNamePicture> namePicturesForFontFamilies(const std::vector<KesFontFamilyPtr> &families, double scale);

    // The styled items, made on the GUI thread (asserted).
    static QAction *menuItemWithNamePicture(const KesFontNamePicture &picture);
    static QAction *menuItemWithFontTitle(const QString &title, const KesFontFacePtr &face);
    // One styled item per family (face), in order, the family (face) its
    // represented object. The action runs while the target lives.
    static std::vector<QAction *> menuItemsForFontFamilies(const std::vector<KesFontFamilyPtr> &families, QObject *target,
                                                           const KesFontMenuItemAction &action);
    static std::vector<QAction *> menuItemsForFontFaces(const std::vector<KesFontFacePtr> &faces, QObject *target,
                                                        const KesFontMenuItemAction &action);
    static std::vector<QAction *> menuItemsWithNamePictures(const std::vector<KesFontNamePicture> &pictures, QObject *target,
                                                            const KesFontMenuItemAction &action);
    // Connects an item to the target's action.
    static void setItemAction(QAction *item, QObject *target, const KesFontMenuItemAction &action);

    // The invisible title font: the system font at 0.1 points, kerning −1.
    static QFont titleFont();
    // The item's tag, its represented object and its picture (nullptr when
    // the item shows none).
    static int tagOfItem(const QAction *item);
    static void setTagOfItem(QAction *item, int tag);
    static KesObjectPtr representedObjectOfItem(const QAction *item);
    static void setRepresentedObjectOfItem(QAction *item, const KesObjectPtr &object);
    static ns::ImagePtr pictureOfItem(const QAction *item);

    // Lets a menu show the styled items' pictures at their own size (Qt's
    // menus squeeze icons into a square): a style of the menu's own.
    static void prepareMenu(QMenu &menu);
};
