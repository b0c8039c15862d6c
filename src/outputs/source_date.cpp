/*
 * Takes the date from the environment, formats it in UTC for PDF or PostScript, and rewrites the
 * date line of a finished PostScript text. withSourceDate reads the environment itself, so a
 * caller passes only the text.
 */
#include "outputs/source_date.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>

std::optional<long long> sourceDateEpoch() {
  const char* text = std::getenv("SOURCE_DATE_EPOCH");
  if (text == nullptr || *text == '\0') return std::nullopt;
  // strtoll alone would accept leading blanks, a sign and trailing letters; letting only digits
  // through also keeps the value from being negative.
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') return std::nullopt;
  }
  // strtoll reports overflow through errno but does not clear it on success.
  errno = 0;
  const long long epoch = std::strtoll(text, nullptr, 10);
  // Past year 9999 neither form has room for the year.
  if (errno != 0 || epoch > 253402300799LL) return std::nullopt;
  return epoch;
}

namespace {

std::string formatted(long long epoch, const char* format) {
  const std::time_t time = static_cast<std::time_t>(epoch);
  std::tm utc{};
  gmtime_r(&time, &utc);
  char text[64];
  const std::size_t size = std::strftime(text, sizeof text, format, &utc);
  return std::string(text, size);
}

}  // namespace

std::string pdfDate(long long epoch) { return formatted(epoch, "D:%Y%m%d%H%M%SZ"); }

std::string postScriptDate(long long epoch) {
  // asctime's day of the month is padded with a space, which strftime's %e gives.
  return formatted(epoch, "%a %b %e %H:%M:%S %Y");
}

std::string withSourceDate(const std::string& postScript) {
  static const std::string kComment = "%%CreationDate: ";
  // The newline in front matches the comment only at the start of a line.
  const std::size_t at = postScript.find("\n" + kComment);
  if (at == std::string::npos) return postScript;
  const std::size_t start = at + 1;
  const std::size_t end = postScript.find('\n', start);
  const std::size_t next = end == std::string::npos ? postScript.size() : end + 1;
  // Left empty when there is no date, which drops the whole line.
  std::string line;
  if (const std::optional<long long> epoch = sourceDateEpoch()) {
    line = kComment + postScriptDate(*epoch) + "\n";
  }
  return postScript.substr(0, start) + line + postScript.substr(next);
}
