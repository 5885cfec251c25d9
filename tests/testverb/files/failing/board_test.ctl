// Tests that fail, each in its own way, and one that passes between them.
void testEqual() {
  assertEqual(1 + 1, 3, "sum");
  assertEqual(makeDynString("a"), makeDynString("a", "b"));
  DebugN("after the failed assertions", makeDynInt(7));
}

void testPasses() {
  assertTrue(TRUE);
}

void testStops() {
  dyn_int list;
  int x = list[2];
}

void testSequence() {
  assertSequence(oxTarvoExt_makeStartSequence(0), "01 00 00 00 01 00", "start");
}

void testTruth() {
  assertTrue(0, "zero");
  assertFalse(makeDynInt(1));
}
