// Fuzzes the value scanner with a destination list, a format and a value text from the input,
// and checks that it writes inside its destinations only.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "fuzz/FuzzRequire.hxx"
#include "tables/ValueScanner.hxx"

namespace {

using fuzzing::require;

using tarvo::ScanTarget;

// Input: destination kinds up to the first '\n', the format up to the second '\n', then the
// value text. Kinds: t text, h 16-bit, i 32-bit; upper case gives the kind with a null pointer.
constexpr std::size_t kMaxTargets = 8;
constexpr std::size_t kGuard = 8;                              // guard bytes on each side
constexpr std::size_t kSlot = kGuard + 8 + kGuard;             // one destination with its guards
constexpr unsigned char kGuardByte = 0xA5, kUnwritten = 0x5A;  // numbers start as this pattern

// A copy in a heap block of exactly its size, so that a read past the end is caught.
std::unique_ptr<char[]> exactCopy(const std::uint8_t* begin, const std::uint8_t* end) {
    std::unique_ptr<char[]> copy(new char[end - begin > 0 ? end - begin : 1]);
    std::memcpy(copy.get(), begin, end - begin);
    return copy;
}

std::size_t widthOf(ScanTarget::Kind k) {
    switch (k) {
        case ScanTarget::Kind::Text:
            return tarvo::kScanTextSize;
        case ScanTarget::Kind::U16:
            return sizeof(std::uint16_t);
        case ScanTarget::Kind::I32:
            return sizeof(std::uint32_t);
    }
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::uint8_t* end = data + size;
    const std::uint8_t* kindsEnd = std::find(data, end, '\n');
    const std::uint8_t* fmtBegin = kindsEnd == end ? end : kindsEnd + 1;
    const std::uint8_t* fmtEnd = std::find(fmtBegin, end, '\n');
    const std::uint8_t* textBegin = fmtEnd == end ? end : fmtEnd + 1;

    alignas(8) unsigned char arena[kMaxTargets * kSlot];
    std::memset(arena, kGuardByte, sizeof arena);
    std::vector<ScanTarget> targets;
    std::vector<bool> hasPointer;
    for (const std::uint8_t* k = data; k != kindsEnd && targets.size() < kMaxTargets; ++k) {
        ScanTarget t{ScanTarget::Kind::Text};
        switch (*k | 0x20) {
            case 't':
                break;
            case 'h':
                t.kind = ScanTarget::Kind::U16;
                break;
            case 'i':
                t.kind = ScanTarget::Kind::I32;
                break;
            default:
                continue;
        }
        const bool withPointer = (*k & 0x20) != 0;
        unsigned char* dest = arena + targets.size() * kSlot + kGuard;
        if (withPointer) {
            const bool text = t.kind == ScanTarget::Kind::Text;
            std::memset(dest, text ? 0 : kUnwritten, widthOf(t.kind));
            if (text)
                t.text = reinterpret_cast<char*>(dest);
            if (t.kind == ScanTarget::Kind::U16)
                t.u16 = reinterpret_cast<std::uint16_t*>(dest);
            if (t.kind == ScanTarget::Kind::I32)
                t.i32 = reinterpret_cast<std::uint32_t*>(dest);
        }
        targets.push_back(t);
        hasPointer.push_back(withPointer);
    }

    const auto fmt = exactCopy(fmtBegin, fmtEnd);
    const auto text = exactCopy(textBegin, end);
    const int assigned =
        tarvo::scanValue(text.get(), text.get() + (end - textBegin), fmt.get(),
                         fmt.get() + (fmtEnd - fmtBegin), targets.data(), targets.size());
    require(assigned >= 0 && static_cast<std::size_t>(assigned) <= targets.size(),
            "assigned count outside 0 to the number of targets");

    for (std::size_t i = 0; i < kMaxTargets; ++i) {
        const unsigned char* slot = arena + i * kSlot;
        const bool used = i < targets.size() && hasPointer[i];
        const std::size_t width = used ? widthOf(targets[i].kind) : 0;
        for (std::size_t b = 0; b < kSlot; ++b) {
            if (b >= kGuard && b < kGuard + width)
                continue;
            require(slot[b] == kGuardByte, "a byte outside every destination changed");
        }
        if (!used)
            continue;
        const unsigned char* dest = slot + kGuard;
        const bool text = targets[i].kind == ScanTarget::Kind::Text;
        if (text)
            require(dest[tarvo::kScanTextSize - 1] == 0, "a text buffer lost its final NUL");
        // The targets are taken in order and the scan stops at its first failure, so a target
        // after the one that failed is never touched.
        if (i <= static_cast<std::size_t>(assigned))
            continue;
        for (std::size_t b = 0; b < width; ++b)
            require(dest[b] == (text ? 0 : kUnwritten), "a target after the failure changed");
    }
    return 0;
}
