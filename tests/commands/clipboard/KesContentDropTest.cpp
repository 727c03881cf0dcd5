// Content dragged onto the canvas through the application's registry: the
// feedback of each drag-over event and what a drop does.

#include "../KesCommandsTestSupport.h"

#include "KesTestMovie.h"
#include "commands/clipboard/KesAction_AcceptDrop.h"
#include "editor/KesInterface_Overlays.h"
#include "editor/KesInterface_Requests.h"
#include "foundation/KesResourceSet.h"
#include "handles/KesGizmo_LayerOutline.h"
#include "handles/KesGizmo_SceneOutline.h"
#include "model/KesContentObject.h"
#include "styles/KesFill.h"
#include "styles/KesPaintImage.h"
#include "styles/KesPaintVideo.h"
#include "values/KesImageResource.h"

#include <QtCore/QBuffer>
#include <QtGui/QImage>

using namespace kes_commands_test;

namespace {

// Encodes a 4 × 4 image of one colour as PNG in memory. The tests lean on a repeated call with the
// same colour giving the same bytes: they compare a stored resource with a fresh call's result and
// look a resource up by such bytes.
QByteArray pngBytes(QColor colour)
{
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

KesContentObjectPtr picture(QColor colour = Qt::red)
{
    return KesContentObject::contentObjectWithUTI(QStringLiteral("public.png"), pngBytes(colour));
}

// Home (0, 0, 320 × 480): the filled rectangle R at (100, 100, 100 × 100)
// and, at (100, 300), N without a fill; Other at (400, 0). Nothing selected.
// With a bare background, Home's root layer takes no pictures either.
KesModelPtr dropDocument(bool bareBackground = false)
{
    // N is the layer a picture can't replace: without a fill there is no paint to change, so a
    // Command drop over it has to look further down.
    const KesLayerPtr bare = rect("N", 100, 300, 100, 100)->replacingFill(nullptr);
    KesScenePtr home = scene("Home", {rect("R", 100, 100, 100, 100), bare});
    // The replacing calls return the changed object, so home has to be assigned again before the
    // model is built from it.
    if (bareBackground) home = home->replacingRootLayer(home->rootLayer()->replacingFill(nullptr));
    return model({home, scene("Other", {}, cg::Rect(400, 0, 320, 480))});
}

// Collects, in list order, the interfaces that kes_cast accepts as the given type. A null list
// gives an empty vector, so a test can check the size without a null check of its own.
template <class Interface> std::vector<std::shared_ptr<const Interface>> interfacesOf(const KesInterfaceArrayPtr &interfaces)
{
    std::vector<std::shared_ptr<const Interface>> found;
    if (interfaces)
        for (const KesInterfacePtr &i : *interfaces)
            if (auto one = kes_cast<Interface>(i)) found.push_back(std::move(one));
    return found;
}

// The drag operation of the one feedback interface; -1 without exactly one.
long feedbackOperationOf(const KesInterfaceArrayPtr &interfaces)
{
    const auto feedback = interfacesOf<KesInterface_DraggingFeedback>(interfaces);
    // None and several both end as -1, a value no case expects. The refusal's operation is 0, so a
    // missing feedback can't be mistaken for a refused drag.
    return feedback.size() == 1 ? long(feedback.front()->dragOperation()) : -1;
}

// Each test starts a document with startOn, sends one event through dragOver or drop, and then
// reads what processing left: the interfaces through shown and importRequest, the model and the
// undo titles through the base fixture. The readers keep nothing, so they answer for the latest
// event.
class KesContentDropTest : public KesCommandTest {
protected:
    // The final interfaces without the tool's cursor, which the walk adds before the drop commands.
    KesInterfaceArrayPtr shown() const
    {
        // The filtered copy is a new list, which leaves the one held by the fixture as it was. The
        // final interfaces are dereferenced here, so there has to be a list by the time this is
        // called.
        auto list = std::make_shared<std::vector<KesInterfacePtr>>();
        for (const KesInterfacePtr &i : *finalInterfaces())
            if (!kes_cast<KesInterface_Cursor>(i)) list->push_back(i);
        return list;
    }
    // Drag-over and drop differ just in the event type. The content objects have to be on the
    // event before process runs, because the commands work during that call.
    void contentEvent(std::uint64_t type, std::vector<KesContentObjectPtr> objects, double x, double y, std::uint64_t modifiers = 0)
    {
        auto event = eventAt(type, x, y, modifiers);
        event->setContentObjects(std::move(objects));
        process(streamOf(event));
    }
    void dragOver(std::vector<KesContentObjectPtr> objects, double x, double y, std::uint64_t modifiers = 0)
    {
        contentEvent(KesSystemEventType_PointerContentDragged, std::move(objects), x, y, modifiers);
    }
    void drop(std::vector<KesContentObjectPtr> objects, double x, double y, std::uint64_t modifiers = 0)
    {
        contentEvent(KesSystemEventType_PointerContentDropped, std::move(objects), x, y, modifiers);
    }
    // Answers null without a request and also with more than one, so a non-null result proves that
    // exactly one was left.
    std::shared_ptr<const KesInterface_ImportContent> importRequest() const
    {
        const auto requests = interfacesOf<KesInterface_ImportContent>(finalInterfaces());
        return requests.size() == 1 ? requests.front() : nullptr;
    }
};

} // namespace

// The movie comes together with a picture that could be dropped by itself. One unplayable object
// is enough to refuse the whole drag, whatever lies under the pointer.
TEST_F(KesContentDropTest, AnUnplayableMovieIsRefusedWherever)
{
    // The bytes are just a word, so the movie type asserted below can't come from them: the type
    // identifier decides it.
    const KesContentObjectPtr movie = KesContentObject::contentObjectWithUTI(QStringLiteral("public.3gpp"), QByteArray("movie"));
    ASSERT_EQ(movie->contentType(), KesContentType_Movie);
    struct Case {
        const char *name;
        KesPoint2D at;
        std::uint64_t modifiers;
    };
    // The points against the document: (150, 150) lies inside R, which spans 100 to 200 both ways;
    // (20, 20) hits just Home's background; (350, 600) is right of Home's edge at 320 and below
    // its bottom at 480.
    for (const Case &c : {Case{"over a filled layer with Command", {150, 150}, kCommand}, Case{"over a scene", {20, 20}, 0},
                          Case{"outside every scene", {350, 600}, 0}}) {
        SCOPED_TRACE(c.name);
        // GoogleTest has already run SetUp once before the body. Running it for each case as well
        // gives each the fixture's starting state.
        SetUp();
        startOn(dropDocument());
        dragOver({picture(), movie}, c.at.x, c.at.y, c.modifiers);
        const auto feedback = interfacesOf<KesInterface_DraggingFeedback>(shown());
        ASSERT_EQ(feedback.size(), 1u);
        EXPECT_EQ(feedback.front()->dragOperation(), 0u);
        EXPECT_EQ(feedback.front()->message().value_or(QString()), "3GP video format is not supported. Please use MP4, MOV or M4V");
        EXPECT_EQ(feedback.front()->position().x, c.at.x);
        // The refusal stands alone: no scene outline, layer outline or guide, even over the filled
        // layer with Command.
        EXPECT_EQ(shown()->size(), 1u);
        EXPECT_TRUE(undoTitles().isEmpty());
    }
}

TEST_F(KesContentDropTest, DraggingAPictureShowsCreateOrWithCommandReplace)
{
    const KesModelPtr start = dropDocument();
    // The expected operations are read from the feedback objects the factories make, so this test
    // doesn't depend on their numeric values.
    const KesInterfacePtr create = KesInterface_DraggingFeedback::draggingToCreate(), replace = KesInterface_DraggingFeedback::draggingToReplace();

    // Over the filled rectangle: create, with the scene outlined and the guides.
    startOn(start);
    dragOver({picture()}, 150, 150);
    EXPECT_EQ(feedbackOperationOf(shown()), long(kes_cast<KesInterface_DraggingFeedback>(create)->dragOperation()));
    const auto scenes = interfacesOf<KesGizmo_SceneOutline>(shown());
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(scenes.front()->sceneNavigator()->scene()->name(), "Home");
    EXPECT_FALSE(scenes.front()->isSelected());
    EXPECT_EQ(scenes.front()->highlight(), KesGizmo_SceneOutline::Hover);
    EXPECT_TRUE(interfacesOf<KesGizmo_LayerOutline>(shown()).empty());
    // The pointer on R's centre lines: their guides come first, then the
    // outline and the feedback.
    ASSERT_GE(shown()->size(), 3u);
    // The number of guides isn't fixed here, so the outline is counted from the back. The size
    // check above keeps size() - 2 from wrapping round on a short list.
    EXPECT_TRUE(kes_cast<KesGizmo_SceneOutline>(shown()->at(shown()->size() - 2)));
    EXPECT_TRUE(kes_cast<KesInterface_DraggingFeedback>(shown()->back()));

    // With Command: replace, the rectangle outlined.
    startOn(start);
    dragOver({picture()}, 150, 150, kCommand);
    EXPECT_EQ(feedbackOperationOf(shown()), long(kes_cast<KesInterface_DraggingFeedback>(replace)->dragOperation()));
    const auto outlines = interfacesOf<KesGizmo_LayerOutline>(shown());
    ASSERT_EQ(outlines.size(), 1u);
    EXPECT_TRUE(kes_cast<KesGizmo_LayerOutlineSecondary>(outlines.front()));
    EXPECT_TRUE(outlines.front()->isHighlighted());
    EXPECT_EQ(outlines.front()->layerNavigator()->layer()->name(), "R");
    // Exactly the layer outline and the feedback: replacing shows neither the scene outline nor
    // the guides, since no position is being chosen.
    EXPECT_EQ(shown()->size(), 2u);

    // Outside every scene: create only.
    startOn(start);
    dragOver({picture()}, 350, 600);
    EXPECT_EQ(feedbackOperationOf(shown()), long(kes_cast<KesInterface_DraggingFeedback>(create)->dragOperation()));
    EXPECT_EQ(shown()->size(), 1u);

    // Content nothing takes: no feedback.
    startOn(start);
    dragOver({KesContentObject::contentObjectWithUTI(QStringLiteral("public.data"), QByteArray("x"))}, 150, 150);
    EXPECT_TRUE(shown()->empty());
}

// R's paint itself is changed, as one undoable step, for a picture and then for a movie. Both
// halves start from the same document, so the movie replaces the plain fill and not the picture
// dropped before it.
TEST_F(KesContentDropTest, ACommandDropReplacesTheFillImageOrVideo)
{
    const KesModelPtr start = dropDocument();
    startOn(start);
    drop({picture()}, 150, 150, kCommand);
    const auto image = kes_cast<KesPaintImage>(navigatorTo(finalModel(), "Home", "R")->layer()->fill()->paint());
    ASSERT_TRUE(image);
    // The stored data is the dropped bytes unchanged; decoding and encoding them again could give
    // other bytes and fail here.
    EXPECT_EQ(kes_cast<KesImage>(image->image())->resources().front()->data(), pngBytes(Qt::red));
    EXPECT_EQ(undoTitles(), QStringList{"Drop Image"});
    EXPECT_EQ(bridge->versions.size(), 1u);
    EXPECT_EQ(usageEvents.names, QStringList{"change_image_with_drop"});
    EXPECT_EQ(importRequest(), nullptr);

    QString message;
    // An empty result means the movie couldn't be made. The message it filled in is then printed
    // with the failed assertion.
    const QByteArray movie = KesMakeTestMovie({}, &message);
    ASSERT_FALSE(movie.isEmpty()) << message.toStdString();
    startOn(start);
    drop({KesContentObject::contentObjectWithUTI(QStringLiteral("public.mpeg-4"), movie)}, 150, 150, kCommand);
    EXPECT_TRUE(kes_cast<KesPaintVideoAutomatic>(navigatorTo(finalModel(), "Home", "R")->layer()->fill()->paint()));
    // The one-item lists here and below need startOn to begin with the picture drop's undo title
    // and usage event gone.
    EXPECT_EQ(undoTitles(), QStringList{"Drop Video"});
    EXPECT_EQ(usageEvents.names, QStringList{"change_video_with_drop"});
}

TEST_F(KesContentDropTest, BytesThatMakeNoPictureChangeNothing)
{
    const KesModelPtr start = dropDocument();
    // Three kinds of bad data: none, text, and a PNG cut after 20 bytes. The cut keeps the 8-byte
    // signature, the chunk's length and type and the width, but ends before the height, so the
    // data starts like a picture and still can't be decoded.
    for (const QByteArray &bytes : {QByteArray(), QByteArray("not a picture"), pngBytes(Qt::red).left(20)}) {
        SCOPED_TRACE(bytes.size());
        SetUp();
        startOn(start);
        drop({KesContentObject::contentObjectWithUTI(QStringLiteral("public.png"), bytes)}, 150, 150, kCommand);
        // This compares pointers: the very same model must remain, not an equal copy of it.
        EXPECT_EQ(finalModel(), start);
        EXPECT_TRUE(undoTitles().isEmpty());
        EXPECT_TRUE(usageEvents.names.isEmpty());
        EXPECT_EQ(importRequest(), nullptr);
    }
}

// When a drop can't replace a fill, the commands leave the model alone and hand the content on as
// an import request that names the scene and the point.
TEST_F(KesContentDropTest, OtherDropsLeaveAnImportRequest)
{
    const KesModelPtr start = dropDocument(true);
    // Command over a layer without a fill, nothing beneath taking pictures:
    // no replacement, an import into the scene.
    startOn(start);
    const KesContentObjectPtr first = picture(), second = picture(Qt::blue);
    // The point lies inside N, which spans x 100 to 200 and y 300 to 400. Its fractions make the
    // snapping visible.
    drop({first, second}, 150.3, 350.6, kCommand);
    auto request = importRequest();
    ASSERT_TRUE(request);
    // The vectors compare pointers in order, so the request has to carry the same objects in the
    // order they were dropped.
    EXPECT_EQ(request->contentObjects(), (std::vector<KesContentObjectPtr>{first, second}));
    const auto scene = std::dynamic_pointer_cast<const KesSceneNavigator>(request->sceneNavigator());
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->scene()->name(), "Home");
    // Snapped onto the pixel grid.
    EXPECT_EQ(request->point().x, std::round(request->point().x));
    // A tolerance of 1 accepts either neighbour, 150 or 151, so the test asks for a whole number
    // near the pointer and doesn't fix the direction of the snap.
    EXPECT_NEAR(request->point().x, 150.3, 1);
    EXPECT_NEAR(request->point().y, 350.6, 1);
    EXPECT_EQ(finalModel(), start);
    EXPECT_TRUE(undoTitles().isEmpty());
    EXPECT_EQ(usageEvents.names, QStringList{"drop_into_scene"});

    // Outside every scene: no scene and the raw point.
    startOn(start);
    drop({first}, 350.3, 600.6);
    request = importRequest();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->sceneNavigator(), nullptr);
    // Compared exactly: without a scene nothing may move the point, not even by a fraction.
    EXPECT_EQ(request->point().x, 350.3);
    EXPECT_EQ(request->point().y, 600.6);
    EXPECT_EQ(usageEvents.names, QStringList{"drop_into_model"});
}

// R and then Home's background get a picture with equal bytes from two separate content objects.
// Sharing must therefore go by the data and not by the dropped object.
TEST_F(KesContentDropTest, TheSamePictureDroppedTwiceIsStoredOnce)
{
    startOn(dropDocument());
    drop({picture()}, 150, 150, kCommand);
    const KesModelPtr once = finalModel();
    // Dropped again onto the scene's background (the root layer takes pictures too).
    startOn(once);
    // (20, 20) is outside both R and N, so the Command drop reaches the root layer. This needs the
    // document with its background fill kept.
    drop({picture()}, 20, 20, kCommand);
    const ns::MutableSetPtr resources = finalModel()->allTransitiveResourcesWithMode(KesResourceSetMode_Identity);
    // Two layers now show the picture, so a count of one means that both refer to a single
    // resource.
    EXPECT_EQ(resources->count(), 1u);
    // The class operation answers the model's own resource for equal bytes, a new one else.
    const auto stored =
        kes_cast<KesImage>(kes_cast<KesPaintImage>(navigatorTo(once, "Home", "R")->layer()->fill()->paint())->image())->resources().front();
    // Pointer comparison again: equal bytes must give back the resource object the model holds,
    // while the green picture gets one of its own and undecodable bytes give null.
    EXPECT_EQ(KesAction_AcceptDrop::createImageFromData(pngBytes(Qt::red), once)->resources().front(), stored);
    EXPECT_NE(KesAction_AcceptDrop::createImageFromData(pngBytes(Qt::green), once)->resources().front(), stored);
    EXPECT_EQ(KesAction_AcceptDrop::createImageFromData(QByteArray("no"), once), nullptr);
}
