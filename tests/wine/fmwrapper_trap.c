/* FileMaker's support library, as far as the Wine tests need it: the DLL
 * exists so that the plug-in loads, and every FM_* entry it exports lands
 * here. The paths under test (get-string, logs, runtime location, refused
 * init) make no call into FileMaker's library, so one that does is a fault:
 * the process ends with a report instead of running on with made-up values. */
#include <stdio.h>
#include <stdlib.h>

__declspec(dllexport) void fmwrapper_entry_called(void) {
  fputs("FAIL: the plug-in called an FM_* entry of FileMaker's library on a path that must not\n",
        stderr);
  fflush(stderr);
  _exit(70);
}
