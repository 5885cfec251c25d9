// A CTRL char and its conversions.
#include "CharVar.hxx"

#include <atomic>
#include <new>

#include "Pooling.hxx"

namespace {

constexpr bool kPooled = pooling::kAllowed;

struct FreeBlock {
    FreeBlock* next;
};

constexpr std::size_t kBlocksPerChunk = 256;

// Blocks are carved from chunks that are never given back: a CharVar may outlive any owner
// of the pool. Every chunk stays linked from `chunks`, so none counts as leaked at exit.
struct Chunk {
    Chunk* next;
    alignas(CharVar) unsigned char blocks[kBlocksPerChunk][sizeof(CharVar)];
};

static_assert(sizeof(CharVar) >= sizeof(FreeBlock), "a free block holds its link");

std::atomic<Chunk*> chunks{nullptr};
// Each thread keeps its own free list, so no lock is needed; a block freed on another
// thread than the one that made it joins that other thread's list. The library is loaded
// with the programs that use it, so its one pointer can live in the static TLS block, which
// spares a call to look it up on every CharVar.
__attribute__((tls_model("initial-exec"))) thread_local FreeBlock* freeList = nullptr;

void refill() {
    auto* chunk = static_cast<Chunk*>(::operator new(sizeof(Chunk)));
    chunk->next = chunks.load(std::memory_order_relaxed);
    while (!chunks.compare_exchange_weak(chunk->next, chunk, std::memory_order_release,
                                         std::memory_order_relaxed)) {
    }
    for (std::size_t i = kBlocksPerChunk; i-- > 0;) {
        auto* b = reinterpret_cast<FreeBlock*>(chunk->blocks[i]);
        b->next = freeList;
        freeList = b;
    }
}

}  // namespace

void* CharVar::operator new(std::size_t size) {
    if (!kPooled || size != sizeof(CharVar))
        return ::operator new(size);
    if (!freeList)
        refill();
    FreeBlock* b = freeList;
    freeList = b->next;
    return b;
}

void CharVar::operator delete(void* p, std::size_t size) noexcept {
    if (!p)
        return;
    if (!kPooled || size != sizeof(CharVar)) {
        ::operator delete(p);
        return;
    }
    auto* b = static_cast<FreeBlock*>(p);
    b->next = freeList;
    freeList = b;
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
