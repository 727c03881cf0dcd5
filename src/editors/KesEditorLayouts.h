#pragma once
// The editors' layout resources, as code: one builder per resource name
// makes the editor of a class from that resource ("KesNumberEditorController"
// makes both number editors). The number and string editors' builders are
// this library's own (installKesEditorLayouts). The builders of the later
// editors (gradient, shadow, image) are installed by the libraries that
// have them, and stand-ins by the tests; making an editor from a resource
// nobody installed is a programming error (asserted). Main thread only.

#include "editors/KesValueProviderEditor.h"

#include <QtCore/QString>
#include <functional>

// Makes an editor of the class from the resource.
using KesEditorLayoutBuilder = std::function<KesValueProviderEditorPtr(const QString &className)>;

class KesEditorLayouts {
public:
    // A second builder under one name replaces the first; nullptr removes it.
    static void installBuilder(const QString &resourceName, KesEditorLayoutBuilder builder);
    static bool hasBuilder(const QString &resourceName);
    // Asserts "No layout resource named %@" without a builder.
    static KesValueProviderEditorPtr makeEditor(const QString &resourceName, const QString &className);
};

// Installs the builders of the number, string, colour, gradient, shadow and image editors.
void installKesEditorLayouts();
