main() {
  DPSUB_ALL = 1;
}
