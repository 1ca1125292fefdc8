// A library for the loader tests: one exported C function with a known answer.
extern "C" __attribute__((visibility("default"))) int quillonTestAnswer() {
    return 42;
}
