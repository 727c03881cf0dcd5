/*
 * Forwards the window controller's document calls to a document it does not keep alive. Each call
 * locks the weak pointer anew, so once the document is gone queries give false, an empty string or
 * null, and actions do nothing.
 */
#include "window/KesUIControllerParts.h"

namespace {

// The real document behind the controller's document part.
class KesUIDocumentPartOfDocument final : public KesUIDocumentPart {
public:
    explicit KesUIDocumentPartOfDocument(const KesDocumentPtr &document) : m_document(document) {}

    // The document is itself the bridge, so a caller that stores this result shares ownership of
    // the document.
    std::shared_ptr<KesContextBridge> contextBridge() const override { return m_document.lock(); }
    bool canUndo() const override { return withDocument<bool>([](KesDocument &d) { return d.canUndo(); }, false); }
    bool canRedo() const override { return withDocument<bool>([](KesDocument &d) { return d.canRedo(); }, false); }
    QString undoActionName() const override { return withDocument<QString>([](KesDocument &d) { return d.undoActionName(); }, {}); }
    QString redoActionName() const override { return withDocument<QString>([](KesDocument &d) { return d.redoActionName(); }, {}); }
    void undo() override
    {
        // The local shared pointer keeps the document alive until the call returns, even if
        // undoing releases its last other owner.
        if (auto document = m_document.lock())
            document->undo();
    }
    void redo() override
    {
        if (auto document = m_document.lock())
            document->redo();
    }
    bool addNewVersionForCurrentModelWithInfo(const QString &info) override
    {
        // False can also mean that the document is gone.
        return withDocument<bool>([&](KesDocument &d) { return d.addNewVersionForCurrentModelWithInfo(info); }, false);
    }
    void importContentObjects(const std::vector<KesContentObjectPtr> &contentObjects, const std::shared_ptr<const KesSceneNavigator> &sceneNavigator,
                              KesPoint3D point) override
    {
        if (auto document = m_document.lock())
            document->importContentObjects(contentObjects, sceneNavigator, point);
    }
    QWidget *windowForSheet() const override { return withDocument<QWidget *>([](KesDocument &d) { return d.windowForSheet(); }, nullptr); }

private:
    // Callers name T because it cannot be deduced from {} and nullptr would give the wrong type.
    template <class T, class F>
    T withDocument(F &&f, T otherwise) const
    {
        auto document = m_document.lock();
        return document ? f(*document) : otherwise;
    }

    std::weak_ptr<KesDocument> m_document;
};

} // namespace

std::shared_ptr<KesUIDocumentPart> KesUIDocumentPartForDocument(const KesDocumentPtr &document)
{
    // A null document still yields a usable part, which answers with the fallbacks.
    return std::make_shared<KesUIDocumentPartOfDocument>(document);
}
