// The board as data: every register, word and field with its name, place and meaning.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "seq/tarvo.hxx"

namespace tarvo {

// A field of a 16-bit word: `width` bits from bit `lo`.
struct FieldDesc {
    std::string_view name;
    unsigned lo;
    unsigned width;
    WordId word;
    std::string_view meaning;

    constexpr unsigned max() const { return (1u << width) - 1u; }
    constexpr std::uint16_t mask() const { return static_cast<std::uint16_t>(max() << lo); }
    // Whether v can be set without losing bits.
    constexpr bool fits(unsigned v) const { return v <= max(); }
    constexpr unsigned get(std::uint16_t w) const { return (unsigned{w} & mask()) >> lo; }
    // Word w with the field set to the low bits of v; other bits unchanged.
    constexpr std::uint16_t set(std::uint16_t w, unsigned v) const {
        return static_cast<std::uint16_t>((w & ~mask()) | ((v << lo) & mask()));
    }
};

// A run of descriptors inside one of the tables below.
template <class T>
struct DescSpan {
    const T* first = nullptr;
    std::size_t count = 0;

    constexpr const T* begin() const { return first; }
    constexpr const T* end() const { return first + count; }
    constexpr std::size_t size() const { return count; }
    constexpr bool empty() const { return count == 0; }
    constexpr const T& operator[](std::size_t i) const { return first[i]; }
};

// Every field of every word, in list order; indexed by FieldId.
inline constexpr FieldDesc kFields[] = {
#define TARVO_FIELD_DESC(W, name, lo, width, meaning) {#name, lo, width, WordId::W, meaning},
#define TARVO_WORD_FIELDS(type, fields, place, meaning) fields(TARVO_FIELD_DESC, type)
    TARVO_WORDS(TARVO_WORD_FIELDS)
#undef TARVO_WORD_FIELDS
#undef TARVO_FIELD_DESC
};

// Where a word travels.
enum class WordPlace {
    Register,  // one register of the egress block
    Mailbox,   // through the ingress mailbox, register 31
    Prom,      // a word of the PROM contents
};

// A 16-bit word and its fields, in bit order; bits that no field covers are reserved.
struct WordDesc {
    std::string_view name;  // the type's name, "egress_ctl_t"
    WordPlace place;
    DescSpan<FieldDesc> fields;
    std::string_view meaning;

    // The bits that some field covers.
    constexpr std::uint16_t knownBits() const {
        std::uint16_t bits = 0;
        for (const FieldDesc& f : fields)
            bits = static_cast<std::uint16_t>(bits | f.mask());
        return bits;
    }
};

namespace detail {
constexpr std::size_t kFieldsOfWord[] = {
// Expands to "+1" per field, summed after the 0 that the word puts in front.
#define TARVO_COUNT_FIELD(W, name, lo, width, meaning) +1  // NOLINT(bugprone-macro-parentheses)
#define TARVO_WORD_COUNT(type, fields, place, meaning) 0 fields(TARVO_COUNT_FIELD, type),
    TARVO_WORDS(TARVO_WORD_COUNT)
#undef TARVO_WORD_COUNT
#undef TARVO_COUNT_FIELD
};

constexpr std::size_t firstFieldOfWord(std::size_t word) {
    std::size_t at = 0;
    for (std::size_t w = 0; w < word; ++w)
        at += kFieldsOfWord[w];
    return at;
}

constexpr DescSpan<FieldDesc> fieldsOfWord(WordId id) {
    const auto w = static_cast<std::size_t>(id);
    return {kFields + firstFieldOfWord(w), kFieldsOfWord[w]};
}
}  // namespace detail

// Every word, in list order; indexed by WordId.
inline constexpr WordDesc kWords[] = {
#define TARVO_WORD_DESC(type, fields, place, meaning) \
    {#type, WordPlace::place, detail::fieldsOfWord(WordId::type), meaning},
    TARVO_WORDS(TARVO_WORD_DESC)
#undef TARVO_WORD_DESC
};

// How a register's value is read.
enum class RegisterKind {
    MacAddress,  // bytes of a MAC address, in their order
    IpAddress,   // bytes of an IPv4 address, in their order
    Number,      // an unsigned number
    HexNumber,   // an unsigned number whose bits matter too
    Number32,    // 32 bits over two registers, the low half first
    Word,        // fields of a word
    Reserved,    // no content; 0 is expected
    Mailbox,     // words for the ingress unit that the ingress control word selects
};

// A field of the egress register block: registers first to first + count - 1.
struct RegisterDesc {
    std::string_view name;  // the field of l1map_t, "egress_ctl"
    unsigned first;
    unsigned count;
    RegisterKind kind;
    WordId word;  // the word of a Word register, otherwise none
    std::string_view meaning;

    constexpr bool holds(unsigned reg) const { return reg >= first && reg < first + count; }
    // The word's fields; empty when the register holds no word.
    constexpr DescSpan<FieldDesc> fields() const {
        return word == WordId::none ? DescSpan<FieldDesc>{} : kWords[unsigned(word)].fields;
    }
};

// Every field of the register block, in register order; indexed by RegId.
inline constexpr RegisterDesc kRegisters[] = {
#define TARVO_REGISTER_DESC(name, first, count, kind, word, meaning) \
    {#name, first, count, RegisterKind::kind, WordId::word, meaning},
    TARVO_REGISTERS(TARVO_REGISTER_DESC)
#undef TARVO_REGISTER_DESC
};

// A field of the PROM contents: `bytes` bytes from byte `offset`.
struct PromFieldDesc {
    std::string_view name;
    unsigned offset;
    unsigned bytes;
    RegId copiedTo;  // the register field that the reset sequence fills from it, or none
    std::string_view meaning;
};

// The PROM contents, in byte order.
inline constexpr PromFieldDesc kPromFields[] = {
#define TARVO_PROM_DESC(name, offset, bytes, copiedTo, meaning) \
    {#name, offset, bytes, RegId::copiedTo, meaning},
    TARVO_PROM(TARVO_PROM_DESC)
#undef TARVO_PROM_DESC
};

// The descriptor of a field type: fieldOf<egress_ctl_t::gbe_port>().
template <class F>
constexpr const FieldDesc& fieldOf() {
    return kFields[static_cast<unsigned>(F::id)];
}

// The descriptor of a word type: wordOf<egress_ctl_t>().
template <class W>
constexpr const WordDesc& wordOf() {
    return kWords[static_cast<unsigned>(W::id)];
}

constexpr const WordDesc& wordOf(WordId id) {
    return kWords[static_cast<unsigned>(id)];
}

constexpr const RegisterDesc& registerOf(RegId id) {
    return kRegisters[static_cast<unsigned>(id)];
}

// The register field that holds register number reg; null beyond the block.
constexpr const RegisterDesc* findRegister(unsigned reg) {
    for (const RegisterDesc& r : kRegisters) {
        if (r.holds(reg))
            return &r;
    }
    return nullptr;
}

// The register field of that name; null when there is none.
constexpr const RegisterDesc* findRegister(std::string_view name) {
    for (const RegisterDesc& r : kRegisters) {
        if (r.name == name)
            return &r;
    }
    return nullptr;
}

// The word whose type has that name ("egress_ctl_t"); null when there is none.
constexpr const WordDesc* findWord(std::string_view name) {
    for (const WordDesc& w : kWords) {
        if (w.name == name)
            return &w;
    }
    return nullptr;
}

// The field of that name in a word; null when it has none.
constexpr const FieldDesc* findField(const WordDesc& word, std::string_view name) {
    for (const FieldDesc& f : word.fields) {
        if (f.name == name)
            return &f;
    }
    return nullptr;
}

namespace detail {
// The register fields follow each other without a gap and fill the block.
constexpr bool registersFillTheBlock() {
    unsigned next = 0;
    for (const RegisterDesc& r : kRegisters) {
        if (r.first != next || r.count == 0)
            return false;
        if ((r.kind == RegisterKind::Word) != (r.word != WordId::none))
            return false;
        next += r.count;
    }
    return next == kEgressRegisters;
}

// No two fields of a word share a bit, and each word lists its fields in bit order.
constexpr bool fieldsAreDisjoint() {
    for (const WordDesc& w : kWords) {
        unsigned next = 0;
        for (const FieldDesc& f : w.fields) {
            if (f.lo < next || f.word != static_cast<WordId>(&w - kWords))
                return false;
            next = f.lo + f.width;
        }
    }
    return true;
}

constexpr bool promFillsItsBytes() {
    unsigned next = 0;
    for (const PromFieldDesc& p : kPromFields) {
        if (p.offset != next)
            return false;
        next += p.bytes;
    }
    return next == kPromBytes;
}
}  // namespace detail

static_assert(detail::registersFillTheBlock(), "the register list covers registers 0 to 31");
static_assert(detail::fieldsAreDisjoint(), "fields of a word are in bit order and disjoint");
static_assert(detail::promFillsItsBytes(), "the PROM list covers its 36 bytes");
static_assert(sizeof kRegisters / sizeof kRegisters[0] == unsigned(RegId::none),
              "one descriptor per register field");

}  // namespace tarvo
