#pragma once
// The JSON text writer shared by the tree writer (dataWithJSONObject) and the
// object coder, which writes straight from objects to text. The bytes are
// fully determined: key order as written, integers as integers, doubles in
// their shortest round-trip text (always with a "." or an exponent). The text
// grows in one buffer that is handed over without a copy.

#include "foundation/KesCoding.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <cstring>

namespace ns { class Number; }

class KesJSONTextWriter {
public:
    explicit KesJSONTextWriter(qsizetype reserve = 1024);

    bool failed() const { return m_failed; }
    const KesError &error() const { return m_error; }
    void fail(long code, const QString &message);

    // A tree of platform objects (JSON values).
    void writeValue(const KesObject *value);
    void writeString(const QString &text);
    void writeNumber(const ns::Number &number);
    // A finite double (the caller refuses the others).
    void writeDouble(double value);
    void writeInteger(std::int64_t value);
    void writeUnsigned(std::uint64_t value);
    void writeBool(bool value) { value ? writeRaw("true", 4) : writeRaw("false", 5); }
    void writeNull() { writeRaw("null", 4); }
    // The bytes in standard Base64 with padding, written straight into the text.
    void writeBase64(const QByteArray &bytes);

    // Nesting: the reader refuses texts deeper than its depth, so the writer
    // does too (a text it writes can always be read back). enter() opens a
    // JSON array or object and answers whether writing goes on.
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

    QByteArray m_data;
    char *m_p = nullptr;
    char *m_end = nullptr;
    int m_depth = 0;
    bool m_failed = false;
    KesError m_error;
};
