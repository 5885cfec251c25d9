// A CTRL char and its conversions.
#include "CharVar.hxx"

#include <new>

#include "Pooling.hxx"

namespace {

constexpr bool kPooled = pooling::kAllowed;

static_assert(sizeof(CharVar) >= sizeof(pooling::KeptBlocks::Block), "a block holds its link");

// The most blocks a thread keeps: enough for the chars of the longest sequence the library
// makes (255 records) several times over, and at most 64 KiB of the heap per thread.
constexpr int kMostKept = 4096;

// Each thread keeps the blocks of the CharVars it deleted, up to kMostKept, and makes new ones
// from them; beyond that, and on a thread that is ending, a block goes back to the heap. A block
// freed on another thread than the one that made it joins that thread's blocks, which stay
// bounded alike, so values moving between threads cost no memory that is not given back.
struct ThreadChars {
    pooling::KeptBlocks blocks;
    bool registered;  // the thread's exit gives its blocks back
    bool closed;      // the thread is exiting: blocks go straight back to the heap
};

// Zero-initialised, so no constructor runs on access; the library is loaded with the programs
// that use it, so it lives in the static TLS block, which spares a call to look it up on every
// CharVar.
__attribute__((tls_model("initial-exec"))) thread_local ThreadChars kept;

void releaseKept() {
    kept.closed = true;
    kept.blocks.release();
}

}  // namespace

void* CharVar::operator new(std::size_t size) {
    if (kPooled && size == sizeof(CharVar)) {
        if (void* p = kept.blocks.take())
            return p;
    }
    return ::operator new(size);
}

void CharVar::operator delete(void* p, std::size_t size) noexcept {
    if (!p)
        return;
    if (!kPooled || size != sizeof(CharVar) || kept.closed || kept.blocks.count == kMostKept) {
        ::operator delete(p);
        return;
    }
    if (!kept.registered) {
        kept.registered = true;
        pooling::releaseAtThreadExit<releaseKept>();
    }
    kept.blocks.keep(p);
}

CharVar& CharVar::operator=(const Variable& rhs) {
    const Variable* v = rhs.unwrapped();
    value_ = 0;
    if (!v)
        return *this;
    if (v->isA() == TEXT_VAR) {
        std::string t;
        if (v->toText(t) && t.size() == 1)
            value_ = static_cast<std::uint8_t>(t[0]);
        return *this;
    }
    std::int32_t x = 0;
    if (v->toInteger(x) && x >= 0 && x <= 255)
        value_ = static_cast<std::uint8_t>(x);
    return *this;
}

Variable* CharVar::clone() const {
    return new CharVar(*this);
}

bool CharVar::toInteger(std::int32_t& out) const {
    out = value_;
    return true;
}

bool CharVar::toDouble(double& out) const {
    out = value_;
    return true;
}

bool CharVar::toText(std::string& out) const {
    out.assign(1, static_cast<char>(value_));
    return true;
}

bool CharVar::toBit(bool& out) const {
    out = value_ != 0;
    return true;
}
