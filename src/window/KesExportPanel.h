#pragma once
// The export panel behind a role that tests script: where the files of an
// export go. The built-in one is Qt's own directory dialog (never the
// desktop's, so that the accessory view can sit in it), titled "Export"
// with an "Export" button, new folders allowed, window-modal on the
// document's window.

#include "editor/KesSceneExport.h"

#include <QtCore/QUrl>

#include <memory>
#include <optional>

class QWidget;

class KesExportPanel {
public:
    virtual ~KesExportPanel();
    // The chosen directory, or nullopt when the panel did not end with OK.
    // The accessory view (null when none was made) is shown in the panel,
    // already preset; the caller reads it afterwards.
    virtual std::optional<QUrl> chooseExportDirectory(QWidget *window, KesExportAccessorySource *accessoryView) = 0;

    static std::shared_ptr<KesExportPanel> builtIn();
};
