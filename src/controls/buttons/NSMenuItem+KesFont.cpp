/*
 * Makes menu rows that show a font's name drawn in that font, and the menu style that gives them
 * room. namePictureWithFontTitle lays the name out and scales it into a template image;
 * menuItemWithNamePicture wraps it in an action whose icon answers kesFontNameIconName;
 * KesFontMenuStyle knows the row by that name and paints the picture in place of the title.
 * Pictures can be made apart from the actions, and only the steps that make actions or prepare a
 * menu assert the GUI thread. A menu has to go through prepareMenu, or its rows are not drawn by
 * this style.
 */
#include "controls/buttons/NSMenuItem+KesFont.h"

#include "platform/core/KesAssert.h"
#include "platform/geometry/CGPath.h"
#include "platform/imageio/CGImage.h"
#include "platform/text/CTAttributedString.h"
#include "platform/text/CTFont.h"
#include "platform/ui/KesPlatformEvent.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>
#include <QtCore/QVariant>
#include <QtGui/QGuiApplication>
#include <QtGui/QIconEngine>
#include <QtGui/QPainter>
#include <QtGui/QPalette>
#include <QtWidgets/QMenu>
#include <QtWidgets/QProxyStyle>
#include <QtWidgets/QStyleOptionMenuItem>

#include <algorithm>
#include <cmath>

namespace {

// The item facts of a plain alternate item.
const char *const kesFontItemAlternateProperty = "kesFontItemAlternate";
const char *const kesFontItemModifierMaskProperty = "kesFontItemModifierMask";

// The name an icon of a drawn font name answers, so the menu style knows it.
const QString kesFontNameIconName = QStringLiteral("kes-font-name-picture");

// The glyphs' real extent of the lines that fit the height, relative to the
// first line's baseline (y up).
cg::Rect kesFontNameGlyphExtent(const std::vector<ct::AttributedLine> &lines, double height)
{
    // Starts from the null rectangle, not an empty one at the origin, so that the union with the
    // first glyph is just that glyph's box.
    cg::Rect extent = cg::Rect::null();
    double used = 0;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        const ct::AttributedLine &line = lines[l];
        // The first line is measured even if it is taller than the height. With a height of 40 and
        // lines of 18, two lines count (36) and the third, reaching 54, ends the loop.
        if (l > 0 && used + line.height > height) break;
        used += line.height;
        // Line origins are measured from the top of the layout: origins at -14 and -32 become
        // baselines at 0 and -18.
        const cg::Point base(line.origin.x, line.origin.y - lines.front().origin.y);
        for (const ct::AttributedGlyphRun &run : line.runs) {
            for (std::size_t g = 0; g < run.glyphs.size(); ++g) {
                const cg::Point at(base.x + run.positions[g].x, base.y + run.positions[g].y);
                cg::Rect box;
                // The outline gives the real extent. A glyph without one counts in a colour font,
                // with its advance and the font's ascent and descent as its box; in other fonts, a
                // space for instance, it adds nothing.
                if (const cg::PathRef path = run.font->createPathForGlyph(run.glyphs[g]); path && !path->isEmpty())
                    box = path->boundingBox();
                else if (run.font->isColor())
                    box = cg::Rect(0, -run.font->descent(), run.font->advanceOfGlyph(run.glyphs[g]), run.font->ascent() + run.font->descent());
                else
                    continue;
                extent = extent.unionWith(box.offsetBy(at.x, at.y));
            }
        }
    }
    // A name with nothing to draw gives an empty rectangle, whose height of 0 the caller checks
    // before dividing.
    return extent.isNull() ? cg::Rect() : extent;
}

// A template picture tinted like the menu's text: the normal text colour,
// the highlighted one while the row is selected.
class KesFontNameIconEngine final : public QIconEngine {
public:
    explicit KesFontNameIconEngine(ns::ImagePtr image) : m_image(std::move(image)) {}

    // Rounded up so that nothing is cut off: 61.2 by 17.5 becomes 62 by 18.
    QSize naturalSize() const { return QSize(int(std::ceil(m_image->size().width)), int(std::ceil(m_image->size().height))); }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        const double scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        const cg::ImagePtr picture = m_image->CGImageForScale(std::max(1.0, scale));
        if (!picture) return;
        // Read at each paint, so a change of the application's colours shows without making the
        // icon again.
        const QPalette palette = QGuiApplication::palette();
        const bool selected = mode == QIcon::Active || mode == QIcon::Selected;
        QColor color = selected ? palette.color(QPalette::HighlightedText) : palette.color(QPalette::Text);
        if (mode == QIcon::Disabled) color = palette.color(QPalette::Disabled, QPalette::Text);
        QImage tinted = picture->qImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (m_image->isTemplate()) {
            QPainter tint(&tinted);
            // SourceIn keeps the picture's alpha and replaces its colour: a half-covered pixel at
            // a glyph's edge becomes the text colour at half strength, so edges stay smooth.
            tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
            tint.fillRect(tinted.rect(), color);
        }
        painter->save();
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawImage(QRectF(rect), tinted);
        painter->restore();
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pixmap(size);
        // A new QPixmap's contents are undefined, so it has to be cleared before the name is
        // painted onto it.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(), size), mode, state);
        return pixmap;
    }

    // Ignores the size asked for, so a wide name is not squeezed into the square of an icon
    // column.
    QSize actualSize(const QSize &, QIcon::Mode, QIcon::State) override { return naturalSize(); }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {naturalSize()}; }
    QString iconName() override { return kesFontNameIconName; }
    QString key() const override { return kesFontNameIconName; }
    QIconEngine *clone() const override { return new KesFontNameIconEngine(m_image); }

    const ns::ImagePtr &image() const { return m_image; }

private:
    ns::ImagePtr m_image;
};

// Qt's menus draw every icon in a square column; a drawn name needs its own
// width. The style draws such a row's background and check mark as usual and
// the picture where the title would go, and lets the menu select by typing.
class KesFontMenuStyle final : public QProxyStyle {
public:
    KesFontMenuStyle() : QProxyStyle(nullptr) {}

    static bool isFontName(const QStyleOption *option)
    {
        // The cast gives null for an option of another kind, so this may be asked about whatever
        // the style is given.
        const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
        return item && item->menuItemType == QStyleOptionMenuItem::Normal && item->icon.name() == kesFontNameIconName;
    }

    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size, const QWidget *widget) const override
    {
        if (type != CT_MenuItem || !isFontName(option)) return QProxyStyle::sizeFromContents(type, option, size, widget);
        QStyleOptionMenuItem plain = *qstyleoption_cast<const QStyleOptionMenuItem *>(option);
        const QSize picture = plain.icon.actualSize(QSize(4096, 4096));
        // Without its text and icon the row is measured by the base style from the picture's size
        // alone, plus whatever the style adds around it. The font items' height is then the least
        // the row may have.
        plain.text.clear();
        plain.icon = QIcon();
        QSize answer = QProxyStyle::sizeFromContents(type, &plain, QSize(picture.width(), picture.height()), widget);
        answer.setHeight(std::max(answer.height(), int(KesFontMenuItems::fontMenuItemHeight)));
        return answer;
    }

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter, const QWidget *widget) const override
    {
        const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
        if (element != CE_MenuItem || !item) return QProxyStyle::drawControl(element, option, painter, widget);
        // Items that are off show no mark at all, as the platform's menus do (Qt would draw an empty box).
        QStyleOptionMenuItem plain = *item;
        if (!plain.checked) plain.checkType = QStyleOptionMenuItem::NotCheckable;
        if (!isFontName(option)) return QProxyStyle::drawControl(element, &plain, painter, widget);
        // Cleared so that the base style paints only the row itself; the picture follows on top,
        // read from the untouched item.
        plain.text.clear();
        plain.icon = QIcon();
        QProxyStyle::drawControl(element, &plain, painter, widget);
        const QSize picture = item->icon.actualSize(QSize(4096, 4096));
        const bool enabled = item->state & State_Enabled;
        const bool selected = item->state & State_Selected;
        const QIcon::Mode mode = !enabled ? QIcon::Disabled : selected ? QIcon::Active : QIcon::Normal;
        // A menu whose widest icon is 16 gives 20 + 4 = 24, one with 28 gives 32. The picture is
        // centred in height: 18 points in a row of 24 start 3 below its top.
        const int column = std::max(item->maxIconWidth, 20) + 4;
        const QRect target(item->rect.x() + column, item->rect.y() + (item->rect.height() - picture.height()) / 2, picture.width(), picture.height());
        item->icon.paint(painter, target, Qt::AlignLeft | Qt::AlignVCenter, mode);
    }

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget, QStyleHintReturn *answer) const override
    {
        if (hint == SH_Menu_KeyboardSearch) return 1;
        return QProxyStyle::styleHint(hint, option, widget, answer);
    }
};

void kesAssertGuiThread()
{
    // Without an application object there is no main thread to compare with, so the check passes.
    const QCoreApplication *app = QCoreApplication::instance();
    KES_ASSERT(!app || QThread::currentThread() == app->thread(), "Menu items are made on the main thread.");
}

} // namespace

// Works in two spaces: layout units measured from the first baseline, and the shown image, which
// is the same drawing times factor. drawnSize and nameRect stay in layout units; only the image is
// scaled. The face must not be null.
KesFontNamePicture KesFontMenuItems::namePictureWithFontTitle(const QString &title, const KesFontFacePtr &face, double scale)
{
    KES_ASSERT(face != nullptr);
    const ct::FontRef font = face->fontWithSize(ct::SystemFontSize());
    ct::AttributedString string(title, font);
    ct::ParagraphStyle paragraph;
    paragraph.lineBreakMode = ct::LineBreakMode::TruncatingTail;
    string.addParagraphStyle(paragraph);

    // One layout serves for the size (the line-fragment-origin rule: the widest
    // line without trailing spaces, the heights summed) and for the glyphs'
    // extent: in its own width the name breaks into the same lines.
    const std::vector<ct::AttributedLine> lines = ct::AttributedStringLayout(string, std::numeric_limits<double>::infinity());
    double usedWidth = 0, usedHeight = 0;
    for (const ct::AttributedLine &line : lines) {
        usedWidth = std::max(usedWidth, line.usedWidth);
        usedHeight += line.height;
    }
    // Rounded up so that the name fits the rectangle it is later drawn in; a width cut by a
    // fraction could make the truncating paragraph style shorten it.
    const double w = std::ceil(usedWidth), h = std::ceil(usedHeight);
    const cg::Rect extent = kesFontNameGlyphExtent(lines, measuringHeight);
    // originY is the lowest point of the glyphs from the baseline, so it is negative when letters
    // reach below it.
    const double originY = extent.origin.y, drawnHeight = extent.size.height;

    KesFontNamePicture picture;
    picture.title = title;
    picture.drawnSize = cg::Size(nameMargin + w, drawnHeight);
    picture.nameRect = cg::Rect(nameMargin, -originY, w, h);
    // The drawn height selects one of two image heights and the width follows in proportion: if 16
    // were shown as 12, factor would be 0.75 and a drawn width of 100 would become 75. With no
    // glyphs drawn factor stays 1, which avoids dividing by 0.
    const double shownHeight = drawnHeight > tallNameThreshold ? tallImageHeight : lowImageHeight;
    const double factor = drawnHeight > 0 ? shownHeight / drawnHeight : 1.0;
    // From the top of the layout down to the first baseline.
    const double firstBaseline = lines.empty() ? font->ascent() : -lines.front().origin.y;
    const cg::Size shown(picture.drawnSize.width * factor, shownHeight);
    ns::ImagePtr image = ns::Image::imageWithSize(shown, false, [string, factor, originY, firstBaseline, w, h](cg::Context &context, const cg::Rect &) {
        // Scaled first, so that the coordinates below can stay in layout units.
        context.scaleCTM(factor, factor);
        // The first baseline at −origin y: the lowest glyph on the bottom edge.
        const double top = -originY + firstBaseline;
        // With originY -4, firstBaseline 14 and h 19, top is 18 and the rectangle runs from -1 to
        // 18. The baseline falls at 18 - 14 = 4 and a descender 4 below it touches 0, the bottom
        // edge.
        ct::AttributedStringDrawInRect(context, string, cg::Rect(nameMargin, top - h, w, h), false);
        return true;
    });
    picture.image = image->imageWithTemplate(true);
    // A scale above 0 asks for the bitmap here already; 0, as menuItemsForFontFamilies passes,
    // leaves that to the icon engine's paint.
    if (scale > 0) (void)picture.image->CGImageForScale(scale);
    return picture;
}

QAction *KesFontMenuItems::menuItemWithNamePicture(const KesFontNamePicture &picture)
{
    kesAssertGuiThread();
    // Made without a parent, and adding an action to a QMenu does not hand it over, so the caller
    // has to see to its deletion.
    auto *item = new QAction(picture.title);
    item->setFont(titleFont());
    KesMenuItemSetImage(*item, picture.image);
    // Shown at its own width by the font menus' style, not in the icon column.
    item->setIcon(QIcon(new KesFontNameIconEngine(picture.image)));
    // Qt can be set to leave icons out of menus; here the icon is the only readable form of the
    // name, so it is asked for explicitly.
    item->setIconVisibleInMenu(true);
    KesMenuItemSetTag(*item, styledItemTag);
    if (picture.representedObject) KesMenuItemSetRepresentedObject(*item, picture.representedObject);
    return item;
}

QAction *KesFontMenuItems::menuItemWithFontTitle(const QString &title, const KesFontFacePtr &face)
{
    kesAssertGuiThread();
    return menuItemWithNamePicture(namePictureWithFontTitle(title, face));
}

// Gives one picture for each family, in the same order, with the family as its represented object,
// which menuItemWithNamePicture later passes on to the action. No action is made here, so the
// thread is not checked.
std::vector<KesFontNamePicture> KesFontMenuItems::namePicturesForFontFamilies(const std::vector<KesFontFamilyPtr> &families, double scale)
{
    std::vector<KesFontNamePicture> pictures;
    pictures.reserve(families.size());
    for (const KesFontFamilyPtr &family : families) {
        pictures.push_back(namePictureWithFontTitle(family->name(), family->primaryFace(), scale));
        pictures.back().representedObject = family;
    }
    return pictures;
}

std::vector<QAction *> KesFontMenuItems::menuItemsWithNamePictures(const std::vector<KesFontNamePicture> &pictures,
                                                                   const std::shared_ptr<KesMenuActionTarget> &target, const QString &action)
{
    std::vector<QAction *> items;
    items.reserve(pictures.size());
    for (const KesFontNamePicture &picture : pictures) {
        QAction *item = menuItemWithNamePicture(picture);
        KesMenuItemSetTarget(*item, target, action);
        items.push_back(item);
    }
    return items;
}

std::vector<QAction *> KesFontMenuItems::menuItemsForFontFamilies(const std::vector<KesFontFamilyPtr> &families,
                                                                  const std::shared_ptr<KesMenuActionTarget> &target, const QString &action)
{
    return menuItemsWithNamePictures(namePicturesForFontFamilies(families, 0), target, action);
}

std::vector<QAction *> KesFontMenuItems::menuItemsForFontFaces(const std::vector<KesFontFacePtr> &faces,
                                                               const std::shared_ptr<KesMenuActionTarget> &target, const QString &action)
{
    std::vector<QAction *> items;
    items.reserve(faces.size());
    for (const KesFontFacePtr &face : faces) {
        KesFontNamePicture picture = namePictureWithFontTitle(face->faceName(), face);
        // The face is both what the name is drawn in and what the item stands for; a family's row
        // is drawn in its primary face but stands for the family.
        picture.representedObject = face;
        QAction *item = menuItemWithNamePicture(picture);
        KesMenuItemSetTarget(*item, target, action);
        items.push_back(item);
    }
    return items;
}

QAction *KesFontMenuItems::menuItemWithFontTitle(const QString &title)
{
    kesAssertGuiThread();
    auto *item = new QAction(title);
    item->setFont(plainTitleFont());
    // Nothing drawn: the image only holds the row at the styled rows' height.
    KesMenuItemSetImage(*item, ns::Image::imageWithSize(cg::Size(1, fontMenuItemHeight), false, [](cg::Context &, const cg::Rect &) { return true; }));
    // isAlternateItem and keyEquivalentModifierMask read these two properties back; an action
    // without them answers false and 0.
    item->setProperty(kesFontItemAlternateProperty, true);
    item->setProperty(kesFontItemModifierMaskProperty, QVariant::fromValue<qulonglong>(KesPlatformModifierFlag_Option));
    return item;
}

QAction *KesFontMenuItems::menuItemForFontFamily(const KesFontFamilyPtr &family, bool styled)
{
    KES_ASSERT(family != nullptr);
    // The overload decides the look: with a face the name is drawn as a picture, with the title
    // alone it stays plain text. Either way the item stands for the family.
    QAction *item = styled ? menuItemWithFontTitle(family->name(), family->primaryFace()) : menuItemWithFontTitle(family->name());
    KesMenuItemSetRepresentedObject(*item, family);
    return item;
}

QAction *KesFontMenuItems::menuItemForFontFace(const KesFontFacePtr &face, bool styled)
{
    KES_ASSERT(face != nullptr);
    QAction *item = styled ? menuItemWithFontTitle(face->faceName(), face) : menuItemWithFontTitle(face->faceName());
    KesMenuItemSetRepresentedObject(*item, face);
    return item;
}

bool KesFontMenuItems::isAlternateItem(const QAction &item) { return item.property(kesFontItemAlternateProperty).toBool(); }

std::uint64_t KesFontMenuItems::keyEquivalentModifierMask(const QAction &item)
{
    return item.property(kesFontItemModifierMaskProperty).toULongLong();
}

QFont KesFontMenuItems::plainTitleFont()
{
    QFont font(ct::SystemFontOfSize(ct::SystemFontSize())->familyName());
    font.setPointSizeF(ct::SystemFontSize());
    return font;
}

QFont KesFontMenuItems::titleFont()
{
    QFont font(ct::SystemFontOfSize(ct::SystemFontSize())->familyName());
    // The title stays in the action as text, for selecting by typing, but takes next to no room:
    // letters of 0.1 point drawn together by a negative spacing. The picture is what is seen.
    font.setPointSizeF(0.1);
    font.setLetterSpacing(QFont::AbsoluteSpacing, -1);
    return font;
}

// The same test of the icon's name as in KesFontMenuStyle::isFontName, so both agree on which rows
// are drawn names.
bool KesFontMenuItems::isStyledItem(const QAction &item) { return item.icon().name() == kesFontNameIconName; }

void KesFontMenuItems::prepareMenu(QMenu &menu)
{
    kesAssertGuiThread();
    // The menu items' own style (ticks, aligned titles, typing) stays the
    // menu's style, so that preparing the menu again keeps it; the font rows
    // are drawn one level below it.
    KesMenuPrepareItems(menu);
    auto *items = qobject_cast<QProxyStyle *>(menu.style());
    // Only a style that has this menu as its parent may be changed. Without one of its own,
    // menu.style() answers a style shared with other widgets, and a new base there would reach
    // them too.
    if (items && items->parent() == &menu) {
        // The check keeps repeated preparing from replacing a font style already in place.
        // setBaseStyle takes ownership of the new one.
        if (!dynamic_cast<KesFontMenuStyle *>(items->baseStyle())) items->setBaseStyle(new KesFontMenuStyle);
        return;
    }
    auto *fonts = new KesFontMenuStyle;
    // QWidget::setStyle does not take ownership, so the menu is made the parent and the style goes
    // when the menu does.
    fonts->setParent(&menu);
    menu.setStyle(fonts);
}
