#include "affine/affine_reader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "affine/affine_type.h"
#include "directory_entries.h"
#include "geom/angle.h"
#include "geom/console_format.h"

namespace {

// A stream to write to, read back as a whole.
class Capture {
 public:
  Capture() : file_(std::tmpfile()) {}
  ~Capture() { std::fclose(file_); }
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;
  std::FILE* get() const { return file_; }
  std::string text() const {
    std::fflush(file_);
    std::rewind(file_);
    std::string all;
    char chunk[4096];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file_)) > 0) all.append(chunk, got);
    return all;
  }

 private:
  std::FILE* file_;
};

std::string readTextFile(const std::string& path) {
  std::string text;
  if (std::FILE* file = std::fopen(path.c_str(), "r")) {
    char chunk[4096];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) text.append(chunk, got);
    std::fclose(file);
  }
  return text;
}

std::string fixture(const char* name) { return std::string(QUADRIVUE_AFFINE_FIXTURES "/") + name; }

std::uint32_t bitsOf(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// The float pi, and the radians the reader stores for the file's angles.
constexpr std::uint32_t kPiBits = 0x40490fdb;         // 180 degrees
constexpr std::uint32_t kHalfPiBits = 0x3fc90fdb;     // 90 degrees
constexpr std::uint32_t kSixthPiBits = 0x3f060a92;    // 30 degrees
constexpr std::uint32_t kQuarterPiBits = 0x3f490fdb;  // 45 degrees

struct Slot {
  int index;
  int type;
  float params[7];
};

// What one file leaves behind.
struct Read {
  std::string out;
  std::string diagnostics;
  AffineCollection collection;
  Point4 projectionVector;
};

// Reads with the start-up vector (2, 0, 0, 1) into a collection full of
// leftovers, which the reader must clear.
Read readFile(const std::string& path) {
  Read read;
  for (int i = 0; i < AffineCollection::kCapacity; ++i) {
    read.collection.setRecord(i, 9, 9, 9, 9, 9, 9, 9, 9);
  }
  read.collection.count = 55;
  read.projectionVector.set(2, 0, 0, 1);
  Capture out;
  Capture diagnostics;
  readAffineCollection(path.c_str(), read.collection, read.projectionVector, out.get(),
                       diagnostics.get());
  read.out = out.text();
  read.diagnostics = diagnostics.text();
  return read;
}

void expectSlots(const AffineCollection& collection, const std::vector<Slot>& filled) {
  for (int i = 0; i < AffineCollection::kCapacity; ++i) {
    SCOPED_TRACE("slot " + std::to_string(i));
    const AffineRecord& record = collection.records[i];
    const Slot* expected = nullptr;
    for (const Slot& slot : filled) {
      if (slot.index == i) expected = &slot;
    }
    EXPECT_EQ(record.type, expected ? expected->type : 0);
    for (int p = 0; p < AffineRecord::kParameterCount; ++p) {
      EXPECT_EQ(bitsOf(record.params[p]), bitsOf(expected ? expected->params[p] : 0.0f))
          << "parameter " << p + 1;
    }
  }
}

void expectVector(const Point4& v, float x, float y, float z, float q) {
  EXPECT_EQ(v.x, x);
  EXPECT_EQ(v.y, y);
  EXPECT_EQ(v.z, z);
  EXPECT_EQ(v.q, q);
}

std::string opened(const std::string& path) {
  return "Start Read Special Files \nFile Affine Collection " + path + " read successfull!\n";
}

const char kClosing[] = "Finish Read Special Files \n===========================\n";

const float kPi = 3.14159274f;

TEST(AffineReaderTest, TheExampleFileEchoesNineLinesAndFillsThreeSlots) {
  const std::string path = fixture("example.txt");
  const Read read = readFile(path);
  EXPECT_EQ(read.out,
            "Start Read Special Files \n"
            "File Affine Collection " +
                path +
                " read successfull!\n"
                "Projection Vector (x,y,z,q) 2 0 0 1\n"
                "Number Affine  3\n"
                "----- Affine#1 Type 1 Parameters: 2 1 1 1 1\n"
                "----- Affine#2 Type 3 Parameters: 30 1 0 0 0 0 0\n"
                "----- Affine#3 Type 5 Parameters: 1 0 0 0 0.5\n"
                "Finish Read Special Files \n"
                "===========================\n");
  EXPECT_EQ(read.diagnostics, "");
  EXPECT_EQ(read.collection.count, 3);
  expectVector(read.projectionVector, 2, 0, 0, 1);
  EXPECT_EQ(bitsOf(read.collection.records[1].params[0]), kSixthPiBits);
  expectSlots(read.collection, {{0, 1, {2, 1, 1, 1, 1, 1.0f, 1.0f}},
                                {1, 3, {degreesToRadians(30), 1, 0, 0, 0, 0, 0}},
                                {2, 5, {1, 0, 0, 0, 0.5f, 1.0f, 1.0f}}});
}

// A directory opens for reading on some systems, but it is no file to read.
// A missing file is the usual start without one and goes unremarked; any
// other reason is said on the diagnostics (a file nobody may read is in the
// surroundings tests, since root may read anything).
TEST(AffineReaderTest, AMissingFileOrADirectoryIsReportedOnTwoLinesAndLeavesTheVector) {
  const std::string directory = fixture("");
  const std::vector<std::pair<std::string, std::string>> cases = {
      {fixture("no_such_file.txt"), ""},
      {directory, directory + ": cannot be read: Is a directory\n"},
  };
  for (const auto& [path, diagnostics] : cases) {
    SCOPED_TRACE(path);
    const Read read = readFile(path);
    EXPECT_EQ(read.out, "Start Read Special Files \nPROBLEM WITH AFFINE FILE!!! " + path + "\n");
    EXPECT_EQ(read.diagnostics, diagnostics);
    EXPECT_EQ(read.collection.count, 0);
    expectSlots(read.collection, {});
    expectVector(read.projectionVector, 2, 0, 0, 1);
  }
}

// The writer opens the FIFO only once the waiting line is there, so a reader
// that waited without saying so would never be written to.
TEST(AffineReaderTest, AFifoIsReadOnceAWriterComesAndTheWaitIsAnnouncedFirst) {
  char directory[] = "/tmp/quadrivue-fifo.XXXXXX";
  ASSERT_NE(mkdtemp(directory), nullptr);
  const std::string path = std::string(directory) + "/tovTrans1A.txt";
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  const std::string waiting = path + ": a FIFO: waiting for a program to write to it\n";

  Read read;
  read.collection.clear();
  read.projectionVector.set(2, 0, 0, 1);
  Capture out;
  Capture diagnostics;
  std::thread writer([&] {
    const int seen = fileno(diagnostics.get());
    struct stat status;
    while (fstat(seen, &status) == 0 && status.st_size < static_cast<off_t>(waiting.size())) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    std::FILE* fifo = std::fopen(path.c_str(), "w");
    if (fifo == nullptr) return;
    std::fputs(readTextFile(fixture("example.txt")).c_str(), fifo);
    std::fclose(fifo);
  });
  alarm(20);  // a reader that never announces its wait hangs here
  readAffineCollection(path.c_str(), read.collection, read.projectionVector, out.get(),
                       diagnostics.get());
  alarm(0);
  writer.join();
  unlink(path.c_str());
  rmdir(directory);

  const Read fromFile = readFile(fixture("example.txt"));
  EXPECT_EQ(out.text(), opened(path) + fromFile.out.substr(opened(fixture("example.txt")).size()));
  EXPECT_EQ(diagnostics.text(), waiting);
  EXPECT_EQ(std::memcmp(&read.collection, &fromFile.collection, sizeof read.collection), 0);
}

struct FileCase {
  const char* file;
  const char* echo;  // after the two opening lines
  int count;
  std::vector<Slot> slots;
  Point4 vector;
  const char* diagnostics;    // after "<path>: ", or "" for none
  const char* textLeft = "";  // the line about text after the records, likewise
  // The lines about numbers beyond the float range, each after "<path>: ",
  // which come first.
  std::vector<std::string> beyondRange = {};
};

Point4 vec(float x, float y, float z, float q) {
  Point4 p;
  p.set(x, y, z, q);
  return p;
}

TEST(AffineReaderTest, OddAndDamagedFiles) {
  const char kRepeat[] = " was expected; the values from there on repeat the last ones read\n";
  const std::vector<FileCase> cases = {
      {"example_crlf.txt",
       "Projection Vector (x,y,z,q) 2 0 0 1\nNumber Affine  3\n"
       "----- Affine#1 Type 1 Parameters: 2 1 1 1 1\n"
       "----- Affine#2 Type 3 Parameters: 30 1 0 0 0 0 0\n"
       "----- Affine#3 Type 5 Parameters: 1 0 0 0 0.5\n",
       3,
       {{0, 1, {2, 1, 1, 1, 1, 1, 1}},
        {1, 3, {degreesToRadians(30), 1, 0, 0, 0, 0, 0}},
        {2, 5, {1, 0, 0, 0, 0.5f, 1, 1}}},
       vec(2, 0, 0, 1),
       ""},
      {"zero_count.txt",
       "Projection Vector (x,y,z,q) 2 0 0 1\nNumber Affine  0\n",
       0,
       {},
       vec(2, 0, 0, 1),
       "",
       "line 3: text after the 0 records the file declares is not read"},
      // A negative count is kept as read; no record is read.
      {"negative_count.txt",
       "Projection Vector (x,y,z,q) 1 2 3 4\nNumber Affine  -2\n",
       -2,
       {},
       vec(1, 2, 3, 4),
       "",
       "line 3: text after the -2 records the file declares is not read"},
      // Unknown codes leave their line open and their slot empty.
      {"unknown_codes.txt",
       "Projection Vector (x,y,z,q) 2 0 0 1\nNumber Affine  5\n"
       "----- Affine#1 Type 7----- Affine#2 Type 0----- Affine#3 Type -1"
       "----- Affine#4 Type 2 Parameters: 1 0 0 0 0.5\n"
       "----- Affine#5 Type 9",
       5,
       {{3, 2, {1, 0, 0, 0, 0.5f, 1, 1}}},
       vec(2, 0, 0, 1),
       ""},
      // 010 is octal 8 as a code, but ten as a float.
      {"octal_and_hex_codes.txt",
       "Projection Vector (x,y,z,q) 2 0 0 1\nNumber Affine  3\n"
       "----- Affine#1 Type 8"
       "----- Affine#2 Type 3 Parameters: 90 1 0 0 0 0 0\n"
       "----- Affine#3 Type 2 Parameters: 10 1 1 1 1\n",
       3,
       {{1, 3, {degreesToRadians(90), 1, 0, 0, 0, 0, 0}}, {2, 2, {10, 1, 1, 1, 1, 1, 1}}},
       vec(2, 0, 0, 1),
       ""},
      {"half_and_quarter_turns.txt",
       "Projection Vector (x,y,z,q) 0 0 0 1\nNumber Affine  2\n"
       "----- Affine#1 Type 3 Parameters: 180 1 0 0 0 0 0\n"
       "----- Affine#2 Type 6 Parameters: 90 0 0 0 0 0 1\n",
       2,
       {{0, 3, {kPi, 1, 0, 0, 0, 0, 0}}, {1, 6, {kPi / 2, 0, 0, 0, 0, 0, 1}}},
       vec(0, 0, 0, 1),
       ""},
      {"beyond_float_range.txt",
       "Projection Vector (x,y,z,q) 3.40282e+038 -3.40282e+038 1.17549e-038 -1.17549e-038\n"
       "Number Affine  1\n"
       "----- Affine#1 Type 1 Parameters: 3.40282e+038 -3.40282e+038 1.17549e-038 "
       "-1.17549e-038 0\n",
       1,
       {{0, 1, {FLT_MAX, -FLT_MAX, FLT_MIN, -FLT_MIN, 0, 1, 1}}},
       vec(FLT_MAX, -FLT_MAX, FLT_MIN, -FLT_MIN),
       "",
       "",
       {"line 1: 1e39 is beyond the float range, read as 3.40282e+38",
        "line 1: -1e39 is beyond the float range, read as -3.40282e+38",
        "line 1: 1e-40 is beyond the float range, read as 1.17549e-38",
        "line 1: -1e-40 is beyond the float range, read as -1.17549e-38",
        "line 3: 1e39 is beyond the float range, read as 3.40282e+38",
        "line 3: -1e39 is beyond the float range, read as -3.40282e+38",
        "line 3: 1e-40 is beyond the float range, read as 1.17549e-38",
        "line 3: -1e-40 is beyond the float range, read as -1.17549e-38"}},
      // From the letter on nothing is read: the shared variables still hold
      // the projection vector, and record 2 repeats record 1.
      {"letter_in_record.txt",
       "Projection Vector (x,y,z,q) 2 0 0 1\nNumber Affine  2\n"
       "----- Affine#1 Type 1 Parameters: 2 2 0 0 1\n"
       "----- Affine#2 Type 1 Parameters: 2 2 0 0 1\n",
       2,
       {{0, 1, {2, 2, 0, 0, 1, 1, 1}}, {1, 1, {2, 2, 0, 0, 1, 1, 1}}},
       vec(2, 0, 0, 1),
       "line 3: no number where record 1, parameter 2"},
      {"letter_in_count.txt",
       "Projection Vector (x,y,z,q) 2 0 0 1\nNumber Affine  0\n",
       0,
       {},
       vec(2, 0, 0, 1),
       "line 2: no number where the record count"},
      {"letter_in_code.txt",
       "Projection Vector (x,y,z,q) 2 0 0 1\nNumber Affine  2\n"
       "----- Affine#1 Type 0----- Affine#2 Type 0",
       2,
       {},
       vec(2, 0, 0, 1),
       "line 3: no number where record 1, type code"},
      // The fifth parameter was never read: it is still the vector's q.
      {"ends_in_first_record.txt",
       "Projection Vector (x,y,z,q) 2 0 0 1\nNumber Affine  3\n"
       "----- Affine#1 Type 2 Parameters: 0.5 0 0 0 1\n"
       "----- Affine#2 Type 2 Parameters: 0.5 0 0 0 1\n"
       "----- Affine#3 Type 2 Parameters: 0.5 0 0 0 1\n",
       3,
       {{0, 2, {0.5f, 0, 0, 0, 1, 1, 1}},
        {1, 2, {0.5f, 0, 0, 0, 1, 1, 1}},
        {2, 2, {0.5f, 0, 0, 0, 1, 1, 1}}},
       vec(2, 0, 0, 1),
       "line 1: the file ends where record 1, parameter 5"},
      {"ends_in_vector.txt",
       "Projection Vector (x,y,z,q) 3 4 0 1\nNumber Affine  0\n",
       0,
       {},
       vec(3, 4, 0, 1),
       "line 2: the file ends where projection vector z"},
      {"ends_in_multipliers.txt",
       "Projection Vector (x,y,z,q) 2 0 0 1\nNumber Affine  1\n"
       "----- Affine#1 Type 3 Parameters: 45 1 0 0 0 0 0\n",
       1,
       {{0, 3, {degreesToRadians(45), 1, 0, 0, 0, 0, 0}}},
       vec(2, 0, 0, 1),
       "line 4: the file ends where record 1, parameter 3"},
      {"empty.txt",
       "Projection Vector (x,y,z,q) 2 0 0 1\nNumber Affine  0\n",
       0,
       {},
       vec(2, 0, 0, 1),
       "line 1: the file ends where projection vector x"},
  };
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = fixture(c.file);
    const Read read = readFile(path);
    EXPECT_EQ(read.out, opened(path) + c.echo + kClosing);
    std::string beyondRange;
    for (const std::string& line : c.beyondRange) beyondRange += path + ": " + line + "\n";
    EXPECT_EQ(read.diagnostics, beyondRange +
                                    (*c.diagnostics ? path + ": " + c.diagnostics + kRepeat : "") +
                                    (*c.textLeft ? path + ": " + c.textLeft + "\n" : ""));
    EXPECT_EQ(read.collection.count, c.count);
    expectSlots(read.collection, c.slots);
    expectVector(read.projectionVector, c.vector.x, c.vector.y, c.vector.z, c.vector.q);
  }
}

TEST(AffineReaderTest, TheRadiansOfTheWholeTurnsAreTheFloatPiParts) {
  const Read turns = readFile(fixture("half_and_quarter_turns.txt"));
  EXPECT_EQ(bitsOf(turns.collection.records[0].params[0]), kPiBits);
  EXPECT_EQ(bitsOf(turns.collection.records[1].params[0]), kHalfPiBits);
  const Read eighth = readFile(fixture("ends_in_multipliers.txt"));
  EXPECT_EQ(bitsOf(eighth.collection.records[0].params[0]), kQuarterPiBits);
}

TEST(AffineReaderTest, OfAHundredRecordsAllAreEchoedAndNinetyStored) {
  const std::string path = fixture("hundred_records.txt");
  const Read read = readFile(path);
  std::string echo = opened(path) + "Projection Vector (x,y,z,q) 0 0 0 1\nNumber Affine  100\n";
  std::vector<Slot> slots;
  for (int i = 1; i <= 100; ++i) {
    echo += "----- Affine#" + std::to_string(i) + " Type 2 Parameters: " + std::to_string(i) +
            " 1 0 0 0\n";
    if (i <= AffineCollection::kCapacity) {
      slots.push_back({i - 1, 2, {static_cast<float>(i), 1, 0, 0, 0, 1, 1}});
    }
  }
  EXPECT_EQ(read.out, echo + kClosing);
  EXPECT_EQ(read.diagnostics, path + ": 100 records, only the first 90 are used\n");
  EXPECT_EQ(read.collection.count, AffineCollection::kCapacity);
  expectSlots(read.collection, slots);
}

// A count far beyond what the file holds, once reading has failed: the
// records up to the 90th are echoed (each repeating the last one read), the
// rest are not read at all. Without the stop the count of two billion kept
// the reader busy for minutes, so each file gets a time limit.
struct RunawayCase {
  const char* file;
  std::string echo;  // after the two opening lines, up to the closing lines
  std::vector<Slot> slots;
  const char* failure;  // the first diagnostic, after "<path>: "
  const char* unread;   // the second, after "<path>: "
};

std::string repeated(int from, int to, const std::function<std::string(int)>& line) {
  std::string text;
  for (int i = from; i <= to; ++i) text += line(i);
  return text;
}

std::string typeCodeOnly(int record) {
  return "----- Affine#" + std::to_string(record) + " Type 0";
}

std::string translation(int record, int first) {
  return "----- Affine#" + std::to_string(record) + " Type 2 Parameters: " + std::to_string(first) +
         " 1 0 0 0\n";
}

std::vector<Slot> translations(int count, const std::function<int(int)>& first) {
  std::vector<Slot> slots;
  for (int i = 0; i < count; ++i) {
    slots.push_back({i, 2, {static_cast<float>(first(i + 1)), 1, 0, 0, 0, 1, 1}});
  }
  return slots;
}

TEST(AffineReaderTest, AfterAFailureNoRecordBeyondTheNinetiethIsRead) {
  const char kRepeat[] = " was expected; the values from there on repeat the last ones read\n";
  const std::vector<RunawayCase> cases = {
      {"runaway_count_after_the_count.txt",
       "Projection Vector (x,y,z,q) 2 0 0 1\nNumber Affine  2000000000\n" +
           repeated(1, 90, typeCodeOnly),
       {},
       "line 2: the file ends where record 1, type code",
       "records 91 to 2000000000 not read: the file ends at line 2, so they would repeat "
       "record 90"},
      {"runaway_count_after_record_2.txt",
       "Projection Vector (x,y,z,q) 0 0 0 1\nNumber Affine  100\n" + translation(1, 1) +
           repeated(2, 90, [](int record) { return translation(record, 2); }),
       translations(90, [](int record) { return record == 1 ? 1 : 2; }),
       "line 5: the file ends where record 3, type code",
       "records 91 to 100 not read: the file ends at line 5, so they would repeat record 90"},
      // A count beyond 32 bits reads as the largest int and fails the stream
      // at once: the code was never read and stays 0.
      {"runaway_count_of_40_digits.txt",
       "Projection Vector (x,y,z,q) 2 0 0 1\nNumber Affine  2147483647\n" +
           repeated(1, 90, typeCodeOnly),
       {},
       "line 2: an int beyond 32 bits where the record count",
       "records 91 to 2147483647 not read: an int beyond 32 bits at line 2, so they would "
       "repeat record 90"},
      // Past the 90th record, reading stops right after the failing one.
      {"fails_in_record_96_of_100.txt",
       "Projection Vector (x,y,z,q) 0 0 0 1\nNumber Affine  100\n" +
           repeated(1, 96, [](int record) { return translation(record, record); }),
       translations(90, [](int record) { return record; }),
       "line 98: no number where record 96, parameter 2",
       "records 97 to 100 not read: no number at line 98, so they would repeat record 96"},
  };
  for (const RunawayCase& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = fixture(c.file);
    alarm(20);  // a hang ends the test binary
    const Read read = readFile(path);
    alarm(0);
    EXPECT_EQ(read.out, opened(path) + c.echo + kClosing);
    EXPECT_EQ(read.diagnostics, path + ": " + c.failure + kRepeat + path + ": " + c.unread + "\n");
    EXPECT_EQ(read.collection.count, AffineCollection::kCapacity);
    expectSlots(read.collection, c.slots);
  }
}

TEST(AffineReaderTest, TheNinetyFirstRecordAloneIsNamedAsOne) {
  const std::string path = std::string(::testing::TempDir()) + "ninety_one_records.txt";
  {
    std::FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs("0 0 0 1 91 2 1 1 0 0 0", file);
    std::fclose(file);
  }
  const Read read = readFile(path);
  std::remove(path.c_str());
  EXPECT_EQ(read.out, opened(path) + "Projection Vector (x,y,z,q) 0 0 0 1\nNumber Affine  91\n" +
                          repeated(1, 90, [](int record) { return translation(record, 1); }) +
                          kClosing);
  EXPECT_EQ(read.diagnostics.substr(read.diagnostics.find('\n') + 1),
            path + ": record 91 not read: the file ends at line 1, so it would repeat record 90\n");
}

// Text after the records a file declares is read by nothing: a count one
// too small loses the last record without a sign in the echo.
TEST(AffineReaderTest, TextAfterTheDeclaredRecordsIsNamedByItsLine) {
  const std::string head = "2 0 0 1\n1\n2 1 1 0 0 0";
  const std::string lost = ": text after the 1 record the file declares is not read\n";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {head + "\n2 2 1 0 0 0\n", "line 4" + lost},
      {head + " # moved right\n", "line 3" + lost},
      {head + "\r\n\r\n  \t\n", ""},
      {head, ""},
  };
  const std::string path = std::string(::testing::TempDir()) + "text_after_records.txt";
  for (const auto& [text, diagnostics] : cases) {
    SCOPED_TRACE(text);
    {
      std::FILE* file = std::fopen(path.c_str(), "w");
      ASSERT_NE(file, nullptr);
      std::fputs(text.c_str(), file);
      std::fclose(file);
    }
    const Read read = readFile(path);
    EXPECT_EQ(read.out, opened(path) + "Projection Vector (x,y,z,q) 2 0 0 1\nNumber Affine  1\n" +
                            translation(1, 1) + kClosing);
    EXPECT_EQ(read.diagnostics, diagnostics.empty() ? "" : path + ": " + diagnostics);
    EXPECT_EQ(read.collection.count, 1);
  }
  std::remove(path.c_str());
}

// Each diagnostic is one line whatever the file is called; the echo, part
// of the console report, keeps the name as it is.
TEST(AffineReaderTest, ANameThatCannotBeShownIsQuotedInTheDiagnosticsOnly) {
  const std::string directory = std::string(::testing::TempDir()) + "two\nlines";
  ASSERT_EQ(mkdir(directory.c_str(), 0700), 0);
  const std::string path = directory + "/\x1b[31mred.txt";
  {
    std::FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs("1e400 0 0 1\n0\n2", file);
    std::fclose(file);
  }
  const Read read = readFile(path);
  std::remove(path.c_str());
  rmdir(directory.c_str());
  const std::string shown =
      "$'" + std::string(::testing::TempDir()) + "two\\nlines/\\033[31mred.txt'";
  EXPECT_EQ(read.out, opened(path) + "Projection Vector (x,y,z,q) 3.40282e+038 0 0 1\n" +
                          "Number Affine  0\n" + kClosing);
  EXPECT_EQ(read.diagnostics,
            shown + ": line 1: 1e400 is beyond the float range, read as 3.40282e+38\n" + shown +
                ": line 3: text after the 0 records the file declares is not read\n");
}

TEST(AffineReaderTest, AnOpenStreamIsReadTheSameAndLeftOpen) {
  std::FILE* stream = std::fopen(fixture("example.txt").c_str(), "r");
  ASSERT_NE(stream, nullptr);
  AffineCollection collection;
  collection.clear();
  Point4 vector;
  vector.set(2, 0, 0, 1);
  Capture out;
  Capture diagnostics;
  readAffineCollectionFromStream(stream, "tovTrans1A.txt", collection, vector, out.get(),
                                 diagnostics.get());
  const std::string path = fixture("example.txt");
  const Read fromFile = readFile(path);
  const std::string records = fromFile.out.substr(opened(path).size());
  EXPECT_EQ(out.text(), opened("tovTrans1A.txt") + records);
  EXPECT_EQ(diagnostics.text(), "");
  EXPECT_EQ(std::memcmp(&collection, &fromFile.collection, sizeof collection), 0);
  EXPECT_EQ(std::fseek(stream, 0, SEEK_SET), 0);  // still open
  std::fclose(stream);
}

// ---- The report of what was read ------------------------------------------

struct Reported {
  Read read;
  CollectionReport report;
  std::string text;  // the file's bytes
};

Reported readReport(const std::string& path) {
  Reported r;
  r.read.projectionVector.set(2, 0, 0, 1);
  Capture out;
  Capture diagnostics;
  readAffineCollection(path.c_str(), r.read.collection, r.read.projectionVector, out.get(),
                       diagnostics.get(), &r.report);
  r.read.out = out.text();
  r.read.diagnostics = diagnostics.text();
  r.text = readTextFile(path);
  return r;
}

std::string inText(const std::string& text, const ReportedValue& value) {
  if (!value.inFile()) return "(nowhere)";
  return text.substr(static_cast<std::size_t>(value.place.offset),
                     static_cast<std::size_t>(value.place.length));
}

// The vector, the count, then each record's code and parameters.
std::vector<const ReportedValue*> valuesInFileOrder(const CollectionReport& report) {
  std::vector<const ReportedValue*> values;
  for (const ReportedValue& v : report.projectionVector) values.push_back(&v);
  values.push_back(&report.count);
  for (const ReportedRecord& record : report.records) {
    values.push_back(&record.code);
    for (int p = 0; p < parameterCount(static_cast<int>(record.code.value)); ++p) {
      values.push_back(&record.parameters[p]);
    }
  }
  return values;
}

// The echo's lines between the opening and the closing, made from the report.
std::string echoOf(const CollectionReport& report) {
  std::string echo = "Projection Vector (x,y,z,q)";
  for (const ReportedValue& v : report.projectionVector) {
    echo += std::string(" ") + formatConsoleFloat(static_cast<float>(v.value)).text;
  }
  echo += std::string("\nNumber Affine  ") +
          formatConsoleInt(static_cast<int>(report.count.value)).text + "\n";
  for (std::size_t i = 0; i < report.records.size(); ++i) {
    const ReportedRecord& record = report.records[i];
    const int code = static_cast<int>(record.code.value);
    echo += "----- Affine#" + std::to_string(i + 1) + " Type " + formatConsoleInt(code).text;
    if (parameterCount(code) == 0) continue;
    echo += " Parameters:";
    for (int p = 0; p < parameterCount(code); ++p) {
      echo += std::string(" ") +
              formatConsoleFloat(static_cast<float>(record.parameters[p].value)).text;
    }
    echo += "\n";
  }
  return echo;
}

// Whatever the file, the report says what the echo and the diagnostics say:
// a view built on it shows the collection as the viewer read it.
TEST(AffineReaderTest, TheReportAgreesWithTheEchoAndTheDiagnosticsOfEveryFixture) {
  for (const std::string& name : directoryEntries(QUADRIVUE_AFFINE_FIXTURES)) {
    SCOPED_TRACE(name);
    const std::string path = fixture(name.c_str());
    const Reported r = readReport(path);
    ASSERT_TRUE(r.report.opened);
    EXPECT_EQ(r.read.out, opened(path) + echoOf(r.report) + kClosing);
    std::string diagnostics;
    for (const ReportedDiagnostic& d : r.report.diagnostics) diagnostics += d.text + "\n";
    EXPECT_EQ(r.read.diagnostics, diagnostics);
    const int stored =
        std::min<int>(static_cast<int>(r.report.records.size()), AffineCollection::kCapacity);
    for (std::size_t i = 0; i < r.report.records.size(); ++i) {
      EXPECT_EQ(r.report.records[i].stored, static_cast<int>(i) < stored) << "record " << i + 1;
    }
    // The same values as the reader with no report read.
    const Read plain = readFile(path);
    EXPECT_EQ(plain.out, r.read.out);
    EXPECT_EQ(std::memcmp(&plain.collection, &r.read.collection, sizeof plain.collection), 0);
  }
}

TEST(AffineReaderTest, TheReportPlacesEveryNumberOfTheExampleWhereItStands) {
  const Reported r = readReport(fixture("example.txt"));
  // Every number of the file, in file order, is one value of the report.
  const std::vector<const ReportedValue*> values = valuesInFileOrder(r.report);
  std::vector<std::string> words;
  for (std::size_t at = r.text.find_first_not_of(" \n"); at != std::string::npos;) {
    const std::size_t end = r.text.find_first_of(" \n", at);
    words.push_back(r.text.substr(at, end - at));
    at = r.text.find_first_not_of(" \n", end);
  }
  ASSERT_EQ(values.size(), words.size());
  for (std::size_t i = 0; i < words.size(); ++i) EXPECT_EQ(inText(r.text, *values[i]), words[i]);
  // Record k stands on line k + 2; the last number, 0.5, at byte 49.
  for (int k = 0; k < 3; ++k) EXPECT_EQ(r.report.records[k].code.place.line, k + 3);
  const NumberPlace last = r.report.records[2].parameters[4].place;
  EXPECT_EQ(last.offset, 49);
  EXPECT_EQ(last.length, 3);
  EXPECT_EQ(last.line, 5);
  EXPECT_TRUE(r.report.diagnostics.empty());
}

// In a damaged file, the values from the failure on stand nowhere, at the
// failure's line, and so does the diagnostic that names it.
TEST(AffineReaderTest, TheReportOfADamagedFileNamesTheFailuresLine) {
  struct Case {
    const char* file;
    int failureLine;
    int firstNowhere;  // the first value that stands nowhere, counted over
                       // the vector, the count, then each record's code and parameters
    std::vector<int> diagnosticLines;
  };
  const std::vector<Case> cases = {
      {"letter_in_record.txt", 3, 4 + 1 + 2, {3}},
      {"letter_in_count.txt", 2, 4, {2}},
      {"ends_in_first_record.txt", 1, 4 + 1 + 1 + 4, {1}},
      {"fails_in_record_96_of_100.txt", 98, 4 + 1 + 95 * 6 + 2, {98, 98}},
      {"empty.txt", 1, 0, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const Reported r = readReport(fixture(c.file));
    const std::vector<const ReportedValue*> values = valuesInFileOrder(r.report);
    for (std::size_t i = 0; i < values.size(); ++i) {
      const bool nowhere = static_cast<int>(i) >= c.firstNowhere;
      EXPECT_EQ(values[i]->inFile(), !nowhere) << "value " << i;
      if (nowhere) {
        EXPECT_EQ(values[i]->place.line, c.failureLine) << "value " << i;
      }
    }
    std::vector<int> lines;
    for (const ReportedDiagnostic& d : r.report.diagnostics) lines.push_back(d.line);
    EXPECT_EQ(lines, c.diagnosticLines);
  }
}

TEST(AffineReaderTest, TheReportKeepsRecordsBeyondTheNinetiethAsNotStored) {
  const Reported r = readReport(fixture("hundred_records.txt"));
  ASSERT_EQ(r.report.records.size(), 100u);
  EXPECT_TRUE(r.report.records[89].stored);
  EXPECT_FALSE(r.report.records[90].stored);
  EXPECT_EQ(inText(r.text, r.report.records[99].parameters[0]), "100");
  // "only the first 90 are used" is named at the 91st record's line.
  ASSERT_EQ(r.report.diagnostics.size(), 1u);
  EXPECT_EQ(r.report.diagnostics[0].line, 93);
}

// What the echo cannot show: a number the reader changed to the nearest end
// of the normal float range. Said once the echo is closed, in file order,
// before any failure.
TEST(AffineReaderTest, ANumberBeyondTheFloatRangeIsNamedWithWhatItIsReadAs) {
  const std::string beyond = " is beyond the float range, read as ";
  const std::string tenOfThem =
      "1 0 0 1\n3\n1 1e39 1e39 1e39 1e39 1e39\n1 1e39 1e39 1e39 1e39 1e39\n";
  std::string tenLines;
  for (const int line : {3, 3, 3, 3, 3, 4, 4, 4, 4, 4}) {
    tenLines += "line " + std::to_string(line) + ": 1e39" + beyond + "3.40282e+38\n";
  }
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"1e400 1 0 1\n0\n", "line 1: 1e400" + beyond + "3.40282e+38\n"},
      {"1 0 0 -1e400 0", "line 1: -1e400" + beyond + "-3.40282e+38\n"},
      {"1 0 0 1\n1\n2 1e-400 0 0 0 0", "line 3: 1e-400" + beyond + "1.17549e-38\n"},
      {"1 0 0 1 1 2 0 0 0 -0.00000000000000000000000000000000000000001 0",
       "line 1: -0.00000000000000000000000000000000000000001" + beyond + "-1.17549e-38\n"},
      // Where rounding reaches infinity, and where it leaves a subnormal.
      {"3.4028235e38 3.4028236e38 1 1 0", "line 1: 3.4028236e38" + beyond + "3.40282e+38\n"},
      {"1.17549435e-38 1.1754942e-38 1 1 0", "line 1: 1.1754942e-38" + beyond + "1.17549e-38\n"},
      // Zero and the largest float are in range.
      {"0e-400 -0 3.40282347e38 1 0", ""},
      // A long number is named by its ends.
      {"1" + std::string(200, '0') + " 0 0 1 0", "line 1: 1" + std::string(23, '0') + "..." +
                                                     std::string(24, '0') + beyond +
                                                     "3.40282e+38\n"},
      // Ten are named, the rest counted from the line of the first left out.
      {tenOfThem + "\n1 1e39 -1e39 0 0 0",
       tenLines + "line 6: 2 more numbers from this line on are beyond the float range\n"},
      {tenOfThem + "1 1e-99 0 0 0 0",
       tenLines + "line 5: 1 more number from this line on is beyond the float range\n"},
      // Before the failure that ends the reading.
      {"1e39 x", "line 1: 1e39" + beyond + "3.40282e+38\n" +
                     "line 1: no number where projection vector y was expected; the values "
                     "from there on repeat the last ones read\n"},
  };
  const std::string path = std::string(::testing::TempDir()) + "beyond_range.txt";
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text.substr(0, 80));
    {
      std::FILE* file = std::fopen(path.c_str(), "w");
      ASSERT_NE(file, nullptr);
      std::fputs(text.c_str(), file);
      std::fclose(file);
    }
    const Reported r = readReport(path);
    std::string diagnostics;
    for (std::size_t at = 0; at < expected.size();) {
      const std::size_t end = expected.find('\n', at) + 1;
      diagnostics += path + ": " + expected.substr(at, end - at);
      at = end;
    }
    EXPECT_EQ(r.read.diagnostics, diagnostics);
    // The page lists them by the line they name.
    for (const ReportedDiagnostic& d : r.report.diagnostics) {
      EXPECT_NE(d.text.find(": line " + std::to_string(d.line) + ": "), std::string::npos)
          << d.text;
    }
  }
  std::remove(path.c_str());
}

// A large file's records are echoed, not all reported: the report of one
// is bounded, however many records the file holds.
TEST(AffineReaderTest, TheReportHoldsTheFirstRecordsAndCountsTheRest) {
  const std::string path = std::string(::testing::TempDir()) + "records_250.txt";
  {
    std::FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs("0 0 0 1\n250\n", file);
    for (int i = 1; i <= 250; ++i) std::fprintf(file, "2 %d 1 0 0 0\n", i);
    std::fclose(file);
  }
  const Reported r = readReport(path);
  std::remove(path.c_str());
  ASSERT_EQ(r.report.records.size(), static_cast<std::size_t>(CollectionReport::kMaxRecords));
  EXPECT_EQ(r.report.recordsLeftOut, 250 - CollectionReport::kMaxRecords);
  EXPECT_EQ(inText(r.text, r.report.records.back().parameters[0]), "200");
  EXPECT_EQ(r.report.diagnostics.size(), 1u);
}

TEST(AffineReaderTest, AFileThatCannotBeOpenedReportsNothingRead) {
  CollectionReport report;
  report.records.emplace_back();  // left over, and cleared
  AffineCollection collection;
  Point4 vector;
  vector.set(2, 0, 0, 1);
  Capture out;
  Capture diagnostics;
  readAffineCollection(fixture("no_such_file.txt").c_str(), collection, vector, out.get(),
                       diagnostics.get(), &report);
  EXPECT_FALSE(report.opened);
  EXPECT_TRUE(report.records.empty());
  EXPECT_TRUE(report.diagnostics.empty());
}

TEST(AffineReaderTest, TypeNamesAndParameterMeanings) {
  EXPECT_STREQ(affineTypeName(6), "SteppedRotate");
  EXPECT_EQ(affineTypeName(7), nullptr);
  EXPECT_TRUE(isStepped(5));
  EXPECT_FALSE(isStepped(2));
  EXPECT_STREQ(parameterMeaning(3, 0), "angle");
  EXPECT_STREQ(parameterMeaning(6, 6), "z-q");
  EXPECT_STREQ(parameterMeaning(4, 4), "q");
  EXPECT_EQ(parameterMeaning(1, 5), nullptr);
  EXPECT_EQ(parameterMeaning(0, 0), nullptr);
}

}  // namespace
