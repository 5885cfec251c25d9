// The board's registers, words and fields, each written once as an X-macro list.
#pragma once

// Every list below is expanded by the word types (tarvo.hxx) and by the descriptors that the
// decoder, the simulator and check read (BoardDescription.hxx). A field entry is
// X(WORD, name, lo, width, "meaning"): Width bits from bit lo, bit 0 least significant; bits
// that no entry covers are reserved.

// egress_ctl_t, register 15.
#define TARVO_EGRESS_CTL_FIELDS(X, W)                                                      \
    X(W, mep_static_destination, 0, 1, "MEP packets go to the static destination address") \
    X(W, mep_no_tfc, 1, 1, "MEP triggers generated on the board, not from TFC")            \
    X(W, tfc_throttle_0, 2, 1, "TFC throttle 0 enabled")                                   \
    X(W, tfc_throttle_1, 3, 1, "TFC throttle 1 enabled")                                   \
    X(W, tfc_throttle_0_polarity, 4, 1, "polarity of TFC throttle 0, from the PROM")       \
    X(W, tfc_throttle_1_polarity, 5, 1, "polarity of TFC throttle 1, from the PROM")       \
    X(W, tfc_decoder_reset_b, 6, 1, "TTC decoder reset, active low; a run bit")            \
    X(W, gbe_poll_enable, 7, 1, "GBE TPA polling enabled; a run bit")                      \
    X(W, gbe_port, 8, 2, "static GBE port number")                                         \
    X(W, gbe_static_port, 10, 1, "static GBE port mode enabled")

// egress_ctl2_t, register 19.
#define TARVO_EGRESS_CTL2_FIELDS(X, W)                                     \
    X(W, fast_fe_enable, 0, 1, "front ends enabled when they leave reset") \
    X(W, kesh_alice, 4, 1, "the board runs in ALICE mode")

// egress_cmd_t, register 20: each pair of bits switches one bit of register 19.
#define TARVO_EGRESS_CMD_FIELDS(X, W)                                      \
    X(W, fast_fe_enable_off, 0, 1, "clears fast_fe_enable of register 19") \
    X(W, fast_fe_enable_on, 1, 1, "sets fast_fe_enable of register 19")    \
    X(W, alice_off, 8, 1, "clears kesh_alice of register 19")              \
    X(W, alice_on, 9, 1, "sets kesh_alice of register 19")

// resets_t, register 21.
#define TARVO_RESETS_FIELDS(X, W)                                           \
    X(W, ingress_status_rd, 0, 1, "reset of the ingress status read side")  \
    X(W, ingress_status_wr, 1, 1, "reset of the ingress status write side") \
    X(W, l1, 2, 1, "reset of the L1 logic")                                 \
    X(W, dcms, 3, 1, "reset of the clock managers (DCMs)")

// ingress_ctl_t, register 24.
#define TARVO_INGRESS_CTL_FIELDS(X, W)                                                 \
    X(W, inhibit, 0, 4, "bit i inhibits ingress unit i")                               \
    X(W, cfg_mbx_wrrst, 4, 1, "resets the write side of the target's mailbox")         \
    X(W, cfg_mbx_rdrst, 5, 1, "resets the read side of the target's mailbox")          \
    X(W, cfg_xfer, 6, 1, "transfers the target's mailbox words to the unit")           \
    X(W, cfg_broadcast, 7, 1, "the mailbox addresses all units instead of the target") \
    X(W, cfg_target, 8, 2, "the ingress unit that the mailbox addresses")

// channel_ctl_t, a mailbox word: the control word of one ingress channel.
#define TARVO_CHANNEL_CTL_FIELDS(X, W)                                   \
    X(W, inhb, 0, 1, "the channel takes no data")                        \
    X(W, mode, 1, 1, "the channel runs in ALICE mode")                   \
    X(W, zs, 2, 1, "zero suppression")                                   \
    X(W, suppress_empty, 3, 1, "headers of empty events are suppressed") \
    X(W, emulator_inhb, 4, 1, "the channel's emulator is inhibited")     \
    X(W, emulator_mode, 5, 1, "the emulator runs in ALICE mode")         \
    X(W, emulator_enable, 7, 1, "the emulator sends events")             \
    X(W, mask_mode, 8, 1, "mask mode: clear for NAND, set for any other mode")

// cmd_t, a mailbox word that opens a command; its data words follow it.
#define TARVO_CMD_FIELDS(X, W)                                         \
    X(W, type, 0, 10, "command type: 0 channel control, 1 pixel mask") \
    X(W, channel, 12, 4, "the channel addressed; 15 addresses all of them")

// bits_t, a mailbox data word of a pixel-mask command.
#define TARVO_BITS_FIELDS(X, W)                        \
    X(W, pattern, 0, 4, "mask pattern of the address") \
    X(W, address, 4, 11, "pixel address")              \
    X(W, terminator, 15, 1, "ends the command's list of masks")

// prom_id_t, the PROM word at byte offset 2.
#define TARVO_PROM_ID_FIELDS(X, W)         \
    X(W, revision, 0, 4, "board revision") \
    X(W, systemId, 4, 12, "system identifier")

// The 16-bit words: W(type, fields, place, "meaning"). Place says where the word travels:
// Register (one of the egress block), Mailbox (through register 31) or Prom.
#define TARVO_WORDS(W)                                                                 \
    W(egress_ctl_t, TARVO_EGRESS_CTL_FIELDS, Register, "egress control word")          \
    W(egress_ctl2_t, TARVO_EGRESS_CTL2_FIELDS, Register, "second egress control word") \
    W(egress_cmd_t, TARVO_EGRESS_CMD_FIELDS, Register, "egress command word")          \
    W(resets_t, TARVO_RESETS_FIELDS, Register, "reset word")                           \
    W(ingress_ctl_t, TARVO_INGRESS_CTL_FIELDS, Register, "ingress control word")       \
    W(channel_ctl_t, TARVO_CHANNEL_CTL_FIELDS, Mailbox, "control word of one channel") \
    W(cmd_t, TARVO_CMD_FIELDS, Mailbox, "mailbox command word")                        \
    W(bits_t, TARVO_BITS_FIELDS, Mailbox, "pixel-mask data word")                      \
    W(prom_id_t, TARVO_PROM_ID_FIELDS, Prom, "PROM word of revision and system identifier")

// The egress register block, in register order: R(name, first, count, kind, word, "meaning").
// name is the field of l1map_t; the registers first to first + count - 1 hold it. kind says how
// a value is read: MacAddress, IpAddress, Number, HexNumber (a number whose bits matter too),
// Number32 (32 bits over two registers, low half first), Word (fields of `word`), Reserved or
// Mailbox. word is `none` for every kind but Word.
#define TARVO_REGISTERS(R)                                                    \
    R(macdst, 0, 3, MacAddress, none, "destination MAC address")              \
    R(macsrc, 3, 3, MacAddress, none, "source MAC address")                   \
    R(ipdst, 6, 2, IpAddress, none, "destination IP address")                 \
    R(ipsrc, 8, 2, IpAddress, none, "source IP address")                      \
    R(ip_protocol, 10, 1, Number, none, "IP protocol number")                 \
    R(unused3, 11, 1, Reserved, none, "reserved register")                    \
    R(ip_ttl, 12, 1, Number, none, "IP time-to-live")                         \
    R(unused4, 13, 1, Reserved, none, "reserved register")                    \
    R(unused5, 14, 1, Reserved, none, "reserved register")                    \
    R(egress_ctl, 15, 1, Word, egress_ctl_t, "egress control word")           \
    R(partition, 16, 2, Number32, none, "partition word")                     \
    R(mep_event_count, 18, 1, Number, none, "number of events per MEP")       \
    R(egress_ctl2, 19, 1, Word, egress_ctl2_t, "second egress control word")  \
    R(cmd, 20, 1, Word, egress_cmd_t, "egress command word")                  \
    R(resets, 21, 1, Word, resets_t, "reset word")                            \
    R(tfc_latency, 22, 1, Number, none, "TFC latency")                        \
    R(l1_id, 23, 1, Number, none, "board identifier")                         \
    R(ingress_ctl, 24, 1, Word, ingress_ctl_t, "ingress control word")        \
    R(unused2, 25, 4, Reserved, none, "reserved registers")                   \
    R(mep_max_fragment, 29, 1, HexNumber, none, "MEP maximum fragment value") \
    R(mep_hwm, 30, 1, Number, none, "MEP high-water mark")                    \
    R(ingress_mbx, 31, 1, Mailbox, none, "ingress mailbox: words for the selected unit")

// The PROM contents: P(name, offset, bytes, copiedTo, "meaning"). copiedTo is the register
// field that the reset sequence fills from it, or `none`.
#define TARVO_PROM(P)                                                          \
    P(serialNumber, 0, 2, none, "board serial number")                         \
    P(id, 2, 2, none, "revision and system identifier (prom_id_t)")            \
    P(rich, 4, 1, none, "RICH number")                                         \
    P(logicalId, 5, 1, l1_id, "logical board identifier")                      \
    P(reserved, 6, 2, none, "reserved bytes")                                  \
    P(macdst, 8, 6, macdst, "destination MAC address")                         \
    P(macsrc, 14, 6, macsrc, "source MAC address")                             \
    P(ipdst, 20, 4, ipdst, "destination IP address")                           \
    P(ipsrc, 24, 4, ipsrc, "source IP address")                                \
    P(mep_max_fragment, 28, 2, mep_max_fragment, "MEP maximum fragment value") \
    P(ip_ttl, 30, 1, ip_ttl, "IP time-to-live")                                \
    P(ip_protocol, 31, 1, ip_protocol, "IP protocol number")                   \
    P(mep_hwm, 32, 2, mep_hwm, "MEP high-water mark")                          \
    P(tfc_latency, 34, 1, tfc_latency, "TFC latency")                          \
    P(throttle, 35, 1, egress_ctl, "bit 0 and bit 1: polarities of TFC throttles 0 and 1")
