#pragma once
// The composition root: the one place that names the implementations of the
// process-wide roles (KesInstalled<Role>) and installs them, each just
// before the start-up step that first needs it. Everything else of the tree
// reaches implementations only through the roles.

#include <QtCore/QString>
#include <vector>

// When the application provides a role.
enum class KesServiceProvision {
    BeforeDeviceCheck,    // installBeforeDeviceCheck()
    BeforeLaunchFinishes, // installBeforeLaunchFinishes()
    DocumentRoles,        // installDocumentRoles()
    BuiltIn,              // the platform's own answers; nothing to choose
    NoneNeeded,           // nothing installed is the behaviour, or the built-in one answers where it can (see note)
    Later,                // a later part of the application brings it (comesWith)
};

// One role of the tree as the application provides it.
struct KesServiceRole {
    QString name;      // the role's class, "KesAlertPresenter"
    bool installed;    // something answers KesInstalled<Role>::current() now
    QString comesWith; // empty when the application provides it; else the part of the application that will
    KesServiceProvision provision = KesServiceProvision::Later;
    QString note;      // what answers, or why nothing needs to
    bool chosen = false; // something was installed for it (installed may also be a built-in one)
};

// Each step installs a role only while nothing is installed for it, so a
// double that a test installed first stays in place. A step may run again:
// it changes nothing then.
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
