// The layer magnets a move's field gathers, press after press in the
// editing context while the document is edited between them, against what
// every layer's own navigator answers in that state: a walk may answer a
// card's subtree from an earlier walk, and must then answer as the layers do.
#include "KesContextTestModels.h"
#include "KesNavigatorFixtures.h"
#include "KesTestTransformer.h"

#include "animation/KesTimingFunction_SimpleCurve.h"
#include "animation/KesValueProvider_Keyframed.h"
#include "editor/KesContext.h"
#include "geometry/KesGeometryScene.h"
#include "geometry/KesMagneticField.h"
#include "geometry/KesMagnetOrigin.h"
#include "geometry/KesMagnetSources.h"
#include "model/KesModelSettings.h"
#include "platform/core/NSCollections.h"
#include "values/KesNumber.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace kes_snapping_field_test {

using namespace kes_navigators;

namespace {

KesLayerPtr changed(const KesLayerPtr &layer, std::initializer_list<std::pair<const char *, KesObjectPtr>> values)
{
    const auto changes = ns::MutableDictionary::dictionary();
    for (const auto &[key, value] : values) changes->setObject(value, QString::fromUtf8(key));
    return layer->changingAttributes(changes);
}

KesObjectPtr num(double value) { return KesNumber::numberWithValue(value); }

// Left from 0 at time 0 to `to` at time 1.
KesObjectPtr leftKeys(double to)
{
    return KesValueProvider_Keyframed::keyframeProviderWithValueProviders({KesNumber::numberWithValue(0), KesNumber::numberWithValue(to)}, {0, 1},
                                                                          {KesTimingFunction_Linear::timingFunction()});
}

// Cards in a row, each a rectangle holding a child inside it and one that
// pokes out below; Card 2's child Nest is a group holding Deep; Card 4's
// Slider child slides along with the scene's time.
KesModelPtr cards()
{
    KesLayerArray row;
    for (int i = 0; i < 6; ++i) {
        const QByteArray name = "Card " + QByteArray::number(i);
        KesLayerArray children{rect((name + " in").constData(), 4, 4, 20, 10), rect((name + " out").constData(), 10, 50, 20, 90)};
        if (i == 2) children.push_back(group("Nest", {rect("Deep", 2, 3, 8, 8)}, {{"left", 30}, {"top", 20}}));
        if (i == 4) children.push_back(changed(rect("Slider", 0, 30, 10, 10), {{"left", leftKeys(40)}}));
        // Card 4 stands off the scene's plane, where the scene's perspective reaches it.
        row.push_back(layer(KesLayerKind_Rectangle, name.constData(), {{"left", 10 + 70.0 * i}, {"top", 20}, {"width", 60}, {"height", 60}, {"z", i == 4 ? 40.0 : 0.0}},
                            children));
    }
    return modelOf(KesModel::modelWithScenes({scene("Home", row, cg::Rect(cg::Point(100, 50), cg::Size(480, 320)))}, {}));
}

std::vector<std::string> described(const std::vector<KesMagnetPtr> &magnets, const KesContext &context)
{
    std::vector<std::string> d;
    for (const KesMagnetPtr &m : magnets) {
        const cg::Rect b = m->bounds();
        std::string line = QString::asprintf("%s %.17g %.17g %.17g %.17g", qPrintable(m->className()), b.origin.x, b.origin.y, b.size.width, b.size.height).toStdString();
        if (const KesMagnetOriginPtr &origin = m->origin()) {
            const cg::Rect o = origin->magnetOriginBoundsInContext(&context, 1);
            line += QString::asprintf(" of %s at %.17g %.17g%s", qPrintable(origin->magnetOriginEqualityKey()), o.origin.x, o.origin.y,
                                      origin->isValidForModel(context.model().get()) ? "" : " (of another model)")
                        .toStdString();
        }
        d.push_back(std::move(line));
    }
    return d;
}

} // namespace

TEST(SnappingFieldAcrossEdits, EveryPressGathersWhatTheLayersAnswerInTheirState)
{
    using Step = std::function<KesContextPtr(const std::vector<KesContextPtr> &)>;
    const auto editing = [](const char *name, std::function<KesLayerPtr(const KesLayerPtr &)> edit) -> Step {
        return [name, edit](const std::vector<KesContextPtr> &h) { return h.back()->replacingModel(kesEditingLayerOfFirstScene(h.back()->model(), name, edit)); };
    };
    const auto removing = [](const char *name) -> Step {
        return [name](const std::vector<KesContextPtr> &h) {
            const KesScenePtr &scene = h.back()->model()->scenes()[0];
            KesLayerArray row = scene->rootLayer()->sublayers();
            erase_if(row, [&](const KesLayerPtr &l) { return l->name() == QString::fromUtf8(name); });
            return h.back()->replacingModel(kesReplacing(h.back()->model(), scene, scene->replacingRootLayer(scene->rootLayer()->replacingSublayers(row))));
        };
    };
    const struct {
        const char *what;
        Step next;
    } steps[] = {
        {"the same state pressed again", [](const std::vector<KesContextPtr> &h) { return h.back(); }},
        {"a card moved", editing("Card 1", [](const KesLayerPtr &l) { return changed(l, {{"left", num(95)}, {"top", num(31.5)}}); })},
        {"undo", [](const std::vector<KesContextPtr> &h) { return h.back()->replacingModel(h[h.size() - 2]->model()); }},
        {"a card resized", editing("Card 2", [](const KesLayerPtr &l) { return changed(l, {{"width", num(90)}, {"height", num(20)}}); })},
        {"a child moved inside its card", editing("Card 3 in", [](const KesLayerPtr &l) { return changed(l, {{"left", num(-30)}}); })},
        {"a nested layer moved", editing("Deep", [](const KesLayerPtr &l) { return changed(l, {{"top", num(-40)}}); })},
        {"the scene's time moved a keyframed child",
         [](const std::vector<KesContextPtr> &h) { return h.back()->replacingSettings(h.back()->settings()->replacingTime(0.75, "Home")); }},
        {"a child given keys", editing("Card 0 out", [](const KesLayerPtr &l) { return changed(l, {{"left", leftKeys(-25)}}); })},
        {"the time again", [](const std::vector<KesContextPtr> &h) { return h.back()->replacingSettings(h.back()->settings()->replacingTime(0.25, "Home")); }},
        {"a card hidden", editing("Card 5", [](const KesLayerPtr &l) { return changed(l, {{"isVisible", ns::Number::numberWithBool(false)}}); })},
        {"a child hidden", editing("Card 3 out", [](const KesLayerPtr &l) { return changed(l, {{"isVisible", ns::Number::numberWithBool(false)}}); })},
        {"a card before others removed", removing("Card 0")},
        // The cards keep their identities; what their parent offers them changes.
        {"the scene's perspective deepened", editing("Scene Background", [](const KesLayerPtr &l) {
             return l->replacingPerspective(KesPerspective::perspectiveWithVanishingPointX(KesNumber::numberWithValue(0.25), KesNumber::numberWithValue(0.75), KesNumber::numberWithValue(45)));
         })},
        {"the same cards in a scene placed elsewhere", [](const std::vector<KesContextPtr> &h) {
             const KesLayerArray &row = h.back()->model()->scenes()[0]->rootLayer()->sublayers();
             return h.back()->replacingModel(modelOf(KesModel::modelWithScenes({scene("Home", row, cg::Rect(cg::Point(130, 10), cg::Size(480, 320)))}, {})));
         }},
    };
    // The whole scene, a band over the cards' tops only, and one below them that only the children poking out reach.
    const cg::Rect rects[] = {cg::Rect(-1000, -1000, 8000, 8000), cg::Rect(0, 60, 2000, 30), cg::Rect(0, 140, 2000, 40)};
    std::vector<KesContextPtr> history{
        KesContext::emptyContext()->replacingModel(cards(), KesModelSettings::modelSettings()->replacingTime(0.5, "Home"), KesEmptyInterfaceArray())};
    for (const auto &step : steps) {
        SCOPED_TRACE(step.what);
        history.push_back(step.next(history));
        const KesContext &context = *history.back();
        const KesLayerNavigatorPtr root = navigatorTo(context.model(), "Home", "Scene Background");
        ASSERT_NE(root, nullptr);
        // Nothing excluded, a card (as a move of it excludes it), and a child and a nested layer selected inside cards.
        const std::vector<KesMagnetLayerSet> excepts{
            {}, {layerNamed(context.model(), "Card 3").get()}, {layerNamed(context.model(), "Card 4 in").get(), layerNamed(context.model(), "Deep").get()}};
        for (const cg::Rect &rect : rects)
            for (const KesMagnetLayerSet &except : excepts) {
                SCOPED_TRACE(QString::asprintf("%g %g %g %g, %zu excluded", rect.origin.x, rect.origin.y, rect.size.width, rect.size.height, except.size()).toStdString());
                std::vector<KesMagnetPtr> expected;
                for (const auto &n : KesMagneticField::navigatorsToSublayersOfLayerNavigator(root, true, except))
                    for (KesMagnetPtr &m : KesMagnetSources::magnetsForVisibleRect(n, rect, 31, 1, &context)) expected.push_back(std::move(m));
                ASSERT_FALSE(expected.empty());
                const KesTestTransformer transformer(1, {0, 0}, rect);
                // Pressed twice: the second press may answer from the first.
                for (int press = 0; press < 2; ++press) {
                    const KesLayerNavigator::RootTransformMemo memo(&context);
                    EXPECT_EQ(described(KesMagneticField::magnetsOfAllTransitiveSublayersOfLayerNavigator(root, 31, except, &transformer, &context), context),
                              described(expected, context))
                        << "press " << press;
                }
            }
    }
    // The fixture's time and keys move what they should.
    const auto sliderLeft = [&](const KesContext &context) {
        return KesPoint3DApplyTransform({0, 0, 0}, navigatorTo(context.model(), "Home", "Slider")->transformToRootParentInContext(context)).x;
    };
    EXPECT_NE(sliderLeft(*history[6]), sliderLeft(*history[7]));
}

} // namespace kes_snapping_field_test
