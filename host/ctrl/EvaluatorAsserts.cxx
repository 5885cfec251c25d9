// The assertions of tarvo test: assertEqual, assertTrue, assertFalse and assertSequence.
#include <BitVar.hxx>

#include "host/ctrl/Evaluator.hxx"

namespace host::ctrl {
namespace {

// The bytes of a register-write sequence; false with why set when v is no list of bytes.
bool sequenceOf(const Variable& v, std::vector<std::uint8_t>& bytes, std::string& why) {
    const DynVar* list = listOf(&v);
    if (!list) {
        why = "got " + valueTypeName(v) + ", expected a sequence (dyn_char)";
        return false;
    }
    bytes.reserve(list->getArrayLength());
    for (PVSSulong i = 1; i <= list->getArrayLength(); ++i) {
        std::int32_t byte = 0;
        const Variable* element = (*list)[i];
        // A value of 256 or -1 is refused here, because the cast below would cut it to some other
        // byte without a word. The elements before a bad one are already in bytes by then, so
        // bytes counts only when the result is true.
        if (!element || !element->toInteger(byte) || byte < 0 || byte > 0xFF) {
            why = "element " + std::to_string(i) + " of the sequence is no byte";
            return false;
        }
        bytes.push_back(static_cast<std::uint8_t>(byte));
    }
    return true;
}

}  // namespace

// Evaluates all arguments once, then collects the reason of a failure in what. A failed assertion
// is reported through env_.assertionFailed and answered with FALSE; it raises no script error, so
// the script can go on to its next assertion.
Val Evaluator::builtinAssert(const Expr& e, Builtin which) {
    const std::vector<Val> values = args(e);
    const auto shownValue = [this](const Val& v) { return render(v.get(), env_.nameOf); };
    // The index of the optional note: it follows two compared values, or the one value of
    // assertTrue and assertFalse.
    const std::size_t noteAt =
        which == Builtin::AssertEqual || which == Builtin::AssertSequence ? 2 : 1;
    std::string what;  // empty while the assertion holds
    switch (which) {
        case Builtin::AssertEqual: {
            bool ok = true;
            const bool equal = valuesEqual(values[0].get(), values[1].get(), ok);
            if (!ok) {
                what = "got " + shownValue(values[0]) + ", which cannot be compared with " +
                       shownValue(values[1]);
            } else if (!equal) {
                what = "got " + shownValue(values[0]) + ", expected " + shownValue(values[1]);
            }
            break;
        }
        case Builtin::AssertTrue:
        case Builtin::AssertFalse: {
            const bool want = which == Builtin::AssertTrue;
            bool ok = true;
            const bool truth = truthOf(values[0].get(), ok);
            if (!ok) {
                what = "got " + shownValue(values[0]) + ", which is no truth value";
            } else if (truth != want) {
                what = "got " + shownValue(values[0]) + ", expected " + (want ? "TRUE" : "FALSE");
            }
            break;
        }
        case Builtin::AssertSequence: {
            std::vector<std::uint8_t> bytes;
            // On failure sequenceOf has already put the reason into what, so leaving the switch is
            // enough to fail the assertion.
            if (!sequenceOf(values[0].get(), bytes, what))
                break;
            if (!hasText(values[1].get())) {
                what = "expected the sequence as hex text, got " + valueTypeName(values[1].get());
                break;
            }
            // The difference text becomes the failure reason as it is, so an empty one means that
            // the sequences match.
            if (env_.sequenceDiff)
                what = env_.sequenceDiff(bytes, scriptText(values[1].get()));
            break;
        }
        default:
            fail(e.pos, shown(e.name) + " is no assertion");
    }
    const bool held = what.empty();
    if (!held && env_.assertionFailed) {
        const std::string note = values.size() > noteAt ? scriptText(values[noteAt].get()) : "";
        // With the note "speed" the report reads "assertEqual(): speed: got 1, expected 2";
        // without a note that part and its colon are left out.
        env_.assertionFailed(e.pos, e.name + "(): " + (note.empty() ? what : note + ": " + what));
    }
    return Val(std::make_unique<BitVar>(held));
}

}  // namespace host::ctrl
