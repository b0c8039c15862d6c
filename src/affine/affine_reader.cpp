#include "affine/affine_reader.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

#include "affine/affine_type.h"
#include "affine/number_scanner.h"
#include "affine/quoted_name.h"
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

// printf's conversions into a string; the compiler checks the arguments.
__attribute__((format(printf, 1, 2))) std::string formatted(const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  std::va_list again;
  va_copy(again, arguments);
  const int length = std::vsnprintf(nullptr, 0, format, arguments);
  va_end(arguments);
  std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
  std::vsnprintf(text.data(), text.size() + 1, format, again);
  va_end(again);
  return text;
}

// The diagnostics stream, and the report that keeps each of its lines with
// the line of the file it names; `name()` is the file's name as the lines
// show it.
class Diagnostics {
 public:
  Diagnostics(std::FILE* stream, CollectionReport* report, const char* fileName)
      : stream_(stream), report_(report), name_(quotedName(fileName)) {}

  const char* name() const { return name_.c_str(); }

  void say(int line, const std::string& text) const {
    writeText(stream_, text.c_str());
    endLine(stream_);
    if (report_ != nullptr) report_->diagnostics.push_back({line, text});
  }

 private:
  std::FILE* stream_;
  CollectionReport* report_;
  std::string name_;
};

// The scanner, and where its first failure happened.
class Reading {
 public:
  explicit Reading(std::FILE* stream) : scanner_(stream) {}

  // Each read gives the place of the number it took, or nowhere (offset -1,
  // the failure's line) when it failed.
  NumberPlace readInt(int& value, ReadPlace place) {
    const bool read = scanner_.readInt(value);
    note(place);
    return placeOf(read);
  }
  NumberPlace readFloat(float& value, ReadPlace place) {
    const bool read = scanner_.readFloat(value);
    note(place);
    if (read && scanner_.beyondFloatRange()) noteBeyondRange(value);
    return placeOf(read);
  }

  bool failed() const { return scanner_.failed(); }

  // Text after the last record is read by nothing; a file whose count is
  // too small loses records that way without a sign. Only a regular file is
  // looked at: the writer of a FIFO may keep it open for good.
  void reportTextLeft(std::FILE* stream, const Diagnostics& diagnostics, int recordCount) {
    struct stat status;
    if (scanner_.failed() || fstat(fileno(stream), &status) != 0 || !S_ISREG(status.st_mode)) {
      return;
    }
    const int line = scanner_.lineOfTextLeft();
    if (line == 0) return;
    diagnostics.say(
        line, formatted("%s: line %d: text after the %d record%s the file declares is not read",
                        diagnostics.name(), line, recordCount, recordCount == 1 ? "" : "s"));
  }

  // Each number read as the nearest end of the normal float range, in file
  // order; past the first few, one line counts the rest.
  void reportBeyondRange(const Diagnostics& diagnostics) const {
    for (const BeyondRange& number : beyondRange_) {
      diagnostics.say(
          number.line,
          formatted("%s: line %d: %s is beyond the float range, read as %g", diagnostics.name(),
                    number.line, number.text.c_str(), static_cast<double>(number.value)));
    }
    if (beyondRangeLeftOut_ > 0) {
      diagnostics.say(
          firstLeftOutLine_,
          formatted("%s: line %d: %d more number%s from this line on %s beyond the "
                    "float range",
                    diagnostics.name(), firstLeftOutLine_, beyondRangeLeftOut_,
                    beyondRangeLeftOut_ == 1 ? "" : "s", beyondRangeLeftOut_ == 1 ? "is" : "are"));
    }
  }

  // Nothing when every read succeeded.
  void reportFailure(const Diagnostics& diagnostics) const {
    if (!scanner_.failed()) return;
    std::string text = formatted("%s: line %d: %s where ", diagnostics.name(),
                                 scanner_.failureLine(), reason(scanner_.failure()));
    if (failedAt_.record == 0) {
      if (failedAt_.parameter == kCountParameter) {
        text += "the record count";
      } else {
        text += formatted("projection vector %c", "xyzq"[failedAt_.parameter - 1]);
      }
    } else if (failedAt_.parameter == 0) {
      text += formatted("record %d, type code", failedAt_.record);
    } else {
      text += formatted("record %d, parameter %d", failedAt_.record, failedAt_.parameter);
    }
    text += " was expected; the values from there on repeat the last ones read";
    diagnostics.say(scanner_.failureLine(), text);
  }

  // Records first to last (numbered from 1) were left unread after the
  // failure: each would have repeated record first - 1.
  void reportUnread(const Diagnostics& diagnostics, int first, int last) const {
    const char* name = diagnostics.name();
    std::string text = first == last
                           ? formatted("%s: record %d not read: ", name, first)
                           : formatted("%s: records %d to %d not read: ", name, first, last);
    text += formatted("%s at line %d, so %s would repeat record %d", reason(scanner_.failure()),
                      scanner_.failureLine(), first == last ? "it" : "they", first - 1);
    diagnostics.say(scanner_.failureLine(), text);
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

  NumberPlace placeOf(bool read) const {
    if (read) return scanner_.lastNumber();
    return {-1, 0, scanner_.failureLine()};
  }

  // A file of millions of such numbers would bury everything else said.
  static constexpr std::size_t kBeyondRangeNamed = 10;

  struct BeyondRange {
    int line;
    std::string text;
    float value;
  };

  void noteBeyondRange(float value) {
    const int line = scanner_.lastNumber().line;
    if (beyondRange_.size() < kBeyondRangeNamed) {
      beyondRange_.push_back({line, scanner_.lastNumberText(), value});
      return;
    }
    if (beyondRangeLeftOut_++ == 0) firstLeftOutLine_ = line;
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
  std::vector<BeyondRange> beyondRange_;
  int beyondRangeLeftOut_ = 0;
  int firstLeftOutLine_ = 0;
};

void writeParameters(std::FILE* out, const float* values, int count) {
  writeText(out, " Parameters: ");
  writeFloats(out, values, count);
  endLine(out);
}

void writeHeading(std::FILE* out) { writeLine(out, "Start Read Special Files "); }

// The report's record for one echo line, when a report is asked for.
ReportedRecord* newRecord(CollectionReport* report) {
  if (report == nullptr) return nullptr;
  if (report->records.size() >= CollectionReport::kMaxRecords) {
    ++report->recordsLeftOut;
    return nullptr;
  }
  report->records.emplace_back();
  return &report->records.back();
}

void keep(ReportedValue* into, double value, NumberPlace place) {
  if (into != nullptr) *into = {value, place};
}

// The working variables live for the whole read and a failed read leaves
// them alone, so a damaged file repeats what was last read into each. The
// projection vector's four are shared with the second to fifth parameters
// of five-parameter records; before any read they hold the vector as it
// was, every other one 0 (so an unread count means no records).
struct ReadVariables {
  explicit ReadVariables(const Point4& vector)
      : x(vector.x), y(vector.y), z(vector.z), q(vector.q) {}

  float x;
  float y;
  float z;
  float q;
  int recordCount = 0;
  int code = 0;
  float first = 0.0f;
  float multipliers[6] = {};
};

void readProjectionVector(Reading& reading, ReadVariables& v, Point4& projectionVector,
                          std::FILE* out, CollectionReport* report) {
  ReportedValue* vectorReport = report != nullptr ? report->projectionVector : nullptr;
  float* vectorVariables[] = {&v.x, &v.y, &v.z, &v.q};
  for (int k = 0; k < 4; ++k) {
    const NumberPlace place = reading.readFloat(*vectorVariables[k], {0, k + 1});
    keep(vectorReport != nullptr ? &vectorReport[k] : nullptr, *vectorVariables[k], place);
  }
  writeText(out, "Projection Vector (x,y,z,q) ");
  const float vector[] = {v.x, v.y, v.z, v.q};
  writeFloats(out, vector, 4);
  endLine(out);
  projectionVector.set(v.x, v.y, v.z, v.q);
}

void readRecordCount(Reading& reading, ReadVariables& v, AffineCollection& collection,
                     std::FILE* out, CollectionReport* report) {
  const NumberPlace countPlace = reading.readInt(v.recordCount, {0, kCountParameter});
  keep(report != nullptr ? &report->count : nullptr, v.recordCount, countPlace);
  writeText(out, "Number Affine  ");
  writeInt(out, v.recordCount);
  endLine(out);
  constexpr int kCapacity = AffineCollection::kCapacity;
  collection.count = v.recordCount < kCapacity ? v.recordCount : kCapacity;
}

// Record `i` (from 0): its code, its parameters and its line; stored when
// the collection has room for it.
void readRecord(Reading& reading, ReadVariables& v, int i, AffineCollection& collection,
                std::FILE* out, CollectionReport* report) {
  const int record = i + 1;
  const bool stored = i < AffineCollection::kCapacity;
  ReportedRecord* reported = newRecord(report);
  if (reported != nullptr) reported->stored = stored;
  // The parameter `index` (from 0) of this record, read into `variable`.
  const auto readParameter = [&](float& variable, int index) {
    const NumberPlace place = reading.readFloat(variable, {record, index + 1});
    keep(reported != nullptr ? &reported->parameters[index] : nullptr, variable, place);
  };
  const NumberPlace codePlace = reading.readInt(v.code, {record, 0});
  keep(reported != nullptr ? &reported->code : nullptr, v.code, codePlace);
  writeText(out, "----- Affine#");
  writeInt(out, record);
  writeText(out, " Type ");
  writeInt(out, v.code);
  switch (parameterCount(v.code)) {
    case 5: {
      readParameter(v.first, 0);
      readParameter(v.x, 1);
      readParameter(v.y, 2);
      readParameter(v.z, 3);
      readParameter(v.q, 4);
      const float values[] = {v.first, v.x, v.y, v.z, v.q};
      writeParameters(out, values, 5);
      if (stored) collection.setRecord(i, v.code, v.first, v.x, v.y, v.z, v.q, 1.0f, 1.0f);
      break;
    }
    case 7: {
      const float* m = v.multipliers;
      readParameter(v.first, 0);
      for (int k = 0; k < 6; ++k) readParameter(v.multipliers[k], k + 1);
      const float values[] = {v.first, m[0], m[1], m[2], m[3], m[4], m[5]};
      writeParameters(out, values, 7);
      if (stored) {
        collection.setRecord(i, v.code, degreesToRadians(v.first), m[0], m[1], m[2], m[3], m[4],
                             m[5]);
      }
      break;
    }
    default:
      break;  // the code alone: its line stays open for whatever comes next
  }
}

// What the read leaves to say: numbers out of range, the failure, text
// after the last record, records never read or past the capacity.
void reportEndOfRead(Reading& reading, std::FILE* stream, const Diagnostics& diagnostics,
                     const CollectionReport* report, int recordsRead, int recordCount) {
  constexpr int kCapacity = AffineCollection::kCapacity;
  reading.reportBeyondRange(diagnostics);
  reading.reportFailure(diagnostics);
  reading.reportTextLeft(stream, diagnostics, recordCount);
  if (recordsRead < recordCount) {
    reading.reportUnread(diagnostics, recordsRead + 1, recordCount);
  } else if (recordCount > kCapacity) {
    // Named at the first record that is not used.
    static_assert(CollectionReport::kMaxRecords > kCapacity,
                  "the first record not used is reported");
    const int line = report != nullptr ? report->records[kCapacity].code.place.line : 0;
    diagnostics.say(line, formatted("%s: %d records, only the first %d are used",
                                    diagnostics.name(), recordCount, kCapacity));
  }
}

// Everything after a successful open, the collection already cleared.
void readOpenFile(std::FILE* stream, const char* fileName, AffineCollection& collection,
                  Point4& projectionVector, std::FILE* out, const Diagnostics& diagnostics,
                  CollectionReport* report) {
  writeText(out, "File Affine Collection ");
  writeText(out, fileName);
  writeText(out, " read successfull!");
  endLine(out);
  if (report != nullptr) report->opened = true;

  Reading reading(stream);
  ReadVariables v(projectionVector);
  readProjectionVector(reading, v, projectionVector, out, report);
  readRecordCount(reading, v, collection, out, report);

  // Once the stream has failed no read changes anything, so every further
  // record repeats the last one, and none past the capacity is stored: a
  // count of two billion would only echo the same line for hours.
  int recordsRead = 0;
  for (int i = 0; i < v.recordCount; ++i) {
    if (i >= AffineCollection::kCapacity && reading.failed()) break;
    recordsRead = i + 1;
    readRecord(reading, v, i, collection, out, report);
  }

  writeLine(out, "Finish Read Special Files ");
  writeLine(out, "===========================");
  reportEndOfRead(reading, stream, diagnostics, report, recordsRead, v.recordCount);
}

// Opening a FIFO waits until some program opens it for writing, which may
// be never: say so before the wait.
void noteFifo(const char* fileName, const Diagnostics& diagnostics) {
  struct stat status;
  if (stat(fileName, &status) != 0 || !S_ISFIFO(status.st_mode)) return;
  diagnostics.say(
      0, formatted("%s: a FIFO: waiting for a program to write to it", diagnostics.name()));
}

// A directory opens for reading, but holds no text: it is a file that
// cannot be opened.
bool isDirectory(std::FILE* file) {
  struct stat status;
  return fstat(fileno(file), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

void readAffineCollection(const char* fileName, AffineCollection& collection,
                          Point4& projectionVector, std::FILE* out, std::FILE* diagnostics,
                          CollectionReport* report) {
  if (report != nullptr) *report = CollectionReport{};
  const Diagnostics said(diagnostics, report, fileName);
  writeHeading(out);
  noteFifo(fileName, said);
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
      said.say(0, formatted("%s: cannot be read: %s", said.name(), std::strerror(reason)));
    }
    writeText(out, "PROBLEM WITH AFFINE FILE!!! ");
    writeText(out, fileName);
    endLine(out);
    return;
  }
  readOpenFile(file, fileName, collection, projectionVector, out, said, report);
  std::fclose(file);
}

void readAffineCollectionFromStream(std::FILE* stream, const char* fileName,
                                    AffineCollection& collection, Point4& projectionVector,
                                    std::FILE* out, std::FILE* diagnostics,
                                    CollectionReport* report) {
  if (report != nullptr) *report = CollectionReport{};
  writeHeading(out);
  collection.clear();
  readOpenFile(stream, fileName, collection, projectionVector, out,
               Diagnostics(diagnostics, report, fileName), report);
}
