/* A library that stands where an Oracle client would but has none of its functions: the shell
   must take it for a real client (it lacks the emulator's control interface), and the module
   must refuse it when it fills its function table. */
int dbsh_fake_client_marker(void) {
    return 42;
}
