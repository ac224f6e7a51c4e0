// The operating-system seam of the native host. Everything the host needs of
// the operating system goes through here; platform_posix.cpp and
// platform_win32.cpp implement it. Texts are UTF-8 on this side of the seam.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// Separator between folders of a path, and between entries of PATH.
extern const char kPathSeparator;
extern const char kPathListSeparator;
// Where FileMaker Server is installed when FMS_HOME does not say (ends with a separator).
extern const char *const kDefaultServerHome;
// The temporary folder when TEMP is not set.
extern const char *const kDefaultTempFolder;
// The system-wide extension folder of Java 8 and older runtimes (ends with a list separator).
extern const char *const kJavaSystemExtensions;

// ---- environment ----
std::optional<std::string> getEnv(const char *name);
void setEnv(const char *name, const std::string &value);

// ---- registry (HKEY_LOCAL_MACHINE) ----
class RegistryKey {
public:
  virtual ~RegistryKey() = default;
  // A subkey of this key, or null when it cannot be opened.
  virtual std::unique_ptr<RegistryKey> openSubKey(const std::string &name) const = 0;
  // A string value (plain or expandable, taken unexpanded) stored with its
  // terminator in at most 260 UTF-16 units; anything else is unreadable.
  virtual std::optional<std::string> readString(const std::string &name) const = 0;
  // Names of this key's direct subkeys, in the registry's order.
  virtual std::vector<std::string> subKeyNames() const = 0;
};
std::unique_ptr<RegistryKey> openMachineKey(const std::string &path);

// ---- dynamic libraries ----
using LibraryHandle = void *;
LibraryHandle loadLibrary(const std::string &path);
void freeLibrary(LibraryHandle library);
void *findSymbol(LibraryHandle library, const char *name);
// An entry of FileMaker's support library, already loaded into the process,
// or null when this FileMaker's library lacks it.
void *findFileMakerSymbol(const char *name);

// Whether a VM agent library of that name can be loaded, from the runtime's
// lib folder or the system's library path (the VM ends the process otherwise).
bool agentLibraryAvailable(const std::string &name, const std::string &libDirectory);

// Full path of the module whose handle FileMaker passes as the instance id;
// when the id is 0 or names no loaded module, of the module holding our code.
std::optional<std::string> modulePath(intptr_t instanceID);

// ---- user interface ----
// A modal message box with no owner, no caption and one OK button.
void messageBox(const std::string &text);
// The window in front of all others, or 0.
intptr_t foregroundWindow();
// The debugger's output channel.
void debugOutput(const std::string &text);

// ---- files and time ----
bool fileExists(const std::string &path); // a file or a folder
void createDirectory(const std::string &path); // one level; failure ignored
// Names of the folders directly inside `path` (no "." or ".."), sorted; empty
// when it cannot be read.
std::vector<std::string> listFolders(const std::string &path);
// The path with every link resolved, or the path itself when it cannot be.
std::string resolveLinks(const std::string &path);
// Opens for appending in text mode, shared for reading and writing by others.
FILE *openAppendShared(const std::string &path);
bool removeFile(const std::string &path);
// Current local time in ctime form without the trailing line break.
std::string localTimeText();
// Whether a C stream has a usable file descriptor (a console or a file).
bool streamHasDescriptor(FILE *stream);

// ---- threads ----
// Makes `atEnd` run on the calling thread when that thread ends; asking again
// on the same thread changes nothing. One callback for the whole process.
void runAtThreadEnd(void (*atEnd)());

// ---- machine ----
// Bytes of physical memory, or 0 when the system does not say.
uint64_t physicalMemoryBytes();

} // namespace platform
