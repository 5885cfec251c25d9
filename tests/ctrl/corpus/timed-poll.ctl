// timed-poll.ctl: poll a board every 30 seconds on the clock that delay moves, and stamp the
// lines with the time.
main() {
  time start = getCurrentTime();
  for (int i = 1; i <= 3; i++) {
    delay(30);
    time now = getCurrentTime();
    DebugN(formatTime("%H:%M:%S", now), period(now) - period(start));
  }
}
