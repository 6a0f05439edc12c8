#pragma once
#include <istream>
#include <string>

// A thin writer over minizip: one archive and one open entry at a time. Entries are deflated
// at zlib's default level and stamped with the local time, without extra fields or comments.
// Every call reports whether all of minizip's work so far succeeded, so a caller can tell a whole
// archive from a torn one.
class ZipArchiveWriter {
public:
  ZipArchiveWriter() = default;
  // Closes what is open.
  ~ZipArchiveWriter() { Close(); }
  ZipArchiveWriter(const ZipArchiveWriter&) = delete;
  ZipArchiveWriter& operator=(const ZipArchiveWriter&) = delete;

  // Closes any open entry and archive, then makes a new archive at the path (append: adds to
  // an existing zip). True when an archive is open.
  bool Open(const std::string& path, bool append);
  // Closes an open entry and opens a new one named without leading "\" or "/". False without an
  // archive.
  bool BeginEntry(const std::string& name);
  // Copies the stream into the open entry in pieces of 2048 bytes until it ends; false when there
  // is no entry or a write failed (the copy stops there).
  bool WriteFromStream(std::istream& in);
  // Closes the entry and the archive; false when either close failed or an earlier write did.
  bool Close();

private:
  void* archive_ = nullptr;  // minizip's zipFile
  bool entryOpen_ = false;
  bool failed_ = false;
};

class PresetDatabase;
// Copies the preset file, read inside one read transaction, into a new zip at the path with one
// entry named like the file. The zip is written beside the path and renamed over it at the end,
// so an old zip is replaced only by a whole one. "File saved", or "Error saving file" for a path
// of 4 characters or fewer, an unreadable preset file or any failed write.
std::string ExportPresetFile(const PresetDatabase& database, const std::string& zipPath);
