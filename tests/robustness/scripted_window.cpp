// The scripted window layer of the job logic tests, built into this test program as well, so
// that batch runs, saves and settings can be driven against the real file system.
#include "jobs/fake_window_layer.cpp"
