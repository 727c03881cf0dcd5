#include "platform/defaults/KesDefaults.h"

#include "platform/core/KesAssert.h"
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
#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>

using json = nlohmann::json;

namespace {

// As deep as the document reader goes: the reader walks a value once per
// level, so a deeper file is damaged rather than a stack overflow at start-up.
constexpr int kMaximumDepth = 512;

const char *const kDataTag = "$data";
const char *const kDoubleTag = "$double";

// Dictionary keys that begin with "$" get one more "$", so they never read as a tag.
std::string escapeKey(const QString &key)
{
    const std::string k = key.toStdString();
    return (!k.empty() && k[0] == '$') ? "$" + k : k;
}
QString unescapeKey(const std::string &k)
{
    return QString::fromStdString((!k.empty() && k[0] == '$') ? k.substr(1) : k);
}

json toJSON(const KesObject *value)
{
    if (auto *n = dynamic_cast<const ns::Number *>(value)) {
        switch (n->kind()) {
        case ns::Number::Kind::Bool: return n->boolValue();
        case ns::Number::Kind::Integer: return n->integerValue();
        case ns::Number::Kind::Unsigned: return n->unsignedIntegerValue();
        case ns::Number::Kind::Double: {
            const double d = n->doubleValue();
            if (std::isfinite(d)) return d;
            return json{{kDoubleTag, std::isnan(d) ? "nan" : (d > 0 ? "inf" : "-inf")}};
        }
        }
    }
    if (auto *s = dynamic_cast<const ns::String *>(value)) return s->text().toStdString();
    if (auto *d = dynamic_cast<const ns::Data *>(value)) return json{{kDataTag, d->bytes().toBase64().toStdString()}};
    if (auto *a = dynamic_cast<const ns::Array *>(value)) {
        json out = json::array();
        for (const auto &o : *a) out.push_back(toJSON(o.get()));
        return out;
    }
    if (auto *dict = dynamic_cast<const ns::Dictionary *>(value)) {
        json out = json::object();
        dict->forEach([&](const KesObjectPtr &k, const KesObjectPtr &v) {
            out[escapeKey(static_cast<const ns::String *>(k.get())->text())] = toJSON(v.get());
        });
        return out;
    }
    KES_FAIL("Not a property-list object: %@", value);
}

KesObjectPtr fromJSON(const json &j, QString *problem)
{
    switch (j.type()) {
    case json::value_t::boolean: return ns::Number::numberWithBool(j.get<bool>());
    case json::value_t::number_integer: return ns::Number::numberWithInteger(j.get<std::int64_t>());
    case json::value_t::number_unsigned: return ns::Number::numberWithUnsignedInteger(j.get<std::uint64_t>());
    case json::value_t::number_float: return ns::Number::numberWithDouble(j.get<double>());
    case json::value_t::string: return ns::String::string(QString::fromStdString(j.get<std::string>()));
    case json::value_t::array: {
        ns::Array::Storage items;
        for (const auto &e : j) {
            auto o = fromJSON(e, problem);
            if (!o) return nullptr;
            items.push_back(std::move(o));
        }
        return ns::Array::arrayWithObjects(std::move(items));
    }
    case json::value_t::object: {
        if (j.size() == 1 && j.contains(kDataTag) && j[kDataTag].is_string()) {
            const QByteArray b64 = QByteArray::fromStdString(j[kDataTag].get<std::string>());
            auto decoded = QByteArray::fromBase64Encoding(b64, QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded) {
                *problem = QStringLiteral("invalid base64 data");
                return nullptr;
            }
            return ns::Data::data(*decoded);
        }
        if (j.size() == 1 && j.contains(kDoubleTag) && j[kDoubleTag].is_string()) {
            const std::string t = j[kDoubleTag].get<std::string>();
            if (t == "nan") return ns::Number::numberWithDouble(NAN);
            if (t == "inf") return ns::Number::numberWithDouble(INFINITY);
            if (t == "-inf") return ns::Number::numberWithDouble(-INFINITY);
            *problem = QStringLiteral("invalid double");
            return nullptr;
        }
        auto dict = ns::MutableDictionary::dictionary();
        for (auto it = j.begin(); it != j.end(); ++it) {
            auto o = fromJSON(it.value(), problem);
            if (!o) return nullptr;
            dict->setObject(std::move(o), unescapeKey(it.key()));
        }
        return dict->copy();
    }
    default:
        *problem = QStringLiteral("a value that preferences cannot hold (null or binary)");
        return nullptr;
    }
}

// An immutable deep copy, so later changes to a caller's mutable collection
// never reach the stored value.
KesObjectPtr immutableCopy(const KesObjectPtr &value)
{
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

} // namespace

bool KesDefaults::isPropertyList(const KesObject *value)
{
    if (!value) return false;
    if (kes_isKind<ns::Number>(value) || kes_isKind<ns::String>(value) || kes_isKind<ns::Data>(value)) return true;
    if (auto *a = dynamic_cast<const ns::Array *>(value)) {
        for (const auto &o : *a)
            if (!isPropertyList(o.get())) return false;
        return true;
    }
    if (auto *d = dynamic_cast<const ns::Dictionary *>(value)) {
        bool ok = true;
        d->forEach([&](const KesObjectPtr &k, const KesObjectPtr &v) {
            ok = ok && kes_isKind<ns::String>(k.get()) && isPropertyList(v.get());
        });
        return ok;
    }
    return false;
}

QByteArray KesDefaults::encodeValue(const KesObjectPtr &value)
{
    KES_ASSERT(isPropertyList(value.get()), "Not a property-list object: %@", value);
    return QByteArray::fromStdString(toJSON(value.get()).dump());
}

int KesDefaults::depthOf(const KesObject *value)
{
    int deepest = 0;
    if (auto *a = dynamic_cast<const ns::Array *>(value)) {
        for (const auto &o : *a) deepest = std::max(deepest, depthOf(o.get()));
        return deepest + 1;
    }
    if (auto *d = dynamic_cast<const ns::Dictionary *>(value)) {
        d->forEach([&](const KesObjectPtr &, const KesObjectPtr &v) { deepest = std::max(deepest, depthOf(v.get())); });
        return deepest + 1;
    }
    return 0;
}

KesObjectPtr KesDefaults::decodeValue(const QByteArray &text, KesError *error)
{
    // nlohmann's parser keeps its own stack; the depth is checked as it goes
    // so that nothing deeper reaches the recursive conversion below.
    bool tooDeep = false;
    const json::parser_callback_t depthCheck = [&tooDeep](int depth, json::parse_event_t event, json &) {
        if ((event == json::parse_event_t::object_start || event == json::parse_event_t::array_start) && depth >= kMaximumDepth) tooDeep = true;
        return !tooDeep;
    };
    json j = json::parse(text.begin(), text.end(), depthCheck, false);
    if (tooDeep) {
        KesSetError(error, QStringLiteral("KesDefaults"), 5, QStringLiteral("The preferences nest deeper than %1 levels.").arg(kMaximumDepth));
        return nullptr;
    }
    if (j.is_discarded()) {
        KesSetError(error, QStringLiteral("KesDefaults"), 1, QStringLiteral("The preferences are not valid JSON."));
        return nullptr;
    }
    QString problem;
    auto value = fromJSON(j, &problem);
    if (!value) KesSetError(error, QStringLiteral("KesDefaults"), 2, QStringLiteral("The preferences hold %1.").arg(problem));
    return value;
}

QString KesDefaults::standardFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Tirra/preferences.json");
}

KesDefaultsPtr KesDefaults::builtIn() { return std::make_shared<KesDefaults>(standardFilePath()); }

KesDefaults::KesDefaults(QString filePath)
    : m_filePath(std::move(filePath)), m_persistent(ns::MutableDictionary::dictionary()), m_registered(ns::MutableDictionary::dictionary())
{
    load();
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

bool KesDefaults::write(KesError *error)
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
    const std::string text = toJSON(m_persistent.get()).dump(1, '\t');
    // A short write (a full disk, a size limit) must not become the file:
    // the old file stays as it was.
    const qint64 written = file.write(text.data(), static_cast<qint64>(text.size()));
    if (written != static_cast<qint64>(text.size())) {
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
        return;
    }
    const auto keyObject = ns::String::string(key);
    if (value) m_persistent->setObject(immutableCopy(value), keyObject);
    else m_persistent->removeObjectForKey(keyObject.get());
    KesError error;
    if (!write(&error)) KesLog("%@", error.message);
    m_lastWriteError = error;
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
