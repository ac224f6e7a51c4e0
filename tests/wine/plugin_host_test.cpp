// A Windows stand-in for FileMaker's loading of a plug-in, run under Wine: it
// loads the plug-in file with LoadLibraryW, sends messages through the
// exported FMExternCallProc with a real call block, and checks the paths that
// need no Java VM: get-string answers, the log files, every way the Java
// runtime can be missing, and the refused init with its one error box, whose
// text a window hook reads and closes.
//
//   plugin_host_test.exe <plug-in file> <fake runtime folder> <scratch folder>
//
// Each case runs in a fresh process of this program (the plug-in keeps its
// metadata, init marker and error-box flag per process), started with
// "--case <name>" and the same arguments.
#include "fm_plugin.h"
#include "win32_text.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

// ---- texts ----
using platform::win32::narrow;
using platform::win32::wide;

// Each char16_t unit is widened to one wchar_t, which is 16 bits on Windows, and the result is
// then narrowed with the shared helper.
std::string narrow16(const std::u16string &text) {
  return narrow(std::wstring(text.begin(), text.end()));
}

// A file that cannot be opened reads as empty, so a missing log fails the message checks and
// prints nothing under "it holds". The path is widened so that non-ASCII folders open.
std::string readFile(const std::string &path) {
  std::string bytes;
  FILE *in = _wfopen(wide(path).c_str(), L"rb");
  if (in == nullptr) return bytes;
  char buffer[4096];
  size_t read = 0;
  while ((read = std::fread(buffer, 1, sizeof buffer, in)) > 0) bytes.append(buffer, read);
  std::fclose(in);
  return bytes;
}

// A file that cannot be opened is silently left unwritten.
void writeFile(const std::string &path, const std::string &bytes) {
  FILE *out = _wfopen(wide(path).c_str(), L"wb");
  if (out == nullptr) return;
  std::fwrite(bytes.data(), 1, bytes.size(), out);
  std::fclose(out);
}

// The messages of a log: each CR LF line without its "(C++ <time>) " prefix.
std::vector<std::string> logMessages(const std::string &text) {
  std::vector<std::string> messages;
  size_t start = 0;
  while (start < text.size()) {
    // A last line without CR LF is still taken whole: "a\r\nb" gives "a" and "b".
    size_t end = text.find("\r\n", start);
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    start = end == std::string::npos ? text.size() : end + 2;
    // The prefix is cut only when the line starts with "(C++ ", and everything up to the first ")
    // " goes. For example, "(C++ t) INIT - x" gives "INIT - x".
    if (line.rfind("(C++ ", 0) == 0) {
      size_t close = line.find(") ");
      line = close == std::string::npos ? line : line.substr(close + 2);
    }
    messages.push_back(line);
  }
  return messages;
}

// ---- the error box, read by a window hook ----
std::vector<std::string> g_boxes;

// Called for each child of the box by EnumChildWindows. Only non-empty Static controls add text,
// so the buttons' captions stay out. Each control's text is read up to 2047 units.
BOOL CALLBACK collectText(HWND child, LPARAM found) {
  wchar_t className[32] = {};
  GetClassNameW(child, className, 32);
  wchar_t text[2048] = {};
  GetWindowTextW(child, text, 2048);
  if (_wcsicmp(className, L"Static") == 0 && text[0] != L'\0') {
    *reinterpret_cast<std::wstring *>(found) += text;
  }
  return TRUE;
}

// A CBT hook sees each window on this thread as it activates; the dialog class #32770 is the
// message box. Its text is recorded and IDOK is posted to it. Without that post the modal box
// would wait for a click, and init would never return.
LRESULT CALLBACK boxHook(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE) {
    HWND window = reinterpret_cast<HWND>(wParam);
    wchar_t className[32] = {};
    GetClassNameW(window, className, 32);
    if (std::wcscmp(className, L"#32770") == 0) { // a dialog: the message box
      std::wstring text;
      EnumChildWindows(window, collectText, reinterpret_cast<LPARAM>(&text));
      g_boxes.push_back(narrow(text));
      PostMessageW(window, WM_COMMAND, IDOK, 0);
    }
  }
  // Passes the event on, so other hooks still see it.
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// ---- one case ----
struct Setup {
  // The plug-in DLL loaded with LoadLibraryW.
  std::string plugin;
  std::string runtimes; // folder of the fake runtime DLLs
  std::string scratch;  // this case's own folder
};

// One case's handle on the loaded plug-in and its call blocks. Failures are counted rather than
// stopping the case, so a single run reports every mismatch it finds.
class Case {
public:
  explicit Case(Setup setup) : setup_(std::move(setup)) {}

  const Setup &setup() const { return setup_; }
  int failures() const { return failures_; }

  // Reports go to standard error, which runTable passes through from the case process while
  // discarding standard output.
  void expect(bool condition, const std::string &what) {
    if (!condition) {
      ++failures_;
      std::fprintf(stderr, "  expected: %s\n", what.c_str());
    }
  }
  void expectEqual(const std::string &actual, const std::string &expected, const std::string &what) {
    expect(actual == expected, what + " is \"" + expected + "\", got \"" + actual + "\"");
  }
  // A log holds a message (a line without its time prefix) exactly so.
  void expectMessage(const std::string &logPath, const std::string &message) {
    // A message must match a whole line exactly, after its time prefix is cut. On a miss, the
    // report includes the full log.
    for (const std::string &line : logMessages(readFile(logPath))) {
      if (line == message) return;
    }
    expect(false, logPath + " holds the line \"" + message + "\"\n--- it holds:\n" + readFile(logPath) + "---");
  }

  // Looks up the undecorated export. The cast goes through void * because GetProcAddress returns a
  // generic function pointer.
  bool load() {
    module_ = LoadLibraryW(wide(setup_.plugin).c_str());
    if (module_ == nullptr) {
      expect(false, "the plug-in loads (LoadLibraryW error " + std::to_string(GetLastError()) + ")");
      return false;
    }
    entry_ = reinterpret_cast<FMExternCallProcPtr>(
        reinterpret_cast<void *>(GetProcAddress(module_, "FMExternCallProc")));
    expect(entry_ != nullptr, "the plug-in exports FMExternCallProc undecorated");
    return entry_ != nullptr;
  }

  // Every call block carries API version 57 and unusedId -1. The instance id is the module handle
  // unless passInstanceId has set another value.
  FMCallBlock block(uint8_t message) const {
    FMCallBlock block{};
    block.apiVersion = 57;
    block.unusedId = -1;
    block.entryPoint = entry_;
    block.message = message;
    block.instanceID = instanceId_ ? *instanceId_ : reinterpret_cast<intptr_t>(module_);
    return block;
  }
  // The instance id FileMaker passes from now on, instead of the module handle.
  void passInstanceId(intptr_t id) { instanceId_ = id; }

  // param1 carries the application type and param2 the version text, which lives in static storage
  // so it outlives the call. The hook is installed on this thread only for the duration of the
  // call, so any box shown during init is read and closed.
  intptr_t init(uint8_t applicationType) {
    static const char16_t kVersion[] = u"ProAdvanced 19.0.1";
    FMCallBlock call = block(kFMXT_Init);
    call.param1 = applicationType;
    call.param2 = reinterpret_cast<uintptr_t>(kVersion);
    HHOOK hook = SetWindowsHookExW(WH_CBT, boxHook, nullptr, GetCurrentThreadId());
    expect(hook != nullptr, "the window hook is installed");
    entry_(&call);
    if (hook != nullptr) UnhookWindowsHookEx(hook);
    return call.result;
  }

  // The answer up to its zero; `untouched` marks a buffer the plug-in did not write.
  std::u16string getString(uint8_t id, uint32_t capacity, bool *untouched = nullptr) {
    // One more unit than the capacity, filled with '#'. The last unit is always zero, so the read
    // below stops even when the plug-in writes nothing. For example, with capacity 8 the plug-in
    // can fit 7 units and its zero.
    std::vector<char16_t> buffer(capacity + 1, u'#');
    buffer[capacity] = 0;
    FMCallBlock call = block(kFMXT_GetString);
    call.param1 = id;
    call.param3 = capacity;
    // The buffer's address travels in the result field, and its capacity in param3.
    call.result = reinterpret_cast<intptr_t>(buffer.data());
    entry_(&call);
    if (untouched != nullptr) {
      *untouched = std::all_of(buffer.begin(), buffer.end() - 1, [](char16_t unit) { return unit == u'#'; });
    }
    // Reads up to the first zero. An untouched 16-unit buffer reads as 16 '#'.
    return std::u16string(buffer.data());
  }

  // The boxes live in a global because the hook is a free function with no Case to write to.
  const std::vector<std::string> &boxes() const { return g_boxes; }

private:
  Setup setup_;
  HMODULE module_ = nullptr;
  FMExternCallProcPtr entry_ = nullptr;
  // When unset, block() sends the module handle as the instance id.
  std::optional<intptr_t> instanceId_;
  int failures_ = 0;
};

// ---- environment and registry set-up ----
void setEnv(const char *name, const std::string &value) { SetEnvironmentVariableW(wide(name).c_str(), wide(value).c_str()); }
void unsetEnv(const char *name) { SetEnvironmentVariableW(wide(name).c_str(), nullptr); }
// 32768 units is the largest an environment value can be. A missing value gives 0, and a value
// that does not fit gives the needed size, which is ≥ 32768; both return an empty string.
std::string getEnv(const char *name) {
  wchar_t buffer[32768] = {};
  DWORD units = GetEnvironmentVariableW(wide(name).c_str(), buffer, 32768);
  return units > 0 && units < 32768 ? narrow(std::wstring(buffer, units)) : std::string();
}

// The Java runtime key that registerRuntime fills and that registryError breaks in different ways.
const wchar_t kRuntimeKey[] = L"Software\\JavaSoft\\Java Runtime Environment";

// Every key a Java installer of the vendor table writes.
void clearRuntimeKey() {
  // Deletes each key tree under HKEY_LOCAL_MACHINE. The registry is shared by every case process,
  // so a key left behind would change later cases.
  for (const wchar_t *key : {L"Software\\JavaSoft", L"Software\\Eclipse Adoptium", L"Software\\Microsoft\\JDK",
                             L"Software\\Azul Systems", L"Software\\Amazon Corretto", L"Software\\BellSoft"}) {
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, key);
  }
}

// The size is in bytes and includes the terminating zero: (n + 1) × 2 for n units.
void setRegistryText(const std::wstring &key, const wchar_t *name, const std::string &value) {
  HKEY handle = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &handle, nullptr) == ERROR_SUCCESS) {
    std::wstring text = wide(value);
    RegSetValueExW(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE *>(text.c_str()),
                   static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(handle);
  }
}

// Writes a REG_DWORD. registryError uses this to store CurrentVersion as a number rather than
// text.
void setRegistryNumber(const std::wstring &key, const wchar_t *name, DWORD value) {
  HKEY handle = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &handle, nullptr) == ERROR_SUCCESS) {
    RegSetValueExW(handle, name, 0, REG_DWORD, reinterpret_cast<const BYTE *>(&value), sizeof value);
    RegCloseKey(handle);
  }
}

// A runtime registered as version "17" with the given values; an empty text leaves a value out.
void registerRuntime(const std::string &javaHome, const std::string &runtimeLib) {
  // Clears first, so keys from an earlier case or an earlier call cannot add a second runtime.
  clearRuntimeKey();
  setRegistryText(kRuntimeKey, L"CurrentVersion", "17");
  const std::wstring version = std::wstring(kRuntimeKey) + L"\\17";
  if (!javaHome.empty()) setRegistryText(version, L"JavaHome", javaHome);
  if (!runtimeLib.empty()) setRegistryText(version, L"RuntimeLib", runtimeLib);
  // When both values are left out, an unrelated value keeps the version subkey in existence.
  if (javaHome.empty() && runtimeLib.empty()) setRegistryText(version, L"Unrelated", "x");
}

// The user's folders point into the case's scratch folder.
void desktopEnvironment(const Setup &setup) {
  // The profile and temp folders are created here because the plug-in's log and Twtemp.log are
  // expected inside them.
  CreateDirectoryW(wide(setup.scratch + "\\profile").c_str(), nullptr);
  CreateDirectoryW(wide(setup.scratch + "\\temp").c_str(), nullptr);
  setEnv("USERNAME", "tester");
  setEnv("USERPROFILE", setup.scratch + "\\profile");
  setEnv("TEMP", setup.scratch + "\\temp");
  unsetEnv("FMS_HOME");
  // Cleared so the case starts without this variable set.
  unsetEnv("com.kivro.didinit");
}

// For example, type "FMPro" gives the log file TwPlugins_FMPro.log in the profile's maker folder.
std::string desktopLog(const Setup &setup, const char *type) {
  return setup.scratch + "\\profile\\Ternwick\\TwPlugins_" + type + ".log";
}

// The text ends in "(error ", so every check appends a number and ")".
const std::string kRuntimeText =
    "Ternwick plugins require Java 17 or later, which is not installed on this computer. "
    "Looked in JAVA_HOME, the registry keys of Oracle (JavaSoft), Eclipse Adoptium, Microsoft, Azul Zulu, "
    "Amazon Corretto and BellSoft Liberica, and their folders in Program Files. "
    "Download it from https://www.java.com/download/ and install it, or set JAVA_HOME to the folder of "
    "Java 17 or later (error ";

// ---- the cases ----
void getStringAnswers(Case &c) {
  desktopEnvironment(c.setup());
  if (!c.load()) return;
  // The labels give the numeric ids of the string kinds: 128 for the name, 129 for the
  // configuration text, 131 for the options.
  c.expectEqual(narrow16(c.getString(kFMXT_NameStr, 256)), "Ternwick Quillet", "get-string 128");
  c.expectEqual(narrow16(c.getString(kFMXT_AppConfigStr, 256)),
                "Manipulate and compare text, read and write documents (1.31)", "get-string 129");
  c.expectEqual(narrow16(c.getString(kFMXT_OptionsStr, 256)), "QLLT1YnYnYn", "get-string 131");
  bool untouched = false;
  // Id 132 has no answer, and the plug-in must leave the buffer as it was.
  c.getString(132, 16, &untouched);
  c.expect(untouched, "get-string 132 leaves the buffer untouched");
  // Capacity 8 includes the terminating zero, so the name arrives cut to 7 units.
  c.expectEqual(narrow16(c.getString(kFMXT_NameStr, 8)), "Ternwic", "get-string 128 into 8 units");
  // Before init the metadata line goes to miscellaneous.log, and the
  // temporary log records where.
  const std::string misc = c.setup().scratch + "\\profile\\Ternwick\\miscellaneous.log";
  c.expectMessage(misc, "Finished reading metadata; (Ternwick Quillet) (QLLT1YnYnYn) "
                        "(Manipulate and compare text, read and write documents) (1.31)");
  const std::string temp = c.setup().scratch + "\\temp\\Twtemp.log";
  c.expectMessage(temp, "Writing to log file at " + misc);
}

// A FileMaker that leaves the instance id unset, or passes one that names no
// module: the plug-in finds its own file from the address of its code.
void getStringWithoutInstanceId(Case &c, intptr_t id) {
  desktopEnvironment(c.setup());
  if (!c.load()) return;
  // Set after load, so every later call block carries this id in place of the module handle.
  c.passInstanceId(id);
  c.expectEqual(narrow16(c.getString(kFMXT_NameStr, 256)), "Ternwick Quillet", "get-string 128");
  c.expectEqual(narrow16(c.getString(kFMXT_OptionsStr, 256)), "QLLT1YnYnYn", "get-string 131");
}

void desktopLogPath(Case &c) {
  desktopEnvironment(c.setup());
  clearRuntimeKey();
  CreateDirectoryW(wide(c.setup().scratch + "\\profile\\Ternwick").c_str(), nullptr);
  // A line from an earlier process, which must be gone after the first init starts the log afresh.
  writeFile(desktopLog(c.setup(), "FMPro"), "a line from an earlier process\r\n");
  if (!c.load()) return;
  c.expect(c.init(kFMXT_Pro) == kDoNotEnable, "init answers -2 without a runtime");
  const std::string text = readFile(desktopLog(c.setup(), "FMPro"));
  c.expect(text.find("earlier process") == std::string::npos, "the first init starts the log afresh");
  c.expectMessage(desktopLog(c.setup(), "FMPro"), "INIT - Creating new log file");
  // Starts false for an empty log, so an empty log fails. Each '\n' must then follow a '\r'.
  bool crLf = !text.empty();
  for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) {
    crLf = crLf && at > 0 && text[at - 1] == '\r';
  }
  c.expect(crLf, "every line ends in CR LF (text mode)");
  c.expectMessage(c.setup().scratch + "\\temp\\Twtemp.log", "Writing to log file at " + desktopLog(c.setup(), "FMPro"));
}

void serverLogPath(Case &c) {
  // Without USERNAME and with FMS_HOME set, the log is expected under FMS_HOME's Logs folder. TEMP
  // is the scratch folder itself, so Twtemp.log lands there.
  unsetEnv("USERNAME");
  unsetEnv("com.kivro.didinit");
  setEnv("FMS_HOME", c.setup().scratch + "\\server");
  CreateDirectoryW(wide(c.setup().scratch + "\\server").c_str(), nullptr);
  setEnv("TEMP", c.setup().scratch);
  clearRuntimeKey();
  if (!c.load()) return;
  c.expect(c.init(kFMXT_Server) == kDoNotEnable, "init answers -2 without a runtime");
  const std::string log = c.setup().scratch + "\\server\\Logs\\TwPlugins_Server.log";
  c.expectMessage(log, "INIT - Creating new log file");
  // The server application type must not show the error box.
  c.expect(c.boxes().empty(), "a headless application type shows no error box");
  c.expectMessage(c.setup().scratch + "\\Twtemp.log",
                  "Writing to log file at " + log);
}

// Init with the runtime registered as `prepare` leaves it; the log holds the
// runtime text with `logged` and the one box the text with error 1.
void refusedInit(Case &c, const std::function<void()> &prepare, int logged) {
  desktopEnvironment(c.setup());
  // The registry is prepared after the desktop environment and before the plug-in loads.
  prepare();
  if (!c.load()) return;
  c.expect(c.init(kFMXT_Pro) == kDoNotEnable, "init answers -2");
  const std::string log = desktopLog(c.setup(), "FMPro");
  // The runtime location logs its own numbered text; the VM creation that
  // follows fails with error 1, which the user sees.
  if (logged != 1) c.expectMessage(log, kRuntimeText + std::to_string(logged) + ")");
  c.expectMessage(log, "Failed to create JVM because of an error: " + kRuntimeText + "1)");
  c.expectMessage(log, "jvmError: " + kRuntimeText + "1)");
  c.expectMessage(log, "Returning kDoNotEnable(-2) and detaching JVM");
  // Exactly one box; its text carries error 1, whatever number the runtime location logged.
  c.expect(c.boxes().size() == 1, "exactly one error box, got " + std::to_string(c.boxes().size()));
  if (!c.boxes().empty()) c.expectEqual(c.boxes()[0], kRuntimeText + "1)", "the error box");
  // Removes the keys this case wrote, because the registry outlives the case process.
  clearRuntimeKey();
}

// The fake runtime DLLs sit side by side in the folder given on the command line.
std::string fakeRuntime(const Case &c, const char *name) { return c.setup().runtimes + "\\" + name; }
// JavaHome is a folder named jre in the case's scratch folder.
std::string javaHome(const Case &c) { return c.setup().scratch + "\\jre"; }

void runtimeAnswersError(Case &c) {
  const std::string runtime = fakeRuntime(c, "fake_runtime_error.dll");
  // Tells the fake runtime where to write the option list it receives.
  setEnv("FAKE_RUNTIME_OPTIONS", c.setup().scratch + "\\options.txt");
  // PATH is set to a known value ending in ';', so its final value can be compared exactly, with
  // no doubled separator.
  setEnv("PATH", "C:\\windows\\system32;");
  refusedInit(c, [&] { registerRuntime(javaHome(c), runtime); }, 1);
  const std::string log = desktopLog(c.setup(), "FMPro");
  c.expectMessage(log, "Found JVM dll at " + runtime);
  // -6 is the fake runtime's answer to the create call.
  c.expectMessage(log, "Error while creating JVM: -6");
  // PATH gains the runtime's bin folder and its library's folder, no second ';'.
  c.expectEqual(getEnv("PATH"), "C:\\windows\\system32;" + javaHome(c) + "\\bin;" + c.setup().runtimes, "PATH");
  const std::string options = readFile(c.setup().scratch + "\\options.txt");
  const std::string lib = javaHome(c) + "\\lib";
  c.expect(options.find("ignoreUnrecognized 0\n") != std::string::npos, "unknown options are not ignored");
  // The options must arrive in this order, one per line. The line with a hook shows that vfprintf
  // was passed with extra info, and the boot class path names the three jars in javaHome's lib
  // folder.
  c.expect(options.find("-Djava.class.path=noclasspath\nvfprintf (with hook)\n-Xbootclasspath/a:" + lib +
                        "\\deploy.jar;" + lib + "\\plugin.jar;" + lib + "\\javaws.jar\n") != std::string::npos,
           "the runtime receives the Windows option list, got:\n" + options);
}

void runtimeWithoutCreate(Case &c) {
  // JavaHome is registered with a trailing backslash. The library loads but exports no create
  // entry, so -1 is logged.
  refusedInit(c, [&] { registerRuntime(javaHome(c) + "\\", fakeRuntime(c, "fake_runtime_without_create.dll")); }, 1);
  c.expectMessage(desktopLog(c.setup(), "FMPro"), "*** SEVERE: Could not locate JNI_CreateJavaVM routine");
  c.expectMessage(desktopLog(c.setup(), "FMPro"), "Error while creating JVM: -1");
}

// Each number builds the registry state that its table label names, and then expects that number
// in the log.
void registryError(Case &c, int error) {
  const std::wstring version = std::wstring(kRuntimeKey) + L"\\17";
  auto prepare = [&] {
    switch (error) {
    case 2: clearRuntimeKey(); break;
    // CurrentVersion is stored as a REG_DWORD instead of text.
    case 3: clearRuntimeKey(); setRegistryNumber(kRuntimeKey, L"CurrentVersion", 17); break;
    case 4: clearRuntimeKey(); setRegistryText(kRuntimeKey, L"CurrentVersion", "17"); break;
    case 5: registerRuntime("", fakeRuntime(c, "fake_runtime_error.dll")); break;
    case 6: registerRuntime(javaHome(c), ""); break;
    // RuntimeLib is a bare file name without a backslash.
    case 7: registerRuntime(javaHome(c), "jvm.dll"); break;
    // The path names a jvm.dll under javaHome that was never created.
    case 8: registerRuntime(javaHome(c), javaHome(c) + "\\bin\\server\\jvm.dll"); break;
    case 9: registerRuntime(javaHome(c), fakeRuntime(c, "fake_runtime_refuses_load.dll")); break;
    }
  };
  // Number 9 is a library that exists but refuses to load. It is logged with the same error 8 as a
  // missing library.
  refusedInit(c, prepare, error == 9 ? 8 : error);
}

// ---- the vendors' layouts ----
#ifdef _WIN64
const char kOwnArch[] = "amd64";
// The architecture that each runtime's release file names. A 64-bit build is amd64, and the
// opposite marks a runtime of the other bitness.
const char kOtherArch[] = "x86";
#else
const char kOwnArch[] = "x86";
const char kOtherArch[] = "amd64";
#endif

// A runtime folder as an installer leaves it: the fake runtime as
// bin\server\jvm.dll and a release file.
void installRuntime(const Case &c, const std::string &home, const std::string &version, const char *arch) {
  // Errors are ignored; the runtime's absence is what the log checks would show.
  std::error_code ignored;
  std::filesystem::create_directories(std::filesystem::path(wide(home + "\\bin\\server")), ignored);
  CopyFileW(wide(fakeRuntime(c, "fake_runtime_error.dll")).c_str(), wide(home + "\\bin\\server\\jvm.dll").c_str(), FALSE);
  // The release file gives JAVA_VERSION and OS_ARCH quoted, with CR LF lines.
  writeFile(home + "\\release", "IMPLEMENTOR=\"Test\"\r\nJAVA_VERSION=\"" + version + "\"\r\nOS_ARCH=\"" + arch + "\"\r\n");
}

struct InstalledRuntime {
  // Relative to the case's scratch folder.
  const char *home;    // under the case's folder; "pf\..." is in its Program Files
  const char *version;
  // When true, the release file names the other architecture.
  bool otherBitness;
  const wchar_t *key;  // the installer's key, or null for a folder alone
  const wchar_t *value;
};

// One layout case: the runtimes it installs and the home expected to be chosen.
struct VendorLayout {
  const char *name;
  std::vector<InstalledRuntime> runtimes;
  const char *chosen; // home of the runtime chosen, or null for none
  bool javaHome;      // JAVA_HOME names the first runtime
};

// ProgramFiles points into the scratch folder, so the folder search sees only the runtimes
// installed here. JAVA_HOME is unset unless the layout asks for it.
void vendorLayout(Case &c, const VendorLayout &layout) {
  const std::string root = c.setup().scratch;
  clearRuntimeKey();
  setEnv("ProgramFiles", root + "\\pf");
  unsetEnv("JAVA_HOME");
  for (const InstalledRuntime &runtime : layout.runtimes) {
    const std::string home = root + "\\" + runtime.home;
    installRuntime(c, home, runtime.version, runtime.otherBitness ? kOtherArch : kOwnArch);
    // A runtime with a key gets its home written under the installer's key and value name. One
    // without a key is found by its folder alone.
    if (runtime.key != nullptr) setRegistryText(runtime.key, runtime.value, home);
  }
  // Written in every layout, whether or not a matching version subkey exists.
  setRegistryText(L"Software\\JavaSoft\\JDK", L"CurrentVersion", "21");
  if (layout.javaHome) setEnv("JAVA_HOME", root + "\\" + layout.runtimes[0].home);
  // Runs after the runtimes are installed and before the plug-in loads.
  desktopEnvironment(c.setup());
  if (c.load()) {
    c.expect(c.init(kFMXT_Pro) == kDoNotEnable, "init answers -2 (the fake runtime refuses to create a VM)");
    const std::string log = desktopLog(c.setup(), "FMPro");
    const std::vector<std::string> lines = logMessages(readFile(log));
    if (layout.chosen != nullptr) {
      const std::string home = root + "\\" + layout.chosen;
      // The chosen runtime's bin\server\jvm.dll must be logged as found. The chosen line names the
      // home with a trailing backslash, followed by " (".
      c.expectMessage(log, "Found JVM dll at " + home + "\\bin\\server\\jvm.dll");
      c.expect(std::any_of(lines.begin(), lines.end(),
                           [&](const std::string &line) { return line.starts_with("Java runtime chosen: " + home + "\\ ("); }),
               "the log names the chosen runtime " + home + ":\n" + readFile(log));
    } else {
      // When no runtime qualifies, the log holds error 2 while the box shows error 1.
      c.expectMessage(log, kRuntimeText + "2)");
      c.expect(c.boxes().size() == 1 && c.boxes()[0] == kRuntimeText + "1)", "the one error box says where it looked");
    }
    // Every installed runtime other than the chosen one needs its own "not chosen" line.
    for (const InstalledRuntime &runtime : layout.runtimes) {
      const std::string home = root + "\\" + runtime.home;
      if (layout.chosen != nullptr && runtime.home == std::string(layout.chosen)) continue;
      c.expect(std::any_of(lines.begin(), lines.end(),
                           [&](const std::string &line) { return line.starts_with("Java runtime not chosen: " + home + "\\ ("); }),
               "the log says why " + home + " was not chosen:\n" + readFile(log));
    }
  }
  clearRuntimeKey();
}

// For example, in "the newest of several vendors" the versions 17.0.2, 25 and 21.0.1 are all of
// this bitness, and 25 is chosen. In "JAVA_HOME over a newer runtime" JAVA_HOME's 17.0.2 wins over
// 21.0.1.
const VendorLayout kVendorLayouts[] = {
    {"Oracle JDK key (Java 9 and later)",
     {{"oracle\\jdk-21", "21.0.2", false, L"Software\\JavaSoft\\JDK\\21", L"JavaHome"}}, "oracle\\jdk-21", false},
    {"Oracle JRE key, a version subkey",
     {{"oracle\\jre-17", "17.0.10", false, L"Software\\JavaSoft\\JRE\\17.0.10", L"JavaHome"}}, "oracle\\jre-17", false},
    {"Eclipse Adoptium key",
     {{"temurin\\jdk-21.0.1.12-hotspot", "21.0.1", false, L"Software\\Eclipse Adoptium\\JDK\\21.0.1.12\\hotspot\\MSI", L"Path"}},
     "temurin\\jdk-21.0.1.12-hotspot", false},
    {"Microsoft key",
     {{"ms\\jdk-17.0.9.8-hotspot", "17.0.9", false, L"Software\\Microsoft\\JDK\\17.0.9.8\\hotspot\\MSI", L"Path"}},
     "ms\\jdk-17.0.9.8-hotspot", false},
    {"Azul Zulu key",
     {{"azul\\zulu-21", "21.0.1", false, L"Software\\Azul Systems\\Zulu\\zulu-21", L"InstallationPath"}}, "azul\\zulu-21", false},
    {"Amazon Corretto key",
     {{"corretto\\jdk17.0.9_8", "17.0.9", false, L"Software\\Amazon Corretto\\JDK\\17.0.9_8", L"Path"}},
     "corretto\\jdk17.0.9_8", false},
    {"BellSoft Liberica key",
     {{"bellsoft\\LibericaJDK-21", "21.0.1", false, L"Software\\BellSoft\\Liberica\\21.0.1", L"InstallationPath"}},
     "bellsoft\\LibericaJDK-21", false},
    {"Eclipse Adoptium folder, no key",
     {{"pf\\Eclipse Adoptium\\jdk-21.0.1.12-hotspot", "21.0.1", false, nullptr, nullptr}},
     "pf\\Eclipse Adoptium\\jdk-21.0.1.12-hotspot", false},
    {"Microsoft folder, no key",
     {{"pf\\Microsoft\\jdk-17.0.9.8-hotspot", "17.0.9", false, nullptr, nullptr}}, "pf\\Microsoft\\jdk-17.0.9.8-hotspot", false},
    {"Zulu folder, no key", {{"pf\\Zulu\\zulu-17", "17.0.9", false, nullptr, nullptr}}, "pf\\Zulu\\zulu-17", false},
    {"Amazon Corretto folder, no key",
     {{"pf\\Amazon Corretto\\jdk21.0.1_12", "21.0.1", false, nullptr, nullptr}}, "pf\\Amazon Corretto\\jdk21.0.1_12", false},
    {"BellSoft folder, no key",
     {{"pf\\BellSoft\\LibericaJDK-17", "17.0.9", false, nullptr, nullptr}}, "pf\\BellSoft\\LibericaJDK-17", false},
    {"Oracle folder, no key", {{"pf\\Java\\jdk-25", "25", false, nullptr, nullptr}}, "pf\\Java\\jdk-25", false},
    {"the newest of several vendors",
     {{"oracle\\jdk-17", "17.0.2", false, L"Software\\JavaSoft\\JDK\\17", L"JavaHome"},
      {"azul\\zulu-25", "25", false, L"Software\\Azul Systems\\Zulu\\zulu-25", L"InstallationPath"},
      {"pf\\Microsoft\\jdk-21.0.1-hotspot", "21.0.1", false, nullptr, nullptr}},
     "azul\\zulu-25", false},
    {"JAVA_HOME over a newer runtime",
     {{"tools\\jdk-17", "17.0.2", false, nullptr, nullptr},
      {"pf\\Eclipse Adoptium\\jdk-21.0.1.12-hotspot", "21.0.1", false, nullptr, nullptr}},
     "tools\\jdk-17", true},
    {"a runtime of the other bitness is never chosen",
     {{"pf\\Java\\jdk-25-other", "25", true, L"Software\\JavaSoft\\JDK\\25", L"JavaHome"},
      {"pf\\Zulu\\zulu-17", "17.0.9", false, nullptr, nullptr}},
     "pf\\Zulu\\zulu-17", false},
    {"only runtimes older than 17 or of the other bitness: the error box",
     {{"oracle\\jdk-11", "11.0.2", false, L"Software\\JavaSoft\\JDK\\11", L"JavaHome"},
      {"pf\\Java\\jdk-21-other", "21.0.1", true, nullptr, nullptr}},
     nullptr, false},
};

void oneBoxPerProcess(Case &c) {
  desktopEnvironment(c.setup());
  clearRuntimeKey();
  if (!c.load()) return;
  c.expect(c.init(kFMXT_Pro) == kDoNotEnable, "the first init answers -2");
  // The second init in the same process finds the log and appends to it, and it must not show a
  // second box.
  c.expect(c.init(kFMXT_Pro) == kDoNotEnable, "the second init answers -2");
  c.expect(c.boxes().size() == 1, "one error box for two refused inits, got " + std::to_string(c.boxes().size()));
  c.expectMessage(desktopLog(c.setup(), "FMPro"), "INIT - Appending to existing log file");
}

// Counts whole messages after their time prefix is cut.
size_t countMessages(const std::string &logPath, const std::string &message) {
  const std::vector<std::string> lines = logMessages(readFile(logPath));
  return static_cast<size_t>(std::count(lines.begin(), lines.end(), message));
}

// An exclusive lock over a whole file, taken as the Java VM's FileChannel.tryLock takes it.
bool lockWholeFile(HANDLE file) {
  // Starts at offset 0, from the zeroed OVERLAPPED. The length is high 0x7FFFFFFF with low
  // 0xFFFFFFFF, the largest positive 64-bit value, so the lock covers any size the file can have.
  // It fails at once instead of waiting.
  OVERLAPPED from{};
  return LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 0xFFFFFFFF, 0x7FFFFFFF, &from);
}

// While the VM runs, the hosted log handler holds the plug-in log open for
// appending and an exclusive lock on the lock file beside it ("<log>.lck");
// the host's lines must still reach the log, through its shared open. (Windows
// enforces a lock on every other handle, so a lock on the log itself would
// lose those lines; Wine does not enforce locks on reads and writes, and the
// hosted tests check that the handler never locks the log.)
void hostedLogLockHeld(Case &c) {
  desktopEnvironment(c.setup());
  clearRuntimeKey();
  if (!c.load()) return;
  // The first init creates the log, which the hosted side then opens.
  c.init(kFMXT_Pro);
  const std::string log = desktopLog(c.setup(), "FMPro");
  // Opened for appending and shared for reading and writing, so the plug-in can still open the log
  // itself.
  HANDLE hostedLog = CreateFileW(wide(log).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  HANDLE lockFile = CreateFileW(wide(log + ".lck").c_str(), GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
  c.expect(hostedLog != INVALID_HANDLE_VALUE && lockFile != INVALID_HANDLE_VALUE, "the hosted side's files open");
  c.expect(lockWholeFile(lockFile), "the lock file is locked");
  DWORD written = 0;
  // 13 bytes is the length of "hosted line\r\n".
  c.expect(WriteFile(hostedLog, "hosted line\r\n", 13, &written, nullptr), "the hosted side appends");
  // Two more inits, each of which appends one "Appending" line while the lock file stays locked.
  c.init(kFMXT_Pro);
  c.init(kFMXT_Pro);
  c.expect(countMessages(log, "hosted line") == 1, "the hosted line is in the log:\n" + readFile(log));
  c.expect(countMessages(log, "INIT - Appending to existing log file") == 2,
           "both of the host's lines arrive while the lock is held:\n" + readFile(log));
  // The lock goes away with the handle that holds it.
  CloseHandle(lockFile);
  CloseHandle(hostedLog);
}

// The maker's folder of the machine-wide application data folder, which the
// registry's "Common AppData" names.
std::string markerFolder() {
  wchar_t appData[MAX_PATH] = {};
  // RegGetValueW takes the buffer size in bytes, not units.
  DWORD bytes = sizeof appData;
  RegGetValueW(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
               L"Common AppData", RRF_RT_REG_SZ, nullptr, appData, &bytes);
  const std::string folder = narrow(appData) + "\\Ternwick";
  CreateDirectoryW(wide(folder).c_str(), nullptr);
  return folder;
}

void headlessMarker(Case &c) {
  // The marker folder is machine-wide and outlives the case process, so the marker is deleted at
  // the end.
  const std::string marker = markerFolder() + "\\headless";
  writeFile(marker, "");
  registerRuntime(javaHome(c), fakeRuntime(c, "fake_runtime_error.dll"));
  desktopEnvironment(c.setup());
  if (c.load()) {
    c.expect(c.init(kFMXT_Pro) == kDoNotEnable, "init answers -2");
    c.expectMessage(desktopLog(c.setup(), "FMPro"), "Forcing headless mode");
    c.expectMessage(desktopLog(c.setup(), "FMPro"), "Enabling headless mode");
    c.expect(c.boxes().empty(), "the headless marker keeps the error box away");
  }
  DeleteFileW(wide(marker).c_str());
  clearRuntimeKey();
}

// The profiler's agent is looked for among the runtime's libraries: without
// it the VM is not asked at all (it would end the process); with it in the
// runtime's bin folder, the VM receives the agent option.
void profilerMarker(Case &c) {
  const std::string marker = markerFolder() + "\\profile";
  writeFile(marker, "");
  const std::string options = c.setup().scratch + "\\options.txt";
  setEnv("FAKE_RUNTIME_OPTIONS", options);
  registerRuntime(javaHome(c), fakeRuntime(c, "fake_runtime_error.dll"));
  desktopEnvironment(c.setup());
  if (c.load()) {
    c.expect(c.init(kFMXT_Pro) == kDoNotEnable, "init answers -2 without the agent");
    c.expectMessage(desktopLog(c.setup(), "FMPro"), "Profiler agent yjpagent not found in " + javaHome(c) + "\\lib");
    // The fake runtime writes the options file only when its create entry is called, so a missing
    // file reads as empty.
    c.expect(readFile(options).empty(), "the VM is not asked for without the agent");

    // The agent library is placed in the runtime's bin folder, and a second init in the same
    // process then finds it.
    std::filesystem::create_directories(std::filesystem::path(wide(javaHome(c) + "\\bin")));
    writeFile(javaHome(c) + "\\bin\\yjpagent.dll", "");
    c.expect(c.init(kFMXT_Pro) == kDoNotEnable, "init answers -2 with the agent (the fake VM refuses)");
    c.expect(readFile(options).find("\n-agentlib:yjpagent\n") != std::string::npos,
             "the VM receives the agent option, got:\n" + readFile(options));
  }
  DeleteFileW(wide(marker).c_str());
  clearRuntimeKey();
}

struct NamedCase {
  const char *name;
  std::function<void(Case &)> run;
};

// Built once, in a fixed order: the named cases first, then one case per vendor layout. A case's
// number on the command line indexes this table, so parent and child processes must build the same
// table.
const std::vector<NamedCase> &cases() {
  static const std::vector<NamedCase> table = [] {
    std::vector<NamedCase> all = {
      {"get-string answers from the manifest", getStringAnswers},
      {"get-string with instance id 0", [](Case &c) { getStringWithoutInstanceId(c, 0); }},
      {"get-string with an id that names no module", [](Case &c) { getStringWithoutInstanceId(c, 0x10); }},
      {"USERPROFILE log, started afresh", desktopLogPath},
      {"FMS_HOME log without USERNAME, TEMP log", serverLogPath},
      {"registry error 2: no runtime key", [](Case &c) { registryError(c, 2); }},
      {"registry error 3: CurrentVersion a number", [](Case &c) { registryError(c, 3); }},
      {"registry error 4: no subkey of that version", [](Case &c) { registryError(c, 4); }},
      {"registry error 5: no JavaHome", [](Case &c) { registryError(c, 5); }},
      {"registry error 6: no RuntimeLib", [](Case &c) { registryError(c, 6); }},
      {"registry error 7: RuntimeLib without a backslash", [](Case &c) { registryError(c, 7); }},
      {"registry error 8: runtime library missing", [](Case &c) { registryError(c, 8); }},
      {"registry error 8: runtime library fails to load", [](Case &c) { registryError(c, 9); }},
      {"runtime without JNI_CreateJavaVM", runtimeWithoutCreate},
      {"runtime answers an error", runtimeAnswersError},
      {"one error box per process", oneBoxPerProcess},
      {"host's log lines while the hosted log is locked", hostedLogLockHeld},
      {"headless marker file", headlessMarker},
      {"profiler marker, without and with its agent", profilerMarker},
  };
    for (const VendorLayout &layout : kVendorLayouts) {
      // Captures a reference to an element of the static table, which lives as long as the
      // program.
      all.push_back({layout.name, [&layout](Case &c) { vendorLayout(c, layout); }});
    }
    return all;
  }();
  return table;
}

// Runs one case in this process; its number selects it.
int runCase(size_t index, const Setup &setup) {
  // The exit code tells runTable the result, so both streams are flushed before returning.
  Case c(setup);
  cases()[index].run(c);
  std::fflush(stdout);
  std::fflush(stderr);
  return c.failures() == 0 ? 0 : 1;
}

// Runs every case in a fresh process of this program and reports the table.
int runTable(const std::vector<std::wstring> &arguments, const Setup &setup) {
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  // The NUL handle is inheritable, so a child started with inherited handles can use it as
  // standard output.
  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE quiet = CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_WRITE, &inherited, OPEN_EXISTING, 0, nullptr);
  int failed = 0;
  for (size_t i = 0; i < cases().size(); ++i) {
    // Each case starts from an empty folder, whatever an earlier run left.
    std::string scratch = setup.scratch + "\\case" + std::to_string(i);
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(wide(scratch)), ignored);
    std::filesystem::create_directories(std::filesystem::path(wide(scratch)), ignored);
    // The command line is the case number followed by the plug-in, the runtime folder and this
    // case's scratch folder, each quoted.
    std::wstring command = L"\"" + std::wstring(self) + L"\" --case " + std::to_wstring(i) + L" \"" +
                           arguments[1] + L"\" \"" + arguments[2] + L"\" \"" + wide(scratch) + L"\"";
    // The plug-in copies every log line to standard output; the table keeps
    // only the cases' own reports on standard error.
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = quiet;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    // Stays 99 when CreateProcessW fails, so the case counts as failed.
    DWORD exitCode = 99;
    // The name is padded to 52 columns, so "ok" or "FAILED" lines up.
    std::printf("%-52s ", cases()[i].name);
    std::fflush(stdout);
    if (CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
      WaitForSingleObject(process.hProcess, INFINITE);
      GetExitCodeProcess(process.hProcess, &exitCode);
      CloseHandle(process.hThread);
      CloseHandle(process.hProcess);
    }
    std::printf("%s\n", exitCode == 0 ? "ok" : ("FAILED (exit " + std::to_string(exitCode) + ")").c_str());
    std::fflush(stdout);
    failed += exitCode == 0 ? 0 : 1;
  }
  CloseHandle(quiet);
  std::printf("%d of %zu cases failed\n", failed, cases().size());
  return failed == 0 ? 0 : 1;
}

} // namespace

int wmain(int argc, wchar_t **argv) {
  std::vector<std::wstring> arguments(argv, argv + argc);
  // A single case has six arguments: program, --case, number, plug-in, runtime folder and scratch.
  // Erasing "--case" and the number leaves the same four as a table run.
  bool single = arguments.size() == 6 && arguments[1] == L"--case";
  if (single) arguments.erase(arguments.begin() + 1, arguments.begin() + 3);
  if (arguments.size() != 4) {
    std::fprintf(stderr, "usage: plugin_host_test <plug-in file> <fake runtime folder> <scratch folder>\n");
    return 2;
  }
  Setup setup{narrow(arguments[1]), narrow(arguments[2]), narrow(arguments[3])};
  if (single) {
    // Read from argv because `arguments` no longer holds the number.
    size_t index = static_cast<size_t>(_wtoi(argv[2]));
    // An index past the table ends with 2, the same code as a usage error.
    return index < cases().size() ? runCase(index, setup) : 2;
  }
  std::error_code ignored;
  // The top scratch folder is created before runTable makes each case's folder inside it.
  std::filesystem::create_directories(std::filesystem::path(arguments[3]), ignored);
  return runTable(arguments, setup);
}
