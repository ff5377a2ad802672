// Returns a constant and includes nothing, so needs no Qt.
int logic() {
    return 1;
}
