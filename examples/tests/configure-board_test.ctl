// configure-board_test.ctl: tests of the functions that configure-board.ctl builds a board's
// sequences with (libs/boardTables.ctl), each test on the store of configure-board_test.json.
// Run them with
//   tarvo test examples/tests --lib-path examples

#uses "boardTables"

void testSettingsTableTakesTheKeysTheStoreHas() {
  dyn_dyn_anytype tab = settingsTable(".Egress.Settings.", egressKeys());
  assertEqual(dynlen(tab), 4, "the title row and the three egress settings of the store");
  assertEqual(tab[2][2], "4", "a number goes as its decimal text");
  assertEqual(tab[2][3], makeDynString("%hu"));
  assertEqual(tab[3][2], "TRUE FALSE");
  assertEqual(tab[3][3], makeDynString("%s %s"), "one %s for each word of a text");
}

void testEnableTableCountsTheEnabledChannels() {
  int enabled = 0;
  dyn_dyn_anytype tab = enableTable(enabled);
  assertEqual(dynlen(tab), 4, "the title row and the three enable datapoints");
  assertEqual(enabled, 2);
  assertFalse(tab[4][2], "channel 3_0 is off");
}

void testMaskTableHasARowForEachList() {
  int texts = 0;
  dyn_dyn_anytype tab = maskTable(texts);
  assertEqual(dynlen(tab), 3, "the title row and the two lists");
  assertEqual(texts, 3);
  assertEqual(tab[3][2], makeDynString("1 4 0x10 0x3", "1 4 7ff f"));
}

void testHexOf() {
  assertEqual(hexOf(oxTarvoExt_makeStartSequence(0)), "01 00 0F 00 C0 00");
  assertEqual(hexOf(makeDynChar()), "");
}

void testWellFormedChecksTheRecordCount() {
  assertTrue(wellFormed("start", oxTarvoExt_makeStartSequence(0), 1));
  assertFalse(wellFormed("start", oxTarvoExt_makeStartSequence(0), 2), "one record, not two");
}

void testResetSequence() {
  dyn_char prom;
  dpGet(BOARD + ".Egress.Prom", prom);
  dyn_char reset = oxTarvoExt_makeResetSequence(settingsTable(".Egress.Settings.", egressKeys()),
                                                prom);
  assertSequence(reset,
                 "20 00 "
                 "00 00 00 11 01 00 22 33 02 00 44 55 03 00 00 66 04 00 77 88 "
                 "05 00 99 AA 06 00 0A 01 07 00 02 03 08 00 0A 01 09 00 02 04 "
                 "0A 00 F2 00 0B 00 00 00 0C 00 40 00 0D 00 00 00 0E 00 00 00 "
                 "0F 00 18 02 10 00 00 00 11 00 00 00 12 00 04 00 13 00 00 00 "
                 "14 00 00 00 15 00 00 00 16 00 10 00 17 00 07 00 18 00 00 00 "
                 "19 00 00 00 1A 00 00 00 1B 00 00 00 1C 00 00 00 1D 00 28 23 "
                 "1E 00 20 01 1F 00 00 00",
                 "the PROM's addresses, the event count 4 and GBE port 2");
}

void testConfigureSequence() {
  int enabled = 0, texts = 0;
  string mode;
  dpGet(BOARD + ".Ingress.Mode", mode);
  dyn_char configure = oxTarvoExt_makeConfigureSequence(
      settingsTable(".Ingress.Settings.", channelKeys()), enableTable(enabled),
      maskTable(texts), mode);
  assertTrue(wellFormed("configure", configure, 29 + 2 * enabled + 3 * texts));
  assertSequence(configure,
                 "2A 00 "
                 "18 00 0C 00 18 00 3C 00 18 00 0C 00 1F 00 00 F0 1F 00 23 01 "
                 "1F 00 00 00 1F 00 22 01 1F 00 01 00 1F 00 A5 01 1F 00 00 80 "
                 "18 00 4C 00 18 00 0C 00 18 00 0C 01 18 00 3C 01 18 00 0C 01 "
                 "1F 00 00 F0 1F 00 23 01 1F 00 00 40 1F 00 22 01 1F 00 01 40 "
                 "1F 00 03 01 1F 00 00 80 1F 00 01 40 1F 00 FF 7F 1F 00 00 80 "
                 "18 00 4C 01 18 00 0C 01 18 00 0C 02 18 00 3C 02 18 00 0C 02 "
                 "1F 00 00 F0 1F 00 23 01 18 00 4C 02 18 00 0C 02 18 00 0C 03 "
                 "18 00 3C 03 18 00 0C 03 1F 00 00 F0 1F 00 23 01 18 00 4C 03 "
                 "18 00 0C 03 14 00 00 02",
                 "two channels in ALICE mode, three pixel masks");
}
