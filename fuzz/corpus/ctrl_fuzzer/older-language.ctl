void work(string dpe, int v) { DebugN(dpe, v); }
main() {
  mapping m = makeMapping("a", 1);
  m["b"] = makeDynInt(2, 3);
  string s;
  sprintf(s, "%ld|%5.2f|%s", 7, 2.5, m["a"]);
  dpConnect("work", "D.A");
  dpSet("D.A:_original.._value", 9);
  delay(1, 5);
  time t = getCurrentTime();
  errClass e = makeError("", PRIO_SEVERE, ERR_PARAM, 5, s);
  dyn_string d = strsplit("a,b,", ",");
  dynInsertAt(d, makeDynString("x", "y"), 1);
  DebugTN(m, mappingKeys(m), formatTime("%H:%M", t), getErrorText(e), dpSubStr("D.A", DPSUB_ALL),
          strreplace(s, "|", "-"), patternMatch("*a*", d), dynSort(d), (uint)-1);
}
