#pragma once
// What a document tells its device mirroring about: the mirroring sends the
// document's changed objects to the connected devices (deferring while a
// device is busy), and shows or closes its popover when a mirror button of
// the document's window is pressed. Only the role the document calls lives
// here.

class QObject;

class KesDocumentMirror {
public:
    virtual ~KesDocumentMirror() = default;
    // The document's context changed.
    virtual void didChangeFocusedVersion() = 0;
    // The action "toggleMirrorPopover:" of a mirror button (the sender).
    virtual void toggleMirrorPopover(QObject *sender) = 0;
};
