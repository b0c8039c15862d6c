/*
 * Builds the report's JSON by appending to one string, from the outer object down through records
 * to single values. Each helper writes a complete piece and leaves the separating commas to its
 * caller, which puts one before every array element but the first. Text goes through appendString,
 * which quotes and escapes it.
 */
#include "web/platform/collection_report_json.h"

#include <cstdio>

#include "affine/affine_type.h"
#include "geom/console_format.h"

namespace {

void appendString(std::string& json, const char* text) {
  json += '"';
  for (const char* c = text; *c != '\0'; ++c) {
    // Unsigned, because where char is signed a UTF-8 byte such as 0xC3 would be -61, pass the test
    // for below 0x20 and be escaped as a control character.
    const unsigned char byte = static_cast<unsigned char>(*c);
    if (byte == '"' || byte == '\\') {
      json += '\\';
      json += *c;
    } else if (byte < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      json += escaped;
    } else {
      json += *c;  // UTF-8 passes as it is
    }
  }
  json += '"';
}

void appendInt(std::string& json, long value) { json += std::to_string(value); }

// The members of a VALUE, without its braces. `asInt` for the count and codes.
void appendValueMembers(std::string& json, const ReportedValue& value, bool asInt) {
  json += "\"text\":";
  // The formatter's result is a temporary that lasts until this statement ends; appendString
  // copies its text before then.
  appendString(json, asInt ? formatConsoleInt(static_cast<int>(value.value)).text
                           : formatConsoleFloat(static_cast<float>(value.value)).text);
  json += ",\"offset\":";
  appendInt(json, value.inFile() ? value.place.offset : -1);
  json += ",\"length\":";
  appendInt(json, value.inFile() ? value.place.length : 0);
  json += ",\"line\":";
  appendInt(json, value.place.line);
}

void appendValue(std::string& json, const ReportedValue& value, bool asInt) {
  json += '{';
  appendValueMembers(json, value, asInt);
  json += '}';
}

void appendRecord(std::string& json, const ReportedRecord& record) {
  // The code decides the type name, the stepped flag and how many parameters are written.
  const int code = static_cast<int>(record.code.value);
  json += "{\"code\":";
  appendValue(json, record.code, true);
  json += ",\"type\":";
  // A null name means the code has no type to show, and JSON's null is written without quotes.
  if (const char* name = affineTypeName(code)) {
    appendString(json, name);
  } else {
    json += "null";
  }
  json += isStepped(code) ? ",\"stepped\":true" : ",\"stepped\":false";
  json += record.stored ? ",\"stored\":true" : ",\"stored\":false";
  json += ",\"parameters\":[";
  for (int p = 0; p < parameterCount(code); ++p) {
    if (p > 0) json += ',';
    json += "{\"meaning\":";
    appendString(json, parameterMeaning(code, p));
    json += ',';
    // The value's members join "meaning" in the same object, which is why they are appended
    // without braces of their own.
    appendValueMembers(json, record.parameters[p], false);
    json += '}';
  }
  json += "]}";
}

}  // namespace

std::string collectionReportJson(const CollectionReport& report) {
  std::string json = report.opened ? "{\"opened\":true" : "{\"opened\":false";
  json += ",\"projectionVector\":[";
  for (int k = 0; k < 4; ++k) {
    if (k > 0) json += ',';
    appendValue(json, report.projectionVector[k], false);
  }
  json += "],\"count\":";
  appendValue(json, report.count, true);
  json += ",\"records\":[";
  for (std::size_t i = 0; i < report.records.size(); ++i) {
    if (i > 0) json += ',';
    appendRecord(json, report.records[i]);
  }
  json += "],\"recordsLeftOut\":";
  appendInt(json, report.recordsLeftOut);
  json += ",\"diagnostics\":[";
  for (std::size_t i = 0; i < report.diagnostics.size(); ++i) {
    if (i > 0) json += ',';
    json += "{\"line\":";
    appendInt(json, report.diagnostics[i].line);
    json += ",\"text\":";
    appendString(json, report.diagnostics[i].text.c_str());
    json += '}';
  }
  json += "]}";
  return json;
}
