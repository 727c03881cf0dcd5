#pragma once
// What the document tells the device mirroring about: the mirroring sends the
// document's changed objects to the connected devices (deferring while the
// document is changing). Only the role the document calls lives here.

class KesDocumentMirror {
public:
    virtual ~KesDocumentMirror() = default;
    // The document's context changed.
    virtual void didChangeFocusedVersion() = 0;
};
