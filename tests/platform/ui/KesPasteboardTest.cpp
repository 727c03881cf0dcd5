/*
 * Exercises the pasteboard over Qt's clipboard with a writer that counts how often it is asked for
 * data and told of a new owner. Values go from the writer through the pasteboard to the
 * clipboard's MIME data, and are read back both through the pasteboard and, as another program
 * would, straight from the clipboard. Other tests turn property lists into bytes and back without
 * any writer. The clipboard is shared by the whole process, so the fixture empties it after each
 * test.
 */
#include "platform/ui/KesPasteboard.h"

#include "KesUiTestSupport.h"

#include <QtCore/QCborArray>
#include <QtCore/QCborMap>
#include <QtCore/QDateTime>
#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <gtest/gtest.h>

namespace {

// A writer of fixed values that counts what it is asked for.
class RecordingWriter final : public KesPasteboardWriting {
public:
    // One type on offer with its value. An Undefined value means the type is announced but has no
    // data; a promised one should be asked for only on reading.
    struct Value {
        QString type;
        QCborValue plist;
        bool promised = false;
    };
    explicit RecordingWriter(std::vector<Value> values) : m_values(std::move(values)) {}

    // Types are announced in the order the values were given, which the tests rely on when they
    // compare type lists.
    QStringList writableTypesForPasteboard(const KesPasteboard &) const override
    {
        QStringList types;
        for (const Value &value : m_values) types.append(value.type);
        return types;
    }
    KesPasteboardWritingOptions writingOptionsForType(const QString &type, const KesPasteboard &) const override
    {
        for (const Value &value : m_values)
            if (value.type == type && value.promised) return KesPasteboardWritingOptions::Promised;
        return KesPasteboardWritingOptions::None;
    }
    // Counts the request before looking for the value, so a request for a type without data is
    // counted as well.
    QCborValue pasteboardPropertyListForType(const QString &type) override
    {
        ++asked[type];
        for (const Value &value : m_values)
            if (value.type == type) return value.plist;
        return QCborValue(QCborValue::Undefined);
    }
    void pasteboardChangedOwner(const KesPasteboard *) override { ++*ownerChanges; }

    QHash<QString, int> asked;
    // Outlives the writer, which the pasteboard lets go once told.
    std::shared_ptr<int> ownerChanges = std::make_shared<int>(0);

private:
    std::vector<Value> m_values;
};

class KesPasteboardTest : public ::testing::Test {
protected:
    // Left in place, a test's writer would stay current and the next test would start with its
    // types.
    void TearDown() override { QGuiApplication::clipboard()->clear(); }

    // The clipboard needs the application first.
    KesPasteboardPtr pasteboard = (kesTestApplication(), KesPasteboard::generalPasteboard());
    const QString live = QStringLiteral("dyn.Kes-Test-live");
    const QString serialized = QStringLiteral("dyn.Kes-Test-serialized");
};

TEST_F(KesPasteboardTest, PromisedDataIsProducedOnlyWhenRead)
{
    QCborMap dictionary;
    dictionary.insert(QStringLiteral("version"), 1);
    auto writer = std::make_shared<RecordingWriter>(std::vector<RecordingWriter::Value>{
        {live, dictionary, true},
        {serialized, QCborValue(QStringLiteral("now")), false},
        {QStringLiteral("public.utf8-plain-text"), QCborValue(QByteArray("hello")), false},
        {QStringLiteral("public.png"), QCborValue(QCborValue::Undefined), false},
    });
    pasteboard->clearContents();
    ASSERT_TRUE(pasteboard->writeObjects({writer}));
    // Writing must not ask for the promised value, while the one that is not promised is fetched
    // during the write, exactly once.
    EXPECT_EQ(writer->asked.value(live), 0);
    EXPECT_EQ(writer->asked.value(serialized), 1);
    // A type the writer has nothing for is left out.
    EXPECT_EQ(pasteboard->types(), QStringList({live, serialized, "public.utf8-plain-text"}));

    EXPECT_EQ(pasteboard->propertyListForType(live), QCborValue(dictionary));
    // Read twice on purpose: the count of 1 below shows that the promised value is kept after the
    // first read and not produced anew.
    EXPECT_EQ(pasteboard->propertyListForType(live), QCborValue(dictionary));
    EXPECT_EQ(writer->asked.value(live), 1);
    EXPECT_EQ(pasteboard->propertyListForType(serialized).toString(), QStringLiteral("now"));
    // Data travels as its own bytes, under its MIME type for other applications.
    EXPECT_EQ(pasteboard->dataForType(QStringLiteral("public.utf8-plain-text")), QByteArray("hello"));
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("text/plain;charset=utf-8")), QByteArray("hello"));
    // A type that was left out reads as null bytes and as Undefined, not as empty data.
    EXPECT_TRUE(pasteboard->dataForType(QStringLiteral("public.png")).isNull());
    EXPECT_TRUE(pasteboard->propertyListForType(QStringLiteral("public.png")).isUndefined());
}

TEST_F(KesPasteboardTest, WriterIsKeptWhileCurrentAndToldWhenTheOwnerChanges)
{
    // Both outlive the block below: the weak pointer shows whether the writer still exists, and
    // the shared counter can be read after it is gone.
    std::weak_ptr<RecordingWriter> weak;
    std::shared_ptr<int> told;
    {
        auto writer = std::make_shared<RecordingWriter>(std::vector<RecordingWriter::Value>{{live, QCborValue(1), true}});
        weak = writer;
        told = writer->ownerChanges;
        pasteboard->clearContents();
        ASSERT_TRUE(pasteboard->writeObjects({writer}));
    }
    // The test's own pointer has gone out of scope, so only the pasteboard can be keeping the
    // writer alive to fulfil its promise.
    ASSERT_FALSE(weak.expired());
    EXPECT_EQ(*told, 0);
    const long before = pasteboard->changeCount();
    // Someone else takes the clipboard.
    QGuiApplication::clipboard()->setText(QStringLiteral("elsewhere"));
    // Checked straight after the clipboard changed hands, with no event loop run in between.
    EXPECT_EQ(*told, 1);
    EXPECT_TRUE(weak.expired());
    EXPECT_GT(pasteboard->changeCount(), before);
    EXPECT_FALSE(pasteboard->types().contains(live));
}

TEST_F(KesPasteboardTest, ClearingOrWritingAgainReleasesThePreviousWriters)
{
    auto first = std::make_shared<RecordingWriter>(std::vector<RecordingWriter::Value>{{live, QCborValue(1), false}});
    // Offers the live type again with the value 2, beside a type the first writer lacks. Reading 1
    // and 3 shows that the first writer wins for a shared type and that the second still supplies
    // its own.
    auto second = std::make_shared<RecordingWriter>(std::vector<RecordingWriter::Value>{{live, QCborValue(2), false}, {serialized, QCborValue(3), false}});
    pasteboard->clearContents();
    ASSERT_TRUE(pasteboard->writeObjects({first, second}));
    // A type offered twice comes from the first writer.
    EXPECT_EQ(pasteboard->propertyListForType(live), QCborValue(1));
    EXPECT_EQ(pasteboard->propertyListForType(serialized), QCborValue(3));

    // Clearing returns the new change count, so a caller can keep it and later see whether someone
    // else has written.
    const long count = pasteboard->clearContents();
    EXPECT_EQ(count, pasteboard->changeCount());
    // Each writer is told once, including the second, whose live type was never used.
    EXPECT_EQ(*first->ownerChanges, 1);
    EXPECT_EQ(*second->ownerChanges, 1);
    EXPECT_TRUE(pasteboard->types().isEmpty());
    EXPECT_TRUE(pasteboard->dataForType(live).isNull());

    auto nothing = std::make_shared<RecordingWriter>(std::vector<RecordingWriter::Value>{});
    // With no type to offer the write reports failure.
    EXPECT_FALSE(pasteboard->writeObjects({nothing}));
}

TEST_F(KesPasteboardTest, PropertyListsReadBackToTheSameBytes)
{
    // Brings together a number, a string, a date, raw bytes and a mixed list, so that one round
    // trip covers them all.
    QCborMap dictionary;
    dictionary.insert(QStringLiteral("version"), 1);
    dictionary.insert(QStringLiteral("class"), QStringLiteral("KesPastePack_Layers"));
    // The time ends in 890 milliseconds, so a format that kept only whole seconds would fail
    // below.
    dictionary.insert(QStringLiteral("timestamp"), QCborValue(QDateTime::fromMSecsSinceEpoch(1781234567890, Qt::UTC)));
    // The length is given because the first byte is zero; read as a C string the data would be
    // empty.
    dictionary.insert(QStringLiteral("data"), QByteArray("\x00\x01\xff", 3));
    dictionary.insert(QStringLiteral("list"), QCborArray{1.5, true, QStringLiteral("x")});
    const QByteArray bytes = KesPasteboard::dataWithPropertyList(dictionary);
    const QCborValue back = KesPasteboard::propertyListWithData(bytes);
    EXPECT_EQ(back, QCborValue(dictionary));
    // Equal values are not enough: encoding the decoded value again must give identical bytes, so
    // order and number forms have to survive too.
    EXPECT_EQ(KesPasteboard::dataWithPropertyList(back), bytes);
    EXPECT_EQ(back.toMap().value(QStringLiteral("timestamp")).toDateTime().toMSecsSinceEpoch(), 1781234567890);
    // Data is its own bytes; empty data is still there.
    EXPECT_EQ(KesPasteboard::dataWithPropertyList(QCborValue(QByteArray("abc"))), QByteArray("abc"));
    // Null bytes mean that there is no data, as for Undefined on the next line, so empty data has
    // to come back empty but not null.
    EXPECT_FALSE(KesPasteboard::dataWithPropertyList(QCborValue(QByteArray())).isNull());
    EXPECT_TRUE(KesPasteboard::dataWithPropertyList(QCborValue(QCborValue::Undefined)).isNull());
}

TEST_F(KesPasteboardTest, BytesThatAreNoPropertyListReadAsUndefined)
{
    // A valid list to start from, so that the shortened and the lengthened copy are wrong by a
    // single byte only.
    const QByteArray whole = KesPasteboard::dataWithPropertyList(QCborMap{{QStringLiteral("a"), QCborArray{1, 2, 3}}});
    const std::vector<std::pair<const char *, QByteArray>> cases = {
        {"empty", QByteArray("")},
        {"cut short", whole.left(whole.size() - 1)},
        {"trailing bytes", whole + QByteArray("\x01", 1)},
        {"a break without a container", QByteArray("\xff", 1)},
        {"a huge declared length", QByteArray("\x5b\xff\xff\xff\xff\xff\xff\xff\xff", 9)},
        {"nested far too deep", QByteArray(200000, '\x81')},
    };
    for (const auto &[name, bytes] : cases) EXPECT_TRUE(KesPasteboard::propertyListWithData(bytes).isUndefined()) << name;
}

// Other applications read text as "text/plain" (X11 serves it as
// UTF8_STRING and STRING); layers go out under their own pack types only.
TEST_F(KesPasteboardTest, TextIsOfferedAsPlainTextTooAndLayersKeepTheirOwnTypes)
{
    struct Case {
        const char *name;
        std::vector<RecordingWriter::Value> values;
        // Whether the clipboard should offer plain text for these values.
        bool plainText;
    };
    const QString layers = QStringLiteral("dyn.KesPastePack-Layers-serialized");
    const Case cases[] = {
        {"layers with their text", {{layers, QCborValue(QByteArray("[]"))}, {QStringLiteral("public.utf8-plain-text"), QCborValue(QByteArray("Grüße 👋"))}}, true},
        {"promised text", {{QStringLiteral("public.utf8-plain-text"), QCborValue(QByteArray("Grüße 👋")), true}}, true},
        {"layers alone", {{layers, QCborValue(QByteArray("[]"))}}, false},
    };
    for (const Case &c : cases) {
        // Nothing is cleared between the cases: a write replaces what was there, otherwise the
        // last case would still find the text of the one before.
        ASSERT_TRUE(pasteboard->writeObjects({std::make_shared<RecordingWriter>(c.values)})) << c.name;
        const QMimeData *data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->hasText(), c.plainText) << c.name;
        // Counted rather than merely looked for, so that a format listed twice fails as well.
        EXPECT_EQ(data->formats().count(QStringLiteral("text/plain")), c.plainText ? 1 : 0) << c.name;
        if (c.plainText) {
            EXPECT_EQ(data->text(), QStringLiteral("Grüße 👋")) << c.name;
        }
        if (c.values.front().type == layers) {
            EXPECT_TRUE(data->hasFormat(layers)) << c.name;
        }
        // Read back here, the same text is one type.
        EXPECT_EQ(pasteboard->types().contains(QStringLiteral("public.utf8-plain-text")), c.plainText) << c.name;
        EXPECT_FALSE(pasteboard->types().contains(QStringLiteral("public.plain-text"))) << c.name;
    }
}

// Text another X program copied arrives as "text/plain" alone (its
// UTF8_STRING or STRING, which Qt hands over as UTF-8): it reads as the
// UTF-8 text.
TEST_F(KesPasteboardTest, PlainTextOfAnotherProgramReadsAsTheUTF8Text)
{
    // The clipboard takes ownership of the data in setMimeData, so it is not deleted here.
    auto *foreign = new QMimeData;
    foreign->setText(QStringLiteral("Zürich 👋"));
    QGuiApplication::clipboard()->setMimeData(foreign, QClipboard::Clipboard);
    EXPECT_EQ(pasteboard->types(), QStringList{"public.utf8-plain-text"});
    EXPECT_EQ(pasteboard->dataForType(QStringLiteral("public.utf8-plain-text")), QStringLiteral("Zürich 👋").toUtf8());
}

TEST_F(KesPasteboardTest, TypesTravelUnderTheirMIMETypeOrTheirOwnName)
{
    const std::vector<std::pair<QString, QString>> cases = {
        {"public.png", "image/png"},
        {"public.utf8-plain-text", "text/plain;charset=utf-8"},
        {"dyn.KesPastePack-Layers-live", "dyn.KesPastePack-Layers-live"},
    };
    // Each pair is checked in both directions. A type without a MIME type travels under its own
    // name and is recognised by it again.
    for (const auto &[type, format] : cases) {
        EXPECT_EQ(KesPasteboard::formatForType(type), format) << type.toStdString();
        EXPECT_EQ(KesPasteboard::typeForFormat(format), type) << format.toStdString();
    }
}

} // namespace
