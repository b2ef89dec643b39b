/*
 * Maps the platform file layer onto Win32 calls, with each NativeHandle being a Win32 HANDLE cast
 * back and forth. Failures leave their code in the thread's last-error value, which lastError
 * returns and errorText, isDiskFull, isInUse and isNameTaken interpret. Where the system gives no
 * code of its own, as for an invalid handle, a non-disk file or a simulated full volume, the code
 * sets one itself so callers read errors one way.
 */
#include "platform/Files.h"

#include <windows.h>

namespace plat {
namespace {

HANDLE toHandle(NativeHandle file) { return reinterpret_cast<HANDLE>(file); }

} // namespace

// Read-only opening of an existing file is the default. CreateReadWrite replaces any existing
// file, OpenReadWrite needs one to exist, and CreateNew fails with a name-taken code when the name
// exists. Others may only read while the handle is open.
NativeHandle openFile(const char* path, FileMode mode) {
  DWORD access = GENERIC_READ;
  DWORD disposition = OPEN_EXISTING;
  if (mode == FileMode::CreateReadWrite) {
    access = GENERIC_READ | GENERIC_WRITE;
    disposition = CREATE_ALWAYS;
  } else if (mode == FileMode::OpenReadWrite) {
    access = GENERIC_READ | GENERIC_WRITE;
  } else if (mode == FileMode::CreateNew) {
    access = GENERIC_READ | GENERIC_WRITE;
    disposition = CREATE_NEW;
  }
  HANDLE handle = CreateFileA(path, access, FILE_SHARE_READ, nullptr, disposition,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return kInvalidHandle;
  // Existing files are read as data only: a console, device or pipe is not one.
  if (mode != FileMode::CreateReadWrite && mode != FileMode::CreateNew && GetFileType(handle) != FILE_TYPE_DISK) {
    CloseHandle(handle);
    // Set after CloseHandle, so that call cannot overwrite the code lastError reports.
    SetLastError(ERROR_BAD_FILE_TYPE);
    return kInvalidHandle;
  }
  return reinterpret_cast<NativeHandle>(handle);
}

bool readFile(NativeHandle file, void* buffer, std::uint32_t count, std::uint32_t* got) {
  DWORD read = 0;
  // An invalid handle never reaches ReadFile, so got reports 0 and the code is set by hand.
  const BOOL ok = file != kInvalidHandle && ReadFile(toHandle(file), buffer, count, &read, nullptr);
  if (file == kInvalidHandle) SetLastError(ERROR_INVALID_HANDLE);
  if (got) *got = read;
  return ok != FALSE;
}

bool writeFile(NativeHandle file, const void* buffer, std::uint32_t count, std::uint32_t* written) {
  DWORD done = 0;
  // For an invalid handle, allowed equals count, so the ordinary path below reports
  // ERROR_INVALID_HANDLE. For example, count 100 with allowed 40 writes 40 bytes, reports them in
  // written, and still returns false.
  const std::uint32_t allowed = file != kInvalidHandle ? detail::takeFreeSpace(count) : count;
  if (allowed < count) {
    // A simulated full volume: take what fits, then fail as the system does.
    if (allowed > 0) WriteFile(toHandle(file), buffer, allowed, &done, nullptr);
    if (written) *written = done;
    SetLastError(ERROR_DISK_FULL);
    return false;
  }
  const BOOL ok = file != kInvalidHandle && WriteFile(toHandle(file), buffer, count, &done, nullptr);
  if (file == kInvalidHandle) SetLastError(ERROR_INVALID_HANDLE);
  if (written) *written = done;
  return ok != FALSE;
}

// Returns the new absolute position, or -1. Any origin other than Begin or Current counts from the
// end.
std::int64_t seekFile(NativeHandle file, std::int64_t offset, SeekOrigin origin) {
  if (file == kInvalidHandle) return -1;
  LARGE_INTEGER distance;
  distance.QuadPart = offset;
  LARGE_INTEGER position;
  const DWORD method = origin == SeekOrigin::Begin     ? FILE_BEGIN
                       : origin == SeekOrigin::Current ? FILE_CURRENT
                                                       : FILE_END;
  if (!SetFilePointerEx(toHandle(file), distance, &position, method)) return -1;
  return position.QuadPart;
}

std::int64_t fileSize(NativeHandle file) {
  LARGE_INTEGER size;
  if (file == kInvalidHandle || !GetFileSizeEx(toHandle(file), &size)) return -1;
  return size.QuadPart;
}

bool closeFile(NativeHandle file) {
  if (file == kInvalidHandle) return true;
  return CloseHandle(toHandle(file)) != FALSE;
}

int lastError() { return static_cast<int>(GetLastError()); }

std::string errorText(int error) {
  char text[512] = {};
  // On failure length is 0, and the fallback below names the number, e.g. "error 5".
  const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                      static_cast<DWORD>(error), 0, text, sizeof text, nullptr);
  std::string message(text, length);
  // Strips the trailing period and line break the system appends, so the text can sit inside a
  // sentence.
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == '.'))
    message.pop_back();
  return message.empty() ? "error " + std::to_string(error) : message;
}

bool isDiskFull(int error) { return error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL; }

bool isInUse(int error) { return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION; }
bool isNameTaken(int error) { return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS; }

// Only the first match of the path is reported, and the search is closed before returning.
FindResult findFile(const char* path, FindEntry* entry) {
  WIN32_FIND_DATAA data;
  HANDLE search = FindFirstFileA(path, &data);
  if (search == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND) return FindResult::FileNotFound;
    if (error == ERROR_PATH_NOT_FOUND) return FindResult::PathNotFound;
    return FindResult::OtherError;
  }
  if (entry) {
    entry->name = data.cFileName;
    entry->isDirectory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    entry->isSpecial = (data.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) != 0;
  }
  FindClose(search);
  return FindResult::Found;
}

bool listDirectory(const char* folder, std::vector<FindEntry>& entries) {
  const std::string pattern = std::string(folder) + "\\*.*";
  WIN32_FIND_DATAA data;
  HANDLE search = FindFirstFileA(pattern.c_str(), &data);
  // A folder with no matches counts as listed. Found entries are appended to whatever entries
  // already holds, with "." and ".." left out.
  if (search == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
  do {
    const std::string name = data.cFileName;
    if (name == "." || name == "..") continue;
    entries.push_back({name, (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0,
                       (data.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) != 0});
  } while (FindNextFileA(search, &data));
  FindClose(search);
  return true;
}

bool isDirectory(const char* path) {
  const DWORD attributes = GetFileAttributesA(path);
  // The invalid value has every bit set, including the directory bit, so it must be ruled out
  // first.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

namespace {

// The volume and index that name a file, whatever path leads to it; folders
// are opened too (backup semantics). Nothing is locked: others may go on.
bool fileIdentity(const char* path, BY_HANDLE_FILE_INFORMATION& info) {
  HANDLE handle = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  const BOOL ok = GetFileInformationByHandle(handle, &info);
  CloseHandle(handle);
  return ok != FALSE;
}

} // namespace

// The "\\?\" form takes 32767 characters; every name is at most 255.
PathLimits pathLimits() { return {32767 - 1, 255, true}; }

// Two paths name the same file when volume serial and file index agree, whatever names or links
// lead there. If either cannot be opened, the result is false.
bool sameFile(const char* first, const char* second) {
  BY_HANDLE_FILE_INFORMATION a{};
  BY_HANDLE_FILE_INFORMATION b{};
  return fileIdentity(first, a) && fileIdentity(second, b) && a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
         a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
}

bool folderId(const char* path, FolderId& id) {
  // A junction or folder link is opened through to its target.
  BY_HANDLE_FILE_INFORMATION info{};
  if (!fileIdentity(path, info) || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return false;
  id.volume = info.dwVolumeSerialNumber;
  // High 1 and low 2 give index 0x100000002.
  id.index = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
  return true;
}

bool fullPathName(const char* path, std::string& out) {
  // Asked with no buffer, the call returns the size including the terminator. Filled, it returns
  // the length without it.
  const DWORD needed = GetFullPathNameA(path, 0, nullptr, nullptr);
  if (needed == 0) return false;
  std::string buffer(needed + 1, '\0');
  const DWORD length = GetFullPathNameA(path, needed + 1, buffer.data(), nullptr);
  // A result longer than first measured is refused, and out is left untouched on every failure.
  if (length == 0 || length > needed) return false;
  buffer.resize(length);
  out = buffer;
  return true;
}

std::string currentDirectory() {
  char buffer[MAX_PATH * 4];
  const DWORD length = GetCurrentDirectoryA(sizeof buffer, buffer);
  // When the buffer is too small the call returns the size it needs, which is at least the
  // buffer's, so that case falls back to ".".
  if (length == 0 || length >= sizeof buffer) return ".";
  return std::string(buffer, length);
}

bool changeDirectory(const char* path) { return SetCurrentDirectoryA(path) != FALSE; }
bool removeFile(const char* path) { return DeleteFileA(path) != FALSE; }
// An existing file under the target name is replaced.
bool renameFile(const char* from, const char* to) { return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING) != FALSE; }
bool makeDirectory(const char* path) { return CreateDirectoryA(path, nullptr) != FALSE; }
bool removeDirectory(const char* path) { return RemoveDirectoryA(path) != FALSE; }

bool hasFreeSpace(const char* path) {
  DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, totalClusters = 0;
  // True only when the query succeeds and at least one cluster is free.
  return GetDiskFreeSpaceA(path, &sectorsPerCluster, &bytesPerSector, &freeClusters, &totalClusters) &&
         freeClusters > 0;
}

// Judged by the system's ANSI code page.
bool isLeadByte(unsigned char byte) { return IsDBCSLeadByte(byte) != FALSE; }

} // namespace plat
