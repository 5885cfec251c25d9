// register-words.ctl: control words built from named bits in hex, octal and unsigned
// constants, and the start sequence they give.
const uint RUN_BITS = 0x3U;
const int GBE_PORT_SHIFT = 010;   // octal 8
const int POLL = 0x40;

int controlWord(int port, bool poll) {
  int w = 0x0120;
  w = w & ~(3 << GBE_PORT_SHIFT) | (port << GBE_PORT_SHIFT);
  if (poll)
    w |= POLL;
  return w;
}

main() {
  for (int port = 0; port < 3; port++) {
    int w = controlWord(port, port != 1);
    DebugN("port", port, "word", w, oxTarvoExt_makeStartSequence(w));
  }
  DebugN("line", __LINE__, "run bits", RUN_BITS, 0777, 0xFFL);
}
