// status-request.ctl: ask for the ingress status of every board; the answers arrive after
// each request (on standard error), the temperatures are read here.
#uses "board"

main() {
  dyn_string boards = boardList();
  float hottest = 0;
  string which;
  for (int i = 1; i <= dynlen(boards); i++) {
    oxTarvoExt_unpackIngressStatus(boards[i] + ".Ingress.Status");
    float t;
    dpGet(boards[i] + ".Ingress.Temperature", t);
    if (t > hottest) {
      hottest = t;
      which = shortName(boards[i]);
    }
  }
  DebugN("hottest", which, hottest);
}
