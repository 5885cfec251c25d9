/* The generated register-map header as C: each named constant agrees with its list entry, and
 * the lists describe a 32-register block, 16-bit words and 36 PROM bytes without gaps. */
#include <stdio.h>
#include <string.h>

#include "tarvo_register_map.h"

/* Checked while compiling: the list calls the macro once per entry, so a constant that differs
   from its entry stops the build and names the register. */
#define CHECK_REG(NAME, name, first, count) \
    _Static_assert(TARVO_##NAME == (first) && TARVO_##NAME##_COUNT == (count), name);
TARVO_REGISTER_LIST(CHECK_REG)

#define CHECK_FIELD(NAME, word, field, shift, width)                                           \
    _Static_assert(TARVO_##NAME##_SHIFT == (shift) && TARVO_##NAME##_WIDTH == (width) &&       \
                       TARVO_##NAME##_MASK == ((((1u << (width)) - 1u) << (shift)) & 0xFFFFu), \
                   word " " field);
TARVO_FIELD_LIST(CHECK_FIELD)

#define CHECK_PROM(NAME, name, offset, bytes) \
    _Static_assert(TARVO_##NAME == (offset) && TARVO_##NAME##_BYTES == (bytes), name);
TARVO_PROM_LIST(CHECK_PROM)

struct span {
    const char* name;
    /* Counted in registers for one table and in bytes for the other. */
    unsigned first;
    unsigned count;
};

#define REG_ROW(NAME, name, first, count) {name, first, count},
static const struct span registers[] = {TARVO_REGISTER_LIST(REG_ROW)};
#define PROM_ROW(NAME, name, offset, bytes) {name, offset, bytes},
static const struct span prom[] = {TARVO_PROM_LIST(PROM_ROW)};

/* Walks the spans in list order, each having to start where the one before ended, so a gap, an
   overlap or a wrong order fails at the first bad entry: after first 0 and count 2, the next must
   start at 2. Returns 1 when the last one also ends at total. */
static int covers(const struct span* s, unsigned n, unsigned total, const char* what) {
    unsigned next = 0;
    for (unsigned i = 0; i < n; ++i) {
        if (s[i].first != next) {
            printf("%s %s starts at %u, not %u\n", what, s[i].name, s[i].first, next);
            return 0;
        }
        next += s[i].count;
    }
    if (next != total) {
        printf("the %s end at %u, not %u\n", what, next, total);
        return 0;
    }
    return 1;
}

int main(void) {
    /* & rather than && runs both checks, so that a failure in the registers doesn't hide one in
       the PROM. */
    int ok = covers(registers, sizeof registers / sizeof registers[0], TARVO_EGRESS_REGISTERS,
                    "registers") &
             covers(prom, sizeof prom / sizeof prom[0], TARVO_PROM_BYTES, "PROM bytes");
    /* The reserved bits of a word and its fields' masks are apart and fill the word. */
    struct word {
        const char* type;
        unsigned reserved;
        /* Starts at 0 and gathers the masks in the loop below. */
        unsigned fields;
    } words[] = {
#define WORD_ROW(NAME, type) {type, TARVO_##NAME##_RESERVED, 0u},
        TARVO_WORD_LIST(WORD_ROW)};
    const unsigned nwords = sizeof words / sizeof words[0];
    struct field {
        const char* word;
        unsigned mask;
    } fields[] = {
#define FIELD_ROW(NAME, word, field, shift, width) {word, TARVO_##NAME##_MASK},
        TARVO_FIELD_LIST(FIELD_ROW)};
    for (unsigned f = 0; f < sizeof fields / sizeof fields[0]; ++f) {
        for (unsigned w = 0; w < nwords; ++w) {
            if (strcmp(words[w].type, fields[f].word) == 0) {
                /* Tested before the mask is added; afterwards each field would overlap itself. */
                if (words[w].fields & fields[f].mask) {
                    printf("fields of %s overlap\n", words[w].type);
                    ok = 0;
                }
                words[w].fields |= fields[f].mask;
            }
        }
    }
    for (unsigned w = 0; w < nwords; ++w) {
        /* No bit left out and none in both: fields 0x00FF need reserved bits 0xFF00. */
        if ((words[w].fields | words[w].reserved) != 0xFFFFu ||
            (words[w].fields & words[w].reserved) != 0u) {
            printf("%s: fields 0x%04X and reserved bits 0x%04X do not split the word\n",
                   words[w].type, words[w].fields, words[w].reserved);
            ok = 0;
        }
    }
    printf("%u registers, %u words, %u PROM fields\n",
           (unsigned)(sizeof registers / sizeof registers[0]), nwords,
           (unsigned)(sizeof prom / sizeof prom[0]));
    /* The exit status carries the result; the messages above only say where it failed. */
    return ok ? 0 : 1;
}
