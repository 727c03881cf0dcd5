#pragma once
// Menu items that show a font family's or face's name drawn in its own
// typeface. The visible content of such an item is a picture of the name;
// its real title stays on the item (at 0.1 points, so the menu shows none of
// it) for the menu's type-to-select and for callers that look items up by
// name. The family or face is the item's represented object and every
// styled item carries the tag −10000 (the menu item facts of
// platform/ui/KesMenuItems.h).
//
// Making an item has two halves: the picture (KesFontNamePicture), which is
// plain data and may be drawn on any thread, and the QAction, which belongs
// to the GUI thread. The font pop-up draws every family's picture in the
// background and makes the actions when its menu first opens.

#include "platform/core/KesObject.h"
#include "platform/graphics/NSImage.h"
#include "platform/ui/KesMenuItems.h"
#include "values/KesFontFace.h"

#include <QtCore/QString>
#include <QtGui/QFont>

#include <cstdint>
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

// A menu item target that hands every action to a function (the font
// pop-ups keep one, so their items hear them while the button lives).
class KesFontMenuItemTarget final : public KesMenuActionTarget {
public:
    using Handler = std::function<void(const QString &action, QAction &item)>;
    explicit KesFontMenuItemTarget(Handler handler) : m_handler(std::move(handler)) {}
    void performMenuAction(const QString &action, QAction &item) override { m_handler(action, item); }

private:
    Handler m_handler;
};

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
    // represented object, each sending the action to the target (held weakly).
    static std::vector<QAction *> menuItemsForFontFamilies(const std::vector<KesFontFamilyPtr> &families,
                                                           const std::shared_ptr<KesMenuActionTarget> &target, const QString &action);
    static std::vector<QAction *> menuItemsForFontFaces(const std::vector<KesFontFacePtr> &faces,
                                                        const std::shared_ptr<KesMenuActionTarget> &target, const QString &action);
    static std::vector<QAction *> menuItemsWithNamePictures(const std::vector<KesFontNamePicture> &pictures,
                                                            const std::shared_ptr<KesMenuActionTarget> &target, const QString &action);

    // A plain item: the title in the control font at the system size and an
    // empty image 1 point wide and a row high, so that its row matches the
    // styled rows. It is the Option-key alternate of a styled entry; Qt's
    // menus swap no alternates, so the lists never hold one and it is made
    // only for the callers that ask for it.
    static QAction *menuItemWithFontTitle(const QString &title);
    // The family (face) titled by its name (face name) and its represented
    // object: styled in its primary face (in itself), or plain.
    static QAction *menuItemForFontFamily(const KesFontFamilyPtr &family, bool styled);
    static QAction *menuItemForFontFace(const KesFontFacePtr &face, bool styled);
    // Whether the item is an alternate, and the modifier flags
    // (KesPlatformModifierFlag bits) it stands for; 0 for other items.
    static bool isAlternateItem(const QAction &item);
    static std::uint64_t keyEquivalentModifierMask(const QAction &item);
    // The plain title font: the control content font at the system size.
    static QFont plainTitleFont();

    // The invisible title font: the system font at 0.1 points, kerning −1.
    static QFont titleFont();
    // Whether the item shows a drawn name.
    static bool isStyledItem(const QAction &item);

    // Lets a menu show the styled items' pictures at their own size (Qt's
    // menus squeeze icons into a square): a style of the menu's own.
    static void prepareMenu(QMenu &menu);
};
