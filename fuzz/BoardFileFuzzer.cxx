// Fuzzes the host's board file loader with any file content, and runs every board it accepts
// through its tables, its check and the library's configure and reset calls.
#include <unistd.h>
#include <ConstExpr.hxx>
#include <CtrlThread.hxx>
#include <DpStore.hxx>
#include <ExprList.hxx>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "ext/oxTarvoExt.hxx"
#include "fuzz/FuzzExtension.hxx"
#include "fuzz/FuzzRequire.hxx"
#include "host/input/BoardFile.hxx"
#include "host/input/BoardTables.hxx"
#include "host/input/InputError.hxx"
#include "host/model/Check.hxx"

namespace {

using fuzzing::execute;
using fuzzing::require;

constexpr PVSSulong kConfigure = 2, kReset = 3;

// The file that each input is written to; the loader reads boards from files only.
const std::string& boardPath() {
    static const std::string path = [] {
        char name[] = "/tmp/tarvo-board-fuzz.XXXXXX";
        const int fd = mkstemp(name);
        require(fd >= 0, "no temporary file for the board");
        close(fd);
        return std::string(name);
    }();
    return path;
}

void removeBoard() {
    unlink(boardPath().c_str());
}

void writeBoard(const std::uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen(boardPath().c_str(), "wb");
    require(f != nullptr, "the board file cannot be written");
    require(std::fwrite(data, 1, size, f) == size, "the board file was not written whole");
    std::fclose(f);
}

// The number of records of a sequence result; -1 for anything but a dynamic array.
long recordsOf(const Variable* r) {
    if (!r || !isDynType(r->isA()))
        return -1;
    const PVSSulong n = static_cast<const DynVar*>(r)->getArrayLength();
    return n == 0 ? 0 : (static_cast<long>(n) - 2) / 4;
}

void checkAccepted(const host::BoardFile& board) {
    auto channel = host::channelTable(board);
    auto egress = host::egressTable(board);
    auto enable = host::enableTable(board);
    auto mask = host::maskTable(board);
    require(channel->getArrayLength() == 1 + board.channel.size(), "channel table rows");
    require(egress->getArrayLength() == 1 + board.egress.size(), "egress table rows");
    require(enable->getArrayLength() == 1 + board.enables.size(), "enable table rows");
    require(mask->getArrayLength() == 1 + board.masks.size(), "mask table rows");

    for (const host::Finding& f : host::checkBoard(board))
        require(!f.row.empty() && !f.message.empty(), "a finding without row or sentence");

    // The check's count of configure records and the library's sequence agree.
    const unsigned expected = host::configureRecordCount(board);
    const long records =
        recordsOf(execute(kConfigure, {channel.release(), enable.release(), mask.release(),
                                       host::modeText(board).release()})
                      .get());
    require(records == (expected <= tarvo::kMaxRecords ? static_cast<long>(expected) : 0),
            "configure records differ from the check's count");

    auto prom = host::promArray(board);
    const bool promFits = prom->getArrayLength() == tarvo::kPromBytes;
    const std::unique_ptr<const Variable> reset =
        execute(kReset, {egress.release(), prom.release()});
    require(promFits ? recordsOf(reset.get()) == tarvo::kEgressRegisters : !reset,
            "reset result does not follow the PROM length");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    boardPath();
    std::atexit(removeBoard);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    writeBoard(data, size);
    try {
        checkAccepted(host::loadBoardFile(boardPath()));
    } catch (const host::InputError& e) {
        const std::string message = e.what();
        const bool oneLine = !message.empty() && message.find('\n') == std::string::npos;
        const bool namesFile = message.compare(0, boardPath().size(), boardPath()) == 0;
        if (!oneLine || !namesFile)
            std::fprintf(stderr, "refusal: %s\n", message.c_str());
        require(oneLine, "a refusal that is not one line");
        require(namesFile, "a refusal that does not name the file");
    }
    // Names that the tables defined are forgotten, so that the store does not grow run by run.
    DpStore::instance().clear();
    return 0;
}
