// Shown widgets make Qt load fontconfig, which keeps its configuration for
// the life of the process and never frees it (Qt does not call FcFini). The
// sanitizer build would report that as a leak of every dialog test, so it is
// suppressed for this test program. (The file name is what the test folder
// collects; it holds no test.)

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
