#include "sketch/SketchRecordReader.h"

#include "platform/core/KesFormat.h"
#include "platform/core/NSScalars.h"
#include "platform/geometry/CGGeometryStrings.h"
#include "sketch/SketchImporter.h"

namespace {

std::u16string_view utf16(const QString &text) { return {reinterpret_cast<const char16_t *>(text.utf16()), std::size_t(text.size())}; }

} // namespace

SketchRecordReader::SketchRecordReader(const KesObjectPtr &json, QString className, SketchImporter &importer, SketchErrorPtr *error, Wording wording)
    : m_json(json), m_className(std::move(className)), m_importer(importer), m_error(error)
{
    m_dictionary = dynamic_cast<const ns::Dictionary *>(json.get());
    if (!m_dictionary)
        failWithInfo(KesFormat(wording == Wording::In ? "Expecting dictionary, got: %@ in %@" : "Expecting dictionary, got: %@ in: %@", json, m_className));
}

SketchRecordReader::SketchRecordReader(const ns::Dictionary &dictionary, QString className, SketchImporter &importer, SketchErrorPtr *error)
    : m_dictionary(&dictionary), m_className(std::move(className)), m_importer(importer), m_error(error)
{
}

QStringList SketchRecordReader::unprocessedKeys() const
{
    QStringList keys;
    if (!m_dictionary) return keys;
    m_dictionary->forEach([&](const KesObjectPtr &key, const KesObjectPtr &) {
        const QString name = KesDescribe(key);
        if (!m_processed.contains(name)) keys << name;
    });
    return keys;
}

bool SketchRecordReader::failWithKind(long kind, const QString &info)
{
    if (m_failed) return false;
    m_failed = true;
    if (m_error) *m_error = SketchError::errorWithKind(kind, info);
    return false;
}

bool SketchRecordReader::failWithInfo(const QString &info) { return failWithKind(SketchErrorKind_Format, info); }

bool SketchRecordReader::fail()
{
    m_failed = true;
    return false;
}

bool SketchRecordReader::failWithKey(const char *format, const QString &key) { return failWithInfo(KesFormat(format, key, m_className)); }

bool SketchRecordReader::failWithValue(const char *format, const QString &key, const KesObject *value)
{
    return failWithInfo(KesFormat(format, key, value, m_className));
}

KesObjectPtr SketchRecordReader::take(const QString &key, bool required)
{
    if (m_failed) return nullptr;
    KesObjectPtr value = m_dictionary->objectForKey(key);
    if (value || required) m_processed << key;
    return value;
}

bool SketchRecordReader::readClass(const QString &expected)
{
    if (m_failed) return false;
    m_processed << QStringLiteral("_class");
    const KesObjectPtr value = m_dictionary->objectForKey(QStringLiteral("_class"));
    const auto *text = dynamic_cast<const ns::String *>(value.get());
    if (text && text->text() == expected) return true;
    return failWithInfo(KesFormat("Expecting dictionary class %@, got: %@ in: %@", expected, value, m_className));
}

bool SketchRecordReader::readClasses(const QStringList &accepted)
{
    if (m_failed) return false;
    m_processed << QStringLiteral("_class");
    const KesObjectPtr value = m_dictionary->objectForKey(QStringLiteral("_class"));
    const auto *text = dynamic_cast<const ns::String *>(value.get());
    if (text && accepted.contains(text->text())) return true;
    std::vector<KesObjectPtr> names;
    for (const QString &name : accepted) names.push_back(ns::String::string(name));
    return failWithInfo(KesFormat("Expecting dictionary classes %@, got: %@ in: %@", ns::Array::arrayWithObjects(names), value, m_className));
}

bool SketchRecordReader::readString(const QString &key, QString *value)
{
    const KesObjectPtr json = take(key, true);
    if (m_failed) return false;
    const auto *text = dynamic_cast<const ns::String *>(json.get());
    if (!text) return failWithValue("Expecting string for key: %@, got: %@ in: %@", key, json.get());
    *value = text->text();
    return true;
}

bool SketchRecordReader::readOptionalString(const QString &key, QString *value)
{
    if (m_failed) return false;
    if (!m_dictionary->objectForKey(key)) return true;
    return readString(key, value);
}

const ns::Number *SketchRecordReader::number(const QString &key, bool required, bool *present)
{
    const KesObjectPtr json = take(key, required);
    *present = json != nullptr;
    if (m_failed || (!json && !required)) return nullptr;
    const auto *n = dynamic_cast<const ns::Number *>(json.get());
    if (!n) failWithValue("Expecting number for key: %@, got: %@ in: %@", key, json.get());
    return n;
}

bool SketchRecordReader::readDouble(const QString &key, double *value)
{
    bool present = false;
    const ns::Number *n = number(key, true, &present);
    if (n) *value = n->doubleValue();
    return n != nullptr;
}

bool SketchRecordReader::readOptionalDouble(const QString &key, double *value)
{
    bool present = false;
    const ns::Number *n = number(key, false, &present);
    if (n) *value = n->doubleValue();
    return !m_failed;
}

bool SketchRecordReader::readInteger(const QString &key, std::int64_t *value)
{
    bool present = false;
    const ns::Number *n = number(key, true, &present);
    if (n) *value = n->integerValue();
    return n != nullptr;
}

bool SketchRecordReader::readOptionalInteger(const QString &key, std::int64_t *value)
{
    bool present = false;
    const ns::Number *n = number(key, false, &present);
    if (n) *value = n->integerValue();
    return !m_failed;
}

bool SketchRecordReader::readBool(const QString &key, bool *value)
{
    const KesObjectPtr json = take(key, true);
    if (m_failed) return false;
    const auto *n = dynamic_cast<const ns::Number *>(json.get());
    if (!n) return failWithValue("Expecting bool for key: %@, got: %@ in: %@", key, json.get());
    // The platform reads a number's flag as a signed byte: 256 is NO, 2 is neither.
    const auto reading = static_cast<signed char>(n->integerValue());
    if (reading != 0 && reading != 1)
        return failWithInfo(KesFormat("Expecting bool for key: %@, got number with value: %ld in: %@", key, long(reading), m_className));
    *value = reading == 1;
    return true;
}

bool SketchRecordReader::readOptionalBool(const QString &key, bool *value)
{
    if (m_failed) return false;
    if (!m_dictionary->objectForKey(key)) return true;
    return readBool(key, value);
}

bool SketchRecordReader::readPoint(const QString &key, cg::Point *value)
{
    QString text;
    if (!readString(key, &text)) return false;
    *value = cg::NSPointFromString(utf16(text));
    return true;
}

bool SketchRecordReader::readRect(const QString &key, cg::Rect *value)
{
    QString text;
    if (!readString(key, &text)) return false;
    *value = cg::NSRectFromString(utf16(text));
    return true;
}

bool SketchRecordReader::readIgnored(const QString &key)
{
    const KesObjectPtr json = take(key, true);
    if (m_failed) return false;
    if (!json) return failWithKey("Expecting ignored key: %@, not found in: %@", key);
    return true;
}

void SketchRecordReader::readOptionalIgnored(const QString &key) { take(key, false); }

bool SketchRecordReader::readArray(const QString &key, const ns::Array **value)
{
    const KesObjectPtr json = take(key, true);
    if (m_failed) return false;
    const auto *array = dynamic_cast<const ns::Array *>(json.get());
    if (!array) return failWithValue("Expecting array for key: %@, got: %@ in: %@", key, json.get());
    *value = array;
    return true;
}

bool SketchRecordReader::readOptionalArray(const QString &key, const ns::Array **value)
{
    if (m_failed) return false;
    if (!m_dictionary->objectForKey(key)) return true;
    return readArray(key, value);
}

bool SketchRecordReader::readDictionary(const QString &key, const ns::Dictionary **value)
{
    const KesObjectPtr json = take(key, true);
    if (m_failed) return false;
    const auto *dictionary = dynamic_cast<const ns::Dictionary *>(json.get());
    if (!dictionary) return failWithValue("Expecting dictionary for key: %@, got: %@ in: %@", key, json.get());
    *value = dictionary;
    return true;
}

bool SketchRecordReader::readOptionalDictionary(const QString &key, const ns::Dictionary **value)
{
    if (m_failed) return false;
    if (!m_dictionary->objectForKey(key)) return true;
    return readDictionary(key, value);
}

void SketchRecordReader::finish()
{
    if (m_failed || !m_dictionary || std::size_t(m_processed.size()) == m_dictionary->count()) return;
    const QStringList keys = unprocessedKeys();
    if (keys.isEmpty()) return;
    std::vector<KesObjectPtr> names;
    for (const QString &key : keys) names.push_back(ns::String::string(key));
    m_importer.addWarning(KesFormat("PARSE ERROR: Unprocessed keys in dictionary: %@ in: %@", ns::Array::arrayWithObjects(names), m_className));
}
