main() {
  uint dp;
  int el;
  if (dpGetId("System1:Tarvo01.Ingress", dp, el))
    DebugN(dpGetName(dp, el), dpGetName(dp, el + 1), dpExists("Tarvo01.Ingress"));
  mapping m;
  for (int i = 1; i <= 20; i++)
    m[i] = i * i;
  for (int i = 20; i >= 1; i -= 3)
    mappingRemove(m, mappingGetKey(m, i % mappinglen(m) + 1));
  DebugN(m, mappingKeys(m));
  dyn_dyn_ulong t;
  uint u = 2;
  t[u][u] = 18446744073709551615UL;
  DebugN(t[u], makeDynInt(1, 2)[u]);
}
