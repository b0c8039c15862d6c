// The date a drawing may carry: SOURCE_DATE_EPOCH (seconds since 1970, UTC,
// as reproducible builds set it) when it is a plain decimal number, and no
// date at all otherwise, so that one command writes the same bytes on every
// run.
#pragma once

#include <optional>
#include <string>

std::optional<long long> sourceDateEpoch();

// The date as PDF's Info dictionary writes it: "D:YYYYMMDDHHmmSSZ".
std::string pdfDate(long long epoch);

// The date as gl2ps's PostScript comment writes it (asctime, in UTC):
// "Thu Jan  1 00:00:00 1970".
std::string postScriptDate(long long epoch);

// `postScript` with its "%%CreationDate: " comment line saying the source
// date, or without that line when there is none.
std::string withSourceDate(const std::string& postScript);
