#pragma once
// The rules every Sketch record parser follows, in one reader. A parser makes
// a reader over the JSON value it is given and consumes its keys one after
// another in its own fixed order; each read names the key, stores the value
// when it has the expected type and otherwise fails with a Format error that
// names the key, the value found ("(null)" when the key is missing) and the
// record's class. After the first failure every further read does nothing
// and answers false, so a parser reads all its keys and asks ok() once.
// finish() then adds the warning of the keys nobody read.
//
// A required key counts as read before its value is looked at; an optional
// one only when present, its field keeping its default otherwise. JSON true
// and false are numbers; a boolean is a number whose signed-byte reading is 0
// or 1. JSON null is present and fails every type check.
//
// Layer records share one reader through their class chain: the layer
// dispatch makes it with the class being built and reports the unread keys
// in its own form, so finish() is not called on it.

#include "platform/core/NSCollections.h"
#include "platform/geometry/CGGeometry.h"
#include "sketch/SketchError.h"
#include "sketch/SketchForward.h"

#include <QtCore/QStringList>

#include <cstdint>

namespace ns { class Number; }

class SketchRecordReader {
public:
    // How the dictionary check words its failure: "… in %@" or "… in: %@".
    enum class Wording { In, InColon };

    SketchRecordReader(const KesObjectPtr &json, QString className, SketchImporter &importer, SketchErrorPtr *error, Wording wording = Wording::In);
    // Over a dictionary already checked, for the layer dispatch.
    SketchRecordReader(const ns::Dictionary &dictionary, QString className, SketchImporter &importer, SketchErrorPtr *error);

    bool ok() const { return !m_failed; }
    SketchImporter &importer() const { return m_importer; }
    SketchErrorPtr *error() const { return m_error; }
    const QString &className() const { return m_className; }
    const ns::Dictionary *dictionary() const { return m_dictionary; }
    // The keys of the dictionary that no read consumed, in the dictionary's order.
    QStringList unprocessedKeys() const;

    // "_class", consumed first: one expected value, or one of several.
    bool readClass(const QString &expected);
    bool readClasses(const QStringList &accepted);

    bool readString(const QString &key, QString *value);
    bool readOptionalString(const QString &key, QString *value);
    bool readDouble(const QString &key, double *value);
    bool readOptionalDouble(const QString &key, double *value);
    bool readInteger(const QString &key, std::int64_t *value);
    bool readOptionalInteger(const QString &key, std::int64_t *value);
    bool readBool(const QString &key, bool *value);
    bool readOptionalBool(const QString &key, bool *value);
    // A string in the platform's point or rectangle text form, read leniently.
    bool readPoint(const QString &key, cg::Point *value);
    bool readRect(const QString &key, cg::Rect *value);
    // Consumed, the value not looked at.
    bool readIgnored(const QString &key);
    void readOptionalIgnored(const QString &key);
    // The array or dictionary under the key, for lists a parser walks itself.
    bool readArray(const QString &key, const ns::Array **value);
    bool readOptionalArray(const QString &key, const ns::Array **value);
    bool readDictionary(const QString &key, const ns::Dictionary **value);
    bool readOptionalDictionary(const QString &key, const ns::Dictionary **value);

    // Sub-records and lists of them, parsed by R::newWithJSON with the same importer.
    template <class R>
    bool readRecord(const QString &key, std::shared_ptr<const R> *value)
    {
        const KesObjectPtr &json = take(key);
        if (m_failed) return false;
        if (!json) return failWithKey("Expecting key %@ in: %@", key);
        return stored(R::newWithJSON(json, m_importer, m_error), value);
    }
    template <class R>
    bool readOptionalRecord(const QString &key, std::shared_ptr<const R> *value)
    {
        const KesObjectPtr &json = take(key);
        if (m_failed || !json) return !m_failed;
        return stored(R::newWithJSON(json, m_importer, m_error), value);
    }
    template <class R>
    bool readRecords(const QString &key, std::vector<std::shared_ptr<const R>> *values)
    {
        const ns::Array *array = nullptr;
        return readArray(key, &array) && parseEach(*array, values, [this](const KesObjectPtr &json) { return R::newWithJSON(json, m_importer, m_error); });
    }
    template <class R>
    bool readOptionalRecords(const QString &key, std::vector<std::shared_ptr<const R>> *values)
    {
        const ns::Array *array = nullptr;
        if (!readOptionalArray(key, &array)) return false;
        return !array || parseEach(*array, values, [this](const KesObjectPtr &json) { return R::newWithJSON(json, m_importer, m_error); });
    }
    // Each element of a list through the parse function, the first failure ending the walk.
    template <class T, class Parse>
    bool parseEach(const ns::Array &array, std::vector<T> *values, Parse parse)
    {
        values->reserve(array.count());
        for (const auto &element : array) {
            T record = parse(element);
            if (!record) return fail();
            values->push_back(std::move(record));
        }
        return true;
    }

    // Fails the record with a Format error of this text.
    bool failWithInfo(const QString &info);
    // Fails the record with an error of another kind.
    bool failWithKind(long kind, const QString &info);
    // The failure that a nested parser already handed out.
    bool fail();

    // Adds "PARSE ERROR: Unprocessed keys in dictionary: %@ in: %@" when keys were left.
    void finish();

private:
    // One key of the dictionary, and whether a read consumed it.
    struct Entry {
        const QString *key;
        const KesObjectPtr *value;
        bool consumed;
    };
    void indexEntries();
    // The value under the key (marked consumed), or nullptr when absent. A
    // required key that is absent leaves nothing unread, so it needs no mark.
    const KesObjectPtr &take(const QString &key);
    bool checkString(const QString &key, const KesObjectPtr &json, QString *value);
    bool checkBool(const QString &key, const KesObjectPtr &json, bool *value);
    bool checkArray(const QString &key, const KesObjectPtr &json, const ns::Array **value);
    bool checkDictionary(const QString &key, const KesObjectPtr &json, const ns::Dictionary **value);
    bool failWithKey(const char *format, const QString &key);
    bool failWithValue(const char *format, const QString &key, const KesObject *value);
    const ns::Number *number(const QString &key, bool required, bool *present);
    template <class R>
    bool stored(std::shared_ptr<const R> record, std::shared_ptr<const R> *value)
    {
        if (!record) return fail();
        *value = std::move(record);
        return true;
    }

    KesObjectPtr m_json;
    const ns::Dictionary *m_dictionary = nullptr;
    QString m_className;
    SketchImporter &m_importer;
    SketchErrorPtr *m_error;
    // Records read their keys mostly in the order they are written, so each
    // search starts after the last key found.
    std::vector<Entry> m_entries;
    std::size_t m_cursor = 0;
    bool m_failed = false;
};
