#include "foundation/KesCodingRegistry.h"

#include "foundation/KesUniversalID.h"

#include <QtCore/QHash>
#include <array>
#include <atomic>
#include <mutex>

namespace {

struct Registry {
    std::mutex mutex;
    QHash<QString, KesCodingClassPtr> classes;
    QHash<QString, std::pair<QString, KesCodingAliasScope>> aliases;
    // Moves on with every registration, so that each thread's answers made
    // before it are asked again.
    std::atomic<std::uint64_t> generation{1};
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
    r.generation.fetch_add(1, std::memory_order_release);
}

} // namespace

void KesCodingRegistry::registerClass(const QString &name, KesCodingClass::InitWithCoder initWithCoder)
{
    store(KesCodingClass{name, std::move(initWithCoder), {}});
}

void KesCodingRegistry::registerPrimitiveClass(const QString &name, KesCodingClass::PrimitiveReader reader,
                                               KesCodingClass::PlainNumberReader plainNumberReader)
{
    store(KesCodingClass{name, {}, std::move(reader), plainNumberReader});
}

std::uint64_t KesCodingRegistry::generation() { return registry().generation.load(std::memory_order_acquire); }

void KesCodingRegistry::registerAlias(const QString &retiredName, const QString &currentName, KesCodingAliasScope scope)
{
    auto &r = registry();
    std::lock_guard lock(r.mutex);
    r.aliases.insert(retiredName, {currentName, scope});
    r.generation.fetch_add(1, std::memory_order_release);
}

namespace {

KesCodingClassPtr lookUp(Registry &r, const QString &name, KesCodingAliasScope readIn)
{
    std::lock_guard lock(r.mutex);
    QString resolved = name;
    if (const auto alias = r.aliases.constFind(name); alias != r.aliases.constEnd())
        if (alias->second == KesCodingAliasScope::Everywhere || alias->second == readIn) resolved = alias->first;
    return r.classes.value(resolved);
}

// A decoder asks for the class of every tagged object and number it reads,
// from a few dozen names: each thread keeps the registry's answers, per name
// and scope, until the next registration. Before any hashing, a name is
// compared with the one answered last in its slot of a small table, chosen
// by its length, its ends and the scope. Unknown names are not kept (a
// damaged text may hold any number of them; its reading stops at the first).
struct KnownClasses {
    std::uint64_t generation = 0;
    QHash<QString, std::array<KesCodingClassPtr, 3>> classes;
    struct Recent {
        QString name;
        KesCodingAliasScope scope = KesCodingAliasScope::Everywhere;
        KesCodingClassPtr type;
    };
    std::array<Recent, 32> recent;

    static std::size_t slotOf(const QString &name, KesCodingAliasScope scope)
    {
        const auto size = static_cast<std::size_t>(name.size());
        const std::size_t ends = size ? name.front().unicode() + 7u * name.back().unicode() : 0;
        return (size * 31u + ends + 13u * static_cast<std::size_t>(scope)) % 32u;
    }
    const Recent *recentFor(const QString &name, KesCodingAliasScope scope) const
    {
        const Recent &entry = recent[slotOf(name, scope)];
        return entry.type && entry.scope == scope && entry.name.size() == name.size() && QStringView(entry.name) == QStringView(name) ? &entry
                                                                                                                                   : nullptr;
    }
    void remember(const QString &name, KesCodingAliasScope scope, const KesCodingClassPtr &type) { recent[slotOf(name, scope)] = Recent{name, scope, type}; }
};

} // namespace

KesCodingClassPtr KesCodingRegistry::classNamed(const QString &name, KesCodingAliasScope readIn)
{
    auto &r = registry();
    thread_local KnownClasses known;
    const std::uint64_t generation = r.generation.load(std::memory_order_acquire);
    if (known.generation == generation) {
        if (const KnownClasses::Recent *entry = known.recentFor(name, readIn)) return entry->type;
    } else {
        ensureFoundationClasses();
        known = KnownClasses{};
        known.generation = r.generation.load(std::memory_order_acquire);
    }
    const auto scope = static_cast<std::size_t>(readIn);
    if (const auto found = known.classes.constFind(name); found != known.classes.constEnd() && (*found)[scope]) {
        known.remember(name, readIn, (*found)[scope]);
        return (*found)[scope];
    }
    KesCodingClassPtr type = lookUp(r, name, readIn);
    if (type) {
        known.classes[name][scope] = type;
        known.remember(name, readIn, type);
    }
    return type;
}
