// board-mapping.ctl: the GBE port of each board kept in a mapping from its short name.
main() {
  dyn_string boards;
  dpGet("System1:Boards.List", boards);
  mapping ports;
  for (int i = 1; i <= dynlen(boards); i++) {
    int port;
    dpGet("System1:" + boards[i] + ".Egress.Settings.GbeStaticPortNumber", port);
    ports[boards[i]] = port;
  }
  DebugN(mappinglen(ports), mappingHasKey(ports, "Tarvo02"), mappingHasKey(ports, "Tarvo09"));
  for (int i = 1; i <= mappinglen(ports); i++)
    DebugN(mappingGetKey(ports, i), mappingGetValue(ports, i));
  mapping modes = makeMapping("Tarvo01", "ALICE", "Tarvo02", "NAND");
  mappingRemove(modes, "Tarvo01");
  DebugN(mappinglen(modes), modes["Tarvo02"]);
}
