#pragma once
// What makes a platform document's windows. The application's shell
// implements it and installs it through KesInstalled<KesDocumentWindowMaker>
// when it starts; without one a document has no windows.

#include "platform/core/KesInstalled.h"

#include <QtWidgets/QWidget>
#include <vector>

class KesPlatformDocument;

class KesDocumentWindowMaker {
public:
    virtual ~KesDocumentWindowMaker() = default;
    // The document's windows, the one sheets go to first. The document owns
    // what is made (a null entry is skipped).
    virtual std::vector<QWidget *> makeWindows(KesPlatformDocument &document) = 0;
};
