#pragma once
// Scenes, models and stored forms for the interaction suites: a scene "Home"
// with a rectangle "Card" and a symbol layer "Button", edits that rename or
// remove one of its layers, and the events of a model as interaction events.

#include "KesTestStoredForms.h"
#include "interaction/KesEvent.h"
#include "interaction/KesInteractionRegistry.h"
#include "model/KesModel.h"

#include <QtCore/QStringList>

namespace kes_test {

inline KesLayerPtr layer(KesLayerKind kind, const char *name) { return KesLayer::layerForKind(kind, QString::fromUtf8(name), {}, nullptr); }

inline KesScenePtr scene(const char *name, const KesLayerArray &layers)
{
    return KesScene::sceneWithName(QString::fromUtf8(name), cg::Rect(0, 0, 100, 100), layers);
}

// "Home" with the rectangle "Card" and the symbol layer "Button".
inline KesScenePtr home()
{
    return scene("Home", {layer(KesLayerKind_Rectangle, "Card"), layer(KesLayerKind_Symbol, "Button")});
}

// The scene with its sublayer of that name renamed, replaced by a layer of
// another kind under the same name, or removed.
inline KesScenePtr renaming(const KesScenePtr &scene, const char *name, const char *newName)
{
    KesLayerArray sublayers = scene->rootLayer()->sublayers();
    for (KesLayerPtr &l : sublayers)
        if (l->name() == QString::fromUtf8(name)) l = l->replacingName(QString::fromUtf8(newName));
    return scene->replacingRootLayer(scene->rootLayer()->replacingSublayers(sublayers));
}
inline KesScenePtr replacingKind(const KesScenePtr &scene, const char *name, KesLayerKind kind)
{
    KesLayerArray sublayers;
    for (const KesLayerPtr &l : scene->rootLayer()->sublayers())
        sublayers.push_back(l->name() == QString::fromUtf8(name) ? layer(kind, name) : l);
    return scene->replacingRootLayer(scene->rootLayer()->replacingSublayers(sublayers));
}
inline KesScenePtr removing(const KesScenePtr &scene, const char *name)
{
    KesLayerArray sublayers;
    for (const KesLayerPtr &l : scene->rootLayer()->sublayers())
        if (l->name() != QString::fromUtf8(name)) sublayers.push_back(l);
    return scene->replacingRootLayer(scene->rootLayer()->replacingSublayers(sublayers));
}

inline KesEventArray eventsOf(const KesModelPtr &model)
{
    KesEventArray events;
    for (const KesModelEventSourcePtr &e : model->events()) events.push_back(std::static_pointer_cast<const KesEvent>(e));
    return events;
}

// The model's one event after its first scene becomes the edited one (nil when it was dropped).
inline KesEventPtr eventAfterEdit(const KesEventPtr &event, const std::function<KesScenePtr(const KesScenePtr &)> &edit)
{
    const KesModelPtr model = KesModel::modelWithScenes({home()}, {event});
    const KesModelPtr edited = model->replacingScenes({edit(model->scenes()[0])});
    const KesEventArray events = eventsOf(edited);
    return events.empty() ? nullptr : events[0];
}

// The object's stored text, and the object written and read back (the first
// decoded object of class T); the second writing must give the same bytes.
struct StoredForm {
    QByteArray text;
    KesObjectPtr readBack;
    QByteArray textAgain;
    KesError error;
};
inline StoredForm storedForm(const KesObjectPtr &object)
{
    KesRegisterInteractionClasses();
    StoredForm s;
    const std::vector<QByteArray> texts = kesEncodeStored(object, &s.error);
    if (texts.empty()) return s;
    s.text = texts.front();
    const ns::ArrayPtr decoded = kesDecodeStored(texts, &s.error);
    if (!decoded || decoded->count() == 0) return s;
    s.readBack = decoded->objectAtIndex(0);
    const std::vector<QByteArray> again = kesEncodeStored(s.readBack, &s.error);
    if (!again.empty()) s.textAgain = again.front();
    return s;
}

// The objects decoded from stored texts; nil with the error when refused.
inline ns::ArrayPtr decodeTexts(const QStringList &texts, KesError *error)
{
    KesRegisterInteractionClasses();
    std::vector<QByteArray> bytes;
    for (const QString &t : texts) bytes.push_back(t.toUtf8());
    return kesDecodeStored(bytes, error);
}

} // namespace kes_test

// Stored texts in failure messages as their text.
inline void PrintTo(const QByteArray &bytes, std::ostream *os) { *os << bytes.constData(); }
