#include "window/KesTirraWindowMaker.h"

#include "document/KesDocument.h"

#include <QtWidgets/QMainWindow>

std::vector<QWidget *> KesTirraWindowMaker::makeWindows(KesPlatformDocument &document)
{
    auto *tirraDocument = dynamic_cast<KesDocument *>(&document);
    if (!tirraDocument) return {};
    // For now a bare window titled with the document's name.
    auto *window = new QMainWindow;
    window->setWindowTitle(document.displayName());
    return {window};
}
