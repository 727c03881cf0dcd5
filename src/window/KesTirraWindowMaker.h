#pragma once
// Makes the document window of each Tirra document, with its controller. The
// composition root installs one through KesInstalled<KesDocumentWindowMaker>.

#include "platform/ui/KesDocumentWindowMaker.h"

class KesTirraWindowMaker final : public KesDocumentWindowMaker {
public:
    // One window for a Tirra document, none for any other kind. The document
    // owns the window.
    std::vector<QWidget *> makeWindows(KesPlatformDocument &document) override;
};
