#include "foundation/KesCodingRegistry.h"

#include "foundation/KesUniversalID.h"

#include <QtCore/QHash>
#include <mutex>

namespace {

struct Registry {
    std::mutex mutex;
    QHash<QString, KesCodingClassPtr> classes;
    QHash<QString, std::pair<QString, KesCodingAliasScope>> aliases;
};

Registry &registry()
{
    static Registry r;
    return r;
}

void ensureFoundationClasses()
{
    static std::once_flag once;
    std::call_once(once, [] {
        KesRegisterFoundationClasses();
        KesRegisterIdentifierClasses();
    });
}

void store(KesCodingClass entry)
{
    auto &r = registry();
    std::lock_guard lock(r.mutex);
    const QString name = entry.name;
    r.classes.insert(name, std::make_shared<const KesCodingClass>(std::move(entry)));
}

} // namespace

void KesCodingRegistry::registerClass(const QString &name, KesCodingClass::InitWithCoder initWithCoder)
{
    store(KesCodingClass{name, std::move(initWithCoder), {}});
}

void KesCodingRegistry::registerPrimitiveClass(const QString &name, KesCodingClass::PrimitiveReader reader)
{
    store(KesCodingClass{name, {}, std::move(reader)});
}

void KesCodingRegistry::registerAlias(const QString &retiredName, const QString &currentName, KesCodingAliasScope scope)
{
    auto &r = registry();
    std::lock_guard lock(r.mutex);
    r.aliases.insert(retiredName, {currentName, scope});
}

KesCodingClassPtr KesCodingRegistry::classNamed(const QString &name, KesCodingAliasScope readIn)
{
    ensureFoundationClasses();
    auto &r = registry();
    std::lock_guard lock(r.mutex);
    QString resolved = name;
    if (const auto alias = r.aliases.constFind(name); alias != r.aliases.constEnd())
        if (alias->second == KesCodingAliasScope::Everywhere || alias->second == readIn) resolved = alias->first;
    return r.classes.value(resolved);
}
