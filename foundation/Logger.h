#pragma once

#include <QString>

// The run trace log: lines wait in memory (at most 101) and reach the day's file
// "Brosk dd mmm yyyy.log" in the Log folder in batches, or at once when asked.

void LogTrace(const QString &text);
void LogTraceMarked(const QString &text);
void LogTraceFlush();
void LogTraceAndFlush(const QString &text);
QString LogTimeStamp();
// Whether a line traced now would be kept rather than dropped: a caller whose text is costly asks first.
bool LogTraceKeepsLines();

// Module start ("Init Logger") and end; the pending list lives between them.
void LogInit();
void LogShutDown();

// The Log folder with its trailing "/"; empty until the folders are set up.
void LogSetFolder(const QString &folder);
QString LogFolder();

// For tests: the pending lines, oldest first.
QStringList LogPendingLines();
