#pragma once
// The composition root: the one place that names the implementations of the
// process-wide roles (KesInstalled<Role>) and installs them, each just
// before the start-up step that first needs it. Everything else of the tree
// reaches implementations only through the roles.

#include <QtCore/QString>
#include <vector>

// One role of the tree as the application provides it.
struct KesServiceRole {
    QString name;      // the role's class, "KesAlertPresenter"
    bool installed;    // something answers KesInstalled<Role>::current() now
    QString comesWith; // empty when the application provides it; else the part of the application that will
};

class KesApplicationServices {
public:
    // The alert presenter, which the device check shows its alert through.
    static void installBeforeDeviceCheck();
    // The crash reporter, the usage sink, the desktop notification centre,
    // the file revealer and the launch environment: what the steps of
    // "did finish launching" use.
    static void installBeforeLaunchFinishes();
    // Every role documents and their windows need: the command classes, the
    // renderers, the handle factories and lists, the artwork roles, keyframe
    // recording, the magic move's roles, haptics and the window maker.
    static void installDocumentRoles();

    // Every role of the tree, in the order of installation, then the roles
    // that later parts of the application bring.
    static std::vector<KesServiceRole> roleTable();
};
