#pragma once
// What copying, cutting and dragging scenes, layers or path points puts on a
// pasteboard: the navigator cut down to what was copied, plus extra items for
// other applications. The pack offers two private representations of itself:
// a live one that only names the pack, so a paste in this process gets the
// very same navigator back without decoding, and a serialized one carrying
// the navigator as object JSON, so a paste in another process (or after the
// live pack is gone) rebuilds it.
//
// Every pack class has its own private types ("dyn.<class>-live",
// "dyn.<class>-serialized", each "_" of the class name a "-"), and reads only
// packs of exactly its class. Main thread only.
//
// Reading the serialized form decodes through the class registry: whoever
// links the navigators registers their classes (KesRegisterNavigatorsClasses)
// before anything is pasted; an archive naming any other class reads as
// nothing.

#include "model/KesNavigatorWithCopyPaste.h"
#include "platform/ui/KesPasteboard.h"

#include <QtCore/QCborMap>
#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QUuid>
#include <functional>

class KesPastePack;
using KesPastePackPtr = std::shared_ptr<KesPastePack>;

// The class operations of one pack class.
class KesPastePackClass {
public:
    using Factory = std::function<KesPastePackPtr(KesNavigatorWithCopyPastePtr navigator, std::vector<KesContentObjectPtr> additionalItems)>;
    KesPastePackClass(QString name, Factory make) : m_name(std::move(name)), m_make(std::move(make)) {}

    const QString &name() const { return m_name; }

    // A pack of this class holding the navigator reduced by
    // navigatorForCopyPaste, with the given navigator's extra items; nil when
    // the navigator cannot be copied.
    KesPastePackPtr packWithNavigator(const KesNavigatorWithCopyPastePtr &navigator, const KesSceneEvaluationContext &context) const;

    // "dyn.<class name with '-' for '_'>-<suffix>".
    QString makeUTIWithSuffix(const QString &suffix) const;
    QString liveUTI() const { return makeUTIWithSuffix(QStringLiteral("live")); }
    QString serializedUTI() const { return makeUTIWithSuffix(QStringLiteral("serialized")); }
    QStringList UTIs() const { return {liveUTI(), serializedUTI()}; }

    // The live pack, else the one rebuilt from the serialized form; nil when
    // neither is there for this class.
    KesPastePackPtr readFromPasteboard(const KesPasteboard &pasteboard) const;
    // The very pack written in this process, while it is still active.
    KesPastePackPtr readLiveFromPasteboard(const KesPasteboard &pasteboard) const;
    // A new pack (a new UUID, no extra items, the stored timestamp as its
    // date) around the navigator decoded from the archive, every decoded
    // object given a new logical identity.
    KesPastePackPtr readSerializedFromPasteboard(const KesPasteboard &pasteboard) const;

    // A dictionary of the current version naming exactly this class and the
    // type, with a string "uuid" and a date "timestamp".
    bool isValidTransportDictionary(const QCborValue &plist, const QString &type) const;

private:
    QString m_name;
    Factory m_make;
};

// The packs written to a pasteboard by this process, by UUID, held weakly.
class KesPastePackTable {
public:
    KesPastePackPtr packForUUID(const QUuid &uuid) const;
    std::size_t count() const { return static_cast<std::size_t>(m_packs.size()); }
    void setPack(const QUuid &uuid, const KesPastePackPtr &pack) { m_packs.insert(uuid, pack); }
    void removePackForUUID(const QUuid &uuid) { m_packs.remove(uuid); }

private:
    QHash<QUuid, std::weak_ptr<KesPastePack>> m_packs;
};

class KesPastePack : public KesObject, public KesPasteboardWriting {
public:
    // The navigator must be one (asserted); nil items are none.
    KesPastePack(KesNavigatorWithCopyPastePtr navigator, std::vector<KesContentObjectPtr> additionalItems);
    ~KesPastePack() override;

    static const KesPastePackClass &packClass();
    virtual const KesPastePackClass &pastePackClass() const { return packClass(); }

    // ---- class operations (those of the base class; each subclass has its own)
    static KesPastePackPtr packWithNavigator(const KesNavigatorWithCopyPastePtr &navigator, const KesSceneEvaluationContext &context)
    {
        return packClass().packWithNavigator(navigator, context);
    }
    static unsigned long compatibilityVersion() { return 1; }
    static QString makeUTIWithSuffix(const QString &suffix) { return packClass().makeUTIWithSuffix(suffix); }
    static QString liveUTI() { return packClass().liveUTI(); }
    static QString serializedUTI() { return packClass().serializedUTI(); }
    static QStringList UTIs() { return packClass().UTIs(); }
    static KesPastePackPtr readFromPasteboard(const KesPasteboard &pasteboard) { return packClass().readFromPasteboard(pasteboard); }
    static KesPastePackPtr readLiveFromPasteboard(const KesPasteboard &pasteboard) { return packClass().readLiveFromPasteboard(pasteboard); }
    static KesPastePackPtr readSerializedFromPasteboard(const KesPasteboard &pasteboard)
    {
        return packClass().readSerializedFromPasteboard(pasteboard);
    }
    static bool isValidTransportDictionary(const QCborValue &plist, const QString &type)
    {
        return packClass().isValidTransportDictionary(plist, type);
    }
    // Empties the pasteboard (when nothing can be copied).
    static void clearPasteboard(KesPasteboard &pasteboard);
    // Created once, on first use.
    static KesPastePackTable &activePastePacks();

    // ---- the pack
    const QDateTime &date() const { return m_date; }
    void setDate(const QDateTime &date) { m_date = date; }
    const KesNavigatorWithCopyPastePtr &navigator() const { return m_navigator; }
    const QUuid &uuid() const { return m_uuid; }
    const std::vector<KesContentObjectPtr> &additionalItems() const { return m_additionalItems; }

    // Clears the pasteboard, enters the pack in the active table and writes
    // it as the pasteboard's one object.
    void writeToPasteboard(KesPasteboard &pasteboard);

    // The five entries of the live form, and the six of the serialized one
    // (the archive under "data", empty when the navigator cannot be written).
    QCborMap liveDictionary() const;
    QCborMap serializedDictionary() const;

    // ---- writing to a pasteboard
    // The live type, the serialized type, then each extra item's type.
    QStringList writableTypesForPasteboard(const KesPasteboard &pasteboard) const override;
    // The live form is promised; every other type is written with the pack.
    KesPasteboardWritingOptions writingOptionsForType(const QString &type, const KesPasteboard &pasteboard) const override;
    // The live or serialized dictionary, or the data of the first extra item
    // of the type; undefined for any other type.
    QCborValue pasteboardPropertyListForType(const QString &type) override;
    void pasteboardChangedOwner(const KesPasteboard *pasteboard) override;

    QString className() const override { return pastePackClass().name(); }

    // The navigator's archive: object JSON, an array of the texts of the
    // navigator and of every stored object it reaches, the navigator's first.
    // Empty when it cannot be written.
    static QByteArray archivedDataWithNavigator(const KesNavigatorWithCopyPaste &navigator);
    // The navigator of an archive, every decoded object that has a logical
    // identity given a new one; nil for anything but an archive of registered
    // classes whose root adopts KesNavigatorWithCopyPaste.
    static KesNavigatorWithCopyPastePtr navigatorWithArchivedData(const QByteArray &data);

private:
    QCborMap transportDictionary(const QString &type) const;

    QDateTime m_date;
    KesNavigatorWithCopyPastePtr m_navigator;
    QUuid m_uuid;
    std::vector<KesContentObjectPtr> m_additionalItems;
};

// The class operations of a pack subclass, answering packs of that class.
template <class Derived>
class KesPastePackOf : public KesPastePack {
public:
    using KesPastePack::KesPastePack;
    const KesPastePackClass &pastePackClass() const override { return Derived::packClass(); }

    static std::shared_ptr<Derived> packWithNavigator(const KesNavigatorWithCopyPastePtr &navigator, const KesSceneEvaluationContext &context)
    {
        return cast(Derived::packClass().packWithNavigator(navigator, context));
    }
    static QString makeUTIWithSuffix(const QString &suffix) { return Derived::packClass().makeUTIWithSuffix(suffix); }
    static QString liveUTI() { return Derived::packClass().liveUTI(); }
    static QString serializedUTI() { return Derived::packClass().serializedUTI(); }
    static QStringList UTIs() { return Derived::packClass().UTIs(); }
    static std::shared_ptr<Derived> readFromPasteboard(const KesPasteboard &pasteboard) { return cast(Derived::packClass().readFromPasteboard(pasteboard)); }
    static std::shared_ptr<Derived> readLiveFromPasteboard(const KesPasteboard &pasteboard)
    {
        return cast(Derived::packClass().readLiveFromPasteboard(pasteboard));
    }
    static std::shared_ptr<Derived> readSerializedFromPasteboard(const KesPasteboard &pasteboard)
    {
        return cast(Derived::packClass().readSerializedFromPasteboard(pasteboard));
    }
    static bool isValidTransportDictionary(const QCborValue &plist, const QString &type)
    {
        return Derived::packClass().isValidTransportDictionary(plist, type);
    }

private:
    static std::shared_ptr<Derived> cast(const KesPastePackPtr &pack) { return std::dynamic_pointer_cast<Derived>(pack); }
};

class KesPastePack_Scenes final : public KesPastePackOf<KesPastePack_Scenes> {
public:
    using KesPastePackOf::KesPastePackOf;
    static const KesPastePackClass &packClass();
};

class KesPastePack_Layers final : public KesPastePackOf<KesPastePack_Layers> {
public:
    using KesPastePackOf::KesPastePackOf;
    static const KesPastePackClass &packClass();
};

class KesPastePack_PathPoints final : public KesPastePackOf<KesPastePack_PathPoints> {
public:
    using KesPastePackOf::KesPastePackOf;
    static const KesPastePackClass &packClass();
};

using KesPastePack_ScenesPtr = std::shared_ptr<KesPastePack_Scenes>;
using KesPastePack_LayersPtr = std::shared_ptr<KesPastePack_Layers>;
using KesPastePack_PathPointsPtr = std::shared_ptr<KesPastePack_PathPoints>;
