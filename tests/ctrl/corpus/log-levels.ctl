// log-levels.ctl: a logging library with a default level; warnings for boards that run hot.
#uses "log"

main() {
  dyn_string boards = boardList();
  for (int i = 1; i <= dynlen(boards); i++) {
    float t;
    dpGet(boards[i] + ".Ingress.Temperature", t);
    if (t > 50)
      note(boards[i], "temperature " + t, "WARN");
    else
      note(boards[i], "temperature " + t);
  }
  DebugN(warnings, "warning(s)");
}
