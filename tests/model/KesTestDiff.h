/*
 * Lets diff logic be driven without building real layers or scenes. Tests create items with
 * item(), derive later versions with the replacing methods, and hand both vectors to
 * KesTestDiff::diff. The overrides then give the base class the identifier, name and structure
 * number it compares. Since item() draws a random identifier, "the same object, changed" is
 * expressed by deriving one item from another.
 */
#pragma once
// A diff over a tiny immutable named object, the way the layer, scene and
// event diffs derive from KesDiff: identity by its redovovID, a name that
// may be missing, and a structure number standing for everything else.

#include "foundation/KesUniversalID.h"
#include "model/KesDiff.h"

#include <QtCore/QString>
#include <optional>

class KesTestItem final : public KesObject {
public:
    // The identifier must not be null, because hash() dereferences it.
    KesTestItem(KesRedovovIDPtr identifier, std::optional<QString> name, int structure)
        : m_identifier(std::move(identifier)), m_name(std::move(name)), m_structure(structure)
    {
    }
    static std::shared_ptr<const KesTestItem> item(std::optional<QString> name, int structure = 0)
    {
        return std::make_shared<const KesTestItem>(KesRedovovID::random(), std::move(name), structure);
    }
    // Another instance of the same identity.
    std::shared_ptr<const KesTestItem> replacingName(std::optional<QString> name) const
    {
        return std::make_shared<const KesTestItem>(m_identifier, std::move(name), m_structure);
    }
    std::shared_ptr<const KesTestItem> replacingStructure(int structure) const
    {
        return std::make_shared<const KesTestItem>(m_identifier, m_name, structure);
    }
    // A distinct pointer that still satisfies isEqual.
    std::shared_ptr<const KesTestItem> copy() const { return replacingStructure(m_structure); }

    const KesRedovovIDPtr &redovovID() const { return m_identifier; }
    const std::optional<QString> &name() const { return m_name; }
    int structure() const { return m_structure; }

    QString className() const override { return QStringLiteral("KesTestItem"); }
    // A null or foreign object fails the cast and compares unequal. A missing name equals only
    // another missing name, not an empty one.
    bool isEqual(const KesObject *other) const override
    {
        const auto *item = dynamic_cast<const KesTestItem *>(other);
        return item && KesIsEqual(m_identifier.get(), item->m_identifier.get()) && m_name == item->m_name
            && m_structure == item->m_structure;
    }
    // Equal items share an identifier, so they hash alike; versions of one item merely collide.
    KesHashValue hash() const override { return m_identifier->hash(); }
    QString description() const override { return m_name.value_or(QStringLiteral("(unnamed)")); }

private:
    KesRedovovIDPtr m_identifier;
    std::optional<QString> m_name;
    int m_structure;
};
using KesTestItemPtr = std::shared_ptr<const KesTestItem>;

class KesTestDiff final : public KesDiff {
public:
    QString className() const override { return QStringLiteral("KesTestDiff"); }
    QString loggingTypeName() const override { return QStringLiteral("Item"); }
    std::optional<QString> nameOfObject(const KesObjectPtr &object) const override { return item(object)->name(); }
    KesObjectPtr objectByRenamingTo(const KesObjectPtr &object, const QString &name) const override
    {
        return item(object)->replacingName(name);
    }
    KesObjectPtr IDOfObject(const KesObjectPtr &object) const override { return item(object)->redovovID(); }
    // The name is left out, so a rename alone is not structural.
    bool didChangeStructurallyFromOldObject(const KesObjectPtr &oldObject, const KesObjectPtr &newObject) const override
    {
        return item(oldObject)->structure() != item(newObject)->structure();
    }

    static std::shared_ptr<const KesTestDiff> diff(const std::vector<KesTestItemPtr> &oldItems,
                                                   const std::vector<KesTestItemPtr> &newItems)
    {
        return diffFromOldArray<KesTestDiff>(arrayOf(oldItems), arrayOf(newItems));
    }

private:
    // Callers dereference the result unchecked, so a diff may hold nothing but KesTestItem
    // objects.
    static KesTestItemPtr item(const KesObjectPtr &object) { return kes_cast<KesTestItem>(object); }
};
