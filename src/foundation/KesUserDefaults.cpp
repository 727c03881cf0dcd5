/*
 * Reads and writes preferences in whichever defaults store is installed at the moment of the call;
 * no preference value is cached here. Reads and writes go through defaults(), which first makes
 * sure that the fallback values are registered with that store. A preference setter writes and
 * then posts the change, while a setting of one model is saved by rewriting that model's whole
 * dictionary, without a post. The camera is such a model setting, held as an array of three
 * numbers.
 */
#include "foundation/KesUserDefaults.h"

#include "foundation/WDMNotificationCenter.h"
#include "platform/core/KesFormat.h"
#include "platform/core/NSScalars.h"
#include "platform/defaults/KesDefaults.h"

#include <mutex>

const QString KesUserDefaultsDidChange = QStringLiteral("KesUserDefaultsDidChange");

namespace {

const QString kClickThrough = QStringLiteral("ClickThrough");
const QString kIsShowingHints = QStringLiteral("IsShowingHints");
const QString kExportsWatermark = QStringLiteral("ExportsWatermark");
const QString kWatermarkAuthor = QStringLiteral("WatermarkAuthor");
const QString kShowsWelcome = QStringLiteral("ShowsWelcome");
const QString kResetsSimulatorToHomeScene = QStringLiteral("ResetsSimulatorToHomeScene");
// Looked up inside a model's own dictionary, not at the top level of the store, so it has no
// registered fallback.
const QString kCameraSettings = QStringLiteral("CameraSettings");

// Only the address matters: classObject() hands it out as the sender's identity, and the value is
// never read.
const char kClassTag = 0;

KesDefaultsPtr defaults()
{
    KesUserDefaults::registerDefaultsIfNeeded();
    return KesInstalled<KesDefaults>::current();
}

// The write comes before the post, so an observer that reads the preference in response finds the
// write already made. The old value is not compared, so setting true over true posts as well.
void setBoolAndPost(const QString &key, bool value)
{
    defaults()->setBool(value, key);
    WDMNotificationCenter::postNotificationName(KesUserDefaultsDidChange, KesUserDefaults::classObject());
}

} // namespace

KesNotificationObject KesUserDefaults::classObject() { return &kClassTag; }

void KesUserDefaults::registerDefaultsIfNeeded()
{
    static std::mutex mutex;
    // Held weakly, so this static does not keep a replaced store alive. When another store is
    // installed, lock() no longer equals current and the fallbacks are registered again with the
    // new one.
    static std::weak_ptr<KesDefaults> registered;
    auto current = KesInstalled<KesDefaults>::current();
    // Covers the check and the registration together: a second thread that arrives midway waits
    // here and goes on only once the fallbacks are in place.
    std::lock_guard lock(mutex);
    if (registered.lock() == current) return;
    current->registerDefaults(ns::Dictionary::dictionaryWithPairs({
        {ns::str(kClickThrough), ns::num(false)},
        {ns::str(kIsShowingHints), ns::num(true)},
        {ns::str(kExportsWatermark), ns::num(true)},
        {ns::str(kWatermarkAuthor), ns::str(QString())},
        {ns::str(kShowsWelcome), ns::num(true)},
        {ns::str(kResetsSimulatorToHomeScene), ns::num(true)},
    }));
    registered = current;
}

bool KesUserDefaults::clickThroughSelection() { return defaults()->boolForKey(kClickThrough); }
void KesUserDefaults::setClickThroughSelection(bool value) { setBoolAndPost(kClickThrough, value); }
bool KesUserDefaults::isShowingHints() { return defaults()->boolForKey(kIsShowingHints); }
void KesUserDefaults::setIsShowingHints(bool value) { setBoolAndPost(kIsShowingHints, value); }
bool KesUserDefaults::exportsWatermark() { return defaults()->boolForKey(kExportsWatermark); }
void KesUserDefaults::setExportsWatermark(bool value) { setBoolAndPost(kExportsWatermark, value); }
bool KesUserDefaults::showsWelcome() { return defaults()->boolForKey(kShowsWelcome); }
void KesUserDefaults::setShowsWelcome(bool value) { setBoolAndPost(kShowsWelcome, value); }
bool KesUserDefaults::resetsSimulatorToHomeScene() { return defaults()->boolForKey(kResetsSimulatorToHomeScene); }
void KesUserDefaults::setResetsSimulatorToHomeScene(bool value) { setBoolAndPost(kResetsSimulatorToHomeScene, value); }

QString KesUserDefaults::watermarkAuthor()
{
    // The stored object; a stored value that is not text reads as its description.
    auto value = defaults()->objectForKey(kWatermarkAuthor);
    return value ? value->description() : QString();
}

void KesUserDefaults::setWatermarkAuthor(const std::optional<QString> &value)
{
    defaults()->setObject(value ? ns::str(*value) : nullptr, kWatermarkAuthor);
    WDMNotificationCenter::postNotificationName(KesUserDefaultsDidChange, classObject());
}

QString KesUserDefaults::keyForModelID(const QString &modelID) { return KesFormat("ModelSettings_%@", modelID); }

// Null stands both for a model without a dictionary and for a dictionary without this key; callers
// cannot tell the two apart.
KesObjectPtr KesUserDefaults::userDefaultForModel(const QString &modelID, const QString &key)
{
    auto dict = defaults()->dictionaryForKey(keyForModelID(modelID));
    return dict ? dict->objectForKey(key) : nullptr;
}

// Reads the model's dictionary, changes one key in a mutable copy and stores the whole again, so
// the model's other settings survive. Removing the last key leaves an empty dictionary stored
// under the model's key.
void KesUserDefaults::saveUserDefaultForModel(const QString &modelID, const QString &key, const KesObjectPtr &value)
{
    auto store = defaults();
    const QString modelKey = keyForModelID(modelID);
    auto dict = store->dictionaryForKey(modelKey);
    auto mutableDict = dict ? dict->mutableCopy() : ns::MutableDictionary::dictionary();
    if (value) mutableDict->setObject(value, key);
    else mutableDict->removeObjectForKey(ns::str(key).get());
    store->setObject(mutableDict->copy(), modelKey);
}

// The outputs are written only after all three entries have proved to be numbers, so a bad third
// entry cannot leave x and y half updated and the caller's preset values stand. A stored [0.25,
// 0.75, 2] gives x 0.25, y 0.75 and zoom 2. zoom may be null; x and y must not be.
void KesUserDefaults::readCamera(double *zoom, const QString &modelID, double *x, double *y)
{
    auto settings = kes_cast<ns::Array>(userDefaultForModel(modelID, kCameraSettings));
    // Anything but three numbers (a damaged or foreign value) counts as no settings.
    if (!settings || settings->count() < 3) return;
    auto nx = kes_cast<ns::Number>(settings->objectAtIndex(0));
    auto ny = kes_cast<ns::Number>(settings->objectAtIndex(1));
    auto nz = kes_cast<ns::Number>(settings->objectAtIndex(2));
    if (!nx || !ny || !nz) return;
    if (zoom) *zoom = nz->doubleValue();
    *x = nx->doubleValue();
    *y = ny->doubleValue();
}

void KesUserDefaults::saveCamera(double x, double y, double zoom, const QString &modelID)
{
    saveUserDefaultForModel(modelID, kCameraSettings, ns::Array::arrayWithObjects({ns::num(x), ns::num(y), ns::num(zoom)}));
}
