// The collection reader fed with arbitrary bytes as the file's contents. Any
// crash, sanitizer report or broken invariant of the filled collection or of
// the report of it is a finding, and so is a slow input: whatever count a file announces, every
// record read consumes input until a read fails, and after that none past
// the 90th is read.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "affine/affine_reader.h"
#include "affine/affine_type.h"

namespace {

// The echo goes nowhere, without a system call for every flushed line.
ssize_t discard(void*, const char*, std::size_t size) { return static_cast<ssize_t>(size); }

std::FILE* sink() {
  static std::FILE* const stream =
      fopencookie(nullptr, "w", cookie_io_functions_t{nullptr, discard, nullptr, nullptr});
  return stream;
}

std::FILE* openBytes(const std::uint8_t* data, std::size_t size) {
  // Opened for reading only: the bytes are never written.
  return fmemopen(const_cast<std::uint8_t*>(data), size, "r");
}

void require(bool condition) {
  if (!condition) std::abort();
}

bool isEmpty(const AffineRecord& record) {
  if (record.type != 0) return false;
  for (const float p : record.params) {
    if (p != 0.0f) return false;
  }
  return true;
}

void checkCollection(const AffineCollection& collection, const Point4& vector) {
  require(collection.count <= AffineCollection::kCapacity);
  for (int i = 0; i < AffineCollection::kCapacity; ++i) {
    const AffineRecord& record = collection.records[i];
    if (i >= collection.count) {
      require(isEmpty(record));
      continue;
    }
    const int parameters = parameterCount(record.type);
    require(record.type == 0 ? isEmpty(record) : parameters > 0);
    if (parameters == 5) require(record.params[5] == 1.0f && record.params[6] == 1.0f);
    for (const float p : record.params) require(!std::isnan(p));
  }
  // Values read are clamped to the float range: the vector is always finite.
  require(std::isfinite(vector.x) && std::isfinite(vector.y) && std::isfinite(vector.z) &&
          std::isfinite(vector.q));
}

// Every value the report places stands within the input, in file order.
void checkReport(const CollectionReport& report, std::size_t size) {
  require(report.opened);
  require(report.records.size() <= CollectionReport::kMaxRecords);
  require(report.recordsLeftOut == 0 || report.records.size() == CollectionReport::kMaxRecords);
  long end = 0;
  const auto check = [&](const ReportedValue& value) {
    if (!value.inFile()) return;
    require(value.place.offset >= end && value.place.length > 0);
    end = value.place.offset + value.place.length;
    require(end <= static_cast<long>(size));
  };
  for (const ReportedValue& v : report.projectionVector) check(v);
  check(report.count);
  for (const ReportedRecord& record : report.records) {
    check(record.code);
    for (int p = 0; p < parameterCount(static_cast<int>(record.code.value)); ++p) {
      check(record.parameters[p]);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Leftovers that the reader must clear.
  static AffineCollection collection;
  for (int i = 0; i < AffineCollection::kCapacity; ++i) {
    collection.setRecord(i, 3, 1, 2, 3, 4, 5, 6, 7);
  }
  collection.count = 17;
  Point4 vector;
  vector.set(2, 0, 0, 1);

  std::FILE* stream = openBytes(data, size);
  if (stream == nullptr) std::abort();
  CollectionReport report;
  readAffineCollectionFromStream(stream, "tovTrans1A.txt", collection, vector, sink(), sink(),
                                 &report);
  std::fclose(stream);
  checkCollection(collection, vector);
  checkReport(report, size);
  return 0;
}
