// A decoded register-write sequence for programs: one JSON document, made as it is printed.
#include "host/view/DecodeView.hxx"

#include "host/view/DecodeText.hxx"
#include "host/view/SourceView.hxx"
#include "host/view/WordJson.hxx"
#include "seq/BoardDescription.hxx"
#include "seq/MailboxCodec.hxx"

namespace host {

namespace {

namespace mailbox = tarvo::mailbox;

Json mailboxJson(const MailboxWrite& write) {
    const mailbox::Word& w = write.word;
    Json units = Json::array();
    // A broadcast lists every unit, any other write only its own. A unit number outside the range
    // would match none and leave the array empty.
    for (unsigned u = 0; u < tarvo::kIngressUnits; ++u) {
        if (write.broadcast || u == write.unit)
            units.push_back(u);
    }
    // Null when the word has no layout of its own. Then "word" is null, "fields" is an empty
    // object and "reserved" is 0.
    const tarvo::WordDesc* type = w.kind == tarvo::WordId::none ? nullptr : &tarvo::wordOf(w.kind);
    // After a command of unknown type the meaning of the word is open, so its channel bits are not
    // read as a channel: "channel" is null and "allChannels" false.
    const bool known = w.role != mailbox::Role::AfterUnknown;
    const mailbox::CommandDesc* command = w.command;
    Json out;
    out["units"] = std::move(units);
    out["broadcast"] = write.broadcast;
    out["role"] = std::string(mailboxRoleName(w.role));
    out["word"] = type ? Json(std::string(type->name)) : Json();
    out["command"] = command ? Json(std::string(command->name)) : Json();
    out["channel"] = known ? Json(w.channel) : Json();
    out["allChannels"] = known && w.channel == mailbox::kAllChannels;
    out["fields"] = type ? wordFieldsJson(*type, w.word) : Json::object();
    out["reserved"] = type ? reservedBits(*type, w.word) : 0;
    return out;
}

// Prints the document line by line: the records, then the errors, one line each. An array's
// last element gets no comma, so each element's line waits until the next one is known.
class DocumentLines {
  public:
    explicit DocumentLines(const std::function<void(const std::string&)>& line) : line_(line) {}

    // Must be called once, before any record or error, as it writes the opening brace and names
    // the first array.
    void open(const Json& head, const DecodedHeader& h) {
        line_("{");
        // Each member can end in a comma because the header always follows.
        for (const auto& [key, value] : head.items())
            line_("  " + lineText(key) + ": " + lineText(value) + ",");
        const Json header = {{"count", h.count},
                             {"records", h.records},
                             {"bytes", h.bytes},
                             {"resetDump", h.resetDump}};
        line_("  \"header\": " + lineText(header) + ",");
        // Only the name is set here. The array's opening line waits for the first element, so that
        // an empty array can go on one line.
        array_ = "records";
    }

    void record(const Json& r) { element(lineText(r)); }

    // The first error ends the records. A record added later would land in the errors array, so
    // all records must come first.
    void error(const std::string& e) {
        if (array_ != "errors")
            nextArray("errors");
        element(lineText(e));
    }

    // Without an error the records are still open here. Going through nextArray ends them and
    // gives "errors": [], so both arrays are present in every document.
    void close() {
        if (array_ != "errors")
            nextArray("errors");
        closeArray("");
        line_("}");
    }

  private:
    // For elements A and B, A prints the opening line, B prints "A," and closeArray prints "B"
    // without a comma.
    void element(std::string text) {
        if (!opened_)
            line_("  " + lineText(array_) + ": [");
        opened_ = true;
        if (!pending_.empty())
            line_(pending_ + ",");
        pending_ = "    " + std::move(text);
    }

    // after is the comma when another array follows, and empty for the last one.
    void closeArray(const char* after) {
        if (!opened_) {
            line_("  " + lineText(array_) + ": []" + after);
            return;
        }
        // An opened array has an element waiting, since element sets both.
        line_(pending_);
        pending_.clear();
        line_(std::string("  ]") + after);
    }

    void nextArray(const char* name) {
        // closeArray may still print the old name, so array_ changes only after it.
        closeArray(",");
        array_ = name;
        opened_ = false;
    }

    // A reference, not a copy: the function must outlive this object.
    const std::function<void(const std::string&)>& line_;
    std::string array_;    // the array whose elements come now
    bool opened_ = false;  // its opening line is out
    std::string pending_;  // its last element's line, still without its comma
};

}  // namespace

Json recordJson(const DecodedRecord& d) {
    const Record& r = d.record;
    const tarvo::RegisterDesc* reg = d.reg;
    // reg is null for a register outside the map, so it is tested before its word is read.
    const bool word = reg && reg->word != tarvo::WordId::none;
    Json out;
    out["record"] = r.number;
    out["offset"] = r.offset;
    out["register"] = r.reg;
    out["name"] = d.name;
    out["value"] = r.value;
    out["hex"] = hexWord(r.value);
    // The same text as in the row of the text report, so the two outputs agree.
    out["decoded"] = recordFieldsText(d);
    out["fields"] = word ? wordFieldsJson(tarvo::wordOf(reg->word), r.value) : Json::object();
    out["reserved"] = word ? reservedBits(tarvo::wordOf(reg->word), r.value) : 0;
    out["mailbox"] = d.mailbox ? mailboxJson(*d.mailbox) : Json();
    return out;
}

bool streamDecodeJson(const std::vector<std::uint8_t>& bytes, const Json& head,
                      const std::function<void(const std::string&)>& line,
                      const BoardSources* why) {
    DocumentLines doc(line);
    // The walk drives doc through its three callbacks; its result is kept until the document has
    // been closed.
    const bool faults = walkDecoded(
        bytes, [&](const DecodedHeader& h) { doc.open(head, h); },
        [&](const DecodedRecord& r) {
            Json j = recordJson(r);
            // Without sources the member "why" is absent, not null or empty.
            if (why) {
                Json fields = Json::array();
                for (const FieldWhy& f : recordSources(*why, r))
                    fields.push_back(fieldWhyJson(f));
                j["why"] = std::move(fields);
            }
            doc.record(j);
        },
        [&](const std::string& e) { doc.error(e); });
    // Prints the last waiting element and the closing lines, so the document is complete JSON even
    // when the sequence has errors.
    doc.close();
    return faults;
}

}  // namespace host
