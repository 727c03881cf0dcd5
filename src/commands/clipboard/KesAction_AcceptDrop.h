#pragma once
// Content dropped onto the canvas. With Command over a layer that takes
// images (or videos) the dropped picture (or movie) becomes its fill image
// (or video) at once, one undo step; bytes that make no picture or movie
// change nothing. Otherwise the document is asked, through an import
// request, to import all the content into the scene under the pointer at
// the snapped point, or onto the canvas outside every scene at the pointer.

#include "editor/KesAction.h"
#include "model/KesModelForward.h"
#include "values/KesImage.h"

#include <QtCore/QByteArray>

class KesAction_AcceptDrop final : public KesAction {
public:
    static QString className() { return QStringLiteral("KesAction_AcceptDrop"); }
    static bool canExecuteEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);
    // Ends the walk.
    static KesSystemEventStreamPtr executeEventStream(const KesSystemEventStreamPtr &stream, const KesContext *context, KesActionDelegate &delegate);

    // An image of one resource made of the bytes, the model's own resource
    // when it already holds an equal one (so a file dropped twice is stored
    // once); null for bytes that are no picture or movie.
    static KesImagePtr createImageFromData(const QByteArray &data, const KesModelPtr &model);
};
