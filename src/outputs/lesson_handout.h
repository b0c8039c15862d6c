// A lesson as a handout: one A4 page a step, with the lesson's title and
// the step's number at the head, the step's title, its picture (the step's
// view as the renderer's PDF draws it, placed on the page as it is, still
// lines) and its text set in PDF's standard fonts: paragraphs and lists,
// emphasis and strong type, code, links as their words and address, then
// the task and the hint. A text too long for the page is set smaller, and
// past a point the page is made taller, so that each step is one page.
//
// The file is made with qpdf's library, its streams deflated and its
// identifier made from its content; it is dated by SOURCE_DATE_EPOCH, or
// not at all (source_date.h), so one lesson makes one file.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "app/lesson_file.h"

// Writes `lesson` with `pictures` (a one-page PDF of each step's view, in
// the steps' order) to `stream`, naming `producer` as its maker. False with
// the reason in `error`.
bool writeLessonHandout(const Lesson& lesson, const std::vector<std::string>& pictures,
                        const std::string& producer, std::FILE* stream, std::string& error);
