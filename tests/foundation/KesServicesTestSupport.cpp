/*
 * Creates a QCoreApplication unless one exists; argc and argv are static because it keeps
 * referring to them.
 */
#include "KesServicesTestSupport.h"

#include <QtCore/QCoreApplication>

void KesEnsureTestApplication()
{
    static int argc = 1;
    static char name[] = "test_foundation";
    static char *argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv); // lives for the process
}
