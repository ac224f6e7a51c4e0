/* A stand-in for a Java runtime's VM library, for the paths that need no VM
 * (no Windows Java runtime is available to the tests). Built in three forms:
 *   FAKE_RUNTIME_REFUSES_LOAD   the library fails to load (its start-up says no)
 *   FAKE_RUNTIME_WITHOUT_CREATE no JNI_CreateJavaVM entry
 *   (neither)                   no VM runs, and creating one answers JNI_EINVAL (-6)
 * With FAKE_RUNTIME_OPTIONS set, the creation writes the options it was given
 * to that file, one a line, so a test sees exactly what the VM would get. */
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>

typedef struct {
  char *optionString;
  void *extraInfo;
} FakeOption;

typedef struct {
  int version;
  int nOptions;
  FakeOption *options;
  unsigned char ignoreUnrecognized;
} FakeInitArgs;

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  (void)instance;
  (void)reserved;
#if defined(FAKE_RUNTIME_REFUSES_LOAD)
  return reason == DLL_PROCESS_ATTACH ? FALSE : TRUE;
#else
  (void)reason;
  return TRUE;
#endif
}

__declspec(dllexport) int __stdcall JNI_GetCreatedJavaVMs(void **vms, int capacity, int *count) {
  (void)vms;
  (void)capacity;
  *count = 0;
  return 0;
}

#if !defined(FAKE_RUNTIME_WITHOUT_CREATE)
__declspec(dllexport) int __stdcall JNI_CreateJavaVM(void **vm, void **env, void *arguments) {
  *vm = NULL;
  *env = NULL;
  const FakeInitArgs *init = (const FakeInitArgs *)arguments;
  wchar_t path[1024];
  DWORD units = GetEnvironmentVariableW(L"FAKE_RUNTIME_OPTIONS", path, 1024);
  if (units > 0 && units < 1024) {
    FILE *out = _wfopen(path, L"wb");
    if (out != NULL) {
      fprintf(out, "version %x ignoreUnrecognized %d\n", (unsigned)init->version, init->ignoreUnrecognized);
      for (int i = 0; i < init->nOptions; ++i) {
        fprintf(out, "%s%s\n", init->options[i].optionString,
                init->options[i].extraInfo != NULL ? " (with hook)" : "");
      }
      fclose(out);
    }
  }
  return -6;
}
#endif
