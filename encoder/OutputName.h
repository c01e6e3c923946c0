#pragma once

#include "encoder/BuildContext.h"

#include <QString>

#include <functional>

namespace kv {

struct JobState;

// RandomGenerator: `length` characters drawn from the lower-case letters and
// the digits.
QString randomGenerator(int length);

// The seconds of a time text "h:m:s"; an empty or unreadable group counts 0
// ("::45" is 45).
int timeTextSeconds(const QString& timeText);

// TimeProc: StartTimeArgs, StopTimeArgs and SampleStartSeconds from the job's
// time range (the sample: the minute around the middle of the source).
void timeProc(const BuildContext& ctx);

// The output path without extension: `folder` + `baseName`, or, while a file
// of that name with `extension` exists, `folder` + `baseName` + "_" + a new
// suffix from `drawSuffix` (each try starts again from the plain base name).
QString uniqueOutputBase(const QString& folder, const QString& baseName, const QString& extension,
                         const std::function<QString()>& drawSuffix);

// The film's base name for a source file name: the name up to its first
// "."; for a name that starts with ".", up to its last one (or the whole
// name when that leaves nothing but dots), so it is never empty.
QString outputBaseName(const QString& fileName);

// The base name of a DVD job's output: the disc's volume label, its control
// characters and "/" as "_" ("DVD" for an empty label).
QString dvdBaseName(const JobState& job);

} // namespace kv
