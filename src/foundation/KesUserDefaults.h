#pragma once
// The application's preferences, read and written in the standard user
// defaults (KesInstalled<KesDefaults>::current()). The defaults of the preferences are
// registered on first use; every preference setter posts
// KesUserDefaultsDidChange with the KesUserDefaults class as object. Each
// document keeps a dictionary of its own settings (its camera among them)
// under "ModelSettings_<model identifier>".

#include "platform/core/KesObject.h"
#include "platform/notification/KesNotificationCenter.h"

#include <QtCore/QString>
#include <optional>

// Object notification; object: KesUserDefaults::classObject(); no user info.
extern const QString KesUserDefaultsDidChange;

class KesUserDefaults {
public:
    // The sender of KesUserDefaultsDidChange (the class itself).
    static KesNotificationObject classObject();

    static bool clickThroughSelection();
    static void setClickThroughSelection(bool value);
    static bool isShowingHints();
    static void setIsShowingHints(bool value);
    static bool exportsWatermark();
    static void setExportsWatermark(bool value);
    static QString watermarkAuthor();
    // nullopt removes the key, so the empty default applies again.
    static void setWatermarkAuthor(const std::optional<QString> &value);
    static bool showsWelcome();
    static void setShowsWelcome(bool value);
    static bool resetsSimulatorToHomeScene();
    static void setResetsSimulatorToHomeScene(bool value);

    // Per-document settings. `modelID` is the text form of the model's
    // logical identifier (its stringRepresentation).
    static QString keyForModelID(const QString &modelID);
    static KesObjectPtr userDefaultForModel(const QString &modelID, const QString &key);
    // A nil value removes the key. Posts no notification.
    static void saveUserDefaultForModel(const QString &modelID, const QString &key, const KesObjectPtr &value);

    // The camera: a normalised focus point (0 to 1 across the scene area) and
    // a zoom factor, stored as [x, y, zoom] under "CameraSettings". Without
    // saved settings the focus point is (0.5, 0.5) and *zoom is left alone.
    // Point is any record with fields x and y (the relative point).
    template <class Point>
    static Point normalizedFocusPointAndZoom(double *zoom, const QString &modelID)
    {
        double x = 0.5, y = 0.5;
        readCamera(zoom, modelID, &x, &y);
        Point p{};
        p.x = x;
        p.y = y;
        return p;
    }
    template <class Point>
    static void saveNormalizedFocusPoint(const Point &point, double zoom, const QString &modelID)
    {
        saveCamera(point.x, point.y, zoom, modelID);
    }

    // Registers the defaults with the current standard defaults, once per
    // defaults object (done by every operation here; public for start-up).
    static void registerDefaultsIfNeeded();

private:
    static void readCamera(double *zoom, const QString &modelID, double *x, double *y);
    static void saveCamera(double x, double y, double zoom, const QString &modelID);
};
