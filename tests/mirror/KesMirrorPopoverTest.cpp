/*
 * Drives the mirror popover through its controller and checks what a user would see: device icons,
 * row titles and colours, separators, progress, error messages and the picture for an empty list.
 * The fixture wraps two buttons in the popover widgets, hands those to a controller and sets that
 * controller on a document. Tests list their fake devices first, then call open() and read the
 * rows through content(). A row's button carries its row number as tag, which leads from a press
 * back to a device. Several tests also save screenshots.
 */
#include "mirror/ui/KesMirrorPopoverWidgets.h"

#include "KesMirrorTestFixture.h"

#include "KesTestImageComparison.h"

#include "artwork/KesMirrorIcons.h"
#include "controls/containers/VVArrowPanelView.h"
#include "controls/containers/VVAuxiliaryTableView.h"
#include "controls/containers/VVErrorController.h"
#include "controls/containers/VVErrorPanel.h"
#include "document/KesDocument.h"
#include "mirror/KesMirrorController.h"
#include "model/KesModel.h"
#include "mirror/ui/KesMirrorDataSource.h"
#include "mirror/ui/KesMirrorTableRowView.h"
#include "mirror/ui/KesMirrorViewController.h"
#include "platform/ui/KesPlatformButton.h"
#include "platform/ui/KesPlatformImageView.h"
#include "platform/ui/KesPlatformPopover.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>

namespace {

using kes_mirror_test::MirrorTest;

// Compares the drawn pixels at scale 1. A missing bitmap counts as a difference, so two images
// that both fail to draw don't pass as equal.
bool popoverSamePicture(const KesArtImagePtr &a, const KesArtImagePtr &b)
{
    const cg::ImagePtr pa = a->bitmapForScale(1), pb = b->bitmapForScale(1);
    return pa && pb && pa->qImage() == pb->qImage();
}

// Turns an artwork colour into a QColor, to compare it with a label's colour or with pixels of a
// grabbed picture.
QColor popoverColor(const KesArtColorPtr &color)
{
    const cg::RGBA rgba = color->rgba();
    return QColor::fromRgbF(float(rgba.r), float(rgba.g), float(rgba.b), float(rgba.a));
}

class MirrorPopoverTest : public MirrorTest {
protected:
    void SetUp() override
    {
        MirrorTest::SetUp();
        window.resize(600, 400);
        button1->setGeometry(500, 0, 50, 32);
        button2->setGeometry(440, 0, 50, 32);
        window.show();
        document = kes_mirror_test::mirrorDocument(KesModel::modelWithScenes(KesSceneArray{}, {}));
        auto made = std::make_unique<KesMirrorPopoverWidgets>(button1, button2);
        // Taken before the move, because the controller owns the widgets from then on. The pointer
        // is good only while the controller lives.
        widgets = made.get();
        controller = KesMirrorController::controller(document, std::move(made));
        // Runs delayed blocks at once and ignores the delay, so tests see the result without
        // waiting.
        controller->setDelayedCall([](double, std::function<void()> block) { block(); });
        document->setMirrorController(controller);
    }
    void TearDown() override
    {
        // The document lets go of the controller before the fixture does, and both before the base
        // class tears down.
        document->setMirrorController(nullptr);
        controller.reset();
        MirrorTest::TearDown();
    }

    // Expects a closed popover, since the same call on an open one closes it.
    void open()
    {
        controller->toggleMirrorPopover(button1);
        ASSERT_TRUE(widgets->isPopoverShown());
    }
    KesMirrorViewController &content() { return *widgets->viewController(); }

    // Declared before the buttons because their initialisers take its address. As their parent it
    // also deletes them.
    QWidget window;
    KesPlatformButton *button1 = new KesPlatformButton(&window);
    KesPlatformButton *button2 = new KesPlatformButton(&window);
    KesDocumentPtr document;
    KesMirrorPopoverWidgets *widgets = nullptr;
    std::shared_ptr<KesMirrorController> controller;
};

TEST_F(MirrorPopoverTest, TheDeviceIconFollowsTheModelAndTheState)
{
    struct Case {
        const char *name;
        const char *model; // nullptr: no info
        const char *deviceName;
        bool tablet;
    };
    // The model decides unless it is x86_64, when the device name does. So "iPad Air 2" on x86_64
    // gives a tablet, while the phone named "iPad?" stays a phone.
    const Case cases[] = {
        {"an iPad model", "iPad5,3", "Anna's", true},
        {"a simulator named iPad", "x86_64", "iPad Air 2", true},
        {"a simulator otherwise", "x86_64", "iPhone 6 Plus", false},
        {"a phone", "iPhone7,1", "iPad?", false},
        {"no info", nullptr, "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const KesNetServicePtr service = KesNetService::service(QString::fromLatin1(c.name), KesMirrorServiceType, KesMirrorBrowsingDomain);
        // The case without a model is never listed, so its device has no info and the loop below
        // changes nothing for it.
        if (c.model) list({service});
        const KesMirrorDevicePtr device = KesMirrorDevice::deviceWithNetService(service);
        for (KesMirrorServiceState state : {KesMirrorServiceState_Valid, KesMirrorServiceState_TooOld, KesMirrorServiceState_TooNew}) {
            if (const KesMirrorServiceInfoPtr info = device->info()) {
                // Writing to the info changes what the device reports, which lets one listed
                // service pass through all three states.
                info->deviceModel = QString::fromUtf8(c.model);
                info->deviceName = QString::fromUtf8(c.deviceName);
                info->state = state;
            }
            EXPECT_EQ(KesMirrorDataSource::isTablet(*device), c.tablet);
            // Anything but Valid brings the warning badge. A device without info is not Valid
            // either, so it is expected to show the phone icon with the badge in each round.
            const bool warning = device->state() != KesMirrorServiceState_Valid;
            const KesArtImagePtr expected = c.tablet ? KesMirrorIcons::imageOfIPadAir2Icon(warning) : KesMirrorIcons::imageOfIPhone6PlusIcon(warning);
            EXPECT_TRUE(popoverSamePicture(KesMirrorDataSource::deviceImageForDevice(*device), expected)) << KesMirrorServiceStateName(state).toStdString();
        }
        list({});
    }
    // The badge really differs.
    EXPECT_FALSE(popoverSamePicture(KesMirrorIcons::imageOfIPhone6PlusIcon(true), KesMirrorIcons::imageOfIPhone6PlusIcon(false)));
}

TEST_F(MirrorPopoverTest, RowsShowTheNameTheButtonAndTheSeparators)
{
    KesMirrorFakeDevice phone(KesMirrorFakeDevice::companion(QStringLiteral("<b>Bold</b> phone"), QStringLiteral("iPhone7,1"), 42));
    KesMirrorFakeDevice pad(KesMirrorFakeDevice::companion(QStringLiteral("Pad"), QStringLiteral("iPad5,3"), 42));
    listChecked(phone, QStringLiteral("phone"), KesMirrorServiceState_Valid);
    listChecked(pad, QStringLiteral("pad"), KesMirrorServiceState_Valid);
    ASSERT_EQ(controller->devices().size(), 2u);
    // Connected before the popover opens, so the rows are first read with one device off and one
    // on.
    controller->connectDevice(controller->devices()[1]);
    open();
    ASSERT_FALSE(content().noDeviceView()->isVisible());
    KesMirrorTableRowView *first = content().rowView(0);
    KesMirrorTableRowView *last = content().rowView(1);
    ASSERT_TRUE(first && last);
    // The name as plain text: the markup's characters show.
    EXPECT_EQ(first->label()->text(), QStringLiteral("<b>Bold</b> phone"));
    EXPECT_EQ(first->label()->textFormat(), Qt::PlainText);
    EXPECT_EQ(first->button()->title(), QStringLiteral("Connect"));
    EXPECT_EQ(first->button()->state(), 0);
    EXPECT_EQ(first->labelColor(), QColor::fromRgbF(0.2f, 0.2f, 0.2f, 1));
    EXPECT_EQ(last->button()->title(), QStringLiteral("Disconnect"));
    EXPECT_EQ(last->button()->state(), 1);
    EXPECT_EQ(last->labelColor(), popoverColor(KesMirrorIcons::connectedColor()));
    // The tag is the row's index, and didSelectService relies on it to find the device.
    EXPECT_EQ(first->button()->tag(), 0);
    EXPECT_EQ(last->button()->tag(), 1);
    EXPECT_TRUE(first->drawsSeparator());
    EXPECT_FALSE(last->drawsSeparator());
    EXPECT_EQ(content().tableView()->rowHeight(0), 39);
    EXPECT_EQ(first->height(), 39);
    // Drawn: the separator's line at the bottom of the first row only.
    const QImage picture = first->grab().toImage();
    const QImage lastPicture = last->grab().toImage();
    // Compares the middle pixel of the bottom line with the one two lines above. In a row 39 high,
    // drawn at scale 1, that is y 38 against y 36: they differ where a separator is drawn and
    // match in the last row.
    EXPECT_NE(picture.pixelColor(picture.width() / 2, picture.height() - 1), picture.pixelColor(picture.width() / 2, picture.height() - 3));
    EXPECT_EQ(lastPicture.pixelColor(lastPicture.width() / 2, lastPicture.height() - 1), lastPicture.pixelColor(lastPicture.width() / 2, lastPicture.height() - 3));
    content().view()->grab().save(QStringLiteral(KES_MIRROR_SCREENSHOTS "/mirror-popover-rows.png"));
}

TEST_F(MirrorPopoverTest, ProgressReplacesTheIconWhileATransferRuns)
{
    KesMirrorTableRowView row;
    KesMirrorDataSource::showProgress(row, 0.5);
    // The row is never shown, so isVisible would be false for its children whatever showProgress
    // did. isHidden tells whether the child itself was hidden.
    EXPECT_TRUE(row.imageView()->isHidden());
    EXPECT_FALSE(row.progressIndicator()->isHidden());
    EXPECT_DOUBLE_EQ(row.progressValue(), 0.5);
    KesMirrorDataSource::showProgress(row, 0.75);
    EXPECT_DOUBLE_EQ(row.progressValue(), 0.75);
    KesMirrorDataSource::showProgress(row, 1);
    // Progress 1 means that no transfer runs, so the icon returns.
    EXPECT_FALSE(row.imageView()->isHidden());
    EXPECT_TRUE(row.progressIndicator()->isHidden());
}

TEST_F(MirrorPopoverTest, PressingARowsButtonConnectsOrTellsWhichAppToUpdate)
{
    // The last number sets the outcome: 42 is found Valid, 41 too old and 43 too new. The listing
    // order gives rows 0, 1 and 2.
    KesMirrorFakeDevice valid(KesMirrorFakeDevice::companion(QStringLiteral("Valid Phone"), QStringLiteral("iPhone7,1"), 42));
    KesMirrorFakeDevice old(KesMirrorFakeDevice::companion(QStringLiteral("Old Phone"), QStringLiteral("iPhone7,1"), 41));
    KesMirrorFakeDevice newer(KesMirrorFakeDevice::companion(QStringLiteral("New Pad"), QStringLiteral("iPad5,3"), 43));
    listChecked(valid, QStringLiteral("valid"), KesMirrorServiceState_Valid);
    listChecked(old, QStringLiteral("old"), KesMirrorServiceState_TooOld);
    listChecked(newer, QStringLiteral("new"), KesMirrorServiceState_TooNew);
    open();
    ASSERT_EQ(controller->devices().size(), 3u);

    // A negative tag does nothing.
    KesMirrorRowButton stray;
    stray.setTag(-1);
    // State 1 would ask for a connection, so only the negative tag can be what stops it.
    stray.setState(1);
    content().didSelectService(&stray);
    EXPECT_TRUE(controller->connectedDevices().empty());
    EXPECT_FALSE(content().errorController().isShown());

    struct Case {
        int row;
        QString message;
    };
    const Case cases[] = {
        {1, QStringLiteral("Please update the Tirra Mirror app on Old Phone. The Tirra app on your computer requires a newer version of the Tirra Mirror app.")},
        {2, QStringLiteral("Please update the Tirra app on your computer. The Tirra Mirror on New Pad requires a newer version of Tirra on your computer.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        KesMirrorRowButton *button = content().rowView(c.row)->button();
        // Starts from off, so the state 1 checked below must have been set by didSelectService.
        button->setState(0);
        content().didSelectService(button);
        ASSERT_TRUE(content().errorController().isShown());
        EXPECT_EQ(content().errorController().panel()->panelView()->error(), c.message);
        EXPECT_EQ(button->state(), 1) << "left on";
        EXPECT_TRUE(controller->connectedDevices().empty());
    }
    content().errorController().panel()->grab().save(QStringLiteral(KES_MIRROR_SCREENSHOTS "/mirror-popover-bubble.png"));

    // A Valid device connects when its button turns on, and disconnects when it turns off.
    KesMirrorRowButton *validButton = content().rowView(0)->button();
    // The handler is called directly, without a click, so the test sets the state that a click
    // would leave: 1 to connect, 0 to disconnect.
    validButton->setState(1);
    content().didSelectService(validButton);
    ASSERT_EQ(controller->connectedDevices().size(), 1u);
    // Both window buttons follow the connection, not just the one that opened the popover.
    EXPECT_EQ(button1->state(), 1);
    EXPECT_EQ(button2->state(), 1);
    EXPECT_EQ(content().rowView(0)->button()->title(), QStringLiteral("Disconnect"));
    // Fetched anew, as the connection changed the row and the earlier button may no longer be the
    // one in the table.
    validButton = content().rowView(0)->button();
    validButton->setState(0);
    content().didSelectService(validButton);
    EXPECT_TRUE(controller->connectedDevices().empty());
    EXPECT_EQ(button1->state(), 0);
    EXPECT_EQ(button2->state(), 0);
}

TEST_F(MirrorPopoverTest, WithoutDevicesThePopoverShowsTheNoDevicePicture)
{
    open();
    EXPECT_TRUE(content().noDeviceView()->isVisible());
    // The list and the picture exclude each other; with no device listed only the picture shows.
    EXPECT_FALSE(content().deviceListView()->isVisible());
    const ns::ImagePtr shown = content().outlineView()->image();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(widgets->popover()->contentSize(), cg::Size(180, 248));
    EXPECT_EQ(widgets->popover()->appearance(), KesPopoverAppearance::Aqua);
    EXPECT_EQ(widgets->popover()->behavior(), KesPopoverBehavior_Transient);
    const QImage picture = content().view()->grab().toImage();
    picture.save(QStringLiteral(KES_MIRROR_SCREENSHOTS "/mirror-popover-no-device.png"));
    // The picture is drawn in the offline-host colour.
    const QColor offline = popoverColor(KesMirrorIcons::hostOfflineColor());
    bool found = false;
    for (int y = 0; y < picture.height() && !found; ++y)
        for (int x = 0; x < picture.width() && !found; ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            // A pixel matches when red, green and blue are each less than 8 away from the offline
            // colour. If its red were 100, values from 93 to 107 would do. The first match ends
            // both loops.
            found = std::abs(pixel.red() - offline.red()) < 8 && std::abs(pixel.green() - offline.green()) < 8 && std::abs(pixel.blue() - offline.blue()) < 8;
        }
    EXPECT_TRUE(found);
    // The button again closes it.
    controller->toggleMirrorPopover(button1);
    EXPECT_FALSE(widgets->isPopoverShown());
}

} // namespace
