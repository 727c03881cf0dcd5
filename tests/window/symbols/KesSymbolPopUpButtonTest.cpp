// The symbol pop-up button and the symbols menu against a thumbnail provider
// that records what it is asked and answers when the test says: the name's
// split into title and folder, the layers, the update on change only, late
// pictures of another symbol, the menu popped up by a press, and the menu's
// lazy thumbnails for its scene entries alone.
#include "window/menus/KesSymbolPopUpButton.h"
#include "window/menus/KesSymbolsMenu.h"

#include "artwork/KesInspectorArtSheet.h"
#include "controls/buttons/KesButtonFonts.h"
#include "controls/transport/KesViewLayerHost.h"
#include "platform/imageio/CGImage.h"
#include "platform/text/CTFont.h"
#include "platform/ui/KesMenuItems.h"

#include "KesContextTestModels.h"
#include "KesTestMenuPresenter.h"
#include "KesTestWidgetApplication.h"

#include <QtGui/QAction>
#include <QtGui/QCursor>
#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QMenu>

#include <gtest/gtest.h>

namespace {

// Remembers every request; hands pictures over only when told.
class KesRecordingThumbnailProvider final : public KesSceneThumbnailSource {
public:
    struct Request {
        KesScenePtr scene;
        KesContextPtr context;
        std::weak_ptr<KesSceneThumbnailProviderDelegate> delegate;
    };
    cg::Size size() const override { return {32, 32}; }
    double displayScale() const override { return 2; }
    void requestThumbnailForScene(const KesScenePtr &scene, const KesContextPtr &context,
                                  const std::shared_ptr<KesSceneThumbnailProviderDelegate> &delegate) override
    {
        requests.push_back({scene, context, delegate});
    }
    void makeAllThumbnailsAvailableAtOnce() override { allAtOnce.push_back(requests.size()); }

    // Hands the request a picture of one colour.
    void answer(const Request &request, QColor colour)
    {
        QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
        image.fill(colour);
        image.setDevicePixelRatio(2);
        if (const auto delegate = request.delegate.lock()) delegate->thumbnailProviderHasThumbnailAvailable(*this, {request.scene, request.context, image});
    }

    std::vector<Request> requests;
    // How many requests had come when the menu asked for all at once.
    std::vector<std::size_t> allAtOnce;
};

// Supplies the scenes of its list by name, each in its own base context.
class KesSymbolListProvider final : public KesContextSymbolProvider {
public:
    KesSceneArray scenes;
    KesContextPtr base = KesContext::emptyContext();
    bool getSymbolScene(KesScenePtr *out, KesContextPtr *baseContext, const QString &name, const KesRedovovIDPtr &) const override
    {
        for (const KesScenePtr &scene : scenes) {
            if (scene->name() != name) continue;
            if (out) *out = scene;
            if (baseContext) *baseContext = base;
            return true;
        }
        return false;
    }
    bool shouldRespectBaseContextTime() const override { return false; }
    bool isEqualToSymbolProvider(const KesContextSymbolProvider *other) const override { return other == this; }
};

class KesSymbolPopUpButtonTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { KesTestWidgetApplication(); }
    void SetUp() override
    {
        symbols->scenes = {kesScene("Buttons/Primary"), kesScene("a.b/c"), kesScene("Close"), kesScene("Buttons/")};
        context = KesContext::emptyContext()->replacingModel(nullptr, KesModelSettings::modelSettings(), nullptr, nullptr, symbols);
        button.setThumbnailProvider(provider);
        // Off the pointer, wherever the screen keeps it.
        QCursor::setPos(QPoint(900, 900));
    }
    std::shared_ptr<KesSymbolListProvider> symbols = std::make_shared<KesSymbolListProvider>();
    std::shared_ptr<KesRecordingThumbnailProvider> provider = std::make_shared<KesRecordingThumbnailProvider>();
    KesContextPtr context;
    KesSymbolPopUpButton button{cg::Rect(0, 0, 180, 40)};
};

cg::Rect kesSymbolLayerFrame(const ca::Layer &layer) { return layer.frame(); }

std::vector<double> kesSymbolRGBA(const cg::Color &color)
{
    double rgba[4];
    ca::ColorGetSRGB(color, rgba);
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
}

QImage kesSymbolButtonPicture(QWidget &widget)
{
    QImage picture(widget.size() * 2, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(2);
    picture.fill(Qt::transparent);
    widget.render(&picture);
    return picture;
}

} // namespace

TEST_F(KesSymbolPopUpButtonTest, TheNameSplitsAtItsLastSlashOrDotIntoTitleAndFolder)
{
    struct Case {
        QString name, title, subtitle;
        double titleY;
    };
    const QString null;
    for (const Case &c : {Case{"Buttons/Primary", "Primary", "Buttons", 3}, Case{"a.b/c", "c", "a.b", 3}, Case{"Close", "Close", null, 11},
                          Case{"Buttons/", "", "Buttons", 3}, Case{"Icons.Close", "Close", "Icons", 3}, Case{"a/b.c/d", "d", "a/b.c", 3}}) {
        SCOPED_TRACE(c.name.toStdString());
        button.setSceneName(c.name, false, context);
        EXPECT_EQ(button.sceneName(), c.name);
        EXPECT_EQ(button.title(), c.title);
        EXPECT_EQ(button.subtitle(), c.subtitle);
        EXPECT_EQ(button.subtitle().isNull(), c.subtitle.isNull());
        EXPECT_EQ(button.titleLayer()->string(), c.title + QStringLiteral(" \u25BE"));
        EXPECT_EQ(button.subtitleLayer()->string(), c.subtitle);
        // A lone title sits in the middle; no placeholder shows where no folder is.
        EXPECT_EQ(button.titleLayer()->position(), cg::Point(43, c.titleY));
        EXPECT_EQ(button.subtitleLayer()->isHidden(), c.subtitle.isNull());
        EXPECT_EQ(button.toolTip(), c.name);
    }
}

TEST_F(KesSymbolPopUpButtonTest, ThreeLayersDrawTheThumbnailTitleAndSubtitle)
{
    // Before any name the lone (empty) title is centred; a folder brings it up to y 3.
    EXPECT_EQ(button.titleLayer()->position(), cg::Point(43, 11));
    button.setSceneName("Buttons/Primary", false, context);
    const ca::LayerRef &root = button.layer();
    EXPECT_TRUE(button.isFlipped());
    EXPECT_EQ(root->cornerRadius(), 5);
    ASSERT_EQ(root->sublayers().size(), 3u);
    EXPECT_EQ(root->sublayers()[0], button.thumbnailLayer());
    EXPECT_EQ(root->sublayers()[1], button.titleLayer());
    EXPECT_EQ(root->sublayers()[2], button.subtitleLayer());

    const ca::Layer &thumbnail = *button.thumbnailLayer();
    const ca::TextLayer &title = *button.titleLayer();
    const ca::TextLayer &subtitle = *button.subtitleLayer();
    for (const ca::Layer *layer : {&thumbnail, static_cast<const ca::Layer *>(&title), static_cast<const ca::Layer *>(&subtitle)})
        EXPECT_EQ(layer->anchorPoint(), cg::Point(0, 0));
    EXPECT_EQ(kesSymbolLayerFrame(thumbnail), cg::Rect(4, 4, 32, 32));
    EXPECT_EQ(thumbnail.autoresizingMask(), unsigned(ca::LayerMinYMargin | ca::LayerMaxYMargin));
    ASSERT_TRUE(thumbnail.backgroundColor().has_value());
    EXPECT_EQ(kesSymbolRGBA(*thumbnail.backgroundColor()), (std::vector<double>{0, 0, 0, 1}));

    struct Text {
        const ca::TextLayer *layer;
        cg::Rect frame;
        ca::TextTruncation truncation;
        QString placeholder;
        double fontSize;
    };
    for (const Text &t : {Text{&title, cg::Rect(43, 3, 100, 20), ca::TextTruncation::Start, "Button.Normal", 12},
                          Text{&subtitle, cg::Rect(43, 23, 100, 15), ca::TextTruncation::End, "Subtitle8j", 10}}) {
        SCOPED_TRACE(t.placeholder.toStdString());
        EXPECT_EQ(kesSymbolLayerFrame(*t.layer), t.frame);
        EXPECT_EQ(t.layer->autoresizingMask(), unsigned(ca::LayerMinXMargin | ca::LayerMaxXMargin));
        EXPECT_EQ(t.layer->truncationMode(), t.truncation);
        EXPECT_EQ(t.layer->alignmentMode(), ca::TextAlignment::Left);
        EXPECT_EQ(t.layer->placeholderString(), t.placeholder);
        EXPECT_EQ(t.layer->fontSize(), t.fontSize);
        EXPECT_EQ(t.layer->contentsScale(), root->contentsScale());
    }

    // One symbol in the accent colour upright; several in the multiple colour, oblique.
    struct Look {
        bool multiple;
        QString font;
        KesArtColorPtr colour;
    };
    for (const Look &look : {Look{false, "AvenirNext-Medium", KesInspectorArtSheet::accentColor()},
                             Look{true, "Avenir-MediumOblique", KesInspectorArtSheet::multipleColor()}}) {
        SCOPED_TRACE(look.font.toStdString());
        button.setSceneName("Icons/Close", look.multiple, context);
        EXPECT_EQ(button.isMultiple(), look.multiple);
        for (const ca::TextLayer *text : {&title, &subtitle}) {
            EXPECT_EQ(text->fontName(), look.font);
            EXPECT_EQ(kesSymbolRGBA(text->foregroundColor()), kesSymbolRGBA(KesLayerColor(*look.colour)));
        }
        EXPECT_EQ(title.fontSize(), 12);
        EXPECT_EQ(subtitle.fontSize(), 10);
    }
}

TEST_F(KesSymbolPopUpButtonTest, AChangeUpdatesOnceAndAsksForTheSymbolsThumbnailInItsBaseContext)
{
    button.setSceneName("Buttons/Primary", false, context);
    ASSERT_EQ(provider->requests.size(), 1u);
    EXPECT_EQ(provider->requests[0].scene, symbols->scenes[0]);
    EXPECT_EQ(provider->requests[0].context, symbols->base);
    // The same three values again: nothing happens.
    button.setSceneName("Buttons/Primary", false, context);
    EXPECT_EQ(provider->requests.size(), 1u);
    // Any of the three differing updates again; a name no scene has asks for nothing.
    button.setSceneName("Buttons/Primary", true, context);
    EXPECT_EQ(provider->requests.size(), 2u);
    button.setSceneName("Buttons/Primary", true, context->clone());
    EXPECT_EQ(provider->requests.size(), 3u);
    button.setSceneName("Missing/Name", true, context);
    EXPECT_EQ(provider->requests.size(), 3u);
    EXPECT_EQ(button.title(), "Name");
}

TEST_F(KesSymbolPopUpButtonTest, OnlyAThumbnailOfTheSceneShownNowReachesTheThumbnailLayer)
{
    button.setSceneName("Buttons/Primary", false, context);
    button.setSceneName("Close", false, context);
    ASSERT_EQ(provider->requests.size(), 2u);
    EXPECT_EQ(button.thumbnailLayer()->contents(), nullptr);
    // The answer for the symbol shown before comes late and is ignored.
    provider->answer(provider->requests[0], Qt::red);
    EXPECT_TRUE(button.thumbnail().isNull());
    EXPECT_EQ(button.thumbnailLayer()->contents(), nullptr);
    provider->answer(provider->requests[1], Qt::green);
    ASSERT_FALSE(button.thumbnail().isNull());
    EXPECT_EQ(button.thumbnail().pixelColor(0, 0), QColor(Qt::green));
    const cg::ImagePtr shown = button.thumbnailLayer()->contents();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->qImage().pixelColor(10, 10), QColor(Qt::green));
    // The same picture again leaves the contents as they are.
    const KesThumbnail again{symbols->scenes[2], symbols->base, button.thumbnail()};
    button.thumbnailProviderHasThumbnailAvailable(*provider, again);
    EXPECT_EQ(button.thumbnailLayer()->contents(), shown);

    // What the button shows: the thumbnail at the left, the title and folder beside it.
    button.setSceneName("Buttons/Primary", false, context);
    provider->answer(provider->requests.back(), QColor(40, 120, 220));
    const QImage picture = kesSymbolButtonPicture(button);
    picture.save(QStringLiteral(KES_WINDOW_SYMBOLS_PICTURES "/symbol-pop-up.png"));
    EXPECT_EQ(picture.pixelColor(20 * 2, 20 * 2), QColor(40, 120, 220));
    // Text ink in the accent colour right of the thumbnail, in both the title's and the folder's rows.
    const auto inkInRows = [&picture](int top, int bottom) {
        for (int y = top * 2; y < bottom * 2; ++y)
            for (int x = 43 * 2; x < 143 * 2; ++x)
                if (picture.pixelColor(x, y).green() > 150) return true;
        return false;
    };
    EXPECT_TRUE(inkInRows(3, 23));
    EXPECT_TRUE(inkInRows(23, 38));
}

TEST_F(KesSymbolPopUpButtonTest, TheBackgroundLightsWhileThePointerIsOverTheButton)
{
    button.setSceneName("Buttons/Primary", false, context);
    const auto background = [this] { return kesSymbolRGBA(*button.layer()->backgroundColor()); };
    const std::vector<double> away = kesSymbolRGBA(KesLayerColor(*KesInspectorArtSheet::primaryColor()->blended(0.7, *KesArtColor::black())));
    const std::vector<double> over = kesSymbolRGBA(KesLayerColor(*KesInspectorArtSheet::textFieldFocus()));
    ASSERT_NE(away, over);
    EXPECT_EQ(background(), away);
    // A new tracking area looks where the pointer is now.
    QCursor::setPos(button.mapToGlobal(QPoint(90, 20)));
    button.updateTrackingAreas();
    EXPECT_EQ(background(), over);
    QCursor::setPos(button.mapToGlobal(QPoint(300, 20)));
    button.updateTrackingAreas();
    EXPECT_EQ(background(), away);
}

TEST_F(KesSymbolPopUpButtonTest, APressPopsTheMenuUpJustOffTheTopLeftCornerWithNoEntryUnderThePointer)
{
    auto presenter = std::make_shared<KesTestMenuPresenter>();
    const auto previous = KesInstalled<KesMenuPresenter>::install(presenter);
    // Without a menu a press shows nothing.
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_TRUE(presenter->shown.empty());
    QMenu menu;
    menu.addAction(QStringLiteral("Close"));
    button.setMenu(&menu);
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(20, 20));
    ASSERT_EQ(presenter->shown.size(), 1u);
    EXPECT_EQ(presenter->shown[0].menu, &menu);
    EXPECT_EQ(presenter->shown[0].positioningItem, nullptr);
    // (−2, 2) in the flipped view: left of the button and just below its top edge.
    EXPECT_EQ(presenter->shown[0].location, button.mapToGlobal(QPoint(-2, 2)));
    KesInstalled<KesMenuPresenter>::install(previous);
}

TEST_F(KesSymbolPopUpButtonTest, TheSymbolsMenuAsksThumbnailsForItsSceneEntriesOnlyWhenAboutToShow)
{
    std::unique_ptr<KesSymbolsMenu> menu(KesSymbolsMenu::symbolsMenuWithSceneThumbnailProvider(provider, context));
    EXPECT_EQ(menu->thumbnailProvider(), provider);
    EXPECT_EQ(menu->context(), context);
    EXPECT_EQ(menu->font(), KesQtFontForFont(ct::Font::create(QStringLiteral("AvenirNext-Medium"), 12)));
    EXPECT_EQ(menu->font().pixelSize(), 12);

    QAction *header = menu->addAction(QStringLiteral("Buttons"));
    header->setEnabled(false);
    QAction *primary = menu->addAction(QStringLiteral("Primary"));
    KesMenuItemSetRepresentedObject(*primary, symbols->scenes[0]);
    menu->addSeparator();
    QAction *command = menu->addAction(QStringLiteral("Create Symbol"));
    KesMenuItemSetRepresentedObject(*command, KesContext::emptyContext());
    QAction *close = menu->addAction(QStringLiteral("Close"));
    KesMenuItemSetRepresentedObject(*close, symbols->scenes[2]);
    EXPECT_EQ(menu->numberOfItems(), 5);
    EXPECT_TRUE(provider->requests.empty());

    emit menu->aboutToShow();
    // The scene entries, in order, in the menu's context; then all at once.
    ASSERT_EQ(provider->requests.size(), 2u);
    EXPECT_EQ(provider->requests[0].scene, symbols->scenes[0]);
    EXPECT_EQ(provider->requests[1].scene, symbols->scenes[2]);
    for (const auto &request : provider->requests) EXPECT_EQ(request.context, context);
    EXPECT_EQ(provider->allAtOnce, std::vector<std::size_t>{2});

    // Each entry takes its own picture as its image, at the picture's size in points.
    provider->answer(provider->requests[1], Qt::blue);
    EXPECT_EQ(KesMenuItemImage(*primary), nullptr);
    const ns::ImagePtr image = KesMenuItemImage(*close);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->size(), cg::Size(32, 32));
    EXPECT_EQ(image->CGImageForScale(2)->qImage().pixelColor(5, 5), QColor(Qt::blue));
    // The rows draw the thumbnails at 32 points, larger than Qt's menu icons.
    menu->ensurePolished();
    EXPECT_GE(menu->actionGeometry(close).height(), 32);
    const QImage shown = menu->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    shown.save(QStringLiteral(KES_WINDOW_SYMBOLS_PICTURES "/symbols-menu.png"));
    const QRect row = menu->actionGeometry(close);
    int blue = 0;
    for (int y = row.top(); y <= row.bottom(); ++y)
        for (int x = row.left(); x <= row.right(); ++x) blue += QColor(shown.pixel(x, y)) == QColor(Qt::blue);
    EXPECT_GE(blue, 30 * 30) << "the thumbnail shows at its own size in its row";

    // An entry that is gone takes nothing; one delegate per entry across openings.
    emit menu->aboutToShow();
    ASSERT_EQ(provider->requests.size(), 4u);
    EXPECT_EQ(provider->requests[3].delegate.lock(), provider->requests[1].delegate.lock());
    const auto request = provider->requests[0];
    delete primary;
    EXPECT_TRUE(request.delegate.expired());
    provider->answer(request, Qt::red);
}
