// Writes one input of the growth runs (growth.sh) to standard output: a datapoints file or a
// board file in which one part has COUNT entries, laid out one entry a line or all on one line.
// Usage: tarvo_growth_inputs SHAPE COUNT lines|one-line
//   datapoints   COUNT datapoints, one element each ("System1:Big0000001.Ingress.Status": 0.5)
//   elements     COUNT elements of one datapoint ("System1:Tarvo01.Ingress.S0000001": 1)
//   channel-known, channel-unknown, channel-duplicate, egress-known, egress-unknown,
//   egress-duplicate: the example board with COUNT rows in that settings table, of its known
//                keys in turn, of keys it does not know, or of one key again and again
//   enable       the example board with COUNT enable rows, the 36 channels and some outside
//   mask         the example board with COUNT mask rows of one text each, some that name no
//                channel or do not scan
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char* const kChannelKeys[] = {
    ".Enable",         ".Alice",         ".ZeroSuppress",       ".SuppressHeaders",
    ".EmulatorEnable", ".EmulatorAlice", ".EmulatorSendEvents", ".MaskMode"};
const char* const kChannelValues[] = {"TRUE",  "TRUE", "TRUE",  "FALSE",
                                      "FALSE", "TRUE", "FALSE", "OR"};

// The example board's egress rows: element below ".Egress.Settings", value as JSON, format.
struct EgressRow {
    const char* key;
    const char* value;
    const char* format;
};
const EgressRow kEgressRows[] = {
    {".MepEventCount", "4", nullptr},
    {".MepStaticDestination", "\"TRUE\"", nullptr},
    {".MepAutogenerateTFC", "\"FALSE\"", nullptr},
    {".TfcThrottleEnables", "\"TRUE FALSE\"", "%s %s"},
    {".TfcTtcDecoderEnable", "\"TRUE\"", nullptr},
    {".GbeTpaPollingEnable", "\"TRUE\"", nullptr},
    {".GbeStaticPortNumber", "2", nullptr},
    {".GbeStaticPortModeEnable", "\"TRUE\"", nullptr},
    {".AliceMode", "\"TRUE\"", nullptr},
    {".FeEnableOnFeReset", "\"TRUE\"", nullptr},
};

const char* const kProm =
    "[2, 1, 0, 0, 0, 7, 0, 0, 0, 17, 34, 51, 68, 85, 0, 102, 119, 136, 153, 170, 10, 1, 2, 3, "
    "10, 1, 2, 4, 40, 35, 64, 242, 32, 1, 16, 1]";

std::string channelRow(unsigned long i, const char* shape) {
    char row[160];
    if (std::strcmp(shape, "channel-unknown") == 0) {
        std::snprintf(row, sizeof row,
                      "{\"element\": \".Ingress.Settings.Unknown%07lu\", \"value\": \"TRUE\"}", i);
    } else if (std::strcmp(shape, "channel-duplicate") == 0) {
        std::snprintf(row, sizeof row,
                      "{\"element\": \".Ingress.Settings.Enable\", \"value\": \"%s\"}",
                      i % 2 ? "TRUE" : "FALSE");
    } else {
        std::snprintf(row, sizeof row, "{\"element\": \".Ingress.Settings%s\", \"value\": \"%s\"}",
                      kChannelKeys[i % 8], kChannelValues[i % 8]);
    }
    return row;
}

std::string egressRow(unsigned long i, const char* shape) {
    char row[200];
    if (std::strcmp(shape, "egress-unknown") == 0) {
        std::snprintf(row, sizeof row,
                      "{\"element\": \".Egress.Settings.Unknown%07lu\", \"value\": \"TRUE\"}", i);
        return row;
    }
    const EgressRow& r =
        std::strcmp(shape, "egress-duplicate") == 0 ? kEgressRows[6] : kEgressRows[i % 10];
    if (r.format) {
        std::snprintf(row, sizeof row,
                      "{\"element\": \".Egress.Settings%s\", \"value\": %s, \"format\": \"%s\"}",
                      r.key, r.value, r.format);
    } else {
        std::snprintf(row, sizeof row, "{\"element\": \".Egress.Settings%s\", \"value\": %s}",
                      r.key, r.value);
    }
    return row;
}

std::string enableRow(unsigned long i) {
    char row[80];
    // One row in ten names a channel outside the matrix.
    const unsigned long ing = i % 10 == 9 ? 4 + i % 3 : i / 9 % 4;
    std::snprintf(row, sizeof row, "{\"element\": \".%lu_%lu\", \"value\": %s}", ing, i % 9,
                  i % 3 ? "true" : "false");
    return row;
}

std::string maskRow(unsigned long i) {
    char text[40];
    if (i % 7 == 6) {
        std::snprintf(text, sizeof text, "%s", i % 2 ? "4 0 1 1" : "x y z w");
    } else {
        std::snprintf(text, sizeof text, "%lu %lu %lx %lx", i % 4, i % 9, i * 37 % 4096, i % 32);
    }
    return std::string("{\"element\": \".Ingress.Masks\", \"masks\": [\"") + text + "\"]}";
}

// The entries joined as the layout has them: each on a line of its own, or all on one line.
void writeList(const std::vector<std::string>& items, bool lines, const char* indent) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        std::fputs(lines ? indent : "", stdout);
        std::fputs(items[i].c_str(), stdout);
        std::fputs(i + 1 < items.size() ? (lines ? ",\n" : ", ") : (lines ? "\n" : ""), stdout);
    }
}

void writeDatapoints(const char* shape, unsigned long count, bool lines) {
    const bool elements = std::strcmp(shape, "elements") == 0;
    std::vector<std::string> items;
    items.reserve(count);
    for (unsigned long i = 1; i <= count; ++i) {
        char entry[80];
        if (elements) {
            std::snprintf(entry, sizeof entry, "\"System1:Tarvo01.Ingress.S%07lu\": %lu", i, i);
        } else {
            std::snprintf(entry, sizeof entry, "\"System1:Big%07lu.Ingress.Status\": 0.5", i);
        }
        items.emplace_back(entry);
    }
    std::fputs(lines ? "{\n" : "{", stdout);
    writeList(items, lines, "  ");
    std::fputs("}\n", stdout);
}

// A table of the example board, or COUNT rows of the shape when the table is the shape's.
std::vector<std::string> table(const char* name, const char* shape, unsigned long count) {
    std::vector<std::string> rows;
    const bool grown = std::strncmp(shape, name, std::strlen(name)) == 0;
    const unsigned long n = grown                               ? count
                            : std::strcmp(name, "channel") == 0 ? 8
                            : std::strcmp(name, "egress") == 0  ? 10
                            : std::strcmp(name, "enable") == 0  ? 6
                                                                : 2;
    rows.reserve(n);
    for (unsigned long i = 0; i < n; ++i) {
        if (std::strcmp(name, "channel") == 0)
            rows.push_back(channelRow(i, grown ? shape : "channel-known"));
        if (std::strcmp(name, "egress") == 0)
            rows.push_back(egressRow(i, grown ? shape : "egress-known"));
        if (std::strcmp(name, "enable") == 0)
            rows.push_back(enableRow(grown ? i : i * 5));
        if (std::strcmp(name, "mask") == 0)
            rows.push_back(maskRow(i));
    }
    return rows;
}

void writeBoard(const char* shape, unsigned long count, bool lines) {
    const char* open = lines ? "\n" : "";
    const char* next = lines ? ",\n" : ", ";
    std::printf("{%s\"system\": \"System1\"%s\"board\": \"Tarvo01\"%s\"mode\": \"ALICE\"", open,
                next, next);
    for (const char* name : {"channel", "enable", "mask", "egress"}) {
        std::printf(",%s\"%s\": [%s", lines ? "\n" : " ", name, open);
        writeList(table(name, shape, count), lines, "  ");
        std::fputs("]", stdout);
    }
    std::printf(",%s\"prom\": %s%s}\n", lines ? "\n" : " ", kProm, open);
}

bool isShape(const char* shape) {
    for (const char* s :
         {"datapoints", "elements", "channel-known", "channel-unknown", "channel-duplicate",
          "egress-known", "egress-unknown", "egress-duplicate", "enable", "mask"}) {
        if (std::strcmp(shape, s) == 0)
            return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    const bool layoutGiven =
        argc == 4 && (std::strcmp(argv[3], "lines") == 0 || std::strcmp(argv[3], "one-line") == 0);
    if (!layoutGiven || !isShape(argv[1])) {
        std::fprintf(stderr, "usage: %s SHAPE COUNT lines|one-line (shapes: see the source)\n",
                     argv[0]);
        return 2;
    }
    const unsigned long count = std::strtoul(argv[2], nullptr, 10);
    const bool lines = std::strcmp(argv[3], "lines") == 0;
    if (std::strcmp(argv[1], "datapoints") == 0 || std::strcmp(argv[1], "elements") == 0) {
        writeDatapoints(argv[1], count, lines);
    } else {
        writeBoard(argv[1], count, lines);
    }
    return 0;
}
