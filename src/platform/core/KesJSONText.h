#pragma once
// JSON text of platform objects: one writer and one tree reader, shared by
// the object coders, the preferences file and usage uploads. Each of them
// has always written its own form (key order, indentation, the text of a
// double, what happens to a value JSON cannot hold) and keeps it through the
// options, so that a text written again is byte for byte the text written
// before. The writer's text grows in one buffer that is handed over without
// a copy; the parser behind the reader stays inside the .cpp.
//
// The writer's failures are its own kinds; each user turns them into errors
// of its own domain.

#include "platform/core/KesObject.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace ns { class Number; }

class KesJSONTextWriter {
public:
    // The deepest nesting of arrays and objects the reader takes, and the
    // writer by default: a text it writes can always be read back.
    static constexpr int MaximumDepth = 512;

    struct Options {
        enum class KeyOrder {
            AsGiven,       // the dictionary's own order; a key is written as often as it is given
            SortedByUTF8,  // by the keys' UTF-8 bytes; a key given twice is written once, with its last value
        };
        enum class Doubles {
            // The shortest digits that read back as the same double, in fixed
            // or scientific form, whichever is shorter (fixed on a tie), as
            // std::to_chars writes them, with ".0" added to what would read
            // as an integer.
            Shortest,
            // Digits that read back as the same double (the shortest in all
            // but rare cases), in fixed form for magnitudes from 1e-4 up to
            // below 1e15 (with ".0" after an integer) and in scientific form
            // outside, its exponent signed and of at least two digits
            // ("1e+15", "1e-05").
            FixedFrom1eMinus4To1e15,
        };
        KeyOrder keys = KeyOrder::AsGiven;
        Doubles doubles = Doubles::Shortest;
        // 0: no whitespace at all. Otherwise every element of a non-empty
        // array or object on a line of its own, this many tabs per level,
        // and ": " after a key.
        int indentTabs = 0;
        // NaN and the infinities written as null instead of failing.
        bool nonFiniteAsNull = false;
        // Objects that are no JSON value (and dictionary keys that are not
        // text) written as the text of their description instead of failing.
        bool othersAsDescription = false;
        // Deeper nesting fails; the default is what the reader takes.
        int maximumDepth = MaximumDepth;
    };

    enum class Failure {
        None,
        NotFinite, // a NaN or an infinity
        NotJSON,   // an object that is no JSON value, or a key that is not text
        TooDeep,   // nested deeper than MaximumDepth
    };

    explicit KesJSONTextWriter(qsizetype reserve = 1024);
    explicit KesJSONTextWriter(const Options &options, qsizetype reserve = 1024);

    bool failed() const { return m_failure != Failure::None; }
    Failure failure() const { return m_failure; }
    const QString &failureMessage() const { return m_message; }
    // The first failure is kept; writing after it goes on, but the text is
    // not to be used.
    void fail(Failure failure, const QString &message);

    // A tree of platform objects (JSON values), in the writer's options.
    void writeValue(const KesObject *value);
    void writeString(const QString &text);
    void writeNumber(const ns::Number &number);
    // A finite double (the caller refuses the others), in the options' form.
    void writeDouble(double value);
    void writeInteger(std::int64_t value);
    void writeUnsigned(std::uint64_t value);
    void writeBool(bool value) { value ? writeRaw("true", 4) : writeRaw("false", 5); }
    void writeNull() { writeRaw("null", 4); }
    // The bytes in standard Base64 with padding, written straight into the text.
    void writeBase64(const QByteArray &bytes);

    // Nesting, for a caller that writes arrays and objects of its own:
    // enter() opens one and answers whether writing goes on.
    bool enter();
    void leave() { --m_depth; }

    void put(char c)
    {
        if (m_p == m_end) grow(1);
        *m_p++ = c;
    }
    void writeRaw(const char *bytes, std::size_t count)
    {
        if (static_cast<std::size_t>(m_end - m_p) < count) grow(count);
        std::memcpy(m_p, bytes, count);
        m_p += count;
    }
    template <std::size_t N>
    void writeLiteral(const char (&text)[N]) { writeRaw(text, N - 1); }

    // Position and rewinding, for a writer that takes back what it wrote.
    qsizetype size() const { return m_p - m_data.data(); }
    void truncate(qsizetype size) { m_p = m_data.data() + size; }

    // The text written; the writer is empty afterwards.
    QByteArray take();

private:
    void grow(std::size_t needed);
    void writeUTF8String(const char *bytes, std::size_t count);
    void writeArray(const KesObject &array);
    void writeDictionary(const KesObject &dictionary);
    void writeDictionarySorted(const KesObject &dictionary);
    void newline();
    bool keyText(const KesObject &key, QString *text);

    Options m_options;
    QByteArray m_data;
    char *m_p = nullptr;
    char *m_end = nullptr;
    int m_depth = 0;
    Failure m_failure = Failure::None;
    QString m_message;
};

class KesJSONTextReader {
public:
    static constexpr int MaximumDepth = KesJSONTextWriter::MaximumDepth;

    struct Options {
        enum class KeyOrder {
            AsRead,       // a key read twice keeps its first place and its last value
            SortedByUTF8, // by the keys' UTF-8 bytes; a key read twice keeps its last value
        };
        KeyOrder keys = KeyOrder::AsRead;
        // A NUL byte is never JSON, and refused wherever it is; with this
        // set, a NUL byte outside a string ends the text instead.
        bool nulEndsTheText = false;
    };

    enum class Failure {
        None,
        Syntax,  // not JSON: position and message say where and why
        TooDeep, // arrays and objects nested deeper than MaximumDepth
    };

    struct Result {
        KesObjectPtr tree; // nullptr when the text is refused
        Failure failure = Failure::None;
        std::size_t position = 0; // the byte where a syntax error was found
        QString message;          // what was wrong; empty for a syntax error the parser did not explain
    };

    // A tree of mutable arrays and dictionaries, strings, numbers and nulls.
    // Integers are signed, unsigned only above the signed range; numbers
    // with a fraction or an exponent, and integers beyond 64 bits, are
    // doubles (one beyond a double's range is refused).
    static Result read(const QByteArray &text, const Options &options);
    static Result read(const QByteArray &text);
};
