int g = 1;
void inc(int &x) { x++; }
int main() {
  dyn_dyn_anytype t; t[2][3] = dpId("D.A"); dyn_int d = makeDynInt(1, 2);
  dynAppend(d, 3); dynInsertAt(d, 0, 1); dynRemove(d, 2); inc(d[1]);
  string s = sprintf("%d %s %5.2f", 1, "a", 2.5) + strtoupper("x");
  switch (dynlen(d)) { case 3: DebugN(s, strsplit(s, " "), substr(s, 1, 2), strpos(s, "a")); break; default: break; }
  for (int i = 0; i < 3; i++) { if (i == 1) continue; DebugTN(i, (float)i / 2, ~i, i << 2); delay(0, 5); }
  int a; dpGet("D.A", a); dpSet("D.A", a + 1);
  oxTarvoExt_unpackIngressStatus("System1:Tarvo01.Ingress.Status");
  DebugN(oxTarvoExt_makeStartSequence(291), getLastError(), getTypeName(t), dynContains(d, 3));
  while (TRUE) { g *= 3; }
  return 0;
}
