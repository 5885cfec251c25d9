// Fuzzes the direct reader of batch lines against the JSON tree reader: a line the direct reader
// takes must read to the same call, with the same values, as the tree reader reads it; a line it
// leaves must leave the call without arguments, for the tree reader to read or refuse.
#include <DpStore.hxx>
#include <cstdio>
#include <string>

#include "fuzz/FuzzRequire.hxx"
#include "host/input/BatchCall.hxx"
#include "tests/host/BatchReference.hxx"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string line(reinterpret_cast<const char*>(data), size);
    {
        // A reader of its own: it keeps the identifiers of names it defined, and the store is
        // cleared after each input.
        host::BatchCallReader reader;
        host::Call call;
        if (reader.read(line, call)) {
            const std::string direct = hosttest::signature(call);
            const std::string byTree = hosttest::readByTree(line);
            if (direct != byTree)
                std::fprintf(stderr, "direct: %s\ntree:   %s\n", direct.c_str(), byTree.c_str());
            fuzzing::require(direct == byTree, "the direct reader reads a line otherwise");
        } else {
            fuzzing::require(call.args.empty(), "a line left to the tree reader kept arguments");
        }
    }
    DpStore::instance().clear();
    return 0;
}
