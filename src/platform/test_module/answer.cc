// A module for the tests of embedded_module.h: one entry point with a known answer.
extern "C" __attribute__((visibility("default"))) int tw_test_module_answer() { return 42; }
