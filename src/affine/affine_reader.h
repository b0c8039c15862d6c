// Reads the affine collection file: the projection vector, the record count
// and the records, echoing everything read to the console.
//
// Angles are degrees in the file and in the echo, radians in the collection.
// A damaged file is read to the end all the same (later values repeat the
// last ones read); the echo stays as it is and one line on `diagnostics`
// says where reading first failed. Of more than 90 records all are read and
// echoed, the first 90 stored, and count is 90; but once reading has failed,
// no record after the 90th is read (each would repeat the last one), the echo
// closes as usual and one more line on `diagnostics` names the records left
// unread. Text left in a regular file after the last record it declares is
// read by nothing; a line on `diagnostics` says where it begins. A float
// read as the nearest end of the normal float range is named there with
// what it reads as (the first ten; one more line counts the rest), since the
// echo shows only the value.
#pragma once

#include <cstdio>

#include "affine/affine_collection.h"
#include "affine/collection_report.h"
#include "geom/point4.h"

// Clears `collection`, then fills it from the file named fileName (used
// unchanged as the path). projectionVector is set only when the file opens;
// a directory counts as a file that does not. A file that exists but cannot
// be opened gets one line on `diagnostics` with the reason. A FIFO is read like a file,
// after a line on `diagnostics` saying that the reader waits for a writer.
// The echo goes to `out`; diagnostics about a damaged file go to
// `diagnostics`. A `report`, when given, is filled with what was read: the
// same values, records and diagnostic lines, with where they stand.
void readAffineCollection(const char* fileName, AffineCollection& collection,
                          Point4& projectionVector, std::FILE* out = stdout,
                          std::FILE* diagnostics = stderr, CollectionReport* report = nullptr);

// The same from a stream that is already open (which stays open), fileName
// only naming it in the console lines.
void readAffineCollectionFromStream(std::FILE* stream, const char* fileName,
                                    AffineCollection& collection, Point4& projectionVector,
                                    std::FILE* out = stdout, std::FILE* diagnostics = stderr,
                                    CollectionReport* report = nullptr);
