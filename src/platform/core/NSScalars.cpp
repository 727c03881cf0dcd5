#include "platform/core/NSScalars.h"

#include "platform/core/KesFormat.h"

#include <QtCore/QHash>
#include <QtCore/QLocale>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstddef>
#include <limits>

namespace ns {

namespace {
// Exact integer value of a number, when it has one.
bool exactInteger(const Number &n, __int128 &out)
{
    switch (n.kind()) {
    case Number::Kind::Bool:
    case Number::Kind::Integer: out = n.integerValue(); return true;
    case Number::Kind::Unsigned: out = static_cast<__int128>(n.unsignedIntegerValue()); return true;
    case Number::Kind::Double: {
        const double d = n.doubleValue();
        if (!std::isfinite(d) || d != std::trunc(d) || std::fabs(d) >= 1.7e38) return false;
        out = static_cast<__int128>(d);
        return true;
    }
    }
    return false;
}

KesHashValue mixBits(std::uint64_t v) { return v * 2654435761ULL; }
} // namespace

NumberPtr Number::numberWithBool(bool v)
{
    static const NumberPtr yes = std::make_shared<const Number>(Kind::Bool, 1, 1, 1.0);
    static const NumberPtr no = std::make_shared<const Number>(Kind::Bool, 0, 0, 0.0);
    return v ? yes : no;
}
NumberPtr Number::numberWithInteger(std::int64_t v)
{
    return std::make_shared<const Number>(Kind::Integer, v, static_cast<std::uint64_t>(v), static_cast<double>(v));
}
NumberPtr Number::numberWithUnsignedInteger(std::uint64_t v)
{
    if (v <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        return numberWithInteger(static_cast<std::int64_t>(v));
    return std::make_shared<const Number>(Kind::Unsigned, static_cast<std::int64_t>(v), v, static_cast<double>(v));
}
NumberPtr Number::numberWithDouble(double v) { return std::make_shared<const Number>(Kind::Double, 0, 0, v); }

namespace {

// The memory a thread lends its reused numbers: one block, lent to one
// number's shared allocation at a time and back once that allocation is
// let go of, by its last holder and its last weak reference alike (on any
// thread). A thread that ends while its block is lent leaves the block to
// be freed by whoever lets it go.
struct SpareBlock {
    static constexpr std::uint8_t lent = 1, orphaned = 2;
    std::atomic<std::uint8_t> state{0};
    alignas(std::max_align_t) unsigned char bytes[128];
};

// The block of the calling thread, while it lasts; whether it is gone (a
// number made as the thread ends is made as any other).
thread_local SpareBlock *ownBlock = nullptr;
thread_local bool ownBlockGone = false;

struct SpareLender {
    SpareBlock *block = ownBlock = new SpareBlock;
    SpareLender() = default;
    SpareLender(const SpareLender &) = delete;
    SpareLender &operator=(const SpareLender &) = delete;
    ~SpareLender()
    {
        ownBlock = nullptr;
        ownBlockGone = true;
        if (!(block->state.fetch_or(SpareBlock::orphaned, std::memory_order_acq_rel) & SpareBlock::lent)) delete block;
    }
};

template <class T>
struct SpareAllocator {
    using value_type = T;
    SpareBlock *block;
    explicit SpareAllocator(SpareBlock *b) : block(b) {}
    template <class U>
    SpareAllocator(const SpareAllocator<U> &other) : block(other.block)
    {
    }
    // Only the lending thread allocates, and only it sets the block lent.
    T *allocate(std::size_t n)
    {
        if (sizeof(T) * n <= sizeof(block->bytes) && alignof(T) <= alignof(std::max_align_t)
            && !(block->state.load(std::memory_order_acquire) & SpareBlock::lent)) {
            block->state.store(SpareBlock::lent, std::memory_order_relaxed);
            return reinterpret_cast<T *>(block->bytes);
        }
        return static_cast<T *>(::operator new(sizeof(T) * n));
    }
    void deallocate(T *p, std::size_t n)
    {
        if (reinterpret_cast<unsigned char *>(p) != block->bytes) {
            ::operator delete(p, sizeof(T) * n);
            return;
        }
        // What was done with the number happened before the block goes back.
        // Its own thread, which alone can leave it, gives it back plainly.
        if (block == ownBlock) block->state.store(0, std::memory_order_release);
        else if (block->state.fetch_and(static_cast<std::uint8_t>(~SpareBlock::lent), std::memory_order_acq_rel) & SpareBlock::orphaned) delete block;
    }
    template <class U>
    bool operator==(const SpareAllocator<U> &other) const
    {
        return block == other.block;
    }
};

} // namespace

NumberPtr Number::reusedNumberWithDouble(double v)
{
    // A new number each time, in the thread's block while it is free: once
    // a result is let go of, a weak reference to it has expired as for any
    // object, and its address is taken again only when no weak reference
    // keeps its allocation.
    SpareBlock *block = ownBlock;
    if (!block) {
        if (ownBlockGone) return numberWithDouble(v);
        thread_local SpareLender lender;
        block = lender.block;
    }
    return std::allocate_shared<Number>(SpareAllocator<Number>(block), Kind::Double, 0, 0, v);
}

bool Number::boolValue() const { return m_kind == Kind::Double ? m_d != 0.0 : m_u != 0; }

std::int64_t Number::integerValue() const
{
    if (m_kind != Kind::Double) return m_i;
    if (std::isnan(m_d)) return 0;
    if (m_d >= 9.2233720368547758e18) return std::numeric_limits<std::int64_t>::max();
    if (m_d <= -9.2233720368547758e18) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(m_d);
}

std::uint64_t Number::unsignedIntegerValue() const
{
    if (m_kind != Kind::Double) return m_u;
    if (std::isnan(m_d) || m_d <= -9.2233720368547758e18) return static_cast<std::uint64_t>(integerValue());
    if (m_d < 0) return static_cast<std::uint64_t>(static_cast<std::int64_t>(m_d));
    if (m_d >= 1.8446744073709552e19) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(m_d);
}

double Number::doubleValue() const { return m_d; }

int Number::compare(const Number &other) const
{
    __int128 a, b;
    if (exactInteger(*this, a) && exactInteger(other, b)) return a < b ? -1 : (a > b ? 1 : 0);
    const double x = m_d, y = other.m_d;
    if (x < y) return -1;
    if (x > y) return 1;
    return 0;
}

bool Number::isEqual(const KesObject *other) const
{
    if (other == this) return true;
    const auto *n = dynamic_cast<const Number *>(other);
    if (!n) return false;
    if (std::isnan(m_d) || std::isnan(n->m_d)) return std::isnan(m_d) && std::isnan(n->m_d) && m_kind == Kind::Double && n->m_kind == Kind::Double;
    return compare(*n) == 0;
}

KesHashValue Number::hash() const
{
    __int128 v;
    if (exactInteger(*this, v)) return mixBits(static_cast<std::uint64_t>(v));
    if (std::isnan(m_d)) return 0x7ff8000000000000ULL;
    return mixBits(std::bit_cast<std::uint64_t>(m_d));
}

QString Number::description() const
{
    switch (m_kind) {
    case Kind::Bool: return m_i ? QStringLiteral("YES") : QStringLiteral("NO");
    case Kind::Integer: return QString::number(m_i);
    case Kind::Unsigned: return QString::number(m_u);
    case Kind::Double:
        if (std::isnan(m_d)) return QStringLiteral("nan");
        if (std::isinf(m_d)) return m_d > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
        return QString::number(m_d, 'g', QLocale::FloatingPointShortest);
    }
    return {};
}

StringPtr String::string(const QString &text) { return std::make_shared<const String>(text); }

bool String::isEqual(const KesObject *other) const
{
    if (other == this) return true;
    const auto *s = dynamic_cast<const String *>(other);
    return s && s->m_text == m_text;
}

KesHashValue String::hash() const { return qHash(m_text, 0); }

const NullPtr &Null::null()
{
    static const NullPtr instance = std::make_shared<const Null>();
    return instance;
}

bool Null::isEqual(const KesObject *other) const { return dynamic_cast<const Null *>(other) != nullptr; }

DataPtr Data::data(const QByteArray &bytes) { return std::make_shared<const Data>(bytes); }

bool Data::isEqual(const KesObject *other) const
{
    if (other == this) return true;
    const auto *d = dynamic_cast<const Data *>(other);
    return d && d->m_bytes == m_bytes;
}

KesHashValue Data::hash() const { return qHash(m_bytes, 0); }

QString Data::description() const
{
    return KesFormat("{length = %ld, bytes = 0x%@}", static_cast<long>(m_bytes.size()), QString::fromLatin1(m_bytes.toHex()));
}

} // namespace ns
