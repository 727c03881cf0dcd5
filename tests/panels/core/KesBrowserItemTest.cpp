// The browser item: which setters report to the delegate, the pre-order
// walk and the description.

#include "panels/core/KesBrowserItem.h"
#include "platform/imageio/CGImage.h"

#include <gtest/gtest.h>

#include <QtCore/QStringList>
#include <QtGui/QImage>

namespace {

// Writes one word per delegate call into a single list, so a test checks which reports came, how
// many and in what order. The item passed along is ignored.
class Recorder final : public KesBrowserItemDelegate {
public:
    void browserItemDidCreate(KesBrowserItem &) override { calls << "create"; }
    void browserItemDidChangeChildren(KesBrowserItem &) override { calls << "children"; }
    void browserItemDidChangeName(KesBrowserItem &) override { calls << "name"; }
    void browserItemDidChangeThumbnail(KesBrowserItem &) override { calls << "thumbnail"; }
    void browserItemDidChangeIsHovered(KesBrowserItem &) override { calls << "hovered"; }
    void browserItemDidChangeIsSelected(KesBrowserItem &) override { calls << "selected"; }
    void browserItemDidChangeIsVisible(KesBrowserItem &) override { calls << "visible"; }
    void browserItemDidChangeIsLocked(KesBrowserItem &) override { calls << "locked"; }
    QStringList calls;
};

} // namespace

TEST(KesBrowserItemTest, SettersReportOnlyRealChanges)
{
    Recorder recorder;
    // The item gets a raw pointer to the recorder, which is declared first and so is destroyed
    // after this local reference to the item. Creation itself is reported, and the four flags
    // start out false without reports of their own.
    const KesBrowserItemPtr item = KesBrowserItem::itemWithDelegate(&recorder);
    EXPECT_EQ(recorder.calls, QStringList{"create"});
    EXPECT_FALSE(item->isHovered() || item->isSelected() || item->isVisible() || item->isLocked());

    struct Case {
        const char *name;
        std::function<void()> set;
        QStringList expected;
    };
    const KesBrowserItemPtr a = KesBrowserItem::itemWithDelegate(nullptr), b = KesBrowserItem::itemWithDelegate(nullptr);
    // Two pictures with the same pixels are still two pictures.
    const auto picture = [] {
        // Each call builds its own cg::Image and ns::Image, so picture1 and picture2 differ as
        // objects while every pixel matches. That separates a comparison by identity from one by
        // content.
        QImage pixels(32, 32, QImage::Format_ARGB32_Premultiplied);
        pixels.fill(Qt::red);
        return ns::Image::imageWithCGImage(std::make_shared<const cg::Image>(pixels), cg::Size(16, 16));
    };
    const ns::ImagePtr picture1 = picture(), picture2 = picture();
    // The rows run in order on the one item, and each relies on the state left by those before it.
    // "The same name" is silent only because the first row already set "Card", so moving or
    // removing a row changes what the later ones should report.
    const Case cases[] = {
        {"a new name", [&] { item->setName("Card"); }, {"name"}},
        {"the same name", [&] { item->setName(QStringLiteral("Card")); }, {}},
        {"a thumbnail", [&] { item->setThumbnail(picture1); }, {"thumbnail"}},
        {"the same thumbnail object", [&] { item->setThumbnail(picture1); }, {}},
        {"a new image with the same pixels", [&] { item->setThumbnail(picture2); }, {"thumbnail"}},
        {"no thumbnail", [&] { item->setThumbnail(nullptr); }, {"thumbnail"}},
        {"children", [&] { item->setChildren({a, b}); }, {"children"}},
        {"the same children in the same order", [&] { item->setChildren({a, b}); }, {}},
        {"the same children in another order", [&] { item->setChildren({b, a}); }, {"children"}},
        {"each flag on", [&] { item->setIsHovered(true), item->setIsSelected(true), item->setIsVisible(true), item->setIsLocked(true); },
         {"hovered", "selected", "visible", "locked"}},
        {"each flag on again", [&] { item->setIsHovered(true), item->setIsSelected(true), item->setIsVisible(true), item->setIsLocked(true); }, {}},
        {"parent, object and delegate", [&] { item->setParent(a.get()), item->setObject(nullptr), item->setDelegate(&recorder); }, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing just before the setter runs leaves only this row's reports, without the
        // "create" from above.
        recorder.calls.clear();
        c.set();
        EXPECT_EQ(recorder.calls, c.expected);
    }
}

TEST(KesBrowserItemTest, EachWalksPreOrderAndDescriptionNestsTheChildren)
{
    // Builds a subtree from the inside out: the children are finished items before their parent
    // takes them. The items have no delegate, so the setters must also work without one.
    const auto named = [](const char *name, std::vector<KesBrowserItemPtr> children = {}) {
        KesBrowserItemPtr item = KesBrowserItem::itemWithDelegate(nullptr);
        item->setName(QString::fromUtf8(name));
        item->setChildren(std::move(children));
        return item;
    };
    const KesBrowserItemPtr leaf = named("Leaf");
    QStringList visited;
    leaf->each([&](KesBrowserItem &item) { visited << item.name(); });
    EXPECT_EQ(visited, QStringList{"Leaf"});

    const KesBrowserItemPtr root = named("MODEL", {named("Home", {named("Group", {named("A"), named("B")}), named("Oval")})});
    visited.clear();
    root->each([&](KesBrowserItem &item) { visited << item.name(); });
    EXPECT_EQ(visited, (QStringList{"MODEL", "Home", "Group", "A", "B", "Oval"}));
    // An item prints as its name, a space and its children separated by spaces, all in
    // parentheses. The space after the name stays when there are no children, so A gives "(A )"
    // and Group gives "(Group (A ) (B ))".
    EXPECT_EQ(root->description(), QStringLiteral("(MODEL (Home (Group (A ) (B )) (Oval )))"));
}
