// Fuzzes the host's value JSON reader with any text: it either gives a value whose printed form
// reads back to the same form, or refuses the text with one sentence.
#include <DpStore.hxx>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "fuzz/FuzzRequire.hxx"
#include "host/input/InputError.hxx"
#include "host/input/JsonDocument.hxx"
#include "host/input/ValueJson.hxx"

namespace {

using fuzzing::require;

constexpr std::string_view kSource = "argument 1";

// Reads text as value JSON from a command-line argument; an InputError gives false and its
// sentence. Every other exception escapes and ends the run as a crash.
bool read(const std::string& text, std::unique_ptr<Variable>& value, std::string& message) {
    try {
        const host::JsonDocument doc(text, host::JsonSource{std::string(kSource), false});
        value = host::readValue(doc);
        return true;
    } catch (const host::InputError& e) {
        message = e.what();
        return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::unique_ptr<Variable> value;
    std::string message;
    if (!read(text, value, message)) {
        const bool oneLine = !message.empty() && message.find('\n') == std::string::npos;
        const bool saysWhere = message.compare(0, kSource.size(), kSource) == 0;
        if (!oneLine || !saysWhere)
            std::fprintf(stderr, "refusal: %s\n", message.c_str());
        require(oneLine, "a refusal that is not one line");
        require(saysWhere, "a refusal that does not say where");
    } else {
        const std::string printed = host::printValue(value.get());
        require(printed.find('\n') == std::string::npos, "printed form is not one line");
        std::unique_ptr<Variable> again;
        require(read(printed, again, message), "the printed form of a value is refused");
        require(host::printValue(again.get()) == printed, "the printed form does not read back");
    }
    // Names that the input defined are forgotten, so that the store does not grow run by run.
    DpStore::instance().clear();
    return 0;
}
