void testBroken() {
  int x = ;
}
