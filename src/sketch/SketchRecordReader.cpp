/*
 * Implements the typed reads over one JSON dictionary. The constructor lists the dictionary's
 * entries once, take() finds a key in that list and marks it consumed, and the check functions
 * test the value's type and store it. The first failure is kept in m_failed, which makes take()
 * return nothing from then on and keeps a later error from replacing the first. What stays
 * unmarked at the end is what finish() reports.
 */
#include "sketch/SketchRecordReader.h"

#include "platform/core/KesFormat.h"
#include "platform/core/NSScalars.h"
#include "platform/geometry/CGGeometryStrings.h"
#include "sketch/SketchImporter.h"

namespace {

// The view points into the string's own buffer, so it is valid only while the string lives
// unchanged; readPoint and readRect keep theirs in a local.
std::u16string_view utf16(const QString &text) { return {reinterpret_cast<const char16_t *>(text.utf16()), std::size_t(text.size())}; }

// The platform values by their kind, without a search of the class tree:
// the readers ask it of every key.
const ns::String *asString(const KesObject *o) { return o && o->objectKind() == KesObjectKind::String ? static_cast<const ns::String *>(o) : nullptr; }
// Like its neighbours it answers nullptr both for no object and for one of another kind, so a
// missing key and a wrong type take the same path in the checks.
const ns::Number *asNumber(const KesObject *o) { return o && o->objectKind() == KesObjectKind::Number ? static_cast<const ns::Number *>(o) : nullptr; }
const ns::Array *asArray(const KesObject *o) { return o && o->objectKind() == KesObjectKind::Array ? static_cast<const ns::Array *>(o) : nullptr; }
const ns::Dictionary *asDictionary(const KesObject *o)
{
    return o && o->objectKind() == KesObjectKind::Dictionary ? static_cast<const ns::Dictionary *>(o) : nullptr;
}

// Makes one object of the texts, so that a single %@ in a message can print the whole list.
ns::ArrayPtr arrayOfTexts(const QStringList &texts)
{
    std::vector<KesObjectPtr> items;
    items.reserve(std::size_t(texts.size()));
    for (const QString &text : texts) items.push_back(ns::String::string(text));
    return ns::Array::arrayWithObjects(std::move(items));
}

} // namespace

// Keeps a share of the JSON value in m_json, because m_dictionary and the entries are plain
// pointers into it. With anything but a dictionary, null included, the reader starts out failed
// and without entries.
SketchRecordReader::SketchRecordReader(const KesObjectPtr &json, QString className, SketchImporter &importer, SketchErrorPtr *error, Wording wording)
    : m_json(json), m_className(std::move(className)), m_importer(importer), m_error(error)
{
    m_dictionary = asDictionary(json.get());
    if (!m_dictionary)
        failWithInfo(KesFormat(wording == Wording::In ? "Expecting dictionary, got: %@ in %@" : "Expecting dictionary, got: %@ in: %@", json, m_className));
    else indexEntries();
}

// Takes no ownership: the caller must keep the dictionary alive and unchanged for as long as the
// reader is used.
SketchRecordReader::SketchRecordReader(const ns::Dictionary &dictionary, QString className, SketchImporter &importer, SketchErrorPtr *error)
    : m_dictionary(&dictionary), m_className(std::move(className)), m_importer(importer), m_error(error)
{
    indexEntries();
}

// Stores pointers to keys and values, not copies, in the order of the dictionary, which is also
// the order in which unread keys are listed.
void SketchRecordReader::indexEntries()
{
    m_entries.reserve(m_dictionary->count());
    m_dictionary->forEach([&](const KesObjectPtr &key, const KesObjectPtr &value) {
        // JSON keys are always text.
        if (const ns::String *text = asString(key.get())) m_entries.push_back({&text->text(), &value, false});
    });
}

// Tells something about the record only while the reader has not failed, since reads after a
// failure consume nothing.
QStringList SketchRecordReader::unprocessedKeys() const
{
    QStringList keys;
    for (const Entry &entry : m_entries)
        if (!entry.consumed) keys << *entry.key;
    return keys;
}

// Only the first failure writes the error; a second call leaves it as it is. The answer is always
// false, so callers can return the call directly. The error pointer may be null, and the failure
// is then recorded in m_failed alone.
bool SketchRecordReader::failWithKind(long kind, const QString &info)
{
    if (m_failed) return false;
    m_failed = true;
    if (m_error) *m_error = SketchError::errorWithKind(kind, info);
    return false;
}

bool SketchRecordReader::failWithInfo(const QString &info) { return failWithKind(SketchErrorKind_Format, info); }

// Leaves *m_error alone, because the nested parser wrote its error through the same pointer. With
// m_failed set, no later message can replace it.
bool SketchRecordReader::fail()
{
    m_failed = true;
    return false;
}

// The format needs two places, for the key and then the class name.
bool SketchRecordReader::failWithKey(const char *format, const QString &key) { return failWithInfo(KesFormat(format, key, m_className)); }

// The format needs three places, in the order key, value, class name.
bool SketchRecordReader::failWithValue(const char *format, const QString &key, const KesObject *value)
{
    return failWithInfo(KesFormat(format, key, value, m_className));
}

// Searches in a circle from the entry after the last one found. With keys a, b, c and b just read,
// the cursor is 2 and c is found at the first comparison; the cursor is then 3, and the next
// search wraps to a. An absent key costs a full round and leaves the cursor where it was. The
// result is empty after a failure as well as for an absent key, so callers test m_failed before
// they treat it as absent.
const KesObjectPtr &SketchRecordReader::take(const QString &key)
{
    // Static because the function returns a reference, which must outlive the call.
    static const KesObjectPtr none;
    if (m_failed) return none;
    const std::size_t n = m_entries.size();
    // An empty dictionary never enters the loop, so the remainder is not taken by zero.
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t at = (m_cursor + i) % n;
        if (*m_entries[at].key == key) {
            m_entries[at].consumed = true;
            m_cursor = at + 1;
            return *m_entries[at].value;
        }
    }
    return none;
}

// A missing "_class" gives a null value and fails with the same message as a wrong one.
bool SketchRecordReader::readClass(const QString &expected)
{
    const KesObjectPtr &value = take(QStringLiteral("_class"));
    if (m_failed) return false;
    const ns::String *text = asString(value.get());
    if (text && text->text() == expected) return true;
    return failWithInfo(KesFormat("Expecting dictionary class %@, got: %@ in: %@", expected, value, m_className));
}

bool SketchRecordReader::readClasses(const QStringList &accepted)
{
    const KesObjectPtr &value = take(QStringLiteral("_class"));
    if (m_failed) return false;
    const ns::String *text = asString(value.get());
    if (text && accepted.contains(text->text())) return true;
    return failWithInfo(KesFormat("Expecting dictionary classes %@, got: %@ in: %@", arrayOfTexts(accepted), value, m_className));
}

// Writes the result only when the type fits, so a failed read leaves the field's default.
bool SketchRecordReader::checkString(const QString &key, const KesObjectPtr &json, QString *value)
{
    const ns::String *text = asString(json.get());
    if (!text) return failWithValue("Expecting string for key: %@, got: %@ in: %@", key, json.get());
    *value = text->text();
    return true;
}

bool SketchRecordReader::readString(const QString &key, QString *value)
{
    const KesObjectPtr &json = take(key);
    return !m_failed && checkString(key, json, value);
}

bool SketchRecordReader::readOptionalString(const QString &key, QString *value)
{
    const KesObjectPtr &json = take(key);
    // An absent key answers true and leaves the field alone; only an earlier failure answers false
    // here.
    if (m_failed || !json) return !m_failed;
    return checkString(key, json, value);
}

// A null answer has two meanings: for a required key it is a failure, for an optional one it may
// also be a plain absence. That is why the required readers return n != nullptr and the optional
// ones return !m_failed.
const ns::Number *SketchRecordReader::number(const QString &key, bool required, bool *present)
{
    const KesObjectPtr &json = take(key);
    *present = json != nullptr;
    if (m_failed || (!json && !required)) return nullptr;
    const ns::Number *n = asNumber(json.get());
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

// Takes the number through its signed-byte reading: 257 becomes 1 and is true, while 255 becomes
// -1 and is refused.
bool SketchRecordReader::checkBool(const QString &key, const KesObjectPtr &json, bool *value)
{
    const ns::Number *n = asNumber(json.get());
    if (!n) return failWithValue("Expecting bool for key: %@, got: %@ in: %@", key, json.get());
    // The platform reads a number's flag as a signed byte: 256 is NO, 2 is neither.
    const auto reading = static_cast<signed char>(n->integerValue());
    // The message shows the reduced reading, so a 255 in the JSON is reported as -1.
    if (reading != 0 && reading != 1)
        return failWithInfo(KesFormat("Expecting bool for key: %@, got number with value: %ld in: %@", key, long(reading), m_className));
    *value = reading == 1;
    return true;
}

bool SketchRecordReader::readBool(const QString &key, bool *value)
{
    const KesObjectPtr &json = take(key);
    return !m_failed && checkBool(key, json, value);
}

bool SketchRecordReader::readOptionalBool(const QString &key, bool *value)
{
    const KesObjectPtr &json = take(key);
    if (m_failed || !json) return !m_failed;
    return checkBool(key, json, value);
}

// Only a missing key or a value that is not a string fails here; how the text is understood is
// left to the platform's parser.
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

// The key has to be there although its value may be of any type, JSON null included.
bool SketchRecordReader::readIgnored(const QString &key)
{
    const KesObjectPtr &json = take(key);
    if (m_failed) return false;
    if (!json) return failWithKey("Expecting ignored key: %@, not found in: %@", key);
    return true;
}

// Marks the key as consumed when present, which keeps it out of the warning of finish().
void SketchRecordReader::readOptionalIgnored(const QString &key) { take(key); }

// Hands out a borrowed pointer, valid as long as the dictionary that the reader works on.
bool SketchRecordReader::checkArray(const QString &key, const KesObjectPtr &json, const ns::Array **value)
{
    const ns::Array *array = asArray(json.get());
    if (!array) return failWithValue("Expecting array for key: %@, got: %@ in: %@", key, json.get());
    *value = array;
    return true;
}

bool SketchRecordReader::readArray(const QString &key, const ns::Array **value)
{
    const KesObjectPtr &json = take(key);
    return !m_failed && checkArray(key, json, value);
}

// When the key is absent this answers true without touching *value, so the caller starts with a
// null pointer and tests it, as readOptionalRecords does.
bool SketchRecordReader::readOptionalArray(const QString &key, const ns::Array **value)
{
    const KesObjectPtr &json = take(key);
    if (m_failed || !json) return !m_failed;
    return checkArray(key, json, value);
}

bool SketchRecordReader::checkDictionary(const QString &key, const KesObjectPtr &json, const ns::Dictionary **value)
{
    const ns::Dictionary *dictionary = asDictionary(json.get());
    if (!dictionary) return failWithValue("Expecting dictionary for key: %@, got: %@ in: %@", key, json.get());
    *value = dictionary;
    return true;
}

bool SketchRecordReader::readDictionary(const QString &key, const ns::Dictionary **value)
{
    const KesObjectPtr &json = take(key);
    return !m_failed && checkDictionary(key, json, value);
}

bool SketchRecordReader::readOptionalDictionary(const QString &key, const ns::Dictionary **value)
{
    const KesObjectPtr &json = take(key);
    if (m_failed || !json) return !m_failed;
    return checkDictionary(key, json, value);
}

// Belongs after the last read, as any key not yet read would be listed. It does not change ok(),
// and a failed reader adds no warning.
void SketchRecordReader::finish()
{
    if (m_failed || !m_dictionary) return;
    const QStringList keys = unprocessedKeys();
    if (keys.isEmpty()) return;
    m_importer.addWarning(KesFormat("PARSE ERROR: Unprocessed keys in dictionary: %@ in: %@", arrayOfTexts(keys), m_className));
}
