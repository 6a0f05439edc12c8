/*
 * Implements the minizip-backed writer and the preset export. A writer is driven as Open, then
 * BeginEntry, then WriteFromStream, then Close. failed_ gathers every minizip failure from those
 * calls and is cleared only by Open, so Close reports on the whole sequence. ExportPresetFile
 * copies a snapshot of the database into memory, writes it into a ".part" zip, and renames that
 * over the target only when every step succeeded.
 */
#include "products/braid/ZipArchiveWriter.h"

#include <cstdio>
#include <ctime>
#include <sstream>

#include <minizip/zip.h>

#include "products/braid/PresetDatabase.h"

namespace {

constexpr int kPiece = 2048;

zipFile Archive(void* handle) { return static_cast<zipFile>(handle); }

} // namespace

bool ZipArchiveWriter::Open(const std::string& path, bool append) {
  Close();
  failed_ = false;
  // APPEND_STATUS_ADDINZIP adds entries to an existing zip; a null handle from minizip makes Open
  // return false and leaves the writer closed.
  archive_ = zipOpen64(path.c_str(), append ? APPEND_STATUS_ADDINZIP : APPEND_STATUS_CREATE);
  return archive_ != nullptr;
}

bool ZipArchiveWriter::BeginEntry(const std::string& name) {
  if (!archive_) return false;
  if (entryOpen_) {
    failed_ |= zipCloseFileInZip(Archive(archive_)) != ZIP_OK;
    entryOpen_ = false;
  }
  // Leading separators are stripped so the entry name is relative, e.g. "/dir/file" becomes
  // "dir/file"; a name made only of separators becomes empty.
  const size_t start = name.find_first_not_of("\\/");
  const std::string bare = start == std::string::npos ? std::string() : name.substr(start);
  zip_fileinfo info{};
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  info.tmz_date.tm_sec = static_cast<uInt>(local.tm_sec);
  info.tmz_date.tm_min = static_cast<uInt>(local.tm_min);
  info.tmz_date.tm_hour = static_cast<uInt>(local.tm_hour);
  info.tmz_date.tm_mday = static_cast<uInt>(local.tm_mday);
  info.tmz_date.tm_mon = static_cast<uInt>(local.tm_mon);
  // tm_year counts years from 1900, so 1900 is added to store the full year; tm_mon stays
  // zero-based as tmz_date takes it.
  info.tmz_date.tm_year = static_cast<uInt>(local.tm_year + 1900);
  entryOpen_ = zipOpenNewFileInZip(Archive(archive_), bare.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                   Z_DEFLATED, Z_DEFAULT_COMPRESSION) == ZIP_OK;
  failed_ |= !entryOpen_;
  return entryOpen_;
}

bool ZipArchiveWriter::WriteFromStream(std::istream& in) {
  if (!entryOpen_) return false;
  char piece[kPiece];
  // A short last read sets failbit but gcount still holds its bytes, so they are written before
  // the loop ends; 5000 bytes go out as 2048, 2048 and 904.
  while (in) {
    in.read(piece, kPiece);
    const std::streamsize got = in.gcount();
    if (got <= 0) break;
    if (zipWriteInFileInZip(Archive(archive_), piece, static_cast<unsigned>(got)) != ZIP_OK) {
      failed_ = true;
      return false;
    }
  }
  return true;
}

bool ZipArchiveWriter::Close() {
  // The entry is closed before the archive; failed_ is not cleared, so an earlier write failure
  // still makes Close return false.
  if (entryOpen_) failed_ |= zipCloseFileInZip(Archive(archive_)) != ZIP_OK;
  entryOpen_ = false;
  if (archive_) failed_ |= zipClose(Archive(archive_), nullptr) != ZIP_OK;
  archive_ = nullptr;
  return !failed_;
}

std::string ExportPresetFile(const PresetDatabase& database, const std::string& zipPath) {
  constexpr const char* kFailed = "Error saving file";
  std::string bytes;
  // Paths of four characters or fewer are refused before anything is read or written.
  if (zipPath.size() <= 4 || !database.Exists() || !database.Snapshot(bytes)) return kFailed;
  const std::string& path = database.Path();
  const size_t slash = path.find_last_of("\\/");
  const std::string entry = slash == std::string::npos ? path : path.substr(slash + 1);

  const std::string part = zipPath + ".part";
  ZipArchiveWriter zip;
  std::istringstream in(bytes);
  // Short-circuiting skips the later steps after the first failure; Close is written first in the
  // next line so it always runs and the .part file is closed before the rename or removal.
  bool whole = zip.Open(part, false) && zip.BeginEntry(entry) && zip.WriteFromStream(in);
  whole = zip.Close() && whole;
  if (whole && std::rename(part.c_str(), zipPath.c_str()) == 0) return "File saved";
  // On any failure the partial archive is deleted and an existing zip at zipPath is left as it
  // was.
  std::remove(part.c_str());
  return kFailed;
}
