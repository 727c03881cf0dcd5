// Prints what the desktop's launch environment reads, one line each:
// "screen {w, h}" per screen, then "style Dark|Light". The window system and
// the session bus are the ones the environment of the process names.

#include "app/KesLaunchEnvironment.h"

#include <QtGui/QGuiApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    const auto environment = KesLaunchEnvironment::builtIn();
    for (const QString &size : environment->screenSizes()) std::printf("screen %s\n", qPrintable(size));
    std::printf("style %s\n", qPrintable(environment->interfaceStyle()));
    return 0;
}
