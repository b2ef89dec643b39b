// List files: one numbered .tkw file per line, read by the archive converter
// and by the library's sound index.
//
//   12 voice.tkw        number, one separator character, the file name
//   ; a comment         skipped, as are empty lines; both still count as lines
//
// The number is decimal, after optional white space and a plus sign; sound
// numbers are 0 to 4294967295, so a negative number, a line without a
// number and a number beyond 32 bits are refused, each with its reason.
// Lines end in LF or CR LF; a UTF-8 byte-order mark at the start of the file
// is skipped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Why a line cannot be used, before its file is looked for.
enum class TkrListProblem {
  None,
  TooLong,    // more than kMaxLineLength characters
  NulByte,    // a NUL byte in the line
  NoNumber,   // the line does not start with a number
  Negative,   // a number below 0
  OutOfRange, // a number beyond 4294967295
  TooMany,    // an entry past kMaxEntries
};

struct TkrListEntry {
  std::uint32_t number = 0;
  std::int32_t line = 0;  // 1-based, counting every line of the file
  std::string name;       // as written
  std::string path;       // the file it names, once resolved
  bool malformed = false; // the line has a problem (below)
  TkrListProblem problem = TkrListProblem::None;
};

class TkrListFile {
public:
  static constexpr std::size_t kMaxLineLength = 254; // without the line ending
  // An archive's count field is 16 bits. Entries past this many are not
  // kept: the first of them stays, marked malformed, so that its line is
  // named, and the rest are only counted.
  static constexpr std::size_t kMaxEntries = 65535;

  // The entries of a list text, in line order; `entryCount`, when given,
  // receives the number of entries the text holds (kept or not).
  static std::vector<TkrListEntry> Parse(std::string_view text, std::size_t* entryCount = nullptr);

  // Reads and parses a list file; false when it cannot be read. The file is
  // read block by block and each line is kept only up to its longest valid
  // length, so memory stays bounded whatever the file's size.
  static bool Load(const char* path, std::vector<TkrListEntry>& entries, std::size_t* entryCount = nullptr);

  // The folder names are resolved against: the list's own folder, or the
  // current directory for a list path without one.
  static std::string Directory(const char* listPath);

  // Finds each entry's file, in line order: the name as written when such a
  // file exists, else the name in `directory`. The first malformed line or
  // name found in neither place throws PC_BadFormat with its line.
  static void Resolve(std::vector<TkrListEntry>& entries, const std::string& directory);

  // True when a file (not a folder) of that name exists.
  static bool FileExists(const std::string& path);
};
