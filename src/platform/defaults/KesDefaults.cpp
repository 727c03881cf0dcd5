#include "platform/defaults/KesDefaults.h"

#include "platform/core/KesAssert.h"
#include "platform/core/KesJSONText.h"
#include "platform/core/KesLog.h"
#include "platform/core/KesPrivateFolder.h"
#include "platform/core/NSScalars.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtCore/QStandardPaths>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <functional>
#include <limits>
#include <map>
#include <thread>
#include <typeinfo>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// As deep as the document reader goes: the reader walks a value once per
// level, so a deeper file is damaged rather than a stack overflow at start-up.
constexpr int kMaximumDepth = 512;
static_assert(kMaximumDepth == KesJSONTextReader::MaximumDepth);

const char *const kDataTag = "$data";
const char *const kDoubleTag = "$double";

// Dictionary keys that begin with "$" get one more "$", so they never read as a tag.
QString escapeKey(const QString &key) { return key.startsWith(QLatin1Char('$')) ? QLatin1Char('$') + key : key; }
QString unescapeKey(const QString &key) { return key.startsWith(QLatin1Char('$')) ? key.mid(1) : key; }

KesObjectPtr tagged(const char *tag, const QString &text)
{
    return ns::Dictionary::dictionaryWithPairs({{ns::String::string(QString::fromLatin1(tag)), ns::String::string(text)}});
}

// A property-list value in the file's JSON form: data and the doubles JSON
// cannot hold as one-key dictionaries, keys escaped.
KesObjectPtr fileForm(const KesObjectPtr &value)
{
    if (auto n = kes_cast<ns::Number>(value)) {
        const double d = n->doubleValue();
        if (n->kind() != ns::Number::Kind::Double || std::isfinite(d)) return value;
        return tagged(kDoubleTag, QString::fromLatin1(std::isnan(d) ? "nan" : (d > 0 ? "inf" : "-inf")));
    }
    if (kes_cast<ns::String>(value)) return value;
    if (auto d = kes_cast<ns::Data>(value)) return tagged(kDataTag, QString::fromLatin1(d->bytes().toBase64()));
    if (auto a = kes_cast<ns::Array>(value)) {
        ns::Array::Storage items;
        for (const auto &o : *a) items.push_back(fileForm(o));
        return ns::Array::arrayWithObjects(std::move(items));
    }
    if (auto dict = kes_cast<ns::Dictionary>(value)) {
        auto out = ns::MutableDictionary::dictionary();
        dict->forEach([&](const KesObjectPtr &k, const KesObjectPtr &v) {
            out->setObject(fileForm(v), escapeKey(static_cast<const ns::String *>(k.get())->text()));
        });
        return out;
    }
    KES_FAIL("Not a property-list object: %@", value);
}

// The text preferences have always had: keys sorted by their UTF-8 bytes,
// doubles in fixed form from 1e-4 up to 1e15, at any depth; the file with a
// tab per level, a value alone without whitespace.
QByteArray fileText(const KesObjectPtr &value, int indentTabs)
{
    KesJSONTextWriter::Options options;
    options.keys = KesJSONTextWriter::Options::KeyOrder::SortedByUTF8;
    options.doubles = KesJSONTextWriter::Options::Doubles::FixedFrom1eMinus4To1e15;
    options.indentTabs = indentTabs;
    options.maximumDepth = std::numeric_limits<int>::max();
    KesJSONTextWriter writer(options);
    writer.writeValue(fileForm(value).get());
    KES_ASSERT(!writer.failed(), "%@", writer.failureMessage());
    return writer.take();
}

// The value of a tree read from the file, in the tree's order: the first
// problem met ends the reading.
KesObjectPtr fromFileForm(const KesObjectPtr &node, QString *problem)
{
    switch (node->objectKind()) {
    case KesObjectKind::Number: return node;
    case KesObjectKind::String: return ns::String::string(static_cast<const ns::String &>(*node).text());
    case KesObjectKind::Array: {
        ns::Array::Storage items;
        for (const auto &e : static_cast<const ns::Array &>(*node)) {
            auto o = fromFileForm(e, problem);
            if (!o) return nullptr;
            items.push_back(std::move(o));
        }
        return ns::Array::arrayWithObjects(std::move(items));
    }
    case KesObjectKind::Dictionary: {
        const auto &d = static_cast<const ns::Dictionary &>(*node);
        if (d.count() == 1) {
            if (auto b64 = kes_cast<ns::String>(d.objectForKey(QString::fromLatin1(kDataTag)))) {
                auto decoded = QByteArray::fromBase64Encoding(b64->text().toUtf8(), QByteArray::AbortOnBase64DecodingErrors);
                if (!decoded) {
                    *problem = QStringLiteral("invalid base64 data");
                    return nullptr;
                }
                return ns::Data::data(*decoded);
            }
            if (auto t = kes_cast<ns::String>(d.objectForKey(QString::fromLatin1(kDoubleTag)))) {
                if (t->text() == QLatin1String("nan")) return ns::Number::numberWithDouble(NAN);
                if (t->text() == QLatin1String("inf")) return ns::Number::numberWithDouble(INFINITY);
                if (t->text() == QLatin1String("-inf")) return ns::Number::numberWithDouble(-INFINITY);
                *problem = QStringLiteral("invalid double");
                return nullptr;
            }
        }
        auto dict = ns::MutableDictionary::dictionary();
        bool failed = false;
        d.forEach([&](const KesObjectPtr &k, const KesObjectPtr &v) {
            if (failed) return;
            auto o = fromFileForm(v, problem);
            if (!o) {
                failed = true;
                return;
            }
            dict->setObject(std::move(o), unescapeKey(static_cast<const ns::String &>(*k).text()));
        });
        if (failed) return nullptr;
        return dict->copy();
    }
    default:
        *problem = QStringLiteral("a value that preferences cannot hold (null or binary)");
        return nullptr;
    }
}

// Whether no collection in the value can change: such a value is kept as
// it is, without copying (the usage queue grows by one event a change).
// (The walks here go by the object's kind rather than casts: the queue holds
// thousands of values.)
bool isImmutableThroughout(const KesObject *value)
{
    switch (value->objectKind()) {
    case KesObjectKind::Array: {
        if (typeid(*value) == typeid(ns::MutableArray)) return false;
        for (const auto &o : static_cast<const ns::Array &>(*value))
            if (!isImmutableThroughout(o.get())) return false;
        return true;
    }
    case KesObjectKind::Dictionary: {
        if (typeid(*value) == typeid(ns::MutableDictionary)) return false;
        bool immutable = true;
        static_cast<const ns::Dictionary &>(*value).forEach(
            [&](const KesObjectPtr &, const KesObjectPtr &v) { immutable = immutable && isImmutableThroughout(v.get()); });
        return immutable;
    }
    default: return true; // numbers, strings and data never change
    }
}

// An immutable deep copy, so later changes to a caller's mutable collection
// never reach the stored value.
KesObjectPtr immutableCopy(const KesObjectPtr &value)
{
    if (isImmutableThroughout(value.get())) return value;
    if (auto a = kes_cast<ns::Array>(value)) {
        ns::Array::Storage items;
        for (const auto &o : *a) items.push_back(immutableCopy(o));
        return ns::Array::arrayWithObjects(std::move(items));
    }
    if (auto d = kes_cast<ns::Dictionary>(value)) {
        auto out = ns::MutableDictionary::dictionary();
        d->forEach([&](const KesObjectPtr &k, const KesObjectPtr &v) { out->setObject(immutableCopy(v), k); });
        return out->copy();
    }
    return value;
}

// The one thread that writes preferences files, in the order asked. Never
// destroyed: instances that go at exit still flush through it.
class KesDefaultsWriterThread {
public:
    static KesDefaultsWriterThread &shared()
    {
        static auto *const writer = new KesDefaultsWriterThread;
        return *writer;
    }
    void post(std::function<void()> job)
    {
        {
            std::lock_guard lock(m_mutex);
            m_jobs.push_back(std::move(job));
        }
        m_ready.notify_one();
    }

private:
    KesDefaultsWriterThread()
    {
        std::thread([this] { run(); }).detach();
    }
    [[noreturn]] void run()
    {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(m_mutex);
                m_ready.wait(lock, [this] { return !m_jobs.empty(); });
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
            job();
        }
    }
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<std::function<void()>> m_jobs;
};

// The paths with writes still to land, so that an instance made on one (a
// restart within the process) reads what an earlier instance set.
class KesDefaultsPendingPaths {
public:
    static KesDefaultsPendingPaths &shared()
    {
        static auto *const paths = new KesDefaultsPendingPaths;
        return *paths;
    }
    void add(const QString &path)
    {
        std::lock_guard lock(m_mutex);
        ++m_pending[path];
    }
    void remove(const QString &path)
    {
        {
            std::lock_guard lock(m_mutex);
            auto found = m_pending.find(path);
            if (found != m_pending.end() && --found->second == 0) m_pending.erase(found);
        }
        m_landed.notify_all();
    }
    void waitUntilWritten(const QString &path)
    {
        std::unique_lock lock(m_mutex);
        m_landed.wait(lock, [&] { return m_pending.find(path) == m_pending.end(); });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_landed;
    std::map<QString, int> m_pending;
};

} // namespace

bool KesDefaults::isPropertyList(const KesObject *value)
{
    if (!value) return false;
    switch (value->objectKind()) {
    case KesObjectKind::Number:
    case KesObjectKind::String:
    case KesObjectKind::Data: return true;
    case KesObjectKind::Array: {
        for (const auto &o : static_cast<const ns::Array &>(*value))
            if (!isPropertyList(o.get())) return false;
        return true;
    }
    case KesObjectKind::Dictionary: {
        bool ok = true;
        static_cast<const ns::Dictionary &>(*value).forEach([&](const KesObjectPtr &k, const KesObjectPtr &v) {
            ok = ok && k && k->objectKind() == KesObjectKind::String && isPropertyList(v.get());
        });
        return ok;
    }
    default: return kes_isKind<ns::Number>(value) || kes_isKind<ns::String>(value) || kes_isKind<ns::Data>(value);
    }
}

QByteArray KesDefaults::encodeValue(const KesObjectPtr &value)
{
    KES_ASSERT(isPropertyList(value.get()), "Not a property-list object: %@", value);
    return fileText(value, 0);
}

int KesDefaults::depthOf(const KesObject *value)
{
    int deepest = 0;
    switch (value->objectKind()) {
    case KesObjectKind::Array:
        for (const auto &o : static_cast<const ns::Array &>(*value)) deepest = std::max(deepest, depthOf(o.get()));
        return deepest + 1;
    case KesObjectKind::Dictionary:
        static_cast<const ns::Dictionary &>(*value).forEach(
            [&](const KesObjectPtr &, const KesObjectPtr &v) { deepest = std::max(deepest, depthOf(v.get())); });
        return deepest + 1;
    default: return 0;
    }
}

KesObjectPtr KesDefaults::decodeValue(const QByteArray &text, KesError *error)
{
    // Read as the file has always been read: keys in the order of their
    // UTF-8 bytes (a key given twice keeps its last value), and a NUL byte
    // outside a string ending the text.
    KesJSONTextReader::Options options;
    options.keys = KesJSONTextReader::Options::KeyOrder::SortedByUTF8;
    options.nulEndsTheText = true;
    const KesJSONTextReader::Result read = KesJSONTextReader::read(text, options);
    if (read.failure == KesJSONTextReader::Failure::TooDeep) {
        KesSetError(error, QStringLiteral("KesDefaults"), 5, QStringLiteral("The preferences nest deeper than %1 levels.").arg(kMaximumDepth));
        return nullptr;
    }
    if (!read.tree) {
        KesSetError(error, QStringLiteral("KesDefaults"), 1, QStringLiteral("The preferences are not valid JSON."));
        return nullptr;
    }
    QString problem;
    auto value = fromFileForm(read.tree, &problem);
    if (!value) KesSetError(error, QStringLiteral("KesDefaults"), 2, QStringLiteral("The preferences hold %1.").arg(problem));
    return value;
}

QString KesDefaults::standardFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Tirra/preferences.json");
}

KesDefaultsPtr KesDefaults::builtIn() { return std::make_shared<KesDefaults>(standardFilePath()); }

KesDefaults::KesDefaults(QString filePath)
    : m_filePath(std::move(filePath)), m_pathKey(QFileInfo(m_filePath).absoluteFilePath()), m_persistent(ns::MutableDictionary::dictionary()),
      m_registered(ns::MutableDictionary::dictionary())
{
    KesDefaultsPendingPaths::shared().waitUntilWritten(m_pathKey);
    load();
}

KesDefaults::~KesDefaults()
{
    // The writer holds this instance until it has written every change.
    std::unique_lock lock(m_mutex);
    m_writeLanded.wait(lock, [this] { return !m_writerQueued; });
}

KesError KesDefaults::synchronize()
{
    std::unique_lock lock(m_mutex);
    const std::uint64_t made = m_changes;
    m_writeLanded.wait(lock, [&] { return m_written >= made; });
    return m_lastWriteError;
}

std::uint64_t KesDefaults::writesCompleted() const
{
    std::lock_guard lock(m_mutex);
    return m_writesCompleted;
}

void KesDefaults::scheduleWriteLocked()
{
    ++m_changes;
    if (m_writerQueued) return; // the write under way or queued takes this change too
    m_writerQueued = true;
    KesDefaultsPendingPaths::shared().add(m_pathKey);
    KesDefaultsWriterThread::shared().post([this] { runWrites(); });
}

void KesDefaults::runWrites()
{
    std::unique_lock lock(m_mutex);
    while (m_written < m_changes) {
        // The domain as it is now: its values are immutable, so a shallow
        // copy lets changes go on while the file is written.
        const std::uint64_t held = m_changes;
        const ns::DictionaryPtr persistent = m_persistent->copy();
        lock.unlock();
        KesError error;
        if (!write(persistent, &error)) KesLog("%@", error.message);
        lock.lock();
        m_written = held;
        // A refusal stays the news until a write that holds a later change,
        // or a failure, comes.
        if (!m_refusedAt || held > *m_refusedAt || !error.message.isEmpty()) {
            m_lastWriteError = error;
            m_refusedAt.reset();
        }
        ++m_writesCompleted;
        m_writeLanded.notify_all();
    }
    const QString path = m_pathKey;
    m_writerQueued = false;
    m_writeLanded.notify_all();
    lock.unlock(); // from here on the instance may be gone
    KesDefaultsPendingPaths::shared().remove(path);
}

namespace {

// The file's bytes when the path names a regular file that can be read. A
// pipe, a device or a folder is never read (opening without blocking), so
// nothing at the path can hold up the start.
enum class Reading { Missing, Read, Unreadable };
Reading readRegularFile(const QString &path, QByteArray *text, QString *problem)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return Reading::Missing;
        *problem = QString::fromLocal8Bit(std::strerror(errno));
        return Reading::Unreadable;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        *problem = QStringLiteral("not a regular file");
        return Reading::Unreadable;
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        *problem = file.errorString();
        return Reading::Unreadable;
    }
    *text = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        *problem = file.errorString();
        return Reading::Unreadable;
    }
    return Reading::Read;
}

} // namespace

QString KesDefaults::setAside(QString *problem) const
{
    // Each damaged copy under a name of its own: an earlier copy (or whatever
    // else holds a name) is never replaced. The rename is the system's own:
    // it never copies, so nothing at the path is opened.
    const QString base = m_filePath + QStringLiteral(".damaged");
    const QByteArray from = QFile::encodeName(m_filePath);
    for (int n = 1; n <= 100; ++n) {
        const QString aside = n == 1 ? base : base + QLatin1Char('-') + QString::number(n);
        const QByteArray to = QFile::encodeName(aside);
        int result = ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
        if (result != 0 && errno == EINVAL) {
            // A file system without the no-replace flag: look first.
            struct stat existing {};
            if (::lstat(to.constData(), &existing) == 0) continue;
            result = ::rename(from.constData(), to.constData());
        }
        if (result == 0) return aside;
        if (errno == EEXIST || errno == ENOTEMPTY || errno == EISDIR || errno == ENOTDIR) continue; // the name is taken
        *problem = QString::fromLocal8Bit(std::strerror(errno));
        return {};
    }
    *problem = QStringLiteral("every name for a copy is taken");
    return {};
}

void KesDefaults::load()
{
    QByteArray text;
    QString problem;
    const Reading reading = readRegularFile(m_filePath, &text, &problem);
    if (reading == Reading::Missing) return;
    QString damage;
    if (reading == Reading::Read) {
        KesError error;
        auto value = decodeValue(text, &error);
        if (auto dict = kes_cast<ns::Dictionary>(value)) {
            m_persistent = dict->mutableCopy();
            return;
        }
        damage = value ? QStringLiteral("not a dictionary") : error.message;
    }
    // What cannot be used is set aside before anything is written, and never
    // written over: when it cannot be moved, the preferences stay in memory.
    QString renameProblem;
    const QString aside = setAside(&renameProblem);
    if (reading == Reading::Unreadable) {
        if (!aside.isEmpty())
            KesLog("Cannot read the preferences at %@ (%@); the file was kept as %@ and the preferences start empty.", m_filePath, problem, aside);
        else
            KesLog("Cannot read the preferences at %@ (%@), and the file cannot be set aside (%@); it is left as it is and changes are not saved.",
                   m_filePath, problem, renameProblem);
    } else if (!aside.isEmpty()) {
        KesLog("The preferences at %@ are damaged (%@); they were kept as %@ and start empty.", m_filePath, damage, aside);
    } else {
        KesLog("The preferences at %@ are damaged (%@) and cannot be set aside (%@); they are left as they are and changes are not saved.",
               m_filePath, damage, renameProblem);
    }
    m_keepsFile = aside.isEmpty();
}

bool KesDefaults::write(const ns::DictionaryPtr &persistent, KesError *error) const
{
    if (m_keepsFile)
        return KesSetError(error, QStringLiteral("KesDefaults"), 6,
                           QStringLiteral("The preferences at %1 could not be read or set aside; they are not written over.").arg(m_filePath));
    const QFileInfo info(m_filePath);
    QString problem;
    if (!KesMakePrivatePath(info.absolutePath(), &problem))
        return KesSetError(error, QStringLiteral("KesDefaults"), 3, QStringLiteral("Cannot create the folder %1: %2").arg(info.absolutePath(), problem));
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly))
        return KesSetError(error, QStringLiteral("KesDefaults"), 4, QStringLiteral("Cannot write the preferences: %1").arg(file.errorString()));
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray text = fileText(persistent, 1);
    // A short write (a full disk, a size limit) must not become the file:
    // the old file stays as it was.
    const qint64 written = file.write(text.constData(), text.size());
    if (written != text.size()) {
        const QString reason = file.errorString();
        file.cancelWriting(); // the partial copy is discarded; the old file is untouched
        return KesSetError(error, QStringLiteral("KesDefaults"), 4, QStringLiteral("Cannot write the preferences (%1 of %2 bytes written): %3").arg(written).arg(text.size()).arg(reason));
    }
    if (!file.commit())
        return KesSetError(error, QStringLiteral("KesDefaults"), 4, QStringLiteral("Cannot write the preferences: %1").arg(file.errorString()));
    return true;
}

KesObjectPtr KesDefaults::objectForKey(const QString &key) const
{
    std::lock_guard lock(m_mutex);
    if (auto v = m_persistent->objectForKey(key)) return v;
    return m_registered->objectForKey(key);
}

bool KesDefaults::hasPersistentValue(const QString &key) const
{
    std::lock_guard lock(m_mutex);
    return m_persistent->objectForKey(key) != nullptr;
}

void KesDefaults::setObject(KesObjectPtr value, const QString &key)
{
    KES_ASSERT(!value || isPropertyList(value.get()), "Attempt to insert non-property list object %@ for key %@", value, key);
    std::lock_guard lock(m_mutex);
    if (value && depthOf(value.get()) + 1 > kMaximumDepth) {
        // Stored, it would make the file unreadable at the next start.
        m_lastWriteError = KesError{QStringLiteral("KesDefaults"), 5, QStringLiteral("The value for %1 nests deeper than %2 levels and is not kept.").arg(key).arg(kMaximumDepth), {}};
        KesLog("%@", m_lastWriteError.message);
        m_refusedAt = m_changes;
        return;
    }
    const auto keyObject = ns::String::string(key);
    if (value) m_persistent->setObject(immutableCopy(value), keyObject);
    else m_persistent->removeObjectForKey(keyObject.get());
    scheduleWriteLocked();
}

void KesDefaults::registerDefaults(const ns::DictionaryPtr &defaults)
{
    if (!defaults) return;
    KES_ASSERT(isPropertyList(defaults.get()), "Attempt to register non-property list defaults %@", defaults);
    std::lock_guard lock(m_mutex);
    defaults->forEach([&](const KesObjectPtr &k, const KesObjectPtr &v) { m_registered->setObject(immutableCopy(v), k); });
}

KesError KesDefaults::lastWriteError() const
{
    std::lock_guard lock(m_mutex);
    return m_lastWriteError;
}

bool KesDefaults::boolForKey(const QString &key) const
{
    auto v = objectForKey(key);
    if (auto n = kes_cast<ns::Number>(v)) return n->boolValue();
    if (auto s = kes_cast<ns::String>(v)) {
        const QString t = s->text().trimmed();
        if (t.compare(QLatin1String("YES"), Qt::CaseInsensitive) == 0 || t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
        return t.toLongLong() != 0;
    }
    return false;
}

std::int64_t KesDefaults::integerForKey(const QString &key) const
{
    auto v = objectForKey(key);
    if (auto n = kes_cast<ns::Number>(v)) return n->integerValue();
    // Through the number's own conversion, which saturates: "1e300", "inf"
    // and "nan" are out of any integer's range.
    if (auto s = kes_cast<ns::String>(v)) return ns::Number::numberWithDouble(s->text().trimmed().toDouble())->integerValue();
    return 0;
}

double KesDefaults::doubleForKey(const QString &key) const
{
    auto v = objectForKey(key);
    if (auto n = kes_cast<ns::Number>(v)) return n->doubleValue();
    if (auto s = kes_cast<ns::String>(v)) return s->text().trimmed().toDouble();
    return 0;
}

std::optional<QString> KesDefaults::stringForKey(const QString &key) const
{
    auto v = objectForKey(key);
    if (auto s = kes_cast<ns::String>(v)) return s->text();
    if (auto n = kes_cast<ns::Number>(v)) return n->description();
    return std::nullopt;
}

ns::ArrayPtr KesDefaults::arrayForKey(const QString &key) const { return kes_cast<ns::Array>(objectForKey(key)); }
ns::DictionaryPtr KesDefaults::dictionaryForKey(const QString &key) const { return kes_cast<ns::Dictionary>(objectForKey(key)); }

void KesDefaults::setBool(bool value, const QString &key) { setObject(ns::Number::numberWithBool(value), key); }
void KesDefaults::setInteger(std::int64_t value, const QString &key) { setObject(ns::Number::numberWithInteger(value), key); }
void KesDefaults::setDouble(double value, const QString &key) { setObject(ns::Number::numberWithDouble(value), key); }
void KesDefaults::setString(const QString &value, const QString &key) { setObject(ns::String::string(value), key); }
