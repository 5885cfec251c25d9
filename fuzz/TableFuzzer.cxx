// Calls the six CTRL functions through execute with arguments built from the fuzz input and
// checks the shape that every result must have, whatever the tables hold.
#include <CharVar.hxx>
#include <ConstExpr.hxx>
#include <CtrlThread.hxx>
#include <DpStore.hxx>
#include <DynVar.hxx>
#include <ExprList.hxx>
#include <FloatVar.hxx>
#include <IntegerVar.hxx>
#include <Manager.hxx>
#include <TextVar.hxx>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "ext/oxTarvoExt.hxx"
#include "fuzz/FuzzExtension.hxx"
#include "fuzz/FuzzRequire.hxx"
#include "fuzz/FuzzValues.hxx"

namespace {

using fuzzing::extension;
using fuzzing::require;

constexpr PVSSulong kFunctions = 6;
constexpr PVSSulong kInit = 0, kStatus = 1, kConfigure = 2, kReset = 3, kStart = 4, kStop = 5;
constexpr std::uint8_t kNoArgList = '!';
// Four units with at least 7 records each (3 select, 2 broadcast, 2 transfer) make 28, and the
// register 20 record is the last.
constexpr unsigned kMinConfigureRecords = 29;
constexpr std::uint16_t kResetBits = 0x30, kXferBit = 0x40;
constexpr std::uint16_t kBroadcastCommand = 0xF000, kEndWord = 0x8000, kAliceOn = 0x0200;
constexpr std::uint16_t kChannelWordReserved = 0xFE40;  // bit 6 and bits 9 to 15
constexpr std::uint16_t kIngressCtlReserved = 0xFC00;   // bits 10 to 15
constexpr std::uint16_t kAliceModeBits = 0x22;

// One four-byte record without its padding byte.
struct Record {
    std::uint8_t reg;
    std::uint16_t value;
};

// The bytes of a result that must be a dynamic array of chars.
std::vector<std::uint8_t> bytesOf(const Variable* r) {
    require(r != nullptr, "a sequence builder returned no value");
    require(isDynType(r->isA()), "a sequence builder returned no dynamic array");
    const auto* dv = static_cast<const DynVar*>(r);
    std::vector<std::uint8_t> out;
    // DynVar elements are numbered from 1.
    for (PVSSulong i = 1; i <= dv->getArrayLength(); ++i) {
        const Variable* e = (*dv)[i];
        require(e && e->isA() == CHAR_VAR, "a sequence element is not a char");
        out.push_back(static_cast<const CharVar*>(e)->getValue());
    }
    return out;
}

// The records of a complete sequence after checking its header and padding bytes.
std::vector<Record> recordsOf(const std::vector<std::uint8_t>& b) {
    require(b.size() >= 2 && (b.size() - 2) % 4 == 0, "sequence length is not 2 + 4 x records");
    const std::size_t n = (b.size() - 2) / 4;
    // The count is one byte, so a sequence of more than 255 records fails here.
    require(b[0] == n, "header count differs from the number of records");
    require(b[1] == 0, "header padding byte is not 0");
    std::vector<Record> out;
    for (std::size_t k = 0; k < n; ++k) {
        const std::uint8_t* r = &b[2 + 4 * k];
        require(r[1] == 0, "record padding byte is not 0");
        // Values are stored low byte first: 0x34, 0x12 gives 0x1234.
        out.push_back({r[0], static_cast<std::uint16_t>(r[2] | r[3] << 8)});
    }
    return out;
}

// Walks the block of one ingress unit: unit selection with mailbox resets, the broadcast
// channel word, the released channels, the pixel masks and the transfer. Returns the index of
// the record after the block.
std::size_t checkUnitBlock(const std::vector<Record>& rec, std::size_t at, unsigned unit,
                           std::uint16_t inhibit, std::uint16_t& channelWord) {
    // Past the end both read as 0, so a sequence that is cut short can be walked without an index
    // outside rec.
    const auto reg = [&](std::size_t i) { return i < rec.size() ? rec[i].reg : 0; };
    const auto val = [&](std::size_t i) { return i < rec.size() ? rec[i].value : 0; };
    // The inhibit bits of all four units sit in bits 0 to 3 and the unit number starts at bit 8.
    // For unit 2 with inhibit 0x5 the base is 0x0205, the reset step 0x0235 and the transfer
    // 0x0245.
    const std::uint16_t base = static_cast<std::uint16_t>(inhibit | unit << 8);
    const std::uint16_t select[] = {base, static_cast<std::uint16_t>(base | kResetBits), base};
    for (std::uint16_t v : select) {
        require(reg(at) == tarvo::kRegIngressCtl && val(at) == v,
                "unit selection records out of place");
        ++at;
    }
    require(reg(at) == tarvo::kRegIngressMbx && val(at) == kBroadcastCommand,
            "broadcast command missing");
    require(reg(at + 1) == tarvo::kRegIngressMbx && (val(at + 1) & 1) == 1,
            "broadcast channel word does not inhibit");
    // Bit 0 is the inhibit. Without it, the broadcast word is what each released channel must be
    // given.
    channelWord = static_cast<std::uint16_t>(val(at + 1) & ~1u);
    require((channelWord & kChannelWordReserved) == 0, "reserved bit set in a channel word");
    at += 2;

    unsigned enabled = 0;
    int lastChannel = -1;
    // A command carries the channel in its top four bits. Low bits of 0 announce a channel word
    // and low bits of 1 a pixel mask, so 0x3000 releases channel 3, and 0x3001 ends this loop and
    // starts the next.
    while (reg(at) == tarvo::kRegIngressMbx && (val(at) & 0x0FFF) == 0) {
        const int ch = val(at) >> 12;
        // Starting from -1 lets channel 0 through, and the strict comparison forbids releasing a
        // channel twice.
        require(ch > lastChannel && ch <= 8, "released channels not ascending within 0 to 8");
        require(reg(at + 1) == tarvo::kRegIngressMbx && val(at + 1) == channelWord,
                "released channel word differs from the broadcast word");
        lastChannel = ch;
        ++enabled;
        at += 2;
    }
    // A unit with a released channel is not inhibited. The converse need not hold: a channel
    // enabled and then disabled again by a later row leaves its unit's inhibit cleared.
    require(enabled == 0 || ((inhibit >> unit) & 1) == 0,
            "a unit with released channels is inhibited");

    // Each mask takes three records: command, data word with bit 15 clear, and the end word, which
    // is bit 15 alone. Neither the order of the masks nor whether their channels were released is
    // checked.
    while (reg(at) == tarvo::kRegIngressMbx) {
        require((val(at) & 0x0FFF) == 1 && (val(at) >> 12) <= 8, "pixel mask command malformed");
        require(reg(at + 1) == tarvo::kRegIngressMbx && (val(at + 1) & kEndWord) == 0,
                "pixel mask data word malformed");
        require(reg(at + 2) == tarvo::kRegIngressMbx && val(at + 2) == kEndWord,
                "pixel mask end missing");
        at += 3;
    }
    // The transfer bit is raised on the base value and then dropped again, which leaves the unit
    // selected with the same inhibit bits.
    require(reg(at) == tarvo::kRegIngressCtl && val(at) == (base | kXferBit),
            "transfer record missing");
    require(reg(at + 1) == tarvo::kRegIngressCtl && val(at + 1) == base,
            "transfer release missing");
    return at + 2;
}

void checkConfigure(const std::vector<std::uint8_t>& b, bool alice, bool aliceKnown) {
    const std::vector<Record> rec = recordsOf(b);
    require(rec.size() >= kMinConfigureRecords && rec.size() <= tarvo::kMaxRecords,
            "configure record count outside 29 to 255");
    // The inhibit bits come from the first record, and every unit block is then held to them, so
    // they cannot change midway. The size check above must come first, since rec[0] needs a
    // record.
    const std::uint16_t inhibit = rec[0].value & 0xF;
    require((rec[0].value & kIngressCtlReserved) == 0, "reserved bit set in register 24");
    std::size_t at = 0;
    std::uint16_t first = 0;
    for (unsigned unit = 0; unit < 4; ++unit) {
        std::uint16_t word = 0;
        at = checkUnitBlock(rec, at, unit, inhibit, word);
        if (unit == 0)
            first = word;
        // The four units must share one channel word, so the mode test below needs only the first.
        require(word == first, "channel word differs between units");
    }
    // Exactly one record may be left after the four blocks; this also keeps rec[at] in range.
    require(at + 1 == rec.size(), "records after the register 20 record");
    require(rec[at].reg == tarvo::kRegCmd, "last record is not register 20");
    // A text with a NUL inside has no C form, so whether it counts as "ALICE" is left open.
    if (!aliceKnown) {
        require(rec[at].value == 0 || rec[at].value == kAliceOn, "register 20 value unknown");
        return;
    }
    require(rec[at].value == (alice ? kAliceOn : 0), "register 20 disagrees with the mode");
    // Tested in one direction only: another mode may have these bits set as well.
    if (alice)
        require((first & kAliceModeBits) == kAliceModeBits, "ALICE mode bits missing");
}

// The PROM bytes when every element is a char, as a script sends them.
bool plainProm(const Variable* arg, std::uint8_t (&prom)[tarvo::kPromBytes], PVSSulong& length) {
    // length is set even when the answer is false, because checkReset judges the length on its
    // own.
    DynVar p;
    p = *arg;
    length = p.getArrayLength();
    if (length != tarvo::kPromBytes)
        return false;
    for (PVSSulong k = 0; k < tarvo::kPromBytes; ++k) {
        const Variable* e = p[k + 1];
        if (!e || e->isA() != CHAR_VAR)
            return false;
        prom[k] = static_cast<const CharVar*>(e)->getValue();
    }
    return true;
}

// A PROM of 36 chars must be accepted, and one of another length must be refused. With 36 elements
// that are not all chars either outcome passes, and an accepted one is checked for its form but
// not against the PROM bytes.
void checkReset(const Variable* result, const Variable* promArg) {
    std::uint8_t prom[tarvo::kPromBytes] = {};
    PVSSulong promLength = 0;
    const bool plain = plainProm(promArg, prom, promLength);
    if (!result) {
        require(!plain, "reset refused a PROM of 36 chars");
        return;
    }
    require(promLength == tarvo::kPromBytes, "reset accepted a PROM that is not 36 elements");
    const std::vector<Record> rec = recordsOf(bytesOf(result));
    require(rec.size() == tarvo::kEgressRegisters, "reset sequence is not 32 records");
    std::uint16_t r[tarvo::kEgressRegisters];
    for (std::size_t n = 0; n < rec.size(); ++n) {
        // One record for each register, in order, so r is filled completely before it is read.
        require(rec[n].reg == n, "reset registers not in ascending order");
        r[n] = rec[n].value;
    }
    for (unsigned zero : {11, 13, 14, 16, 17, 20, 21, 24, 25, 26, 27, 28, 31})
        require(r[zero] == 0, "a register that nothing writes is not 0 in the reset");
    require((r[15] & 0xF800) == 0, "reserved bits of register 15 set");
    // Only bits 0 and 4 may be set.
    require((r[19] & ~0x11u) == 0, "reserved bits of register 19 set");
    if (!plain)
        return;
    const auto word = [&](unsigned at) {
        return static_cast<std::uint16_t>(prom[at] | prom[at + 1] << 8);
    };
    // Registers 0 to 9 take PROM bytes 8 to 27 in pairs: register 9 is word(26), made of bytes 26
    // and 27.
    for (unsigned n = 0; n < 10; ++n)
        require(r[n] == word(8 + 2 * n), "MAC or IP register differs from the PROM");
    require(r[10] == prom[31] && r[12] == prom[30], "IP protocol or TTL differs from the PROM");
    require(r[22] == prom[34] && r[23] == prom[5], "latency or board id differs from the PROM");
    require(r[29] == word(28) && r[30] == word(32), "fragment or high-water mark differs");
    // Bits 4 and 5 of register 15 hold the low two bits of PROM byte 35.
    require(((r[15] >> 4) & 3) == (prom[35] & 3), "throttle polarities differ from the PROM");
}

// Only the low 16 bits of the argument count. Start sets bits 6 and 7 and stop clears them; the
// rest passes through. For 0x12345601 start gives 0x56C1, sent as C1 then 56, and stop gives
// 0x5601.
void checkRun(const std::vector<std::uint8_t>& b, const Variable* arg, bool start) {
    IntegerVar regin;
    regin = *arg;
    const std::uint32_t low = static_cast<std::uint32_t>(regin.getValue()) & 0xFFFFu;
    const std::uint32_t word = start ? (low | 0x00C0u) : (low & 0xFF3Fu);
    // The whole sequence: a count of 1, padding, then one record with its register, padding and
    // value.
    const std::vector<std::uint8_t> expected = {1,
                                                0,
                                                tarvo::kRegEgressCtl,
                                                0,
                                                static_cast<std::uint8_t>(word & 0xFF),
                                                static_cast<std::uint8_t>(word >> 8)};
    require(b == expected, "start or stop word differs from the argument");
}

// strcmp ends at the first NUL, so a mode text with one inside may compare equal to "ALICE"
// although it is longer.
bool hasNul(const std::string& s) {
    return s.find('\0') != std::string::npos;
}

// A status request for a defined element is queued once and answered at the next dispatch;
// any other name queues nothing.
void checkStatus(const Variable* arg) {
    TextVar dpe;
    dpe = *arg;
    DpIdentifier id;
    // The expected count comes from the same name lookup, so the check holds for whatever names
    // the store knows.
    const std::size_t expected = Manager::getId(dpe.getValue(), id) ? 1 : 0;
    require(Manager::pendingAnswers() == expected, "status queued other than one request");
    // Dispatching also empties the queue, so that nothing carries over into the next input.
    require(Manager::dispatch() == expected, "status request not answered");
}

}  // namespace

// Elements that status requests can name, with values of several kinds and one without.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // libFuzzer calls this once before the first input. The elements then serve all inputs, as
    // this target does not clear the store.
    DpStore& store = DpStore::instance();
    store.setValue("System1:Tarvo01.Ingress.Status", new FloatVar(2.5));
    store.setValue("Tarvo01.Ingress.Count", new IntegerVar(-7));
    store.setValue("Tarvo01.Ingress.Name", new TextVar("idle"));
    store.setValue("System2:Tarvo02.Ingress.Status", nullptr);
    return 0;
}

// The input is a function byte, an optional '!', then the arguments in the notation of
// ValueReader. Results are checked by function and by argument count, since a wrong count has its
// own required answer.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::ValueReader in(data, size);
    // The digits '0' to '5' select functions 0 to 5, because '0' is 48 and 48 % 6 is 0. An empty
    // input reads as 0 and calls init.
    const PVSSulong funcNum = in.takeByte() % kFunctions;
    bool withList = true;
    // With '!' the arguments are still read and built, but execute gets a null list.
    if (size > 1 && data[1] == kNoArgList) {
        in.takeByte();
        withList = false;
    }

    ExprList args;
    while (!in.atEnd()) {
        std::unique_ptr<Variable> v;
        bool closed = false;
        // Bytes that start no value give 0 times and add no argument. A ']' out here has no list
        // to close, so closed is ignored.
        const std::size_t times = in.next(v, closed);
        for (std::size_t k = 0; k < times; ++k) {
            // The last place takes the original and the earlier ones clones, so each ConstExpr
            // gets its own object. For 'n' v is null, and every repeat adds an argument without a
            // value.
            Variable* copy = v && k + 1 < times ? v->clone() : v.release();
            args.append(new ConstExpr(copy));
        }
    }
    // Raw pointers kept for the checks after the call; args is declared before them and stays
    // alive until the end.
    std::vector<const Variable*> argv;
    for (CtrlExpr* e = args.getFirst(); e; e = args.getNext())
        argv.push_back(e->evaluate(nullptr));

    CtrlThread thread;
    // Planted so that the check after the call can tell whether execute clears old errors. It also
    // fails if execute leaves one of its own.
    thread.appendLastError("an error of an earlier statement");
    ExecuteParamRec param;
    param.funcNum = funcNum;
    param.args = withList ? &args : nullptr;
    param.thread = &thread;
    const std::unique_ptr<const Variable> result(extension().execute(param));
    require(thread.getLastErrors().empty(), "execute kept the thread's earlier errors");

    const std::size_t argc = withList ? argv.size() : 0;
    // False without a list, even if arguments were read.
    const auto expectCount = [&](std::size_t n) { return withList && argc == n; };
    switch (funcNum) {
        case kInit:
            // Init must return 0 whatever its arguments are.
            require(result && result->isA() == INTEGER_VAR &&
                        static_cast<const IntegerVar*>(result.get())->getValue() == 0,
                    "init did not return 0");
            break;
        case kStatus:
            require(!result, "the status request returned a value");
            if (expectCount(1))
                checkStatus(argv[0]);
            // Holds for every argument count: after a wrong one nothing may have been queued, and
            // after a right one checkStatus has dispatched the request.
            require(Manager::pendingAnswers() == 0, "a status request stayed queued");
            break;
        case kConfigure: {
            const std::vector<std::uint8_t> b = bytesOf(result.get());
            if (!expectCount(4)) {
                require(b.empty(), "configure with a wrong argument count is not empty");
                break;
            }
            if (b.empty())
                break;  // more records than the count byte holds
            TextVar mode;
            mode = *argv[3];
            // The mode is compared as a C string, and the last argument says whether that
            // comparison is conclusive.
            checkConfigure(b, std::strcmp(mode.getValue(), "ALICE") == 0,
                           !hasNul(mode.getString()));
            break;
        }
        case kReset:
            if (!expectCount(2)) {
                // A wrong count must give an empty array, not null: bytesOf fails on null. Null is
                // how a refused PROM is reported with the right count.
                require(bytesOf(result.get()).empty(), "reset with a wrong argument count");
                break;
            }
            checkReset(result.get(), argv[1]);
            break;
        case kStart:
        // Both functions return a single record and differ only in what they do to bits 6 and 7.
        case kStop: {
            const std::vector<std::uint8_t> b = bytesOf(result.get());
            if (!expectCount(1)) {
                require(b.empty(), "start or stop with a wrong argument count is not empty");
                break;
            }
            checkRun(b, argv[0], funcNum == kStart);
            break;
        }
    }
    return 0;
}
