// A library for the loader tests that calls a function no library defines: it links (a shared
// library may leave symbols open) but cannot load when every symbol must resolve at load time.
extern "C" int quillonFunctionDefinedNowhere();

extern "C" __attribute__((visibility("default"))) int quillonCallsNowhere() {
    return quillonFunctionDefinedNowhere();
}
