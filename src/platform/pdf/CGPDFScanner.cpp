// The content-stream scanner: qpdf's tokenizer hands out tokens, which are
// built into operand objects here (arrays and dictionaries on an explicit
// stack, so no nesting makes the scanner recurse), and every operator goes
// to its callback. Tokenizing and object building run guarded; callbacks
// run outside the guard, so what they throw is theirs.

#include "platform/pdf/CGPDFScanner.h"

#include "platform/core/KesLog.h"
#include "platform/pdf/CGPDFInternal.h"

#include <qpdf/BufferInputSource.hh>
#include <qpdf/QPDFTokenizer.hh>

#include <cerrno>
#include <cstdlib>
#include <limits>
#include <map>

namespace cg {

// MARK: - Operator table

void PDFOperatorTable::setCallback(const QByteArray &symbol, PDFOperatorCallback callback, const void *key)
{
    // Setting a symbol a second time replaces both its callback and its key.
    m_entries[symbol.toStdString()] = Entry{callback, key};
}

// The result points into the table and holds only while the entry stays there. Null means that the
// operator is not registered, and scan() then passes over it.
const PDFOperatorTable::Entry *PDFOperatorTable::entryForSymbol(const std::string &symbol) const
{
    const auto found = m_entries.find(symbol);
    return found == m_entries.end() ? nullptr : &found->second;
}

// MARK: - Content streams

PDFContentStream::PDFContentStream(std::vector<PDFObject> streams, PDFObject resources, PDFContentStreamRef parent,
                                   QByteArray bytes, bool fromBytes, bool lost)
    : m_streams(std::move(streams)), m_resources(std::move(resources)), m_parent(std::move(parent)),
      m_bytes(std::move(bytes)), m_fromBytes(fromBytes), m_lost(lost)
{
}

namespace {

// A page whose /Contents is null: written so, that is no contents; resolved
// so from a reference, the file lacks the object (cut short, or lost in its
// repair). The reader answers null keys as missing, so qpdf is asked.
bool contentsAreLost(const PDFObject &pageDictionary)
{
    // The fallback is true: if qpdf cannot even read the entry, the contents count as lost and the
    // page is not taken for an empty one.
    return guarded(stateOf(pageDictionary), true, [&] {
        QPDFObjectHandle page = qpdfObjectOf(pageDictionary);
        if (!page.isDictionary()) return false;
        QPDFObjectHandle contents = page.getKey("/Contents");
        return contents.isNull() && contents.isIndirect();
    });
}

} // namespace

PDFContentStreamRef PDFContentStream::createWithPage(const PDFPage &page)
{
    std::vector<PDFObject> streams;
    bool lost = false;
    const PDFObject contents = page.dictionary.dictionaryObjectForKey("Contents");
    switch (contents.type()) {
    case PDFObjectType::Stream: streams.push_back(contents); break;
    case PDFObjectType::Array: {
        const std::size_t count = contents.arrayCount();
        // The first element that is not a stream ends the loop. The streams before it are kept, so
        // the page can still be scanned up to that point, and the lost flag makes the scan end as
        // incomplete.
        for (std::size_t i = 0; i < count && !lost; ++i) {
            PDFObject item = contents.arrayObjectAtIndex(i);
            if (item.type() == PDFObjectType::Stream) streams.push_back(std::move(item));
            else lost = true;
        }
        break;
    }
    // Contents of another type, such as a number, count as lost. An invalid object means the key
    // is missing or null, and only contentsAreLost() can tell an empty page from a reference that
    // leads nowhere.
    default: lost = contents.isValid() || contentsAreLost(page.dictionary); break;
    }
    return std::make_shared<const PDFContentStream>(std::move(streams), page.resources, nullptr, QByteArray(), false, lost);
}

// An object that is not a stream gives a content stream without parts, which reads as empty. The
// parent matters to documentStateOf(), which searches it when this stream and its resources belong
// to no document.
PDFContentStreamRef PDFContentStream::createWithStream(const PDFObject &stream, const PDFObject &resources,
                                                       const PDFContentStreamRef &parent)
{
    std::vector<PDFObject> streams;
    if (stream.type() == PDFObjectType::Stream) streams.push_back(stream);
    return std::make_shared<const PDFContentStream>(std::move(streams), resources, parent, QByteArray(), false);
}

// With no streams, resources or parent there is no document state either, so an inline image in
// such data is read past but "EI" gets no operand.
PDFContentStreamRef PDFContentStream::createWithData(const QByteArray &bytes)
{
    return std::make_shared<const PDFContentStream>(std::vector<PDFObject>(), PDFObject(), nullptr, bytes, true);
}

bool PDFContentStream::readData(QByteArray *data) const
{
    if (m_fromBytes) {
        *data = m_bytes;
        return true;
    }
    data->clear();
    for (std::size_t i = 0; i < m_streams.size(); ++i) {
        const PDFStreamData part = m_streams[i].streamData();
        // Earlier parts stay in the output on failure, and scan() makes use of them: it runs what
        // was read and reports the failure at the end. Data still in an image format is no content
        // text and counts as unreadable.
        if (!part.ok || part.format != PDFDataFormat::Raw) return false;
        // The parts form one stream, but a token must not run across a border. Without the line
        // break, a part ending in "1" and one starting with "0 m" would read as "10 m".
        if (i > 0) data->append('\n');
        data->append(part.bytes);
    }
    return !m_lost;
}

// MARK: - Scanner

struct PDFScanner::Operands {
    // The oldest operand comes first and popObject() takes from the back, so a callback gets them
    // in reverse: for "10 20 m" it pops 20, then 10.
    std::vector<QPDFObjectHandle> stack;
    std::shared_ptr<PDFDocument::State> state; // of the stream's document, while scanning
};

PDFScanner::PDFScanner(PDFContentStreamRef stream, const PDFOperatorTable &table, void *info)
    : m_stream(std::move(stream)), m_table(table), m_info(info), m_operands(std::make_unique<Operands>())
{
}

// Defined here because destroying the unique_ptr needs the complete Operands type, which this unit
// defines.
PDFScanner::~PDFScanner() = default;

std::size_t PDFScanner::operandCount() const { return m_operands->stack.size(); }

namespace {

// The state of the stream's document (null for a stream of raw bytes).
std::shared_ptr<PDFDocument::State> documentStateOf(const PDFContentStreamRef &stream)
{
    // Goes from the stream out through its parents, looking at the streams and then the resources
    // on each level, and stops at the first document found. The raw pointers are good because each
    // stream holds its parent.
    for (const PDFContentStream *s = stream.get(); s; s = s->parent().get()) {
        for (const PDFObject &object : s->streams())
            if (const auto &state = stateOf(object)) return state;
        if (const auto &state = stateOf(s->resources())) return state;
    }
    return nullptr;
}

// One array or dictionary being read.
struct Container {
    bool dictionary = false;
    // For a dictionary, keys and values lie here in turn, just as they were read;
    // closedContainer() pairs them up.
    std::vector<QPDFObjectHandle> items;
};

QPDFObjectHandle closedContainer(Container &container)
{
    if (!container.dictionary) return QPDFObjectHandle::newArray(container.items);
    QPDFObjectHandle dictionary = QPDFObjectHandle::newDictionary();
    // Pairs of a name and a value; a key that is not a name, and a last key without its value, are left out.
    for (std::size_t i = 0; i + 1 < container.items.size(); i += 2) {
        // Pairing goes by position, so the value after a bad key is skipped with it and the later
        // pairs stay aligned. Of two equal keys, the later one wins.
        if (!container.items[i].isName()) continue;
        dictionary.replaceKey(container.items[i].getName(), container.items[i + 1]);
    }
    return dictionary;
}

QPDFObjectHandle integerFromToken(const std::string &text)
{
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
    // otherwise spoil a good number.
    errno = 0;
    char *end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    // A number too large for 64 bits becomes a real of the same sign: 99999999999999999999 reads
    // as 1e18. The operand keeps its place and stays a number, so the scan goes on.
    if (errno == ERANGE) return QPDFObjectHandle::newReal(text.front() == '-' ? -1e18 : 1e18, 0);
    return QPDFObjectHandle::newInteger(value);
}

// An inline image's entry, under its abbreviated or its full key.
QPDFObjectHandle inlineEntry(const std::map<std::string, QPDFObjectHandle> &entries, const char *abbreviation,
                             const char *key)
{
    // The short key wins if both are present. With neither, the result is an uninitialised handle,
    // which callers must test for before using it.
    auto found = entries.find(abbreviation);
    if (found == entries.end()) found = entries.find(key);
    return found == entries.end() ? QPDFObjectHandle() : found->second;
}

bool isEmptyFilter(QPDFObjectHandle filter)
{
    return !filter.isInitialized() || filter.isNull() || (filter.isArray() && filter.getArrayNItems() == 0);
}

// The components of an inline image's colour space; 0 when it cannot be told here.
int inlineComponents(QPDFObjectHandle space)
{
    if (!space.isInitialized()) return 0;
    if (space.isArray() && space.getArrayNItems() > 0) {
        QPDFObjectHandle family = space.getArrayItem(0);
        // An indexed space stores one palette index per sample, whatever the base space has.
        if (family.isName() && (family.getName() == "/I" || family.getName() == "/Indexed")) return 1;
        return 0;
    }
    if (!space.isName()) return 0;
    static const std::map<std::string, int> components = {
        {"/G", 1},   {"/DeviceGray", 1}, {"/CalGray", 1}, {"/RGB", 3}, {"/DeviceRGB", 3},
        {"/CalRGB", 3}, {"/Lab", 3},     {"/CMYK", 4},    {"/DeviceCMYK", 4},
    };
    // A name outside the table, such as one defined in the resources, gives 0; the length then
    // counts as unknown and the data is found by its "EI".
    const auto found = components.find(space.getName());
    return found == components.end() ? 0 : found->second;
}

// The byte count an inline image's dictionary declares: its "L", or the
// size of its samples when they are not filtered; -1 when it declares none.
long long declaredInlineLength(const std::map<std::string, QPDFObjectHandle> &entries)
{
    QPDFObjectHandle length = inlineEntry(entries, "/L", "/Length");
    // A negative length is ignored and the size is worked out from the image's dimensions below.
    if (length.isInitialized() && length.isInteger() && length.getIntValue() >= 0) return length.getIntValue();
    // The length of filtered data does not follow from width and height, so nothing can be worked
    // out.
    if (!isEmptyFilter(inlineEntry(entries, "/F", "/Filter"))) return -1;
    QPDFObjectHandle width = inlineEntry(entries, "/W", "/Width");
    QPDFObjectHandle height = inlineEntry(entries, "/H", "/Height");
    if (!width.isInitialized() || !height.isInitialized() || !width.isInteger() || !height.isInteger()) return -1;
    QPDFObjectHandle mask = inlineEntry(entries, "/IM", "/ImageMask");
    long long components = 0, bits = 0;
    // An image mask has one bit per sample, so its colour space and bit depth are not looked at.
    if (mask.isInitialized() && mask.isBool() && mask.getBoolValue()) {
        components = 1;
        bits = 1;
    } else {
        components = inlineComponents(inlineEntry(entries, "/CS", "/ColorSpace"));
        QPDFObjectHandle bpc = inlineEntry(entries, "/BPC", "/BitsPerComponent");
        if (bpc.isInitialized() && bpc.isInteger()) bits = bpc.getIntValue();
    }
    const long long w = width.getIntValue(), h = height.getIntValue();
    // Besides refusing senseless values, this bounds components times bits to 64, and the
    // divisions below can neither overflow nor divide by zero.
    if (components <= 0 || bits <= 0 || bits > 16 || w <= 0 || h <= 0) return -1;
    // Past this many bytes no content stream holds the image anyway.
    constexpr long long kLimit = std::numeric_limits<int>::max();
    // Both limits are tested by division before the multiplication, so the products cannot
    // overflow. The cap is compared with the bytes left in the stream, as a normal length would
    // be.
    if (w > kLimit / (components * bits) ) return kLimit;
    // Rows are padded to whole bytes: 10 RGB pixels of 8 bits take (240 + 7) / 8 = 30 bytes, and a
    // mask 10 pixels wide takes (10 + 7) / 8 = 2.
    const long long row = (w * components * bits + 7) / 8;
    if (h > kLimit / row) return kLimit;
    return row * h;
}

// The inline filter names, and those of the full keys, as a stream's filter.
QPDFObjectHandle expandedFilter(QPDFObjectHandle filter)
{
    static const std::map<std::string, std::string> names = {
        {"/AHx", "/ASCIIHexDecode"}, {"/A85", "/ASCII85Decode"}, {"/LZW", "/LZWDecode"}, {"/Fl", "/FlateDecode"},
        {"/RL", "/RunLengthDecode"}, {"/CCF", "/CCITTFaxDecode"}, {"/DCT", "/DCTDecode"},
    };
    // Names not in the table, full ones among them, and items that are not names pass through
    // unchanged; in an array the order is kept, since it is the order of decoding.
    auto expand = [&](QPDFObjectHandle name) {
        if (!name.isName()) return name;
        const auto found = names.find(name.getName());
        return found == names.end() ? name : QPDFObjectHandle::newName(found->second);
    };
    if (!filter.isArray()) return expand(filter);
    std::vector<QPDFObjectHandle> items;
    for (QPDFObjectHandle item : filter.getArrayAsVector()) items.push_back(expand(item));
    return QPDFObjectHandle::newArray(items);
}

} // namespace

// On an empty stack the output is left untouched. A popped object is wrapped with the document's
// state, so a callback may keep it after the scan.
bool PDFScanner::popObject(PDFObject *object)
{
    std::vector<QPDFObjectHandle> &stack = m_operands->stack;
    if (stack.empty()) return false;
    QPDFObjectHandle top = std::move(stack.back());
    stack.pop_back();
    *object = wrap(m_operands->state, top);
    return true;
}

bool PDFScanner::scan()
{
    m_failure.clear();
    m_operands->stack.clear();
    const std::shared_ptr<PDFDocument::State> state = documentStateOf(m_stream);
    m_operands->state = state;

    QByteArray bytes;
    // The result can be false while bytes holds the parts that could be read. Those are still
    // scanned, and the flag decides the return value at the end.
    const bool complete = m_stream && m_stream->readData(&bytes);
    const QString unreadable = QStringLiteral("the content stream cannot be read");
    // Empty contents that were read in full are a success without callbacks; empty contents after
    // a failure, or a missing stream, are an error.
    if (bytes.isEmpty()) {
        if (!complete) m_failure = unreadable;
        return complete;
    }

    QPDFTokenizer tokenizer;
    // Makes the end of the data an ordinary tt_eof token instead of an error.
    tokenizer.allowEOF();
    std::shared_ptr<InputSource> input;
    std::vector<Container> containers;
    std::vector<QPDFObjectHandle> &operands = m_operands->stack;
    // Set while the dictionary of an inline image is read: its operands start here.
    std::ptrdiff_t inlineStart = -1;

    const bool opened = guarded(state, false, [&] {
        // The input has its own copy of the same bytes, so its offsets are valid in the byte array
        // as well; readInlineImage() relies on that.
        input = std::make_shared<BufferInputSource>("content stream", bytes.toStdString());
        return true;
    });
    if (!opened) {
        m_failure = QStringLiteral("the content stream cannot be read");
        return false;
    }

    enum class Step { Operand, Operator, InlineImage, End, Failure };
    std::string symbol;
    QPDFObjectHandle inlineImage;

    // Reads up to the next operator (or the end); Failure sets m_failure.
    auto readStep = [&]() -> Step {
        for (;;) {
            // The last argument allows bad tokens: they come back as tt_bad and give a message
            // here, where qpdf would otherwise throw.
            QPDFTokenizer::Token token = tokenizer.readToken(input, "content stream", true);
            QPDFObjectHandle object;
            switch (token.getType()) {
            case QPDFTokenizer::tt_eof:
                if (!containers.empty()) {
                    m_failure = QStringLiteral("the stream ends inside an array or a dictionary");
                    return Step::Failure;
                }
                if (inlineStart >= 0) {
                    m_failure = QStringLiteral("the stream ends inside an inline image");
                    return Step::Failure;
                }
                return Step::End;
            case QPDFTokenizer::tt_bad:
                m_failure = QString::fromStdString(token.getErrorMessage());
                if (m_failure.isEmpty()) m_failure = QStringLiteral("bad token");
                return Step::Failure;
            case QPDFTokenizer::tt_brace_open:
            case QPDFTokenizer::tt_brace_close:
                m_failure = QStringLiteral("a brace outside a function");
                return Step::Failure;
            case QPDFTokenizer::tt_array_open:
            case QPDFTokenizer::tt_dict_open:
                // Tested before the push, so exactly kNestingLimit containers may be open at once
                // and the next opening fails.
                if (containers.size() >= std::size_t(kNestingLimit)) {
                    m_failure = QStringLiteral("arrays or dictionaries nested too deeply");
                    return Step::Failure;
                }
                containers.push_back(Container{token.getType() == QPDFTokenizer::tt_dict_open, {}});
                continue;
            case QPDFTokenizer::tt_array_close:
            case QPDFTokenizer::tt_dict_close: {
                const bool dictionary = token.getType() == QPDFTokenizer::tt_dict_close;
                // A closing mark must match the innermost open container: "[ << ]" fails because a
                // dictionary is on top.
                if (containers.empty() || containers.back().dictionary != dictionary) {
                    m_failure = dictionary ? QStringLiteral("an unexpected \">>\"") : QStringLiteral("an unexpected \"]\"");
                    return Step::Failure;
                }
                object = closedContainer(containers.back());
                // The finished container leaves the stack before the shared code after the switch
                // runs, so it lands in its parent: in "[[1] 2]" the inner array becomes the first
                // item of the outer one.
                containers.pop_back();
                break;
            }
            case QPDFTokenizer::tt_integer: object = integerFromToken(token.getValue()); break;
            case QPDFTokenizer::tt_real: object = QPDFObjectHandle::newReal(token.getValue()); break;
            case QPDFTokenizer::tt_name: object = QPDFObjectHandle::newName(token.getValue()); break;
            case QPDFTokenizer::tt_string: object = QPDFObjectHandle::newString(token.getValue()); break;
            case QPDFTokenizer::tt_bool: object = QPDFObjectHandle::newBool(token.getValue() == "true"); break;
            case QPDFTokenizer::tt_null: object = QPDFObjectHandle::newNull(); break;
            case QPDFTokenizer::tt_word:
                // Operators are words without a slash and cannot be values, so one in here means
                // that a closing bracket is missing.
                if (!containers.empty()) {
                    m_failure = QStringLiteral("an operator inside an array or a dictionary");
                    return Step::Failure;
                }
                symbol = token.getValue();
                if (inlineStart >= 0) {
                    // Between "BI" and "ID" there may be only keys and values; "ID" ends them, and
                    // the bytes after it are image data, not tokens.
                    if (symbol != "ID") {
                        m_failure = QStringLiteral("an operator inside an inline image's dictionary");
                        return Step::Failure;
                    }
                    return Step::InlineImage;
                }
                return Step::Operator;
            default: continue; // spaces and comments are not handed out
            }
            // A value goes to the innermost open container; outside of containers it is an operand
            // of the next operator.
            if (!containers.empty()) containers.back().items.push_back(std::move(object));
            else operands.push_back(std::move(object));
        }
    };

    // After "ID": the data, then "EI". Builds the stream handed to "EI".
    auto readInlineImage = [&]() -> Step {
        std::map<std::string, QPDFObjectHandle> entries;
        // Keys and values lie in turn on the operand stack. A key that is not a name is skipped
        // with its value, a last key without a value is dropped, and a repeated key takes its
        // later value.
        for (std::size_t i = std::size_t(inlineStart); i + 1 < operands.size(); i += 2)
            if (operands[i].isName()) entries[operands[i].getName()] = operands[i + 1];
        operands.resize(std::size_t(inlineStart));
        // Ends the inline mode; otherwise the next operator would be taken for one inside the
        // image's dictionary.
        inlineStart = -1;

        // One white-space character ends "ID".
        const qpdf_offset_t afterID = input->tell();
        char separator = 0;
        // A byte that is not white space already belongs to the data, so the position is set back
        // to it. Just one byte is taken, because further white space may be image data.
        if (input->read(&separator, 1) == 1 && !(separator == ' ' || separator == '\n' || separator == '\r'
                                                 || separator == '\t' || separator == '\f' || separator == '\0'))
            input->seek(afterID, SEEK_SET);
        const qpdf_offset_t dataStart = input->tell();
        const long long available = static_cast<long long>(bytes.size()) - static_cast<long long>(dataStart);
        std::string data;
        bool found = false;
        const long long declared = declaredInlineLength(entries);
        // A known length is tried first, since binary data can contain the letters "EI" by chance
        // and a search could stop too early.
        if (declared >= 0) {
            // Must come before the copy below, which would otherwise read past the end of the
            // bytes.
            if (declared > available) {
                m_failure = QStringLiteral("an inline image shorter than its dictionary declares");
                return Step::Failure;
            }
            data.assign(bytes.constData() + dataStart, std::size_t(declared));
            input->seek(dataStart + declared, SEEK_SET);
            // The length is believed only if "EI" follows the data; a wrong one leads to the
            // search below, starting again at the first data byte.
            QPDFTokenizer::Token end = tokenizer.readToken(input, "content stream", true);
            if (end.isWord("EI")) found = true;
            else input->seek(dataStart, SEEK_SET); // not where it said: look for its "EI"
        }
        if (!found) {
            // Puts the tokenizer in a mode where the next token is all the data up to "EI"; the
            // operator itself is left to be read after it.
            tokenizer.expectInlineImage(input);
            QPDFTokenizer::Token image = tokenizer.readToken(input, "content stream", true);
            if (image.getType() != QPDFTokenizer::tt_inline_image) {
                m_failure = QStringLiteral("an inline image without its end");
                return Step::Failure;
            }
            data = image.getValue();
            // The white space before "EI" belongs to the operator, not the data.
            if (!data.empty() && (data.back() == ' ' || data.back() == '\n' || data.back() == '\r')) data.pop_back();
            QPDFTokenizer::Token end = tokenizer.readToken(input, "content stream", true);
            if (!end.isWord("EI")) {
                m_failure = QStringLiteral("an inline image without its end");
                return Step::Failure;
            }
        }
        // qpdf creates streams only within a document. Without one the image stays uninitialised,
        // and the main loop then calls "EI" with no operands.
        if (state) {
            inlineImage = QPDFObjectHandle::newStream(&state->qpdf, data);
            QPDFObjectHandle dictionary = inlineImage.getDict();
            // The entries go in under the keys they were written with, so abbreviated ones remain
            // next to the full keys added below.
            for (const auto &[key, value] : entries) dictionary.replaceKey(key, value);
            // The reader decodes the data through the full keys.
            QPDFObjectHandle filter = inlineEntry(entries, "/F", "/Filter");
            if (!isEmptyFilter(filter)) dictionary.replaceKey("/Filter", expandedFilter(filter));
            QPDFObjectHandle parameters = inlineEntry(entries, "/DP", "/DecodeParms");
            if (parameters.isInitialized()) dictionary.replaceKey("/DecodeParms", parameters);
            // The length of the data actually taken replaces the declared one, which may have
            // proved wrong above.
            dictionary.replaceKey("/Length", QPDFObjectHandle::newInteger(static_cast<long long>(data.size())));
        } else {
            inlineImage = QPDFObjectHandle();
        }
        // The symbol was "ID" until here. Dictionary, data and end reach the callbacks as one "EI"
        // operator, so "ID" is not dispatched for an image.
        symbol = "EI";
        return Step::Operator;
    };

    for (;;) {
        // Just the reading is guarded. An exception in it becomes Failure with m_failure still
        // empty, which the next lines fill with a general message.
        Step step = guarded(state, Step::Failure, [&] {
            Step next = readStep();
            if (next == Step::InlineImage) next = readInlineImage();
            return next;
        });
        if (step == Step::Failure) {
            if (m_failure.isEmpty()) m_failure = QStringLiteral("the reader failed");
            // Callbacks made before the failure are not undone; only the operands still waiting
            // are dropped.
            operands.clear();
            return false;
        }
        if (step == Step::End) {
            // Operands after the last operator belong to nothing and are dropped without an error.
            operands.clear();
            if (!complete) m_failure = unreadable;
            return complete;
        }
        // The image stream becomes the one operand of "EI". The variable is reset so that a later
        // stray "EI" does not get the same image again.
        if (symbol == "EI") {
            operands.clear();
            if (inlineImage.isInitialized()) operands.push_back(inlineImage);
            inlineImage = QPDFObjectHandle();
        }
        const PDFOperatorTable::Entry *entry = m_table.entryForSymbol(symbol);
        if (entry && entry->callback) entry->callback(*this, m_info, entry->key);
        // What the callback did not pop is dropped, as are the operands of an unregistered
        // operator, so nothing carries over to the next one.
        operands.clear();
        // Set after the operands are cleared, so the image's dictionary starts at index 0 of an
        // empty stack. A callback for "BI" has already run by then and has not seen the entries.
        if (symbol == "BI") inlineStart = 0;
    }
}

} // namespace cg
