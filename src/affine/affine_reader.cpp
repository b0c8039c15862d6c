#include "affine/affine_reader.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "affine/affine_type.h"
#include "affine/number_scanner.h"
#include "geom/angle.h"
#include "geom/console_format.h"

namespace {

// Where a read stands in the file: record 0 is the head (parameters 1 to 4
// the projection vector, 5 the count); in a record, parameter 0 is the code.
struct ReadPlace {
  int record = 0;
  int parameter = 0;
};

constexpr int kCountParameter = 5;

// The scanner, and where its first failure happened.
class Reading {
 public:
  explicit Reading(std::FILE* stream) : scanner_(stream) {}

  void readInt(int& value, ReadPlace place) {
    scanner_.readInt(value);
    note(place);
  }
  void readFloat(float& value, ReadPlace place) {
    scanner_.readFloat(value);
    note(place);
  }

  bool failed() const { return scanner_.failed(); }

  // Text after the last record is read by nothing; a file whose count is
  // too small loses records that way without a sign. Only a regular file is
  // looked at: the writer of a FIFO may keep it open for good.
  void reportTextLeft(std::FILE* stream, std::FILE* diagnostics, const char* fileName,
                      int recordCount) {
    struct stat status;
    if (scanner_.failed() || fstat(fileno(stream), &status) != 0 || !S_ISREG(status.st_mode)) {
      return;
    }
    const int line = scanner_.lineOfTextLeft();
    if (line == 0) return;
    std::fprintf(diagnostics,
                 "%s: line %d: text after the %d record%s the file declares is not read", fileName,
                 line, recordCount, recordCount == 1 ? "" : "s");
    endLine(diagnostics);
  }

  // Nothing when every read succeeded.
  void reportFailure(std::FILE* diagnostics, const char* fileName) const {
    if (!scanner_.failed()) return;
    std::fprintf(diagnostics, "%s: line %d: %s where ", fileName, scanner_.failureLine(),
                 reason(scanner_.failure()));
    if (failedAt_.record == 0) {
      if (failedAt_.parameter == kCountParameter) {
        std::fputs("the record count", diagnostics);
      } else {
        std::fprintf(diagnostics, "projection vector %c", "xyzq"[failedAt_.parameter - 1]);
      }
    } else if (failedAt_.parameter == 0) {
      std::fprintf(diagnostics, "record %d, type code", failedAt_.record);
    } else {
      std::fprintf(diagnostics, "record %d, parameter %d", failedAt_.record, failedAt_.parameter);
    }
    std::fputs(" was expected; the values from there on repeat the last ones read", diagnostics);
    endLine(diagnostics);
  }

  // Records first to last (numbered from 1) were left unread after the
  // failure: each would have repeated record first - 1.
  void reportUnread(std::FILE* diagnostics, const char* fileName, int first, int last) const {
    if (first == last) {
      std::fprintf(diagnostics, "%s: record %d not read: ", fileName, first);
    } else {
      std::fprintf(diagnostics, "%s: records %d to %d not read: ", fileName, first, last);
    }
    std::fprintf(diagnostics, "%s at line %d, so %s would repeat record %d",
                 reason(scanner_.failure()), scanner_.failureLine(), first == last ? "it" : "they",
                 first - 1);
    endLine(diagnostics);
  }

 private:
  static const char* reason(ScanFailure failure) {
    switch (failure) {
      case ScanFailure::EndOfInput:
        return "the file ends";
      case ScanFailure::NotANumber:
        return "no number";
      case ScanFailure::Malformed:
        return "a malformed number";
      case ScanFailure::OutOfRange:
        return "an int beyond 32 bits";
      default:
        return "reading failed";
    }
  }

  void note(ReadPlace place) {
    if (scanner_.failed() && !noted_) {
      noted_ = true;
      failedAt_ = place;
    }
  }

  NumberScanner scanner_;
  bool noted_ = false;
  ReadPlace failedAt_;
};

void writeParameters(std::FILE* out, const float* values, int count) {
  writeText(out, " Parameters: ");
  writeFloats(out, values, count);
  endLine(out);
}

void writeHeading(std::FILE* out) { writeLine(out, "Start Read Special Files "); }

// Everything after a successful open, the collection already cleared.
void readOpenFile(std::FILE* stream, const char* fileName, AffineCollection& collection,
                  Point4& projectionVector, std::FILE* out, std::FILE* diagnostics) {
  writeText(out, "File Affine Collection ");
  writeText(out, fileName);
  writeText(out, " read successfull!");
  endLine(out);

  Reading reading(stream);

  // The working variables live for the whole read and a failed read leaves
  // them alone, so a damaged file repeats what was last read into each. The
  // projection vector's four are shared with the second to fifth parameters
  // of five-parameter records; before any read they hold the vector as it
  // was, every other one 0 (so an unread count means no records).
  float x = projectionVector.x;
  float y = projectionVector.y;
  float z = projectionVector.z;
  float q = projectionVector.q;
  int recordCount = 0;
  int code = 0;
  float first = 0.0f;
  float multipliers[6] = {};

  reading.readFloat(x, {0, 1});
  reading.readFloat(y, {0, 2});
  reading.readFloat(z, {0, 3});
  reading.readFloat(q, {0, 4});
  writeText(out, "Projection Vector (x,y,z,q) ");
  const float vector[] = {x, y, z, q};
  writeFloats(out, vector, 4);
  endLine(out);
  projectionVector.set(x, y, z, q);

  reading.readInt(recordCount, {0, kCountParameter});
  writeText(out, "Number Affine  ");
  writeInt(out, recordCount);
  endLine(out);
  constexpr int kCapacity = AffineCollection::kCapacity;
  collection.count = recordCount < kCapacity ? recordCount : kCapacity;

  // Once the stream has failed no read changes anything, so every further
  // record repeats the last one, and none past the capacity is stored: a
  // count of two billion would only echo the same line for hours.
  int recordsRead = 0;
  for (int i = 0; i < recordCount; ++i) {
    if (i >= kCapacity && reading.failed()) break;
    recordsRead = i + 1;
    const int record = i + 1;
    reading.readInt(code, {record, 0});
    writeText(out, "----- Affine#");
    writeInt(out, record);
    writeText(out, " Type ");
    writeInt(out, code);
    const bool stored = i < kCapacity;
    switch (parameterCount(code)) {
      case 5: {
        reading.readFloat(first, {record, 1});
        reading.readFloat(x, {record, 2});
        reading.readFloat(y, {record, 3});
        reading.readFloat(z, {record, 4});
        reading.readFloat(q, {record, 5});
        const float values[] = {first, x, y, z, q};
        writeParameters(out, values, 5);
        if (stored) collection.setRecord(i, code, first, x, y, z, q, 1.0f, 1.0f);
        break;
      }
      case 7: {
        reading.readFloat(first, {record, 1});
        for (int m = 0; m < 6; ++m) {
          reading.readFloat(multipliers[m], {record, m + 2});
        }
        const float values[] = {first,          multipliers[0], multipliers[1], multipliers[2],
                                multipliers[3], multipliers[4], multipliers[5]};
        writeParameters(out, values, 7);
        if (stored) {
          collection.setRecord(i, code, degreesToRadians(first), multipliers[0], multipliers[1],
                               multipliers[2], multipliers[3], multipliers[4], multipliers[5]);
        }
        break;
      }
      default:
        break;  // the code alone: its line stays open for whatever comes next
    }
  }

  writeLine(out, "Finish Read Special Files ");
  writeLine(out, "===========================");

  reading.reportFailure(diagnostics, fileName);
  reading.reportTextLeft(stream, diagnostics, fileName, recordCount);
  if (recordsRead < recordCount) {
    reading.reportUnread(diagnostics, fileName, recordsRead + 1, recordCount);
  } else if (recordCount > kCapacity) {
    std::fprintf(diagnostics, "%s: %d records, only the first %d are used", fileName, recordCount,
                 kCapacity);
    endLine(diagnostics);
  }
}

// Opening a FIFO waits until some program opens it for writing, which may
// be never: say so before the wait.
void noteFifo(const char* fileName, std::FILE* diagnostics) {
  struct stat status;
  if (stat(fileName, &status) != 0 || !S_ISFIFO(status.st_mode)) return;
  std::fprintf(diagnostics, "%s: a FIFO: waiting for a program to write to it", fileName);
  endLine(diagnostics);
}

// A directory opens for reading, but holds no text: it is a file that
// cannot be opened.
bool isDirectory(std::FILE* file) {
  struct stat status;
  return fstat(fileno(file), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

void readAffineCollection(const char* fileName, AffineCollection& collection,
                          Point4& projectionVector, std::FILE* out, std::FILE* diagnostics) {
  writeHeading(out);
  noteFifo(fileName, diagnostics);
  std::FILE* file = std::fopen(fileName, "r");
  int reason = errno;
  collection.clear();
  if (file != nullptr && isDirectory(file)) {
    std::fclose(file);
    file = nullptr;
    reason = EISDIR;
  }
  if (file == nullptr) {
    // A missing file is the usual start without a collection; any other
    // reason is the user's to know, and the console report cannot say it.
    if (reason != ENOENT) {
      std::fprintf(diagnostics, "%s: cannot be read: %s", fileName, std::strerror(reason));
      endLine(diagnostics);
    }
    writeText(out, "PROBLEM WITH AFFINE FILE!!! ");
    writeText(out, fileName);
    endLine(out);
    return;
  }
  readOpenFile(file, fileName, collection, projectionVector, out, diagnostics);
  std::fclose(file);
}

void readAffineCollectionFromStream(std::FILE* stream, const char* fileName,
                                    AffineCollection& collection, Point4& projectionVector,
                                    std::FILE* out, std::FILE* diagnostics) {
  writeHeading(out);
  collection.clear();
  readOpenFile(stream, fileName, collection, projectionVector, out, diagnostics);
}
