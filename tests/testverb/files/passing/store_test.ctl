// Tests that pass: each starts from store_test.json, whatever the one before it wrote.
int calls = 0;

void testReadsTheStore() {
  int count;
  dpGet("Tarvo01.Egress.Settings.MepEventCount", count);
  assertEqual(count, 4, "the event count of store_test.json");
  dpSet("Tarvo01.Egress.Settings.MepEventCount", 9);
  calls++;
}

void testStartsAfresh() {
  int count;
  dpGet("Tarvo01.Egress.Settings.MepEventCount", count);
  assertEqual(count, 4, "the value of the file, not the one the test before set");
  assertEqual(calls, 0, "file-level variables start again");
}

void testTruth() {
  assertTrue(1 < 2);
  assertFalse("FALSE");
  assertEqual(makeDynInt(1, 2), makeDynInt(1, 2));
  assertSequence(oxTarvoExt_makeStartSequence(0), "01 00 0F 00 C0 00");
}

// Not a test: its name does not begin with test.
void helper() {
  assertTrue(FALSE);
}
